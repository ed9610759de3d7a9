// Modal dialogs: the owner disabled, the dialog's own message loop, and the
// answer when the loop would wait: the modal responder, then KVPLAT_ANSWERS,
// then the default push button, then cancel.
#include "dialog.h"
#include "responder.h"
#include "synchapi.h"

namespace {

// How long a loop told to run on waits for input before it asks again.
constexpr DWORD kRunWait = 10;

void cancel(HWND hdlg) { SendMessageA(hdlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(hdlg, IDCANCEL)); }

// The control KVPLAT_ANSWERS names, else the default push button; 0 when neither.
int default_answer(HWND hdlg) {
  int listed = kvuser::listed_answer();
  if (listed && GetDlgItem(hdlg, listed)) return listed;
  LRESULT def = SendMessageA(hdlg, DM_GETDEFID, 0, 0);
  return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
}

bool alive(HWND hdlg, DlgState* s) { return IsWindow(hdlg) && dlg_state(hdlg) == s; }

}  // namespace

INT_PTR dlg_run(HWND hdlg) {
  DlgState* s = dlg_state(hdlg);
  int defaults = 0;    // default steps taken since the responder last answered
  bool waited = true;  // input came since the loop was last told to run on
  while (alive(hdlg, s) && !s->ended) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage((int)m.wParam);  // for the loop outside
        break;
      }
      if (!IsDialogMessageA(hdlg, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      waited = true;
      continue;
    }
    if (!IsWindowVisible(hdlg)) {
      ShowWindow(hdlg, SW_SHOWNORMAL);
      continue;
    }
    dlg_answer(hdlg, &defaults, &waited);
  }
  if (!alive(hdlg, s)) return -1;
  INT_PTR result = s->ended ? s->result : IDCANCEL;
  if (s->disabled_owner) EnableWindow(s->disabled_owner, TRUE);
  s->disabled_owner = nullptr;
  DestroyWindow(hdlg);
  return result;
}

void dlg_answer(HWND hdlg, int* defaults, bool* waited) {
  LONG_PTR value = 0;
  KVPLAT_MODAL loop = {KVPLAT_MODAL_DIALOG, hdlg, nullptr};
  int what = kvuser::modal_ask(loop, &value);
  if (what != KVPLAT_MODAL_PASS) *defaults = 0;
  switch (what) {
    case KVPLAT_MODAL_RUN:
      if (!*waited) MsgWaitForMultipleObjectsEx(0, nullptr, kRunWait, QS_ALLINPUT, 0);
      *waited = false;
      return;
    case KVPLAT_MODAL_CLICK: dlg_press(hdlg, (int)value); return;
    case KVPLAT_MODAL_END: EndDialog(hdlg, (INT_PTR)value); return;
    case KVPLAT_MODAL_CANCEL: cancel(hdlg); return;
  }
  // Without an answer: the listed or default button, then cancel, then the
  // dialog ends as cancelled, so that a loop never waits for a person.
  int step = (*defaults)++;
  DlgState* s = dlg_state(hdlg);
  if (int id = step > 0 ? 0 : s && s->default_answer ? s->default_answer(hdlg) : default_answer(hdlg))
    dlg_press(hdlg, id);
  else if (step <= 1)
    cancel(hdlg);
  else
    EndDialog(hdlg, IDCANCEL);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  HWND hdlg = dlg_create(hInstance, hDialogTemplate, kUnsizedTemplate, hWndParent, lpDialogFunc, dwInitParam, true);
  return hdlg ? dlg_run(hdlg) : -1;
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  DWORD size = 0;
  const void* tpl = dlg_resource(hInstance, lpTemplateName, &size);
  HWND hdlg = tpl ? dlg_create(hInstance, tpl, size, hWndParent, lpDialogFunc, dwInitParam, true) : nullptr;
  return hdlg ? dlg_run(hdlg) : -1;
}
