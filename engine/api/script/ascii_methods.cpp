// SaveAsAscii: the primary rows as plain text, each item's text between
// separators, texts between quotes, each row ended by the line end.
#include <string.h>

#include <string>
#include <vector>

#include "api/api/rzscript.h"
#include "core/api/rzinstance.h"
#include "core/api/rztext.h"
#include "kvrzentries.h"
#include "kvscriptargs.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"
#include "script_local.h"

namespace {

// The defaults of the separators: tab, double quote, CR LF.
constexpr char kSeparator[] = "\t", kQuote[] = "\"", kLineEnd[] = "\r\n";
constexpr int16_t kItemRoom = 0x7FFF;

// A text between quotes; a quote inside it is doubled, so that a reader
// gets the text back as it was.
void append_quoted(std::string& out, const char* text, const char* quote) {
  const size_t q = strlen(quote);
  if (q == 0) {
    out += text;
    return;
  }
  out += quote;
  for (const char* p = text; *p;) {
    if (strncmp(p, quote, q) == 0) {
      out.append(quote, q).append(quote, q);
      p += q;
    } else {
      out += *p++;
    }
  }
  out += quote;
}

}  // namespace

// Writes every primary row: the items of the table's columns but blobs, a
// null item as nothing. The number of rows written, -1 for a window that is
// no control or a file that cannot be written.
int32_t rzSaveAsAscii(HWND window, const char* file, const char* separator, const char* quote,
                      const char* line_end) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store || !file) return -1;
  const RZ_ROW_STORE* store = in->row_store;
  std::string out;
  std::vector<char> item(kItemRoom);
  for (int32_t r = 1; r <= store->primaryCount; ++r) {
    bool first = true;
    for (int16_t c = 1; c < store->cellCount; ++c) {
      const uint8_t type = store->column[c].type;
      if (type == RZ_TYPE_BLOB) continue;
      if (!first) out += separator;
      first = false;
      if (rzGetItemString(window, r, c, item.data(), kItemRoom, 0, 0) != 0) continue;
      if (type == RZ_TYPE_CHAR)
        append_quoted(out, item.data(), quote);
      else
        out += item.data();
    }
    out += line_end;
  }
  if (!rzWriteWholeFile(in->pool, in->sub, file, out.data(), static_cast<uint32_t>(out.size()))) return -1;
  return store->primaryCount;
}

extern "C" int32_t KVAPI RZ_SaveAsAscii(obThis* ctx, uint32_t argc) {
  if (rzScriptRefuse(ctx, "SaveAsAscii")) return 0;
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  if (argc == 0) {
    rzScriptResult(ctx, RzResultKind::Integer, -1, false);
    return 1;
  }
  bool file_null = false;
  const char* file = rzScriptTextArg(ctx, &file_null);
  // A separator not passed, or NULL, takes its default.
  const char* given[3] = {};
  for (uint32_t i = 0; i < 3 && i + 1 < argc; ++i) {
    bool n = false;
    given[i] = rzScriptTextArg(ctx, &n);
    if (n) given[i] = nullptr;
  }
  int32_t result = -1;
  if (!null && !file_null && file && window) {
    const int32_t written = rzSaveAsAscii(window, file, given[0] ? given[0] : kSeparator,
                                          given[1] ? given[1] : kQuote, given[2] ? given[2] : kLineEnd);
    result = written >= 0 ? 1 : -1;
  }
  // A NULL file name is no NULL result.
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}
