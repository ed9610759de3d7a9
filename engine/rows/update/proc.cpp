// Stored-procedure methods in place of generated statements: the call with
// its argument nodes built from the row, and the output arguments copied
// back into the row.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/api/rzattrs.h"
#include "present/api/rzpresent.h"
#include "shintl.h"
#include "update_local.h"

using namespace rzupdate;

namespace {

// Also the room for a decimal's text, not only for date and time values.
constexpr DWORD kDateSize = 44;
// Counts the terminator, so at most 35 characters of a real's text are kept.
constexpr DWORD kRealTextRoom = 36;

// The zeroing matters: rzUpdateProcArgsFree hands every pointer field of a node to the pool,
// including those that were never set, and a node left unfilled must read as empty.
DBI_RPC_PARAM* new_node(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  auto* node = static_cast<DBI_RPC_PARAM*>(kvstg_alc(pool, sizeof(DBI_RPC_PARAM), sub));
  if (node) memset(node, 0, sizeof *node);
  return node;
}

// The node's value: a copy of the bytes in a buffer of room bytes.
void node_bytes(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, DBI_RPC_PARAM* node, const void* value, DWORD size,
                DWORD room) {
  // The size must not exceed room; callers see to that. Bytes past the value are zero, so a 4-byte
  // text in a room of 20 is followed by 16 zero bytes.
  node->value = static_cast<BYTE*>(kvstg_alc(pool, room, sub));
  if (!node->value) return;
  memset(node->value, 0, room);
  if (size) memcpy(node->value, value, size);
}

// A text node; a null text is an empty text of length -1.
void node_text(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, DBI_RPC_PARAM* node, const char* text) {
  node->type = DBI_TYPE_VARCHAR;
  if (!text) {
    // Copies just the terminator, so a null text still has a one-byte buffer and only the
    // indicator and length mark it as null.
    node_bytes(pool, sub, node, "", 1, 1);
    node->indicator = -1;
    node->length = static_cast<DWORD>(-1);
    return;
  }
  // The length includes the terminator: "abc" is sent with length 4.
  const DWORD n = static_cast<DWORD>(strlen(text)) + 1;
  node_bytes(pool, sub, node, text, n, n);
  node->length = n;
}

// A column argument's node. An output argument always carries a buffer as
// large as its size word says, which the driver writes the procedure's
// value into: for a text the column's length (at least the input's), for a
// null value one of its type's size (its indicator -1).
void column_node(RZ_UPDATE_CONTEXT* c, const RZ_METHOD_ARG& arg, RZ_ROW** rows, int32_t row, DBI_RPC_PARAM* node,
                 KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  const int16_t n = static_cast<int16_t>(arg.column);
  // A column out of range leaves the node zeroed. The caller still puts it in the list, which
  // keeps later arguments in their places.
  if (n < 1 || n >= c->store->cellCount) return;
  const RZ_COLUMN& col = column(c, n);
  const bool out = arg.direction == RZ_MARG_OUT || arg.direction == RZ_MARG_INOUT;
  node->byref = out ? 1 : 0;
  Value v(c, rows, row, n, arg.marker == RZ_MARG_ORIGINAL);
  // The value's bytes (size of them) in a buffer of room bytes.
  auto set = [&](DWORD type, const void* value, DWORD size, DWORD room, DWORD length) {
    node->type = type;
    // A null input gets no buffer at all. A null output goes on with nothing to copy: a LONG gets
    // 4 zero bytes, length 4 and indicator -1.
    if (!value) {
      node->indicator = -1;
      node->length = static_cast<DWORD>(-1);
      if (!out) return;
      size = 0;
      length = room;
    }
    node_bytes(pool, sub, node, value, size, room);
    node->length = length;
  };
  switch (col.type) {
    case RZ_TYPE_CHAR: {
      const char* text = static_cast<const char*>(v.value);
      if (!out) return node_text(pool, sub, node, text);
      // With a column length of 20, "abc" has size 4 and room 20, while a text of 25 characters
      // has size and room 26. A null text has size 0 and takes the column's length.
      const DWORD size = text ? static_cast<DWORD>(strlen(text)) + 1 : 0;
      const DWORD room = size > static_cast<DWORD>(col.length) ? size : static_cast<DWORD>(col.length);
      return set(DBI_TYPE_VARCHAR, text, size, room, room);
    }
    case RZ_TYPE_NUMBER: return set(DBI_TYPE_DOUBLE, v.value, 8, 8, 8);
    case RZ_TYPE_DATETIME: return set(DBI_TYPE_DATETIME, v.value, sizeof(SH_TIME), kDateSize, kDateSize);
    case RZ_TYPE_DATE: return set(DBI_TYPE_DATE, v.value, sizeof(SH_TIME), kDateSize, kDateSize);
    case RZ_TYPE_TIME: return set(DBI_TYPE_TIME, v.value, sizeof(SH_TIME), kDateSize, kDateSize);
    case RZ_TYPE_TIMESTAMP:
      return set(DBI_TYPE_TIMESTAMP, v.value, RZ_TIMESTAMP_SIZE, RZ_TIMESTAMP_SIZE, RZ_TIMESTAMP_SIZE);
    case RZ_TYPE_LONG: return set(DBI_TYPE_LONG4, v.value, 4, 4, 4);
    case RZ_TYPE_ULONG: return set(DBI_TYPE_ULONG, v.value, 4, 4, 4);
    // Decimals travel as text, with dectext set even for a null. The whole 44-byte array is
    // copied, and the scale comes from the value itself, so it stays 0 for a null.
    case RZ_TYPE_DECIMAL: {
      node->dectext = 1;
      char text[kDateSize] = "";
      const auto* dec = static_cast<const SH_DEC*>(v.value);
      if (dec) {
        ConvDecimalToAscii(text, dec);
        if (c->numericText) DBI_NumericString(c->cursor.transaction, text, kDateSize, c->decimal, 1, 1);
        node->scale = dec->scale;
      }
      return set(DBI_TYPE_VARCHAR, dec ? text : nullptr, kDateSize, kDateSize, kDateSize);
    }
    case RZ_TYPE_REAL: {
      if (!c->numbersAsText) return set(DBI_TYPE_REAL, v.value, 4, 4, 4);
      const DWORD room = kRealTextRoom;  // the text's room, at offset 36
      memcpy(node->reserved20 + 16, &room, sizeof room);
      // The text is formed in a larger scratch array and cut to 35 characters before 36 bytes of
      // it are copied. "1.5" is sent with length 4 in a room of 36.
      char text[256] = "";
      if (v.value) real_text(c, *static_cast<const float*>(v.value), text);
      text[kRealTextRoom - 1] = 0;
      return set(DBI_TYPE_VARCHAR, v.value ? text : nullptr, kRealTextRoom, kRealTextRoom,
                 static_cast<DWORD>(strlen(text)) + 1);
    }
    default: return;  // blobs and OLE cells pass an empty node
  }
}

// A new value for a column from an output node.
void* output_value(RZ_UPDATE_CONTEXT* c, const RZ_COLUMN& col, const DBI_RPC_PARAM* node) {
  // A null result makes the caller store null in the cell. Other values are copied into the
  // context's pool, because the node's own buffer is freed right after the outputs are read.
  if (node->indicator == -1 || !node->value) return nullptr;
  auto copy = [&](DWORD size) -> void* {
    void* v = kvstg_alc(c->pool, size, c->sub);
    if (v) memcpy(v, node->value, size);
    return v;
  };
  switch (col.type) {
    case RZ_TYPE_CHAR: return kvstg_strdup(c->pool, reinterpret_cast<const char*>(node->value), c->sub);
    case RZ_TYPE_NUMBER: return copy(8);
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: return copy(sizeof(SH_TIME));
    case RZ_TYPE_TIMESTAMP: return copy(RZ_TIMESTAMP_SIZE);
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: return copy(4);
    // The way back from column_node's text form: the node holds characters, not an SH_DEC.
    case RZ_TYPE_DECIMAL: {
      auto* dec = static_cast<SH_DEC*>(kvstg_alc(c->pool, sizeof(SH_DEC), c->sub));
      if (dec) ConvAsciiToDecimal(dec, reinterpret_cast<const char*>(node->value));
      return dec;
    }
    case RZ_TYPE_REAL: {
      // This must test the same switch as column_node, which decides whether the node's buffer
      // holds a 4-byte float or a text.
      if (!c->numbersAsText) return copy(4);
      char text[kRealTextRoom * 2] = "";
      shNormalizeRealbyLocale(text, reinterpret_cast<const char*>(node->value));
      auto* f = static_cast<float*>(kvstg_alc(c->pool, sizeof(float), c->sub));
      if (f) *f = strtof(text, nullptr);
      return f;
    }
    default: return nullptr;
  }
}

}  // namespace

