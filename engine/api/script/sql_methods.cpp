// The methods that look at the control's database traffic: the last
// database error, cancelling a running request, the statement the control
// is about to send while its host previews it, the row and buffer of the
// update statement in preparation, and clearing every update flag.
#include "api/api/rzscript.h"
#include "kvrzentries.h"
#include "kvscriptrefs.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzupdate.h"
#include "script_local.h"

namespace {

using K = RzResultKind;

}  // namespace

int32_t KVAPI RZ_DBCancel(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  int32_t answer = window && !null ? rzDBCancel(window) : -1;
  if (answer < 0) answer = -1;
  rzScriptResult(ctx, K::Integer, answer, null);
  return 1;
}

// The code alone: the text goes into a buffer of one byte.
int32_t KVAPI RZ_DBErrorCode(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  char none[1] = "";
  rzScriptResult(ctx, K::Long, window && !null ? rzGetDBError(window, none, sizeof none) : 0, null);
  return 1;
}

// The getter answers the error's code, not a failure: whatever it answers,
// the text is what it copied.
int32_t KVAPI RZ_DBErrorMessage(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  char* text = window && !null ? rzScriptSizedText(ctx, rzGetDBErrorLength(window),
                                                   [&](char* buffer, int32_t size) {
                                                     rzGetDBError(window, buffer,
                                                                  static_cast<uint16_t>(size < 0xFFFF ? size : 0xFFFF));
                                                     return 0;
                                                   })
                               : nullptr;
  if (text)
    rzScriptPoolTextResult(ctx, text);
  else
    rzScriptResult(ctx, K::String, 0, null);
  return 1;
}

int32_t KVAPI RZ_GetSQLPreview(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  rzScriptResult(ctx, K::String, 0, null, window && !null ? rzSQLGetSyntax(window) : nullptr);
  return 1;
}

int32_t KVAPI RZ_SetSQLPreview(obThis* ctx, uint32_t) { return rzScriptTextSetter(ctx, rzSQLSetSyntax); }

// Outside an update statement nothing is assigned; a variable that holds
// NULL makes the result NULL and is not written either.
int32_t KVAPI RZ_GetUpdateStatus(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  OT_REFPAK* row_ref = rzScriptRefArg(ctx, &null);
  OT_REFPAK* buffer_ref = rzScriptRefArg(ctx, &null);
  if (null || !window) {
    rzScriptResult(ctx, K::Integer, -1, null);
    return 1;
  }
  const int32_t row = rzUpdateSQLGetRow(window);
  const int16_t buffer = rzUpdateSQLGetQ(window);
  if (row < 0 || buffer < 0) {
    rzScriptResult(ctx, K::Integer, -1, false);
    return 1;
  }
  ot_assign_ref_long(ctx, row_ref, row, 0);
  ot_assign_ref_int(ctx, buffer_ref, buffer, 0);
  rzScriptResult(ctx, K::Integer, 1, false);
  return 1;
}

int32_t KVAPI RZ_ResetUpdate(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  rzScriptResult(ctx, K::Integer, window && !null ? rzScriptOk(rzClearOriginalValues(window)) : -1, null);
  return 1;
}
