// SaveAsAscii: the control's rows as a text file laid out like the report,
// the separators defaulting to tab, double quote and CR LF.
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

}  // namespace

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
    result = written == 1 ? 1 : -1;
  }
  // A NULL file name is no NULL result.
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}
