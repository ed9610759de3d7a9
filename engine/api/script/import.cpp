// The imports: rows from the clipboard, a text or a file, with the optional
// range of source rows and columns and the control's column that receives
// the first of them, packed into the import record the control reads.
#include "api/api/rzscript.h"
#include "kvrzmsgs.h"
#include "rows/api/rzimport.h"
#include "script_local.h"

namespace {

// The range as the control reads it when the script gives none of it.
constexpr int32_t kFromFirstRow = 1, kToTheEnd = -1;
constexpr int16_t kNotGiven = -1;

// Reads the range arguments passed (given of them) into the record; false
// when there is no window (nothing is read) or an argument is NULL (the
// fields after it are not read).
bool read_range(obThis* ctx, HWND window, uint32_t given, RZ_IMPORT_REQUEST* request, const RzScriptWays& ways) {
  request->firstRow = kFromFirstRow;
  request->lastRow = kToTheEnd;
  request->firstColumn = request->lastColumn = request->firstTarget = kNotGiven;
  if (!window) return false;
  int32_t n = 0;
  if (given >= 1) {
    request->firstRow = ot_get_longarg(ctx, &n);
    if (n) return false;
  }
  if (given >= 2) {
    request->lastRow = ot_get_longarg(ctx, &n);
    if (n) return false;
  }
  if (given >= 3) {
    bool null = false;
    request->firstColumn = rzScriptColumnArg(ctx, window, &null, ways, false);
    if (null) return false;
  }
  if (given >= 4) {
    request->lastColumn = ot_get_intarg(ctx, &n);
    if (n) return false;
  }
  if (given >= 5) {
    request->firstTarget = ot_get_intarg(ctx, &n);
    if (n) return false;
  }
  return true;
}

}  // namespace

int32_t rzScriptImport(obThis* ctx, uint32_t argc, RzImportFrom from, const RzScriptWays& ways) {
  if (from == RzImportFrom::File && rzScriptRefuse(ctx, "ImportFile")) return 0;
  RZ_IMPORT_REQUEST request{};
  request.kind = static_cast<int16_t>(from);
  uint32_t range_args = argc;
  bool source_null = false;
  if (from != RzImportFrom::Clipboard) {
    int32_t n = 0;
    request.source = static_cast<char*>(ot_get_valptr_arg(ctx, &n));
    source_null = n != 0;
    if (range_args > 0) --range_args;
  }
  // The window is asked for after the source, before the range's column.
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const bool range_null = !read_range(ctx, window, range_args, &request, ways);
  // A NULL text makes the result NULL; a NULL file name leaves the choice of
  // file to the control.
  null = null || range_null || (from == RzImportFrom::String && source_null);
  int32_t result = -1;
  if (window && !null) {
    const bool ask_for_file = from == RzImportFrom::File && source_null;
    result = static_cast<int32_t>(
        ways.send(window, RZ_PM_IMPORT, 0, ask_for_file ? 0 : reinterpret_cast<LPARAM>(&request)));
  }
  rzScriptResult(ctx, RzResultKind::Long, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_ImportClipboard(obThis* ctx, uint32_t argc) {
  return rzScriptImport(ctx, argc, RzImportFrom::Clipboard, rzScriptLive);
}
extern "C" int32_t KVAPI RZ_ImportFile(obThis* ctx, uint32_t argc) {
  return rzScriptImport(ctx, argc, RzImportFrom::File, rzScriptLive);
}
extern "C" int32_t KVAPI RZ_ImportString(obThis* ctx, uint32_t argc) {
  return rzScriptImport(ctx, argc, RzImportFrom::String, rzScriptLive);
}
