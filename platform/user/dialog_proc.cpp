// The dialog procedure (DefDlgProcA), the end of a dialog, the default push
// button and the dialog's focus.
#include "dialog.h"
#include "errhandlingapi.h"
#include "winerror.h"
#include "wingdi.h"

namespace {

// Messages whose answer is the dialog procedure's own result, not DWL_MSGRESULT.
bool answers_directly(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM ||
         msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON || msg == WM_INITDIALOG;
}

bool is_push_button(UINT code) { return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

// Gives the default look to the push button def and takes it from the others.
void show_default(HWND hdlg, HWND def) {
  // Only buttons whose look must change get BM_SETSTYLE. A null def takes the default look from
  // every direct child that has it.
  for (HWND c = GetWindow(hdlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    UINT code = dlg_code(c, nullptr);
    if (c == def && (code & DLGC_UNDEFPUSHBUTTON))
      SendMessageA(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    else if (c != def && (code & DLGC_DEFPUSHBUTTON))
      SendMessageA(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
}

// The default push button by DM_GETDEFID, nullptr when none.
HWND default_button(HWND hdlg) {
  // Sent as a message, so the program's dialog procedure can answer before the stored id is used.
  LRESULT def = SendMessageA(hdlg, DM_GETDEFID, 0, 0);
  return HIWORD(def) == DC_HASDEFID ? GetDlgItem(hdlg, LOWORD(def)) : nullptr;
}

void restore_focus(HWND hdlg, DlgState* s) {
  // The saved control may have been destroyed or moved elsewhere since, in which case the first
  // usable tab stop takes the focus.
  HWND to = s->saved_focus && IsWindow(s->saved_focus) && IsChild(hdlg, s->saved_focus)
                ? s->saved_focus
                : GetNextDlgTabItem(hdlg, nullptr, FALSE);
  if (to) dlg_set_focus(hdlg, to);
}

void save_focus(HWND hdlg, DlgState* s) {
  HWND f = GetFocus();
  if (f && IsChild(hdlg, f)) s->saved_focus = f;
}

LRESULT erase(HWND hdlg, HDC dc) {
  // Goes through the dialog itself so that its procedure can supply the brush; a null answer falls
  // back to the button face colour.
  HBRUSH brush = (HBRUSH)SendMessageA(hdlg, WM_CTLCOLORDLG, (WPARAM)dc, (LPARAM)hdlg);
  RECT r;
  GetClientRect(hdlg, &r);
  FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  return 1;
}

// The dialog manager's own handling of a message the dialog procedure left.
LRESULT default_handling(HWND hdlg, DlgState* s, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_ERASEBKGND: return erase(hdlg, (HDC)wparam);
    case WM_SETFONT:
      s->font = (HFONT)wparam;
      return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE)
        save_focus(hdlg, s);
      else
        restore_focus(hdlg, s);
      return 0;
    case WM_SETFOCUS: restore_focus(hdlg, s); return 0;
    case WM_SHOWWINDOW:
      if (!wparam) save_focus(hdlg, s);
      break;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hdlg, IDCANCEL);
      // Closing only posts the cancel command; the dialog procedure decides whether the dialog
      // ends. A disabled Cancel button makes the close do nothing.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageA(hdlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
      return 0;
    }
    case DM_GETDEFID:
      // An id that was set wins over the looks, so it stays while the focus lends another button
      // the default look. Without one, the first child that looks default answers.
      if (s->defid) return MAKELONG(s->defid, DC_HASDEFID);
      for (HWND c = GetWindow(hdlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (dlg_code(c, nullptr) & DLGC_DEFPUSHBUTTON) return MAKELONG(GetDlgCtrlID(c), DC_HASDEFID);
      return 0;
    case DM_SETDEFID:
      s->defid = (UINT)wparam;
      show_default(hdlg, GetDlgItem(hdlg, (int)wparam));
      return TRUE;
    case DM_REPOSITION: dlg_reposition(hdlg); return 0;
    case WM_NEXTDLGCTL: {
      // With lparam set, wparam is the control's handle; otherwise it is the direction, nonzero
      // meaning backwards.
      HWND to = lparam ? (HWND)wparam : GetNextDlgTabItem(hdlg, GetFocus(), (BOOL)wparam);
      if (to) dlg_set_focus(hdlg, to);
      return 0;
    }
    case WM_NCDESTROY:
      dlg_forget(hdlg);
      // The font is deleted only if the dialog owns it, and before s, which holds the handle.
      // Nothing after this may touch s.
      if (s->own_font) DeleteObject(s->font);
      delete s;
      break;
  }
  return DefWindowProcA(hdlg, msg, wparam, lparam);
}

}  // namespace

UINT dlg_code(HWND ctl, const MSG* msg) {
  return ctl ? (UINT)SendMessageA(ctl, WM_GETDLGCODE, msg ? msg->wParam : 0, (LPARAM)msg) : 0;
}

bool dlg_usable(HWND ctl) { return ctl && IsWindowVisible(ctl) && IsWindowEnabled(ctl); }

// Moves the focus and keeps the default look in step: a focused push button takes it, any other
// control gives it back to the button DM_GETDEFID names. The default id itself is not changed.
void dlg_set_focus(HWND hdlg, HWND ctl) {
  UINT code = dlg_code(ctl, nullptr);
  // Selects the whole text, so that typing replaces it.
  if (code & DLGC_HASSETSEL) SendMessageA(ctl, EM_SETSEL, 0, -1);
  SetFocus(ctl);
  if (DlgState* s = dlg_state(hdlg)) s->saved_focus = ctl;
  show_default(hdlg, is_push_button(code) ? ctl : default_button(hdlg));
}

// A button is clicked through BM_CLICK, so it does its own work too. For any other control, or an
// id without one, the dialog gets the command directly; a disabled control gets nothing.
void dlg_press(HWND hdlg, int id) {
  HWND ctl = GetDlgItem(hdlg, id);
  if (ctl && (dlg_code(ctl, nullptr) & DLGC_BUTTON)) {
    if (IsWindowEnabled(ctl)) SendMessageA(ctl, BM_CLICK, 0, 0);
    return;
  }
  if (!ctl || IsWindowEnabled(ctl)) SendMessageA(hdlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)ctl);
}

LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  DlgState* s = dlg_state(hDlg);
  if (!s) return DefWindowProcA(hDlg, Msg, wParam, lParam);
  // Cleared for each message, so a procedure that returns TRUE without setting a result answers 0.
  // Messages sent to the dialog in between clear it too, so a procedure must set it last.
  SetWindowLongA(hDlg, DWL_MSGRESULT, 0);
  if (DLGPROC proc = (DLGPROC)(LONG_PTR)GetWindowLongA(hDlg, DWL_DLGPROC)) {
    INT_PTR done = proc(hDlg, Msg, wParam, lParam);
    if (done) return answers_directly(Msg) ? done : GetWindowLongA(hDlg, DWL_MSGRESULT);
    // The procedure may have destroyed the dialog, which deletes s in WM_NCDESTROY; going on would
    // use freed memory.
    if (!IsWindow(hDlg) || dlg_state(hDlg) != s) return 0;
  }
  if (Msg == WM_INITDIALOG) return 1;  // give the focus to the first control
  return default_handling(hDlg, s, Msg, wParam, lParam);
}

// Marks the end and hides the dialog but does not destroy it; for a modal dialog, dlg_run does
// that once its loop sees the mark.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  DlgState* s = dlg_state(hDlg);
  if (!s) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  s->ended = true;
  s->result = nResult;
  // Must come before the hiding, so that the owner is enabled when the activation passes back to
  // it.
  dlg_enable_disabled(s);
  if (IsWindowVisible(hDlg))
    SetWindowPos(hDlg, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  PostMessageA(hDlg, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}
