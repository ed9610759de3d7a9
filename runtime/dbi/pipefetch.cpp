// The pipeline's source select: the statement turned into SQL, its
// retrieval arguments put in, prepared (or as a stored procedure),
// described and matched against the pipeline's source columns, each column
// given a bind buffer of a block of rows, executed; then blocks of rows
// fetched into the bind buffers for the writer to read in place.
#include <ctype.h>
#include <string.h>

#include <string>

#include "kvdbisql.h"
#include "kvdbitext.h"
#include "pipeargs.h"
#include "pipeint.h"
#include "shdt.h"
#include "shformat.h"

using namespace dp;

namespace {

constexpr unsigned kMsgColumnsDiffer = 205;
constexpr int32_t kShortText = 261;      // texts up to this length lie in the slot
constexpr DWORD kHugeBuffer = 64001;     // a bind buffer this large is huge

bool name_start(unsigned char c) { return isalpha(c) || c > 127; }
bool name_char(unsigned char c) { return isalnum(c) || c == '_' || c == '$' || c > 127; }

// The DBMS literal of a date, time or date-time argument; a date keeps no
// time, a time no date.
bool date_literal(DBI_TRANSACTION* t, BYTE kind, const SH_TIME* value, std::string& out) {
  SH_TIME when = *value;
  if (kind == DP_VALUE_DATE) when.hour = SH_NO_TIME;
  if (kind == DP_VALUE_TIME) when.year = SH_NO_DATE;
  char* text = nullptr;
  DBI_DateString(t, &when, &text);
  if (t->error != 0 || !text) return false;
  out += text;
  return true;
}

// One value (or array element) as SQL text.
bool value_text(DBI_TRANSACTION* t, BYTE kind, const void* value, const SH_FORMAT* general, std::string& out) {
  if (!value) {
    out += "NULL";
    return true;
  }
  switch (kind) {
    case DP_VALUE_STRING:
      out += '\'';
      for (const char* p = (const char*)value; *p; ++p) {
        if (*p == '\'') out += '\'';
        out += *p;
      }
      out += '\'';
      return true;
    case DP_VALUE_NUMBER: {
      char text[257];
      shformatDouble(text, (int)sizeof text, general, *(const double*)value, SHFMT_VALUE);
      out += text;
      return true;
    }
    case DP_VALUE_DATETIME: case DP_VALUE_DATE: case DP_VALUE_TIME:
      return date_literal(t, kind, (const SH_TIME*)value, out);
    default:
      return false;
  }
}

bool argument_text(DBI_TRANSACTION* t, const DP_ARGVALUE& v, const SH_FORMAT* general, std::string& out) {
  if (v.count < 0) return value_text(t, v.kind, v.value, general, out);
  void* const* elements = (void* const*)v.value;
  for (int16_t i = 0; i < v.count; ++i) {
    if (i) out += ',';
    if (!value_text(t, v.kind, elements ? elements[i] : nullptr, general, out)) return false;
  }
  return true;
}

// How a described column is delivered for a pipeline column's bind type:
// the type asked of the driver, the value buffer's size and the bytes of a
// value; false for a pair the pipeline cannot take.
struct Delivery {
  DWORD type;
  DWORD buffer;
  DWORD bytes;
};

bool delivery(DWORD described, DWORD length, int32_t bind, Delivery& d) {
  const bool text = described == 1 || described == 2 || described == 14;
  const bool decimalish = described == 3 || described == 4 || described == 16 || described == 17;
  const bool integer = described == 5 || described == 6 || described == 11 || described == 22 || described == 21;
  const bool unsig = described == 19 || described == 20;
  const bool number = decimalish || integer || unsig;
  const bool when = described >= 7 && described <= 9;
  if (text && bind == 1) return d = {1, length, length}, true;
  if (number && bind == 3) return d = {3, 44, 8}, true;
  if (number && bind == 4) return d = {4, 44, 44}, true;
  if ((integer || unsig) && bind == 21) return d = {21, 44, 4}, true;
  if ((decimalish || integer) && bind == 22) return d = {22, 44, 4}, true;
  if (unsig && bind == 20) return d = {20, 44, 4}, true;
  if (when && bind >= 7 && bind <= 9) return d = {described, length < 12 ? 12 : length, 12}, true;
  if (described == 18 && bind == 18) return d = {18, 32, 32}, true;
  return false;
}

// Gives a column its bind buffer for rows + 1 slots.
void bind_buffer(DP_PIPE* pipe, DP_COLUMN* c, int32_t rows, DWORD bytes, bool longtext) {
  c->valuesize = (int32_t)bytes + 4;
  const DWORD slot = longtext ? 12u : (DWORD)c->valuesize;
  c->itemsize = (int32_t)((slot + 7u) & ~7u);
  const DWORD size = (DWORD)(rows + 1) * (DWORD)c->itemsize;
  c->hugebuffer = size >= kHugeBuffer;
  c->bindbuffer = alloc(pipe, size);
  c->ownpointers = longtext;
  if (!longtext) return;
  for (int32_t r = 0; r < rows; ++r) {
    BYTE* s = (BYTE*)c->bindbuffer + (DWORD)r * (DWORD)c->itemsize;
    *(char**)(s + 4) = (char*)alloc(pipe, kShortText);
    *(DWORD*)(s + 8) = kShortText;
  }
}

// Matches the described columns against the source block and buffers them.
int32_t bind_columns(DP_PIPE* pipe, DBI_TRANSACTION* t, SH_LIST* described, DP_TABLE* table) {
  if (!described || (int)described->count != table->ncolumns) {
    fail(pipe, -7, 'P', kMsgColumnsDiffer);
    return -7;
  }
  int i = 0;
  Delivery found[DP_MAX_COLUMNS];
  walk<DBI_COLUMN>(described, [&](DBI_COLUMN* d) {
    if (!delivery(d->type, d->length, table->columns[i].bindtype, found[i])) return true;
    return ++i, false;
  });
  if (i != table->ncolumns) {
    fail(pipe, -7, 'P', kMsgColumnsDiffer);
    return -7;
  }
  i = 0;
  walk<DBI_COLUMN>(described, [&](DBI_COLUMN* d) {
    DP_COLUMN* c = &table->columns[i];
    const Delivery& how = found[i++];
    const bool longtext = how.type == 1 && (int32_t)d->length > kShortText;
    d->type = how.type;
    if (how.type == 4 && c->scalegiven) d->scale = (DWORD)c->scale;
    d->valuebuffer = (BYTE*)alloc(pipe, how.buffer + 4);
    d->valuesize = how.buffer;
    bind_buffer(pipe, c, table->bindrows, how.bytes, longtext);
    return false;
  });
  (void)t;
  return 0;
}

// A long text of the row into its slot: the slot's buffer grows to the text
// (no further than the column's buffer length); a text still longer is cut.
void store_long_text(DP_PIPE* pipe, DP_COLUMN* c, BYTE* slot, const BYTE* value) {
  memcpy(slot, value, 4);
  if (*(const int32_t*)value < 0) return;
  char* text = (char*)value + 4;
  DWORD length = (DWORD)strlen(text);
  DWORD& capacity = *(DWORD*)(slot + 8);
  char*& buffer = *(char**)(slot + 4);
  if (length + 1 > capacity) {
    DWORD grown = length + 1 + kShortText;
    if (c->buflen > 0 && grown > (DWORD)c->buflen) grown = (DWORD)c->buflen;
    if (grown > capacity) {
      drop(pipe, buffer);
      buffer = (char*)alloc(pipe, grown);
      capacity = grown;
    }
  }
  if (length + 1 > capacity) text[length = capacity - 1] = 0;
  memcpy(buffer, text, length + 1);
}

}  // namespace

