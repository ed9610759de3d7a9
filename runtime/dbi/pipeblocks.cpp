// The blocks of a pipeline definition: allocation in the pipeline's
// sub-pool, the destroy functions, the pool strings the syntax and the
// statements are built in, the pipeline's failures and table names.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "dbiint.h"
#include "foundation/api/rtentry.h"
#include "kvdbisql.h"
#include "pipeint.h"

namespace dp {

// Blocks come zeroed, so a new table, column or entry starts with null pointers and zero counts,
// and a builder only has to set the fields it knows.
void* alloc(DP_PIPE* pipe, DWORD size) {
  void* block = kvstg_alc(pipe->pool, size, pipe->sub);
  memset(block, 0, size);
  return block;
}

// Null stays null, so a missing text remains distinct from an empty one. The copy belongs to the
// caller, who gives it back with drop.
char* copy(DP_PIPE* pipe, const char* text) { return text ? kvstg_strdup(pipe->pool, text, pipe->sub) : nullptr; }

char* copy(DP_PIPE* pipe, const std::string& text) { return copy(pipe, text.c_str()); }

void drop(DP_PIPE* pipe, void* block) {
  if (block) kvstg_fee(pipe->pool, block);
}

// The columns lie in the same block as the table, so DP_DestroyDPtable frees each column's texts
// but no column array. The column count starts at zero.
DP_TABLE* new_table(DP_PIPE* pipe, int n) { return (DP_TABLE*)alloc(pipe, table_size(n)); }

// Returning null lets a caller free a block and clear its field in one assignment, so that a
// second cleanup finds nothing to free.
char* dropped(DP_PIPE* pipe, void* block) {
  drop(pipe, block);
  return nullptr;
}

// The default bind value is not among these; DP_DestroyDPtable and DP_DestroyBindBuffer free it.
void free_column_texts(DP_PIPE* pipe, DP_COLUMN* c) {
  c->rawname = dropped(pipe, c->rawname);
  c->name = dropped(pipe, c->name);
  c->qualifier = dropped(pipe, c->qualifier);
  c->dbtype = dropped(pipe, c->dbtype);
  c->initialvalue = dropped(pipe, c->initialvalue);
  c->defaultvalue = dropped(pipe, c->defaultvalue);
}

namespace {

std::string formatted(const char* format, va_list args) {
  va_list again;
  // Formatting uses up a va_list, so the measuring pass works on a copy and args is still unread
  // for the writing pass.
  va_copy(again, args);
  const int n = vsnprintf(nullptr, 0, format, again);
  va_end(again);
  // The measured length leaves out the end zero: "%d rows" with 12 measures 7, and the second pass
  // is given 8 bytes. A negative length, a format failure, yields an empty string.
  std::string out(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) vsnprintf(&out[0], (size_t)n + 1, format, args);
  return out;
}

}  // namespace

void fail_text(DP_PIPE* pipe, int32_t result, BYTE phase, const char* text) {
  pipe->result = result;
  pipe->phase = phase;
  // The old text is freed before the new one is copied, so text must not be pipe->errortext
  // itself. An empty text is stored as null.
  drop(pipe, pipe->errortext);
  pipe->errortext = text && *text ? copy(pipe, text) : nullptr;
}

void clear_error(DBI_TRANSACTION* t) {
  t->error = 0;
  t->dbcode = 0;
  t->message[0] = 0;
}

std::string message_text(unsigned id) {
  char text[256];
  // An id without a string leaves the buffer empty instead of undefined. Longer texts are cut to
  // 255 characters.
  text[0] = 0;
  LoadStringA(rt_lib_instance(), id, text, (int)sizeof text);
  return text;
}

void fail(DP_PIPE* pipe, int32_t result, BYTE phase, unsigned message, ...) {
  // The format comes from the string table, so the arguments must fit the conversions in that
  // message.
  const std::string format = message_text(message);
  va_list args;
  va_start(args, message);
  const std::string text = formatted(format.c_str(), args);
  va_end(args);
  fail_text(pipe, result, phase, text.c_str());
}

void fail_db(DP_PIPE* pipe, DBI_TRANSACTION* t, BYTE phase) {
  // The database's own code wins when there is one: dbcode 0 with error -1 records -1. The message
  // is copied, so this has to run before a rollback or another request changes the transaction
  // block.
  fail_text(pipe, t->dbcode != 0 ? t->dbcode : t->error, phase, t->message);
}

char delimiter(const DBI_TRANSACTION* t) { return t && t->aliasdelimiter ? (char)t->aliasdelimiter : '"'; }

std::string delimited(DBI_TRANSACTION* t, const char* part) {
  if (!t || !part || !*part) return part ? part : "";
  // Room for the worst case: every character doubled, a delimiter on both sides and the end zero,
  // which makes 13 bytes for a 5-character name.
  std::string buffer(2 * strlen(part) + 3, '\0');
  DBI_DelimitReservedWord(t, part, &buffer[0]);
  // Cuts the buffer back to the text the call wrote; if it wrote nothing, the name is used
  // unchanged.
  buffer.resize(strlen(buffer.c_str()));
  return buffer.empty() ? std::string(part) : buffer;
}

std::string name_part(const char* text, char delim) {
  const std::string part = text ? text : "";
  // Only a dot, the delimiter or a space at either end forces quoting. With the delimiter ", a.b
  // becomes "a.b" and a"b becomes "a""b", while an inner space or an empty part stays plain.
  const bool plain = part.find('.') == std::string::npos && part.find(delim) == std::string::npos &&
                     (part.empty() || (part.front() != ' ' && part.back() != ' '));
  if (plain) return part;
  std::string out(1, delim);
  for (char c : part) out += c == delim ? std::string(2, delim) : std::string(1, c);
  return out + delim;
}

std::string table_name(DBI_TRANSACTION* t, const char* qualifier, const char* owner, const char* name, bool delimit) {
  // With delimit the connection decides how each part is written, as SQL text needs; without it
  // only ambiguous parts are quoted.
  auto part = [&](const char* text) { return delimit ? delimited(t, text) : name_part(text, delimiter(t)); };
  std::string out;
  const bool qualified = qualifier && *qualifier;
  if (qualified) out += part(qualifier) + ".";
  if (owner && *owner) {
    // An owner that is the connected user, compared with case, is written only to fill the place
    // after a qualifier: user u gives q.u.t, but plain t without the qualifier.
    bool write = qualified;
    if (!t || !t->userid || strcmp(owner, t->userid) != 0) {
      // The driver that puts owners into names itself answers 267 with 1.
      DWORD answer = 0;
      if (t) {
        // Cleared first, so a stale result cannot pass for an answer. Without a connection the
        // answer stays 0 and the owner is written.
        t->result = 0;
        t->request = DBI_REQ_OWNER_IN_NAMES;
        DBI_AttrInfo(t);
        answer = t->result;
      }
      write = answer == 0;
    }
    if (write) out += part(owner) + ".";
  }
  return out + part(name);
}

void width_from_type(DP_COLUMN* c) {
  const char* open = c->dbtype ? strchr(c->dbtype, '(') : nullptr;
  if (!open) {
    // A type without parentheses gets a default buffer, one byte larger than the width: 32767 and
    // 32766 for strings, 44 and 43 for the rest.
    c->widthgiven = c->scalegiven = 0;
    c->scale = 0;
    c->buflen = c->type == DBI_TYPE_STRING ? 32767 : 44;
    c->width = c->buflen - 1;
    return;
  }
  // Each number is read from at most 39 characters, as the writer writes
  // it: unsigned, so that any 32-bit value reads back as written.
  auto number = [](const char* from, const char* stops, const char** end) {
    char digits[40];
    size_t n = 0;
    while (from[n] && !strchr(stops, from[n]) && n < sizeof digits - 1) ++n;
    memcpy(digits, from, n);
    digits[n] = 0;
    *end = from + n;
    return (int32_t)kvstg_strtoul_imp(digits, nullptr, 10);
  };
  const char* end = nullptr;
  // For decimal(10,2) the width is 10, the buffer 11, and end stops at the comma, so 2 is read as
  // the scale. For char(20) end stops at the parenthesis and no scale is given.
  c->width = number(open + 1, ",)", &end);
  c->buflen = c->width + 1;
  c->widthgiven = 1;
  c->scalegiven = *end == ',';
  if (c->scalegiven) c->scale = number(end + 1, ")", &end);
}

}  // namespace dp

