// Update: writing the control's changes back, with the pending edit text
// accepted first and the update flags reset after success unless the
// script's arguments say otherwise.
#include "api/api/rzscript.h"
#include "kvrzmsgs.h"
#include "script_local.h"

int32_t rzScriptUpdate(obThis* ctx, uint32_t argc, const RzScriptWays& ways) {
  if (rzScriptRefuse(ctx, "Update")) return 0;
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  WPARAM skip_accept = 0;
  LPARAM keep_flags = 0;
  int32_t n = 0;
  if (argc >= 1) {
    skip_accept = ot_get_simple_intarg(ctx, &n) == 0 ? 1 : 0;
    null = null || n != 0;
  }
  if (argc >= 2) {
    keep_flags = ot_get_simple_intarg(ctx, &n) == 0 ? 1 : 0;
    null = null || n != 0;
  }
  int32_t result = -1;
  if (window && !null) result = ways.send(window, RZ_PM_UPDATE, skip_accept, keep_flags & 0xFFFF) >= 0 ? 1 : -1;
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_Update(obThis* ctx, uint32_t argc) { return rzScriptUpdate(ctx, argc, rzScriptLive); }