int KVAPI DP_SubstituteArgs(DP_PIPE* pipe, DBI_TRANSACTION* t, const char* statement, const DP_ARGS* args,
                            const DP_ARGVALUES* values, char** out) {
  *out = nullptr;
  SH_FORMAT general[SH_FORMAT_SIZE];
  shformatCmplNumericMask(general, "[GENERAL]", SH_FORMAT_SIZE - 1);
  std::string text;
  text.reserve(strlen(statement) + 1);
  bool quoted = false;
  for (const char* p = statement; *p;) {
    const unsigned char c = (unsigned char)*p;
    if (quoted) {
      text += *p++;
      if (c == '\'') {
        if (*p == '\'') text += *p++;
        else quoted = false;
      }
      continue;
    }
    if (c == '\'') {
      quoted = true;
      text += *p++;
      continue;
    }
    if (c == ':' && name_start((unsigned char)p[1])) {
      const char* start = ++p;
      while (*p && name_char((unsigned char)*p)) p += kvdbi_lead_byte((unsigned char)*p) && p[1] ? 2 : 1;
      const std::string name(start, p);
      int found = -1;
      for (int i = 0; args && i < args->count && found < 0; ++i)
        if (strcasecmp(args->args[i].name, name.c_str()) == 0) found = i;
      if (found < 0 || !values || found >= values->count) return -6;
      if (!argument_text(t, values->values[found], general, text)) return -6;
      continue;
    }
    const size_t step = kvdbi_lead_byte(c) && p[1] ? 2 : 1;
    text.append(p, step);
    p += step;
  }
  *out = copy(pipe, text);
  return 0;
}

