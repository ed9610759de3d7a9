// GetChanges, SetChanges and GetStateStatus: a control's changed rows, and
// the status a partner compares with its own, carried to a script as a
// blob or its text form, and a change blob applied to the control.
#include "api/api/rzscript.h"
#include "blob_local.h"
#include "kvscriptargs.h"
#include "kvscriptrefs.h"
#include "rows/api/rzchanges.h"
#include "rows/api/rzrowops.h"
#include "script_local.h"

extern "C" int32_t KVAPI RZ_GetChanges(obThis* ctx, uint32_t argc) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  uint16_t type = 0;
  OT_REFPAK* changes = rzScriptRefTarget(ctx, &type, &null);
  // The cookie is fetched for its NULL flag; the writer does not look at it.
  if (argc > 1) rzScriptTextArg(ctx, &null);
  int32_t result = -1;
  if (!null && window) {
    void* bytes = nullptr;
    int32_t count = 0;
    const int32_t length = rzGetChanges(window, &bytes, &count);
    rzScriptHandOverBlob(ctx, window, changes, type, bytes, length);
    // No changed row is no failure: the count is 0 and the variable stays.
    result = length > 0 || length == -1 ? count : -1;
  }
  rzScriptResult(ctx, RzResultKind::Long, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_SetChanges(obThis* ctx, uint32_t argc) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  bool owned = false;
  int32_t code = 0;
  const void* blob = rzScriptBlobArg(ctx, &null, &owned, &code);
  if (code != 0) {
    // A text that is no text form: nothing else happens.
    rzScriptResult(ctx, RzResultKind::Integer, code, null);
    return 1;
  }
  // The conflict resolution (fail on any conflict, allow partial changes)
  // is read and has no effect: the change blob's reader applies every blob
  // one way, failing on a row-identity conflict.
  if (argc > 1) {
    bool unused = false;
    rzScriptRawArg(ctx, &unused);
  }
  int32_t result = -1;
  if (!null && blob && window) {
    const int32_t answer = rzSetChanges(window, blob);
    result = answer == 0 ? 1 : answer == -5 ? -1 : answer;
  }
  if (owned) ob_free_memory(ctx, const_cast<void*>(blob));
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_GetStateStatus(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  uint16_t type = 0;
  OT_REFPAK* status = rzScriptRefTarget(ctx, &type, &null);
  int32_t result = -1;
  if (!null && window) {
    void* bytes = nullptr;
    const int32_t length = rzGetStateStatus(window, &bytes);
    if (length > 0 && bytes) result = 1;
    // A blob value whatever the variable's type.
    rzScriptHandOverBlob(ctx, window, status, OT_BLOB, bytes, length);
  }
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}