// The match test passed to rzForEachObject when a compute argument is looked up. Case is ignored,
// so "Total" matches "TOTAL"; an object without a name never matches.
extern "C" int rzObjectNameIs(RZ_INSTANCE*, RZ_OBJECT* object, void* name) {
  return object->name && name && strcasecmp(object->name, static_cast<const char*>(name)) == 0;
}

// Builds the nodes in argument order from the transaction's pool, the pool they must later be
// freed to. A null argument list adds no nodes.
extern "C" int rzUpdateProcArgs(RZ_UPDATE_CONTEXT* c, const RZ_METHOD_ARG_LIST* args, int32_t row, RZ_ROW** rows,
                                SH_LIST* nodes) {
  DBI_TRANSACTION* t = c->cursor.transaction;
  KVSTG_POOL* pool = t->pool;
  KVSTG_SUBPOOL* sub = t->subpool;
  RZ_INSTANCE* in = c->instance;
  for (uint16_t i = 0; args && i < args->count; ++i) {
    const RZ_METHOD_ARG& arg = args->arg[i];
    DBI_RPC_PARAM* node = new_node(pool, sub);
    if (!node) return 1;
    switch (arg.kind) {
      case RZ_MARG_COLUMN: column_node(c, arg, rows, row, node, pool, sub); break;
      // An unused argument keeps its place as a null: eight zero bytes with indicator -1.
      case RZ_MARG_UNUSED: {
        const double zero = 0;
        node->type = DBI_TYPE_ULONG;
        node_bytes(pool, sub, node, &zero, 8, 8);
        node->indicator = -1;
        node->length = static_cast<DWORD>(-1);
        break;
      }
      case RZ_MARG_EXPRESSION:
      case RZ_MARG_COMPUTE: {
        // Stays null when there is no expression or no compute object of that name; node_text then
        // sends a null text.
        char* text = nullptr;
        if (arg.kind == RZ_MARG_EXPRESSION) {
          if (arg.expression) text = rzEvalToText(in, arg.expression);
        } else {
          if (RZ_OBJECT* object = rzForEachObject(in, arg.name, rzObjectNameIs, RZ_OBJ_COMPUTE)) {
            int32_t length = 0;
            text = rzComputeDisplayText(in, object, &length);
          }
        }
        node_text(pool, sub, node, text);
        // node_text has made its own copy, and this text came from the control's side, so it goes
        // back to the control's pool rather than the transaction's.
        kvstg_fee(in->pool, text);
        break;
      }
      default: break;
    }
    // Unknown kinds are inserted too, as empty nodes, because rzUpdateProcOutputs pairs nodes and
    // arguments by position alone.
    shlist_insert(nodes, node);
  }
  return 1;
}

