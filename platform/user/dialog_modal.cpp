// Modal dialogs: the owner disabled, the dialog's own message loop, and the
// answer when the loop would wait: the modal responder, then KVPLAT_ANSWERS,
// then the default push button, then cancel.
#include <string>
#include <vector>

#include "dialog.h"
#include "kvplat_base.h"
#include "kvplat_clock.h"
#include "responder.h"
#include "synchapi.h"

namespace {

// How long a loop told to run on waits for input before it asks again. With
// the virtual clock on, that time never passes by itself: the loop moves the
// clock by it instead, so that the program's timers come due as they would.
constexpr DWORD kRunWait = 10;

void run_on() {
  if (kvplat_clock_is_virtual())
    kvplat_clock_advance(kRunWait);
  else
    MsgWaitForMultipleObjectsEx(0, nullptr, kRunWait, QS_ALLINPUT, 0);
}

// Whether the thread's queue holds input or messages to take.
bool input_queued() {
  MSG m;
  return PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

void cancel(HWND hdlg) { SendMessageA(hdlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(hdlg, IDCANCEL)); }

// The control KVPLAT_ANSWERS names, else the default push button; 0 when neither.
int default_answer(HWND hdlg) {
  int listed = kvuser::listed_answer();
  if (listed && GetDlgItem(hdlg, listed)) return listed;
  LRESULT def = SendMessageA(hdlg, DM_GETDEFID, 0, 0);
  return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
}

bool alive(HWND hdlg, DlgState* s) { return IsWindow(hdlg) && dlg_state(hdlg) == s; }

// The modal loops of the thread, the innermost last: DialogBox loops and
// loops the program runs itself (own).
struct Running {
  HWND hdlg;
  bool own;
};
thread_local std::vector<Running> g_running;
// Set while a wait is being answered, so that the answer's own wait does not ask again.
thread_local bool g_answering = false;

// The step of a modal dialog that would wait: asks the responder and does
// what it answers, else a default step; answers what it did, in the words of
// the standard-error block of kvplat_modal_loop_begin.
std::string answer(HWND hdlg, DlgState* s) {
  LONG_PTR value = 0;
  KVPLAT_MODAL loop = {KVPLAT_MODAL_DIALOG, hdlg, nullptr};
  int what = kvuser::modal_ask(loop, &value);
  if (what != KVPLAT_MODAL_PASS) s->defaults = 0;
  switch (what) {
    case KVPLAT_MODAL_RUN:
      // Input the responder queued is taken first: a wait would ask the
      // responder for its next step before this one's input was read.
      if (!s->input_came && !input_queued()) run_on();
      s->input_came = false;
      return "run";
    case KVPLAT_MODAL_CLICK: dlg_press(hdlg, (int)value); return "click " + std::to_string((int)value);
    case KVPLAT_MODAL_END: EndDialog(hdlg, (INT_PTR)value); return "end " + std::to_string((long)value);
    case KVPLAT_MODAL_CANCEL: cancel(hdlg); return "cancel";
  }
  // Without an answer: the listed or default button, then cancel, then the
  // dialog ends as cancelled, so that a loop never waits for a person.
  int step = s->defaults++;
  if (int id = step > 0 ? 0 : s->default_answer ? s->default_answer(hdlg) : default_answer(hdlg)) {
    dlg_press(hdlg, id);
    return "click " + std::to_string(id);
  }
  if (step <= 1) {
    cancel(hdlg);
    return "cancel";
  }
  EndDialog(hdlg, IDCANCEL);
  return "end " + std::to_string(IDCANCEL);
}

// The block of a loop the program runs itself.
void report(const std::string& caption, const std::string& page, const std::string& what) {
  kvplat_stderr_cp932(("--- Dialog: " + caption + "\n--- page: " + page + "\n--- answer: " + what + "\n").c_str());
}

// The text of the dialog's visible child dialog (a page it shows), empty when none.
std::string shown_page(HWND hdlg) {
  for (HWND c = GetWindow(hdlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (dlg_state(c) && IsWindowVisible(c)) return dlg_text(c);
  return std::string();
}

}  // namespace

INT_PTR dlg_run(HWND hdlg) {
  DlgState* s = dlg_state(hdlg);
  g_running.push_back({hdlg, false});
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
  bool own = false;
  for (auto it = g_running.rbegin(); it != g_running.rend() && !hdlg; ++it)
    if (DlgState* s = dlg_state(it->hdlg); s && !s->ended) {
      hdlg = it->hdlg;
      own = it->own;
    }
  if (!hdlg) {
    // A dialog of the thread's own loop that holds its owner disabled is modal too.
    HWND active = GetActiveWindow();
    HWND owner = active ? GetWindow(active, GW_OWNER) : nullptr;
    if (dlg_state(active) && IsWindowVisible(active) && owner && !IsWindowEnabled(owner)) hdlg = active;
  }
  if (!hdlg) return false;
  g_answering = true;
  // The dialog as it was asked: the answer may close it.
  std::string caption = own ? dlg_text(hdlg) : std::string(), page = own ? shown_page(hdlg) : std::string();
  std::string what = answer(hdlg, dlg_state(hdlg));
  if (own) report(caption, page, what);
  g_answering = false;
  return true;
}

void kvplat_modal_loop_begin(HWND hdlg) {
  if (dlg_state(hdlg)) g_running.push_back({hdlg, true});
}

void kvplat_modal_loop_end(HWND hdlg) {
  for (auto it = g_running.rbegin(); it != g_running.rend(); ++it)
    if (it->own && it->hdlg == hdlg) {
      g_running.erase(std::next(it).base());
      return;
    }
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
