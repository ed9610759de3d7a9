// Print and PrintCancel: printing the control's rows, with or without the
// cancel dialog, and stopping a print that runs.
#include "api/api/rzscript.h"
#include "kvrzmsgs.h"
#include "script_local.h"

int32_t rzScriptPrintMethod(obThis* ctx, uint32_t argc, const RzScriptWays& ways) {
  if (rzScriptRefuse(ctx, "Print")) return 0;
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  WPARAM no_dialog = 0;
  if (argc == 1) {
    int32_t n = 0;
    no_dialog = ot_get_simple_intarg(ctx, &n) == 0 ? 1 : 0;
    null = null || n != 0;
  }
  int32_t result = -1;
  if (window && !null) result = ways.send(window, RZ_PM_PRINT, no_dialog, 0) == -1 ? -1 : 1;
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

// The control answers whether a print was running; the script learns only
// that the request reached it.
int32_t rzScriptPrintCancelMethod(obThis* ctx, uint32_t, const RzScriptWays& ways) {
  if (rzScriptRefuse(ctx, "PrintCancel")) return 0;
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  int32_t result = -1;
  if (window && !null) {
    ways.send(window, RZ_PM_PRINTCANCEL, 0, 0);
    result = 1;
  }
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_Print(obThis* ctx, uint32_t argc) { return rzScriptPrintMethod(ctx, argc, rzScriptLive); }
extern "C" int32_t KVAPI RZ_PrintCancel(obThis* ctx, uint32_t argc) {
  return rzScriptPrintCancelMethod(ctx, argc, rzScriptLive);
}