using namespace dp;

char* KVAPI DP_BuildTablename(DP_PIPE* pipe, DBI_TRANSACTION* t, const DP_TABLE* table) {
  return copy(pipe, table_name(t, table->qualifier, table->owner, table->name, false));
}

int KVAPI DP_AppendText(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, DWORD* capacity, DWORD* length,
                        const char* add, int large) {
  // Capacity is tested on each call, so a text that has outgrown DP_MAX_BLOCK keeps to the huge
  // builder even when large is zero.
  if (large || *capacity > DP_MAX_BLOCK) return kvstg_str_build_huge(pool, sub, text, capacity, length, add);
  return kvstg_str_build(pool, sub, text, capacity, length, add);
}

int KVAPI DP_AppendChar(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, char** text, DWORD* capacity, DWORD* length, int ch) {
  return kvstg_str_build_char(pool, sub, text, capacity, length, ch);
}

void KVAPI DP_DestroyDPtable(DP_PIPE* pipe, DP_TABLE* table) {
  if (!table) return;
  // A column owns its default bind value as well as its texts.
  for (int i = 0; i < table->ncolumns; ++i) {
    free_column_texts(pipe, &table->columns[i]);
    table->columns[i].defaultbind = dropped(pipe, table->columns[i].defaultbind);
  }
  for (char* text : {table->name, table->givenname, table->owner, table->qualifier, table->statement})
    drop(pipe, text);
  for (int i = 0; i < 4; ++i) drop(pipe, table->texts[i]);
  drop(pipe, table->args);
  // The table goes last because the pointers freed above lie inside it. Bind buffers are not freed
  // here, so DP_DestroyBindBuffer has to come first.
  drop(pipe, table);
}