extern "C" void rzUpdateProcOutputs(RZ_UPDATE_CONTEXT* c, const RZ_METHOD_ARG_LIST* args, int32_t row, RZ_ROW** rows,
                                    SH_LIST* nodes) {
  SH_LIST_NODE* at = nodes->first;
  // List and arguments advance together, also on continue. For arguments in, out, in, the second
  // node is the one read for the second argument. The walk ends at the last node or when the nodes
  // run out.
  for (uint16_t i = 0; args && i < args->count && at; ++i, at = at == nodes->last ? nullptr : at->next) {
    const RZ_METHOD_ARG& arg = args->arg[i];
    if (arg.kind != RZ_MARG_COLUMN || (arg.direction != RZ_MARG_OUT && arg.direction != RZ_MARG_INOUT)) continue;
    const int16_t n = static_cast<int16_t>(arg.column);
    if (n < 1 || n >= c->store->cellCount) continue;
    const RZ_COLUMN& col = column(c, n);
    // column_node sent an empty node for these, so reading it back would replace the cell with
    // null.
    if (col.type == RZ_TYPE_BLOB || col.type == RZ_TYPE_OLE) continue;
    replace_value(c, rows, row, n, output_value(c, col, static_cast<const DBI_RPC_PARAM*>(at->item)));
  }
}

