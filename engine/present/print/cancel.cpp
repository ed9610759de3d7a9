// Cancelling a print job: the process-wide cancel flag and dialog, the
// abort procedure the spooler calls between bands, the cancel dialog's
// procedure and PrintCancel.
#include "present/api/rzprint.h"
#include "print_local.h"
#include "shwinui.h"

namespace rzprint {

JobState& job_state() {
  static JobState state;
  return state;
}

void pump() {
  JobState& s = job_state();
  MSG m;
  while (!s.cancel.load() && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (rzPrintTakeMessage(&m)) break;
}

}  // namespace rzprint

extern "C" int rzPrintTakeMessage(MSG* m) {
  rzprint::JobState& s = rzprint::job_state();
  if (m->message == WM_QUIT) {
    // The application's own loop must still see it, with its exit code.
    // UNFINISHED: lParam is the third word of the runtime's control
    // record of the control once the runtime hands it to the engine; 0
    // until then.
    if (s.running.load()) s.cancel.store(true);
    PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, m->wParam, 0);
    return 1;
  }
  HWND dialog = s.dialog.load();
  if (dialog && IsDialogMessageA(dialog, m)) return 0;
  TranslateMessage(m);
  DispatchMessageA(m);
  return 0;
}

extern "C" int rzPrintCancelFlag(void) { return rzprint::job_state().cancel.load() ? 1 : 0; }

extern "C" KVEXPORT BOOL KVAPI rzPrtAbortProc(HDC, int) {
  rzprint::pump();
  return !rzprint::job_state().cancel.load();
}

extern "C" KVEXPORT INT_PTR KVAPI rzPrtAbortDlg(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
  rzprint::JobState& s = rzprint::job_state();
  switch (message) {
    case WM_INITDIALOG:
      if (lparam) SetWindowTextA(dialog, reinterpret_cast<const char*>(lparam));
      EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      shCenterWindow(dialog);
      return 1;
    case WM_COMMAND:
      DestroyWindow(dialog);
      s.cancel.store(true);
      s.dialog.store(nullptr);
      return 1;
    default:
      return 0;
  }
}

extern "C" int32_t rzPrintCancel(RZ_INSTANCE* in) {
  if (!(in->state1 & RZ_SF1_PRINTER_DC)) return -1;
  rzprint::job_state().cancel.store(true);
  in->print_cancelled = 1;
  return 1;
}
