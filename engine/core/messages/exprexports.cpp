// The exports of the expression dialog and of the expression check, for a
// control window.
#include "core/api/rzparser.h"
#include "exprdialog.h"

namespace {

// Answers of the exports.
const int32_t kAccepted = 0;
const int32_t kNoInstance = -5;
const int32_t kInvalid = -7;
const int32_t kCancelled = -9;
// The statement kind that takes whatever kind the expression has.
const uint16_t kAnyKind = RZX_NOT_BUILTIN;

}  // namespace

KVEXPORT int32_t KVAPI rzExprDialog(HWND control, HWND parent, int32_t, char** text, int32_t allow_empty) {
  RZ_INSTANCE* instance = rzInstanceFromWindow(control);
  if (!instance || !text) return kNoInstance;
  return rzExprEditDialog(instance, parent, nullptr, text, allow_empty) > 0 ? kAccepted : kCancelled;
}

KVEXPORT int32_t KVAPI rzValidationExprDialog(HWND control, HWND parent, int32_t, char** text,
                                              int32_t allow_empty) {
  RZ_INSTANCE* instance = rzInstanceFromWindow(control);
  if (!instance || !text) return kNoInstance;
  return rzValidationEditDialog(instance, parent, nullptr, text, allow_empty) > 0 ? kAccepted : kCancelled;
}

KVEXPORT int32_t KVAPI rzExprValidate(HWND control, const char* text) {
  RZ_INSTANCE* instance = rzInstanceFromWindow(control);
  if (!instance || !text) return kNoInstance;
  RZ_STATEMENT* statement = rzParseExpr(instance, text, kAnyKind);
  if (!statement) return kInvalid;
  rzExprFree(instance, statement);
  return kAccepted;
}
