// SELECTBLOB and UPDATEBLOB: the blob column and table are taken from the
// statement's text, which is reshaped into the statement the driver reads
// or writes the blob by.
#include <ctype.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "esql_ops.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "shlist.h"

namespace esql {
namespace {

// Carries out blob reads and writes by cutting the column and table names out of the statement and
// overwriting the unneeded parts with blanks. Both entry points resolve the connection, bind the
// inputs, set blobread around the driver call, check the outcome and then release the parameters.
// Their order differs: selectblob binds first and reshapes afterwards, while updateblob must blank
// out its SET clause before it binds. Inputs are freed at the end on every path, including those
// where no connection was found or the blob was refused.
template <typename T>
T* pointer_of(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

// The position of needle in text ignoring case, or npos.
size_t find_nocase(const std::string& text, const char* needle) {
  const size_t n = strlen(needle);
  // Adding n to the index, instead of subtracting it from the size, keeps the unsigned arithmetic
  // from wrapping when the text is shorter than the needle.
  for (size_t i = 0; i + n <= text.size(); ++i)
    if (strncasecmp(text.c_str() + i, needle, n) == 0) return i;
  return std::string::npos;
}

// The word from pos up to the next blank outside single quotes.
std::string word_at(const std::string& text, size_t pos) {
  bool quoted = false;
  size_t end = pos;
  for (; end < text.size(); ++end) {
    // Blanks within quotes belong to the word, so a name such as 'my table' stays whole.
    if (text[end] == '\'') quoted = !quoted;
    if (text[end] == ' ' && !quoted) break;
  }
  return text.substr(pos, end - pos);
}

// SELECTBLOB's column: after the first blank, up to the first comma or
// blank outside single quotes and parentheses.
std::string blob_column(const std::string& text) {
  size_t pos = text.find(' ');
  if (pos == std::string::npos) return "";
  ++pos;
  bool quoted = false;
  int depth = 0;
  size_t end = pos;
  for (; end < text.size(); ++end) {
    const char ch = text[end];
    if (ch == '\'') quoted = !quoted;
    if (quoted) continue;
    if (ch == '(') ++depth;
    // The depth never drops below zero; a negative one would count as nested and hide every later
    // comma and blank.
    if (ch == ')' && depth) --depth;
    // Separators inside parentheses are part of the column: "SELECTBLOB f (a, b) FROM t" gives "f
    // (a, b)".
    if (depth) continue;
    if (ch == ',') break;
    // A blank before an opening parenthesis opens the parentheses instead.
    if (ch == ' ' && !(end + 1 < text.size() && text[end + 1] == '(')) break;
  }
  return text.substr(pos, end - pos);
}

// The host variables bound into the text: as parameters travelling in
// argument G when the driver binds them, else as literals.
std::string bound(obThis* ctx, Connection* c, const std::string& text, uint32_t n, OT_DATA_NODE* inputs) {
  char* sql = bind_host_variables(ctx, c, c->block, text.c_str(), n, inputs, c->binds_parameters);
  std::string out = sql ? sql : "";
  free_text(ctx, sql);
  // Must follow the binding, which may only then have created the list.
  c->block->argg = static_cast<DWORD>(reinterpret_cast<uintptr_t>(c->binds_parameters ? c->pending : nullptr));
  return out;
}

void release_parameters(Connection* c) {
  // The argument is cleared first, so the block keeps no pointer to a list that is being released.
  c->block->argg = 0;
  if (c->pending) DBI_ReleaseInputParms(c->block, &c->pending);
}

}  // namespace

int32_t OBAPI selectblob(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, uint32_t m, OT_DATA_NODE* inputs,
                         OT_DATA_NODE* into, void* object) {
  auto* trans = static_cast<OB_OBJECT*>(object);
  int32_t answer = 1;
  Connection* c = trans ? resolve(ctx, trans, true) : nullptr;
  if (!trans) answer = rt_error(ctx, kNullObject);
  if (c) {
    DBI_TRANSACTION* t = c->block;
    std::string text = bound(ctx, c, record_text(ctx, stmt, stmt->sql_text) ? record_text(ctx, stmt, stmt->sql_text) : "",
                             n, inputs);
    const std::string column = blob_column(text);
    const size_t from = find_nocase(text, " from ");
    const std::string table = from == std::string::npos ? "" : word_at(text, from + 6);
    // Blanks replace the text before " from " one for one. In "SELECTBLOB pic FROM b" the match is
    // at 14, so 14 blanks precede " FROM b" and the table is read at 20.
    if (from != std::string::npos) text.replace(0, from, from, ' ');
    if (!m || into[0].type != OT_BLOB) {
      error(ctx, trans, kNotBlob);
    } else {
      DWORD blob = 0;
      // The flag is set for the driver call alone and reset before the outcome is examined.
      t->blobread = 1;
      DBI_ReadBlob(t, pool(ctx), ctx->lvalue_subpool, column.c_str(), table.c_str(),
                   text.c_str(), &blob);
      t->blobread = 0;
      if (!outcome(ctx, t, trans, true)) {
        bool built = false;
        OT_REFPAK* packet = packet_of(ctx, into[0], &built);
        const auto* read = pointer_of<DBI_BLOB>(blob);
        void* body = nullptr;
        if (read) {
          // Room for the 4-byte length, the data and a closing zero byte that the length does not
          // count: 256 bytes of data take 261.
          body = kvstg_alc(pool(ctx), read->length + 5, ctx->lvalue_subpool);
          if (body) {
            memcpy(body, read, 4 + read->length);
            static_cast<uint8_t*>(body)[4 + read->length] = 0;
          }
        }
        // Without a body the target is assigned as null, which is how a NULL column reaches the
        // program.
        if (packet) ot_assign_ref_blob(ctx, packet, body, body == nullptr);
        // A packet is released here only if packet_of reported building it.
        if (built && packet) ot_release_refpak(ctx, packet);
      }
      if (m > 1) {
        bool built = false;
        OT_REFPAK* indicator = packet_of(ctx, into[1], &built);
        if (indicator) ot_assign_ref_int(ctx, indicator, 0, 0);
        if (built && indicator) ot_release_refpak(ctx, indicator);
      }
    }
    // Runs whether the read succeeded or failed, so the next statement does not find these
    // parameters still pending.
    release_parameters(c);
    DBI_Cancel(t);
  }
  free_inputs(ctx, n, inputs);
  release_into(ctx, m, into);
  return answer;
}

int32_t OBAPI updateblob(obThis* ctx, RT_SQL_STMT* stmt, uint32_t n, OT_DATA_NODE* inputs, void* object,
                         OT_DATA_NODE* value) {
  auto* trans = static_cast<OB_OBJECT*>(object);
  int32_t answer = 1;
  Connection* c = trans ? resolve(ctx, trans, true) : nullptr;
  if (!trans) answer = rt_error(ctx, kNullObject);
  // A null value gives no pointer and so meets the same error as a blob of length 0; neither
  // reaches the driver.
  const auto* blob = value && !(value->flags & OT_FLAG_NULL) ? pointer_of<DBI_BLOB>(value->value) : nullptr;
  // The type is checked before the length is read, since the word of another type need not point
  // to a blob.
  if (c && (!value || value->type != OT_BLOB)) {
    error(ctx, trans, kNotBlob);
  } else if (c && (!blob || blob->length == 0)) {
    error(ctx, trans, kEmptyBlob);
  } else if (c) {
    DBI_TRANSACTION* t = c->block;
    std::string text = record_text(ctx, stmt, stmt->sql_text) ? record_text(ctx, stmt, stmt->sql_text) : "";
    const size_t blank = text.find(' ');
    size_t at = blank;
    while (at != std::string::npos && at < text.size() && text[at] == ' ') ++at;
    const std::string table = blank == std::string::npos ? "" : word_at(text, at);
    const size_t set = find_nocase(text, " set ");
    const std::string column = set == std::string::npos ? "" : word_at(text, set + 5);
    if (blank != std::string::npos && set != std::string::npos) {
      // "from", the table and the WHERE clause remain.
      text.replace(0, std::min<size_t>(11, text.size()), std::string("from       ").substr(0, std::min<size_t>(11, text.size())));
      const size_t eq = text.find('=', set);
      // Clears up to three characters past the equals sign, which covers " ? ". "UPDATEBLOB b SET
      // pic = ? WHERE id = 1" has " SET " at 12 and "=" at 21, so 12 to 24 turn blank and "WHERE"
      // at 25 stays.
      const size_t end = eq == std::string::npos ? text.size() : std::min(text.size(), eq + 4);
      text.replace(set, end - set, end - set, ' ');
    }
    // Binding waits until the blob's own marker is blanked out; otherwise that marker would take
    // the first input meant for the WHERE clause.
    text = bound(ctx, c, text, n, inputs);
    t->blobread = 1;
    DBI_WriteBlob(t, pool(ctx), ctx->lvalue_subpool, column.c_str(), table.c_str(),
                  text.c_str(), blob);
    t->blobread = 0;
    if (outcome(ctx, t, trans, true)) DBI_Cancel(t);
    release_parameters(c);
  }
  free_inputs(ctx, n, inputs);
  if (value) ot_free_val_ptr(ctx, value);
  return answer;
}

}  // namespace esql
