// The session's connection records, the fields of transaction objects and
// the outcome every statement leaves in them.
#include <string.h>

#include <windows.h>

#include "dbi_request_codes.h"
#include "esql_local.h"
#include "kvdbitext.h"
#include "core/api/obext.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"
#include "foundation/api/rtentry.h"
#include "shlist.h"

namespace esql {
namespace {

// Head of a singly linked list of the session's connections, in the order they were added.
// add_connection appends at the tail and forget_connection unlinks, both through the address that
// connection_list returns.
struct SessionBlock {
  Connection* first;
};
const OB_EXT_KIND kSessionKind = {sizeof(SessionBlock), nullptr, nullptr};
// The registration runs during static initialization, and connection_list uses the slot to find
// the session's block.
const int g_slot = ob_ext_register_fixed(OB_EXT_SQL_SESSION, &kSessionKind);

// The count includes the terminating zero, so LoadStringA can store 1,000 bytes of text and the
// zero.
constexpr size_t kMessageRoom = 1001;  // a message text, at most 1,000 bytes

// The node starts zeroed, so if ob_get_field leaves it untouched, object_field sees no NULL flag
// and a value of 0, which it returns as a null pointer.
OT_DATA_NODE field(obThis* ctx, OB_OBJECT* object, uint32_t index) {
  OT_DATA_NODE out{};
  ob_get_field(ctx, object, index, &out);
  return out;
}

}  // namespace

// Gives the address of the head pointer, not the head itself, so that a record can be linked or
// unlinked at the front as anywhere else. Null means the session has no block, which callers must
// test before dereferencing.
Connection** connection_list(obThis* ctx) {
  auto* block = static_cast<SessionBlock*>(ob_ext_block(ctx, g_slot));
  return block ? &block->first : nullptr;
}
Connection* first_connection(obThis* ctx) {
  Connection** list = connection_list(ctx);
  return list ? *list : nullptr;
}
KVSTG_POOL* pool(obThis* ctx) { return ob_pool(ctx); }
KVSTG_SUBPOOL* values(obThis* ctx) { return ctx->value_subpool; }

// The copy belongs to the caller, who releases it with free_text. The terminator is counted, so
// "abc" takes 4 bytes. Null comes back for a null text and also when the allocation fails.
char* copy_text(obThis* ctx, const char* text) {
  if (!text) return nullptr;
  const size_t n = strlen(text) + 1;
  auto* out = static_cast<char*>(kvstg_alc(pool(ctx), static_cast<DWORD>(n), values(ctx)));
  if (out) memcpy(out, text, n);
  return out;
}

void free_text(obThis* ctx, char* text) {
  if (text) kvstg_fee(pool(ctx), text);
}

// Never returns null: a NULL field reads as "". The result may be that literal, so it must not be
// passed to free_text.
const char* text_field(obThis* ctx, OB_OBJECT* object, uint32_t index) {
  const OT_DATA_NODE item = field(ctx, object, index);
  const char* text = (item.flags & OT_FLAG_NULL) ? nullptr : static_cast<const char*>(ot_get_valptr(ctx, &item));
  return text ? text : "";
}

int32_t long_field(obThis* ctx, OB_OBJECT* object, uint32_t index) { return ob_get_long_field(ctx, object, index); }

// Only the low 16 bits count: 0x10001 is true, 0x10000 is false.
bool bool_field(obThis* ctx, OB_OBJECT* object, uint32_t index) {
  return (ob_get_int_field(ctx, object, index) & 0xFFFF) != 0;
}

OB_OBJECT* object_field(obThis* ctx, OB_OBJECT* object, uint32_t index) {
  const OT_DATA_NODE item = field(ctx, object, index);
  return (item.flags & OT_FLAG_NULL) ? nullptr : reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
}

// Unlike copy_text, this allocates from the lvalue subpool, because the field takes the copy over
// and nothing here frees it. A null text is stored as "", and if the allocation fails the field
// keeps its former value.
void set_text_field(obThis* ctx, OB_OBJECT* object, uint32_t index, const char* text) {
  const size_t n = strlen(text ? text : "") + 1;
  auto* copy = static_cast<char*>(kvstg_alc(pool(ctx), static_cast<DWORD>(n), ctx->lvalue_subpool));
  if (!copy) return;
  memcpy(copy, text ? text : "", n);
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(ctx, object, index, &item);
}

void set_long_field(obThis* ctx, OB_OBJECT* object, uint32_t index, int32_t value) {
  ob_set_long_field(ctx, object, index, value);
}

// Returns true when the statement failed, so callers read it as "failed". The block's dbcode goes
// to SQLCODE and its error to SQLDBCODE. All four fields are written on both paths, so no row
// count or message of an earlier statement survives.
bool outcome(obThis* ctx, DBI_TRANSACTION* t, OB_OBJECT* trans, bool rows) {
  DWORD count = 0;
  if (rows && t->error == 0) {
    DBI_Rows(t, &count);
  } else {
    t->result = 0;
  }
  // Tested after DBI_Rows, so an error set while counting the rows is reported as well.
  if (t->error != 0) {
    set_long_field(ctx, trans, RT_TRANS_SQLCODE, t->dbcode);
    set_long_field(ctx, trans, RT_TRANS_SQLDBCODE, t->error);
    set_long_field(ctx, trans, RT_TRANS_SQLNROWS, 0);
    char message[sizeof t->message + 1];
    kvdbi_copy_cut(message, sizeof message, t->message);
    set_text_field(ctx, trans, RT_TRANS_SQLERRTEXT, message);
    return true;
  }
  set_long_field(ctx, trans, RT_TRANS_SQLCODE, 0);
  set_long_field(ctx, trans, RT_TRANS_SQLDBCODE, 0);
  set_long_field(ctx, trans, RT_TRANS_SQLNROWS, static_cast<int32_t>(count));
  set_text_field(ctx, trans, RT_TRANS_SQLERRTEXT, "");
  return false;
}

// Writes an outcome that does not come from the driver's block, such as the 100 with no rows that
// fetch_into stores for a cursor without a buffer. The message is a string resource number; 0 and
// kSuccess leave the text empty. A null transaction is ignored.
void own_outcome(obThis* ctx, OB_OBJECT* trans, int32_t sqlcode, int32_t sqldbcode, int32_t rows, int32_t message) {
  if (!trans) return;
  char text[kMessageRoom] = "";
  if (message && message != kSuccess) LoadStringA(rt_lib_instance(), static_cast<UINT>(message), text, sizeof text);
  set_long_field(ctx, trans, RT_TRANS_SQLCODE, sqlcode);
  set_long_field(ctx, trans, RT_TRANS_SQLDBCODE, sqldbcode);
  set_long_field(ctx, trans, RT_TRANS_SQLNROWS, rows);
  set_text_field(ctx, trans, RT_TRANS_SQLERRTEXT, text);
}

// The result is cleared first, so a request that sets no answer reads as 0 and not as the answer
// to the previous one. The block's request and result are overwritten.
DWORD ask(DBI_TRANSACTION* t, int code) {
  t->request = code;
  t->result = 0;
  DBI_AttrInfo(t);
  return t->result;
}

// Serves two opposite checks. With must_exist, a null return means the error has been raised.
// Without it, finding a record is the error, and the record is still returned, so a non-null
// result means the transaction is already connected.
Connection* resolve(obThis* ctx, OB_OBJECT* trans, bool must_exist) {
  Connection* found = nullptr;
  for (Connection* c = first_connection(ctx); c && !found; c = c->next)
    if (c->trans == trans) found = c;
  if (!must_exist) {
    if (found) error(ctx, trans, kConnected);
    return found;
  }
  if (!found) error(ctx, trans, pool_full(ctx) ? kPoolFull : kNotConnected);
  return found;
}

// Asks the driver about its abilities once and keeps the answers, which the statement code then
// reads from the record. The block must therefore be able to answer requests already. On a null
// return nothing has been linked.
Connection* add_connection(obThis* ctx, OB_OBJECT* trans, DBI_TRANSACTION* block, int32_t autocommit, bool attached) {
  Connection** at = connection_list(ctx);
  if (!at) return nullptr;
  auto* c = static_cast<Connection*>(kvstg_alc(pool(ctx), sizeof(Connection), values(ctx)));
  if (!c) return nullptr;
  // Leaves next, cursors and pending null, which the list walks and the tests for pending
  // parameters depend on.
  memset(c, 0, sizeof *c);
  c->autocommit = autocommit;
  c->positioned = static_cast<int32_t>(ask(block, DBI_REQ_POSITIONED_UPDATE));
  c->info86 = static_cast<int32_t>(ask(block, DBI_REQ_CONNECTION_INFO));
  c->positioned_conn = static_cast<int32_t>(ask(block, DBI_REQ_CAN_CLONE));
  c->blank[0] = ' ';
  c->trans = trans;
  c->block = block;
  c->late_describe = static_cast<int32_t>(ask(block, DBI_REQ_LATE_DESCRIBE));
  c->describe_after_prepare = static_cast<int32_t>(ask(block, DBI_REQ_DESCRIBE_AFTER_PREPARE));
  c->attached = attached ? 1 : 0;
  c->binds_parameters = static_cast<int32_t>(ask(block, DBI_REQ_BINDS_PARAMETERS));
  // The last connected is found last.
  while (*at) at = &(*at)->next;
  *at = c;
  return c;
}

// Walks the addresses of the links, so the first record needs no special case. A record that is
// not in the list is left alone. The connection's block and cursors are not released here.
void forget_connection(obThis* ctx, Connection* c) {
  for (Connection** at = connection_list(ctx); at && *at; at = &(*at)->next) {
    if (*at != c) continue;
    *at = c->next;
    // Must come before the record is freed, since both the block and the pending list are reached
    // through it.
    if (c->pending) DBI_ReleaseInputParms(c->block, &c->pending);
    kvstg_fee(pool(ctx), c);
    return;
  }
}

// A reference of 0 stands for an absent text and gives null; any other is looked up in the
// record's constant group.
const char* record_text(obThis* ctx, const RT_SQL_STMT* record, uint32_t reference) {
  if (!record || !reference) return nullptr;
  return static_cast<const char*>(ob_const_address(ctx, static_cast<uint16_t>(record->group),
                                                   reference | OB_CONST_GROUP_BIT));
}

// Null when there is no record or no flags, which is_indicator_next takes to mean that no variable
// has an indicator.
const uint16_t* hostvar_flags(obThis* ctx, const RT_SQL_STMT* record) {
  return reinterpret_cast<const uint16_t*>(record_text(ctx, record, record ? record->hostvar_flags : 0));
}

}  // namespace esql
