// An SQL script: CREATE TABLE with a line per column, then one INSERT per
// row. A table or column name that is no plain identifier is written in
// double quotes; numbers always use a full stop.
#include <ctype.h>
#include <stdio.h>
#include <windows.h>

#include "savecommon.h"

namespace {

using namespace ossave;

// Writes a table as an SQL script through the shared save context. Begin opens the CREATE TABLE
// statement, the column calls fill and close it, and the item calls build one INSERT per row, with
// last_column deciding where a bracket closes. Names pass through identifier, texts through
// literal and numbers through sql_number before put writes them.
bool plain_identifier(const char* s) {
  if (!*s || !(isalpha(static_cast<unsigned char>(*s)) || *s == '_')) return false;
  // Bytes from 0x80 up are refused even if the locale's isalnum accepts them, so such names get
  // quoted.
  for (; *s; ++s)
    if (!(isalnum(static_cast<unsigned char>(*s)) || *s == '_') || static_cast<unsigned char>(*s) >= 0x80) return false;
  return true;
}

std::string identifier(const char* s) {
  if (plain_identifier(s)) return s;
  std::string out = "\"";
  for (; *s; ++s) {
    // An inner quote is doubled so that it can't end the name: q" becomes "q""".
    if (*s == '"') out += '"';
    out += *s;
  }
  return out + "\"";
}

std::string literal(const char* s) {
  std::string out = "'";
  for (; *s; ++s) {
    if (*s == '\'') out += '\'';
    out += *s;
  }
  return out + "'";
}

// The rendered number with the locale's decimal separator read as a full stop.
std::string sql_number(const OS_SAVE_CONTEXT* ctx, int kind, const void* value) {
  std::string text = render(ctx, kind, value);
  char sep[8];
  GetProfileStringA("intl", "sDecimal", ".", sep, sizeof sep);
  std::string s(sep);
  if (!s.empty() && s != ".") {
    // Replaces the first separator found, whatever its length: 12,5 becomes 12.5.
    size_t at = text.find(s);
    if (at != std::string::npos) text.replace(at, s.size(), ".");
  }
  return text;
}

}  // namespace

OS_SAVE_CONTEXT* KVAPI osSaveSqlBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows,
                                      LONG columns, DWORD flags) {
  // The head needs the context's stem, so it is built in a callback that receives the context.
  return begin_with(pool, sub, file, rows, columns, flags,
                    [](const OS_SAVE_CONTEXT* ctx) { return "CREATE TABLE " + identifier(ctx->stem) + " ("; });
}

int KVAPI osSaveSqlColumn(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  std::string n = identifier(name ? name : "");
  char type[40] = "";
  switch (kind) {
    case OS_SAVE_NUMBER: snprintf(type, sizeof type, " float"); break;
    // For a decimal the width is the number of places: 2 gives decimal(16, 2).
    case OS_SAVE_DECIMAL: snprintf(type, sizeof type, " decimal(16, %d)", static_cast<int>(width)); break;
    case OS_SAVE_TEXT: snprintf(type, sizeof type, " char(%d)", static_cast<int>(width)); break;
    case OS_SAVE_DATETIME: snprintf(type, sizeof type, " datetime"); break;
    case OS_SAVE_DATE: snprintf(type, sizeof type, " date"); break;
    case OS_SAVE_TIME: snprintf(type, sizeof type, " time"); break;
  }
  std::string line = type[0] ? "\r\n\t" + n + type : std::string();
  // last_column must be asked before column_done below moves the position on.
  line += last_column(ctx) ? ");" : ",";
  if (!put(ctx, line)) return 0;
  column_done(ctx, name, width, kind);
  return 1;
}

int KVAPI osSaveSqlItem(OS_SAVE_CONTEXT* ctx, const void* value) {
  // Each piece starts with its own line break, so the final one is left to osSaveSqlEnd.
  std::string cell = ctx->current_column == 0 ? "\r\nINSERT INTO " + identifier(ctx->stem) + " VALUES (\r\n\t"
                                              : std::string(",\r\n\t");
  int kind = current(ctx).kind;
  // Kinds other than text and numbers are copied unchanged, so a date must arrive as a finished,
  // quoted literal.
  if (!value) cell += "NULL";
  else if (kind == OS_SAVE_TEXT) cell += literal(static_cast<const char*>(value));
  else if (kind == OS_SAVE_NUMBER || kind == OS_SAVE_DECIMAL) cell += sql_number(ctx, kind, value);
  else cell += static_cast<const char*>(value);
  if (last_column(ctx)) cell += ");";
  if (!put(ctx, cell)) return 0;
  item_done(ctx);
  return 1;
}

int KVAPI osSaveSqlEnd(OS_SAVE_CONTEXT* ctx) { return end_with(ctx, "\r\n"); }