// Takes the pool the nodes were allocated from. The buffers inside each node go first, since the
// nodes are needed to reach them.
extern "C" void rzUpdateProcArgsFree(KVSTG_POOL* pool, SH_LIST* nodes) {
  if (!nodes) return;
  for (SH_LIST_NODE* at = nodes->first; at; at = at == nodes->last ? nullptr : at->next) {
    auto* node = static_cast<DBI_RPC_PARAM*>(at->item);
    kvstg_fee(pool, node->indicators);
    kvstg_fee(pool, node->lengths);
    kvstg_fee(pool, node->writeback);
    kvstg_fee(pool, node->value);
  }
  shlist_deleteFree(nodes);
}

// Returns 1 once the procedure has run and its outputs are in the row, and 0 if the driver has no
// such calls, the host stops the run, no list can be made or the call fails.
extern "C" int rzUpdateProcCall(RZ_UPDATE_CONTEXT* c, const RZ_METHOD* method, int32_t row, RZ_ROW** rows,
                                char kind) {
  DBI_TRANSACTION* t = c->cursor.transaction;
  // The text the host previews and a failure report shows.
  clear(c);
  // Only the name follows, without arguments: a method named upd_item gives "execute upd_item ".
  append(c, "execute ");
  append(c, method->name);
  append(c, " ");
  DBI_RPC_CAPS caps = {};
  t->argc = reinterpret_cast<DWORD>(&caps);
  // Cleared before the request so that a 0 afterwards means the driver did not report the ability,
  // or that there is no entry to ask.
  t->result = 0;
  t->request = RZ_REQ_RPC_CAPABILITIES;
  if (t->entry) t->entry(t);
  // caps lives on this function's stack, so its address is not left in the transaction.
  t->argc = 0;
  if (t->result == 0) return 0;
  // The host previews the call at the control itself, also in a nested
  // report; a text it puts there is not used.
  const int32_t answer = preview(c, c->instance, kind == 'D' ? 3 : kind == 'I' ? 2 : 4);
  if (answer == 1) {
    // Sets a host's stop apart from a driver failure, as both return 0.
    c->stopped = 1;
    return 0;
  }
  SH_LIST* nodes = shlist_new(t->pool, t->subpool);
  if (!nodes) return 0;
  rzUpdateProcArgs(c, method->arguments, row, rows, nodes);
  DBI_RPC_DoCall(t, reinterpret_cast<DWORD>(method->name), reinterpret_cast<DWORD>(nodes), 0, 0, 0);
  // After an error the outputs are not read, so the row keeps its values; the nodes are still
  // freed.
  if (t->error) {
    rzUpdateProcArgsFree(t->pool, nodes);
    return 0;
  }
  rzUpdateProcOutputs(c, method->arguments, row, rows, nodes);
  rzUpdateProcArgsFree(t->pool, nodes);
  return 1;
}
