// RowsCopy, RowsMove and RowsDiscard: rows between the buffers of one
// control or of two, and rows let go without a trace; ShareData and
// ShareDataOff: controls that show one control's rows.
#include "api/api/rzscript.h"
#include "kvrzhandle.h"
#include "kvscriptargs.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzshare.h"
#include "script_local.h"

namespace {

constexpr int kNullObjectReference = 20502;

// The next argument as an object and its window; false (runtime error
// 20502 raised) when the argument holds no instance.
bool object_window(obThis* ctx, HWND* window, bool* null) {
  uint32_t instance = 0;
  int32_t n = 0;
  ot_get_obinstarg(ctx, &instance, &n);
  *window = nullptr;
  if (!instance) {
    rt_error(ctx, kNullObjectReference);
    return false;
  }
  *null = *null || n != 0;
  *window = FN_RZGetHandle(ctx, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(instance)));
  return true;
}

int32_t transfer(obThis* ctx, int32_t mode) {
  bool null = false;
  const HWND source = rzScriptWindow(ctx, &null);
  const int32_t first = rzScriptLongArg(ctx, &null), last = rzScriptLongArg(ctx, &null);
  const int32_t from = rzScriptRawArg(ctx, &null);
  HWND target = nullptr;
  if (!object_window(ctx, &target, &null)) {
    rzScriptResult(ctx, RzResultKind::Integer, -1, false);
    return 1;
  }
  const int32_t before = rzScriptLongArg(ctx, &null);
  const int32_t to = rzScriptRawArg(ctx, &null);
  int32_t result = -1;
  if (!null && source && target)
    result = rzRowsMove(source, first, last, static_cast<int16_t>(from), target, before, static_cast<int16_t>(to),
                        mode) >= 0
                 ? 1
                 : -1;
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

}  // namespace

extern "C" int32_t KVAPI RZ_RowsCopy(obThis* ctx, uint32_t) { return transfer(ctx, RZ_ROWS_KEEP_SOURCE); }
extern "C" int32_t KVAPI RZ_RowsMove(obThis* ctx, uint32_t) { return transfer(ctx, RZ_ROWS_MOVE); }

extern "C" int32_t KVAPI RZ_RowsDiscard(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const int32_t first = rzScriptLongArg(ctx, &null), last = rzScriptLongArg(ctx, &null);
  const int32_t buffer = rzScriptRawArg(ctx, &null);
  int32_t result = -1;
  if (!null && window) result = rzRowsDiscard(window, first, last, static_cast<int16_t>(buffer)) >= 0 ? 1 : -1;
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_ShareData(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND primary = rzScriptWindow(ctx, &null);
  HWND secondary = nullptr;
  if (!object_window(ctx, &secondary, &null)) {
    rzScriptResult(ctx, RzResultKind::Integer, -1, false);
    return 1;
  }
  int32_t result = -1;
  // Only 0 is success: a positive answer fails as well.
  if (!null && primary && secondary) result = rzShareData(primary, secondary) == 0 ? 1 : -1;
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_ShareDataOff(obThis* ctx, uint32_t) {
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  int32_t result = -1;
  if (!null && window) result = rzShareDataOff(window) == 0 ? 1 : -1;
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}
