// The methods that change a control's design while it runs: Modify,
// recomputing groups, activating an OLE item, moving an object between
// bands, detail heights, the crosstab dialog; and the transaction's
// generation of source syntax from a select statement.
#include <string.h>

#include "api/api/rzscript.h"
#include "core/api/rzlayoutops.h"
#include "core/api/rzlibrary.h"
#include "kvrzentries.h"
#include "kvscriptrefs.h"
#include "kvstg.h"
#include "script_local.h"

namespace {

using K = RzResultKind;

// The room of the error text of a syntax generation.
constexpr size_t kSyntaxErrorRoom = 256;
// The engine's text for a transaction that is not connected.
constexpr UINT kNotConnected = 274;

// The "ok if >= 0" mapping of an engine function's signed 16-bit answer.
int32_t ok_if_not_negative(int32_t answer) { return static_cast<int16_t>(answer) >= 0 ? 1 : -1; }

// The object's window, or 0 with the result set to the default when there
// is none or the object is NULL.
HWND window_or_default(obThis* ctx, K kind, int32_t fallback) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  if (window && !null) return window;
  rzScriptResult(ctx, kind, fallback, null);
  return nullptr;
}

}  // namespace

// The control's answers to the request, copied; "" without a window.
int32_t KVAPI RZ_Describe(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const char* request = rzScriptTextArg(ctx, &null);
  if (null || !window) {
    rzScriptResult(ctx, K::String, 0, null);
    return 1;
  }
  rzScriptAnswerResult(ctx, window, rzDescribe(window, request ? request : ""));
  return 1;
}

// The control's error text of the command, copied; "" when it was applied.
int32_t KVAPI RZ_Modify(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const char* command = rzScriptTextArg(ctx, &null);
  char* error = window && !null ? rzModify(window, command ? command : "") : nullptr;
  rzScriptResult(ctx, K::String, 0, null, error);
  if (error) rzStgFree(window, error);
  return 1;
}

int32_t KVAPI RZ_GroupCalc(obThis* ctx, uint32_t) {
  if (const HWND window = window_or_default(ctx, K::Integer, -1))
    rzScriptResult(ctx, K::Integer, ok_if_not_negative(rzGroupCalc(window)), false);
  return 1;
}

int32_t KVAPI RZ_OleActivate(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const int32_t row = rzScriptLongArg(ctx, &null);
  bool column_null = false;
  const int16_t column = rzScriptColumnArg(ctx, window, &column_null, rzScriptLive);
  const int16_t verb = rzScriptIntArg(ctx, &null);
  null = null || column_null;
  const bool work = window && !null;
  rzScriptResult(ctx, K::Integer, work ? ok_if_not_negative(rzOleActivateItem(window, row, column, verb)) : -1, null);
  return 1;
}

// 1 when the object moved (the engine answers 0), else -1.
int32_t KVAPI RZ_SetPosition(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const char* object = rzScriptTextArg(ctx, &null);
  const char* band = rzScriptTextArg(ctx, &null);
  const int32_t front = rzScriptRawArg(ctx, &null);
  const bool work = window && !null;
  const int16_t answer = work ? static_cast<int16_t>(rzPosition(window, object, band, front)) : -1;
  rzScriptResult(ctx, K::Integer, answer == 0 ? 1 : -1, null);
  return 1;
}

int32_t KVAPI RZ_SetDetailHeight(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  int32_t words[3] = {};
  for (int32_t& w : words) w = rzScriptLongArg(ctx, &null);
  const bool work = window && !null;
  rzScriptResult(ctx, K::Integer, work ? ok_if_not_negative(rzSetDetailHeight(window, words[0], words[1], words[2])) : -1,
                 null);
  return 1;
}

// 1 when the crosstab definition dialog was completed, else -1.
int32_t KVAPI RZ_CrosstabDialog(obThis* ctx, uint32_t) {
  if (const HWND window = window_or_default(ctx, K::Integer, -1))
    rzScriptResult(ctx, K::Integer, rzCrosstabDLG(window) ? 1 : -1, false);
  return 1;
}

// A transaction's method: the source syntax of a new object whose columns
// are the select's result columns, in the presentation the style text
// names. The error variable gets the engine's error text, empty on success.
int32_t KVAPI RZ_SyntaxFromSQL(obThis* ctx, uint32_t) {
  OT_DATA_NODE object{};
  int32_t object_null = 0;
  ot_get_curr_obinst_expr(ctx, &object, &object_null);
  bool null = object_null != 0;
  const char* select = rzScriptTextArg(ctx, &null);
  const char* style = rzScriptTextArg(ctx, &null);
  OT_REFPAK* error_ref = rzScriptRefArg(ctx, &null);
  if (null) {
    rzScriptResult(ctx, K::String, 0, true);
    return 1;
  }
  char error[kSyntaxErrorRoom] = "";
  char* syntax = nullptr;
  KVSTG_POOL* pool = nullptr;
  auto* connection = static_cast<const RTDB_CONNECTION*>(
      rtdb_transaction_resolve(ctx, reinterpret_cast<void*>(static_cast<uintptr_t>(object.value)), 1));
  if (connection && connection->block) {
    pool = kvstg_begin(0);
    syntax = pool ? rzSyntaxFromSQL(pool, nullptr, connection->block, select ? select : "", nullptr,
                                    style ? style : "", error)
                  : nullptr;
  } else {
    LoadStringA(rzLibrary()->module, kNotConnected, error, sizeof error);
  }
  ot_assign_ref_string(ctx, error_ref, ob_dup_string_in_pool(ctx, error, nullptr), 0);
  rzScriptResult(ctx, K::String, 0, false, syntax);
  if (pool) kvstg_end(pool);
  return 1;
}
