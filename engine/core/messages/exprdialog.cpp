// Running the expression dialog: its context, the wait cursor, the modal
// run of template 18 and the hand-over of the accepted text.
#include "core/api/rzlibrary.h"
#include "exprdialog.h"

namespace {

// Both exports run the same modal dialog and differ only in the mode. The record built here
// carries the settings and initial text in and the accepted text out, and lives in the instance's
// pool just for the run.
int run(RZ_INSTANCE* instance, HWND parent, const char* title, char** text, int allow_empty, int mode) {
  if (instance->state2 & RZ_SF2_NO_USER_INTERFACE) return 0;
  auto* dialog = static_cast<RZ_EXPR_DIALOG*>(kvstg_alc(instance->pool, sizeof(RZ_EXPR_DIALOG), instance->sub));
  if (!dialog) return 0;
  *dialog = {instance, instance->row_store, title, text ? *text : nullptr, allow_empty, mode};
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  INT_PTR result = DialogBoxParamA(rzLibrary()->module, MAKEINTRESOURCEA(RZ_EXPR_DIALOG_TEMPLATE), parent,
                                   rzModifyExprDlgProc, reinterpret_cast<LPARAM>(dialog));
  // ShowCursor keeps a count, so this must balance the call made before the dialog.
  ShowCursor(FALSE);
  SetCursor(previous);
  // Cancel and a dialog that could not be created (-1) both leave the caller's pointer as it was.
  if (result > 0 && text) *text = dialog->text;
  kvstg_fee(instance->pool, dialog);
  return result > 0 ? 1 : 0;
}

}  // namespace

extern "C" int rzExprEditDialog(RZ_INSTANCE* instance, HWND parent, const char* title, char** text,
                                int allow_empty) {
  return run(instance, parent, title, text, allow_empty, RZ_EXPR_ANY);
}

extern "C" int rzValidationEditDialog(RZ_INSTANCE* instance, HWND parent, const char* title, char** text,
                                      int allow_empty) {
  return run(instance, parent, title, text, allow_empty, RZ_EXPR_VALIDATION);
}