int32_t KVAPI DP_ExecuteSelect(DP_PIPE* pipe, DWORD instance, const char* statement, DP_ARGS* args,
                               DP_ARGVALUES* values, DP_TABLE* table, DBI_TRANSACTION* t) {
  (void)instance;
  char* converted = nullptr;
  char* squeezed = nullptr;
  char* substituted = nullptr;
  const char* sql = statement ? statement : "";
  int32_t result = 0;
  if (strncasecmp(sql, "KVSELECT", 8) == 0) {
    DBI_KVToSQL(sql, pipe->pool, pipe->sub, t, &converted);
    if (t->error != 0) fail_db(pipe, t, 'S'), result = pipe->result;
    else if (converted) DBI_SquishSyntax(pipe->pool, pipe->sub, converted, &squeezed);
    sql = squeezed ? squeezed : converted ? converted : sql;
  }
  if (result == 0 && args && args->count > 0) {
    // Without values from the caller the user is asked for them.
    if (!values) values = DP_AskArguments(pipe->status ? (HWND)(uintptr_t)pipe->status->parent : nullptr, args, pipe->pool, pipe->sub);
    if (!values || DP_SubstituteArgs(pipe, t, sql, args, values, &substituted) != 0) {
      fail_text(pipe, -6, 'P', nullptr);
      result = -6;
    }
    sql = substituted;
  }
  if (result == 0) {
    prepare_source(t, sql);
    if (t->error != 0) fail_db(pipe, t, 'S'), result = pipe->result;
  }
  SH_LIST* described = nullptr;
  if (result == 0) {
    DP_DestroyColumnList(pipe, t);
    DBI_Describe(t, 1, &described);
    if (t->error != 0) fail_db(pipe, t, 'S'), result = pipe->result;
  }
  if (result == 0) {
    table->bindrows = pipe->commit >= 1 && pipe->commit <= 99 ? pipe->commit : 100;
    result = bind_columns(pipe, t, described, table);
  }
  if (result == 0) {
    DBI_Execute(t, 1, 0);
    if (t->error == 0) t->cursorstate = 3;
  }
  for (char* text : {converted, squeezed, substituted}) drop(pipe, text);
  return result;
}

int32_t KVAPI DP_FetchBlock(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table, int32_t rows) {
  if (t->error != 0) return 0;
  int32_t stored = 0;
  while (stored < rows) {
    DWORD answer = 0;
    DBI_FetchNext(t, &answer);
    if (t->error != 0) break;
    int i = 0;
    walk<DBI_COLUMN>(t->columns, [&](DBI_COLUMN* d) {
      if (i >= table->ncolumns) return true;
      DP_COLUMN* c = &table->columns[i++];
      BYTE* slot = (BYTE*)c->bindbuffer + (DWORD)stored * (DWORD)c->itemsize;
      if (c->ownpointers) store_long_text(pipe, c, slot, d->valuebuffer);
      else memcpy(slot, d->valuebuffer, (size_t)c->valuesize);
      return false;
    });
    ++stored;
  }
  return stored;
}

void KVAPI DP_DestroyColumnList(DP_PIPE* pipe, DBI_TRANSACTION* t) {
  walk<DBI_COLUMN>(t->columns, [&](DBI_COLUMN* d) {
    drop(pipe, d->valuebuffer);
    d->valuebuffer = nullptr;
    return false;
  });
  DBI_CleanUpColumnList(t);
}