void KVAPI DP_DestroyDPBlob(DP_PIPE* pipe, DP_BLOB* blob) {
  if (!blob) return;
  // Both columns are part of the blob's own block, so only their texts are freed separately.
  free_column_texts(pipe, &blob->source);
  free_column_texts(pipe, &blob->dest);
  for (char* text : {blob->table, blob->giventable, blob->owner, blob->keylist, blob->texts[0], blob->texts[1],
                     blob->text212})
    drop(pipe, text);
  drop(pipe, blob);
}

void KVAPI DP_DestroyDPBlobList(DP_PIPE* pipe, SH_LIST* list) {
  if (!list) return;
  for (auto* b = (DP_BLOB*)shlist_get_first(list); b; b = (DP_BLOB*)shlist_get_next(list)) DP_DestroyDPBlob(pipe, b);
  shlist_delete(list);
}

void KVAPI DP_DestroyBindBuffer(DP_PIPE* pipe, DP_TABLE* table) {
  if (!table) return;
  for (int i = 0; i < table->ncolumns; ++i) {
    DP_COLUMN* c = &table->columns[i];
    if (c->bindbuffer) {
      // With this flag set, each row holds a pointer to its own block after the first 4 bytes:
      // with an itemsize of 12, row 2's pointer is at 2 * 12 + 4 = 28. These go before the buffer
      // that holds them, and bindrows must still match it.
      if (c->ownpointers)
        for (int32_t row = 0; row < table->bindrows; ++row)
          drop(pipe, *(void**)((BYTE*)c->bindbuffer + (DWORD)row * (DWORD)c->itemsize + 4));
      c->ownpointers = 0;
      drop(pipe, c->bindbuffer);
      c->bindbuffer = nullptr;
    }
    drop(pipe, c->defaultbind);
    // Cleared because DP_DestroyDPtable frees the same field afterwards.
    c->defaultbind = nullptr;
  }
}

void dp::free_definition(DP_PIPE* pipe) {
  DP_DestroyDPBlobList(pipe, pipe->blobs);
  pipe->blobs = nullptr;
  for (DP_TABLE** table : {&pipe->sourcetable, &pipe->desttable}) {
    // The buffers are reached through the table's columns, so they go before the table. Both calls
    // accept a null table.
    DP_DestroyBindBuffer(pipe, *table);
    DP_DestroyDPtable(pipe, *table);
    *table = nullptr;
  }
  pipe->sourceconnect = dropped(pipe, pipe->sourceconnect);
  pipe->destconnect = dropped(pipe, pipe->destconnect);
}

void KVAPI DP_DestroyDPinfo(DP_PIPE* pipe) {
  free_definition(pipe);
  for (DP_TABLE** table : {&pipe->errorblock, &pipe->existing}) {
    DP_DestroyBindBuffer(pipe, *table);
    DP_DestroyDPtable(pipe, *table);
    *table = nullptr;
  }
  // Only the destination is disconnected; the source connection and the pipe block itself are left
  // to the caller.
  if (pipe->dest) DBI_Disconnect(pipe->dest);
  pipe->dest = nullptr;
  pipe->name = dropped(pipe, pipe->name);
}
