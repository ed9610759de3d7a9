// Modal dialogs: the owner disabled, the dialog's own message loop, and the
// answer when the loop would wait: the modal responder, then KVPLAT_ANSWERS,
// then the default push button, then cancel.
#include <vector>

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

// The modal loops of the thread, the innermost last.
thread_local std::vector<HWND> g_running;
// Set while a wait is being answered, so that the answer's own wait does not ask again.
thread_local bool g_answering = false;

// The step of a modal dialog that would wait: asks the responder and does
// what it answers, else a default step.
void answer(HWND hdlg, DlgState* s) {
  LONG_PTR value = 0;
  KVPLAT_MODAL loop = {KVPLAT_MODAL_DIALOG, hdlg, nullptr};
  int what = kvuser::modal_ask(loop, &value);
  if (what != KVPLAT_MODAL_PASS) s->defaults = 0;
  switch (what) {
    case KVPLAT_MODAL_RUN:
      if (!s->input_came) MsgWaitForMultipleObjectsEx(0, nullptr, kRunWait, QS_ALLINPUT, 0);
      s->input_came = false;
      return;
    case KVPLAT_MODAL_CLICK: dlg_press(hdlg, (int)value); return;
    case KVPLAT_MODAL_END: EndDialog(hdlg, (INT_PTR)value); return;
    case KVPLAT_MODAL_CANCEL: cancel(hdlg); return;
  }
  // Without an answer: the listed or default button, then cancel, then the
  // dialog ends as cancelled, so that a loop never waits for a person.
  int step = s->defaults++;
  if (int id = step > 0 ? 0 : s->default_answer ? s->default_answer(hdlg) : default_answer(hdlg))
    dlg_press(hdlg, id);
  else if (step <= 1)
    cancel(hdlg);
  else
    EndDialog(hdlg, IDCANCEL);
}

}  // namespace

INT_PTR dlg_run(HWND hdlg) {
  DlgState* s = dlg_state(hdlg);
  g_running.push_back(hdlg);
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
      s->input_came = true;
      continue;
    }
    if (!IsWindowVisible(hdlg)) {
      dlg_show(hdlg);
      continue;
    }
    answer(hdlg, s);
  }
  g_running.pop_back();
  if (!alive(hdlg, s)) return -1;
  INT_PTR result = s->ended ? s->result : IDCANCEL;
  dlg_enable_disabled(s);
  DestroyWindow(hdlg);
  return result;
}

bool dlg_before_wait() {
  if (g_answering) return false;
  HWND hdlg = nullptr;
  for (auto it = g_running.rbegin(); it != g_running.rend() && !hdlg; ++it)
    if (DlgState* s = dlg_state(*it); s && !s->ended) hdlg = *it;
  if (!hdlg) {
    // A dialog of the thread's own loop that holds its owner disabled is modal too.
    HWND active = GetActiveWindow();
    HWND owner = active ? GetWindow(active, GW_OWNER) : nullptr;
    if (dlg_state(active) && IsWindowVisible(active) && owner && !IsWindowEnabled(owner)) hdlg = active;
  }
  if (!hdlg) return false;
  g_answering = true;
  answer(hdlg, dlg_state(hdlg));
  g_answering = false;
  return true;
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
