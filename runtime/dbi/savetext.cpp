// Delimited text: tab-separated text and CSV.
// A text that could end its field or its row, or that begins with a double
// quote, is written in double quotes with its quotes doubled.
#include <string.h>

#include "savecommon.h"

namespace ossave {
namespace {

// Characters that make a text quoted: TAB, CR, LF for text; comma, CR, LF for CSV.
const char* specials(char sep) { return sep == '\t' ? "\t\r\n" : ",\r\n"; }

bool needs_quotes(const char* text, char sep) {
  if (text[0] == '"') return true;
  const char* set = specials(sep);
  for (const char* p = text; *p; p += char_len(p))
    if (strchr(set, *p)) return true;
  return false;
}

std::string quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    if (*p == '"') out += '"';
    out += *p;
  }
  out += '"';
  return out;
}

std::string field(const char* text, char sep) { return needs_quotes(text, sep) ? quoted(text) : std::string(text); }

const char* after(const OS_SAVE_CONTEXT* ctx, char sep) {
  static const char tab[] = "\t", comma[] = ",", crlf[] = "\r\n";
  return last_column(ctx) ? crlf : sep == '\t' ? tab : comma;
}

// Header names: unchanged in text, quoted by the same rule as data in CSV.
int column(OS_SAVE_CONTEXT* ctx, const char* name, DWORD width, int kind, char sep) {
  if (ctx->flags & OS_SAVE_HEADERS) {
    const char* n = name ? name : "";
    std::string line = (sep == '\t' ? std::string(n) : field(n, sep)) + after(ctx, sep);
    if (!put(ctx, line)) return 0;
  }
  column_done(ctx, name, width, kind);
  return 1;
}

int item(OS_SAVE_CONTEXT* ctx, const void* value, char sep) {
  int kind = current(ctx).kind;
  std::string cell;
  // Rendered values follow the text rule too: a decimal comma or a date
  // format with a comma must not split the field.
  if (value) cell = field(kind == OS_SAVE_TEXT ? static_cast<const char*>(value) : render(ctx, kind, value).c_str(), sep);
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
