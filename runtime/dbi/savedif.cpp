// DIF: a header of TABLE, VECTORS and TUPLES entries, a LABEL per column,
// then the rows as BOT tuples of text and number values. DIF cannot quote a
// line break: CR and LF inside a text become blanks, so that data can never
// end its entry.
#include <stdio.h>

#include "savecommon.h"

namespace ossave {

// The text in double quotes with its quotes doubled (when asked) and its line breaks blanked.
std::string record_text(const char* s, bool double_quotes, bool double_semicolons) {
  std::string out = "\"";
  for (; *s; ++s) {
    char c = *s;
    if (c == '\r' || c == '\n') c = ' ';
    if ((c == '"' && double_quotes) || (c == ';' && double_semicolons)) out += c;
    out += c;
  }
  return out + "\"";
}

}  // namespace ossave

using namespace ossave;

OS_SAVE_CONTEXT* KVAPI osSaveDifBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows,
                                      LONG columns, DWORD flags) {
  return begin_with(pool, sub, file, rows, columns, flags, [file, rows, columns](const OS_SAVE_CONTEXT*) {
    char counts[80];
    snprintf(counts, sizeof counts, "VECTORS\r\n0,%d\r\n\"\"\r\nTUPLES\r\n0,%ld\r\n\"\"\r\n", static_cast<int>(columns),
             static_cast<long>(rows));
    return "TABLE\r\n0,1\r\n" + record_text(file, false, false) + "\r\n" + counts;
  });
}

int KVAPI osSaveDifColumn(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  char head[40];
  snprintf(head, sizeof head, "LABEL\r\n%d,1\r\n", static_cast<int>(ctx->current_column + 1));
  std::string entry = head + record_text(name ? name : "", false, false) + "\r\n";
  if (last_column(ctx)) entry += "DATA\r\n0,0\r\n\"\"\r\n";
  if (!put(ctx, entry)) return 0;
  column_done(ctx, name, width, kind);
  return 1;
}

int KVAPI osSaveDifItem(OS_SAVE_CONTEXT* ctx, const void* value) {
  std::string cell = ctx->current_column == 0 ? "-1,0\r\nBOT\r\n" : "";
  int kind = current(ctx).kind;
  switch (kind) {
    case OS_SAVE_TEXT:
      cell += "1,0\r\n" + record_text(value ? static_cast<const char*>(value) : "", true, false) + "\r\n";
      break;
    case OS_SAVE_NUMBER: {
      static const double zero = 0;
      cell += "0," + render(ctx, kind, value ? value : &zero, 16) + "\r\nV\r\n";
      break;
    }
    case OS_SAVE_DECIMAL:
      cell += "0," + (value ? render(ctx, kind, value, 16) : std::string("0.0")) + "\r\nV\r\n";
      break;
    case OS_SAVE_DATETIME:
    case OS_SAVE_DATE:
    case OS_SAVE_TIME:
      cell += "1,0\r\n" + record_text(render(ctx, kind, value).c_str(), true, false) + "\r\n";
      break;
  }
  if (!put(ctx, cell)) return 0;
  item_done(ctx);
  return 1;
}

int KVAPI osSaveDifEnd(OS_SAVE_CONTEXT* ctx) { return end_with(ctx, "-1,0\r\nEOD\r\n"); }
