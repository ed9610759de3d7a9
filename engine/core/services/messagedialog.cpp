// The engine's message dialog: a short text in a static text, a long one in
// a scrolling read-only edit, the control's message title as caption.
#include <string.h>

#include "core/api/rzlibrary.h"
#include "core/api/rzservices.h"
#include "shwinui.h"

namespace {

// A text of this many bytes and more goes into the scrolling edit.
constexpr size_t kLongText = 101;

void init(HWND dialog, const RZ_MESSAGE_DIALOG* message) {
  const char* text = message->text ? message->text : "";
  const bool long_text = strlen(text) >= kLongText;
  const int shown = long_text ? RZ_MESSAGE_DIALOG_EDIT : RZ_MESSAGE_DIALOG_STATIC;
  const int hidden = long_text ? RZ_MESSAGE_DIALOG_STATIC : RZ_MESSAGE_DIALOG_EDIT;
  SetDlgItemTextA(dialog, shown, text);
  ShowWindow(GetDlgItem(dialog, hidden), SW_HIDE);
  if (message->instance && message->instance->message_title)
    SetWindowTextA(dialog, message->instance->message_title);
  shCenterWindow(dialog);
}

}  // namespace

KVEXPORT INT_PTR KVAPI rzMessageBoxDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    init(dialog, reinterpret_cast<const RZ_MESSAGE_DIALOG*>(lparam));
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  return 0;
}

extern "C" void rzModalDialog(RZ_INSTANCE* in, const char* text) {
  // The runtime context's pending-error word is not among the runtime's
  // shared headers: only the instance's own switch is asked.
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return;
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  HWND disabled = rzOuterWindow(in->window, 1);
  if (disabled) EnableWindow(disabled, FALSE);
  RZ_MESSAGE_DIALOG message = {in, text};
  DialogBoxParamA(rzLibrary()->module, MAKEINTRESOURCEA(RZ_MESSAGE_DIALOG_TEMPLATE), rzOuterWindow(in->window, 0),
                  rzMessageBoxDlgProc, reinterpret_cast<LPARAM>(&message));
  if (disabled) EnableWindow(disabled, TRUE);
  ShowCursor(FALSE);
  SetCursor(previous);
}
