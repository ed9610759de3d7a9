// Delimited text: tab-separated text and CSV.
// A text that could end its field or its row, or that begins with a double
// quote, is written in double quotes with its quotes doubled.
#include <string.h>

#include <string>

#include "savecommon.h"

namespace ossave {
namespace {

// Appends the field of text to out. A text that begins with a double quote,
// or holds a character that ends a field or a row (TAB, CR, LF for text;
// comma, CR, LF for CSV), is quoted with its quotes doubled. None of those
// is ever the trail byte of a double-byte character, so bytes are compared.
void add_field(std::string& out, const char* text, char sep) {
  const char* p = text;
  for (char c; (c = *p) != '\0' && c != sep && c != '\r' && c != '\n';) ++p;
  if (text[0] != '"' && *p == '\0') {
    out.append(text, (size_t)(p - text));
    return;
  }
  out += '"';
  for (p = text; *p; ++p) {
    if (*p == '"') out += '"';
    out += *p;
  }
  out += '"';
}

const char* after(const OS_SAVE_CONTEXT* ctx, char sep) {
  static const char tab[] = "\t", comma[] = ",", crlf[] = "\r\n";
  return last_column(ctx) ? crlf : sep == '\t' ? tab : comma;
}

// Header names: unchanged in text, quoted by the same rule as data in CSV.
int column(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind, char sep) {
  if (ctx->flags & OS_SAVE_HEADERS) {
    const char* n = name ? name : "";
    std::string line;
    if (sep == '\t')
      line = n;
    else
      add_field(line, n, sep);
    line += after(ctx, sep);
    if (!put(ctx, line)) return 0;
  }
  column_done(ctx, name, width, kind);
  return 1;
}

int item(OS_SAVE_CONTEXT* ctx, const void* value, char sep) {
  int kind = current(ctx).kind;
  // One cell's text, kept from cell to cell so that it is allocated once.
  thread_local std::string cell;
  cell.clear();
  // Rendered values follow the text rule too: a decimal comma or a date
  // format with a comma must not split the field.
  if (value) {
    if (kind == OS_SAVE_TEXT) {
      add_field(cell, static_cast<const char*>(value), sep);
    } else {
      char text[kRenderSize];
      render_into(ctx, kind, value, text);
      add_field(cell, text, sep);
    }
  }
  cell += after(ctx, sep);
  if (!put(ctx, cell)) return 0;
  item_done(ctx);
  return 1;
}

}  // namespace
}  // namespace ossave

using namespace ossave;

OS_SAVE_CONTEXT* KVAPI osSaveTextBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows,
                                       LONG columns, DWORD flags) {
  if (!file) return nullptr;
  return osSaveOpenContext(pool, sub, file, rows, columns, flags & ~OS_SAVE_NO_FILE);
}
int KVAPI osSaveTextColumn(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  return column(ctx, name, width, kind, '\t');
}
int KVAPI osSaveTextItem(OS_SAVE_CONTEXT* ctx, const void* value) { return item(ctx, value, '\t'); }
int KVAPI osSaveTextEnd(OS_SAVE_CONTEXT* ctx) { return finish(ctx, true); }

OS_SAVE_CONTEXT* KVAPI osSaveCsvBegin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* file, LONG rows,
                                      LONG columns, DWORD flags) {
  return osSaveTextBegin(pool, sub, file, rows, columns, flags);
}
int KVAPI osSaveCsvColumn(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind) {
  return column(ctx, name, width, kind, ',');
}
int KVAPI osSaveCsvItem(OS_SAVE_CONTEXT* ctx, const void* value) { return item(ctx, value, ','); }
int KVAPI osSaveCsvEnd(OS_SAVE_CONTEXT* ctx) { return finish(ctx, true); }
