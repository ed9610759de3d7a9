// Message boxes (dialogs answered by the responder, each written to standard
// error), the message beep (recorded) and the fatal exit.
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "errhandlingapi.h"
#include "kvplat_base.h"
#include "messagebox_dialog.h"
#include "requestlog.h"
#include "responder.h"
#include "winerror.h"
#include "winuser.h"

namespace {

// The caption Windows gives a box without one.
const char kDefaultCaption[] = "Error";
// The exit status of a process ended by FatalAppExitA.
constexpr int kFatalExitStatus = 3;

// One block on standard error, written at once so that boxes of several
// threads do not mix.
void report(const std::string& head, LPCSTR text, const std::string& tail) {
  kvplat_stderr_cp932(("--- " + head + "\n" + (text ? text : "") + "\n--- " + tail + "\n").c_str());
}

}  // namespace

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  if (!kvuser::known_buttons(uType)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  LPCSTR caption = lpCaption ? lpCaption : kDefaultCaption;
  LPCSTR text = lpText ? lpText : "";
  int buttons[3], def = 0;
  int count = kvuser::box_buttons(uType, buttons, &def);
  int answer = kvuser::message_dialog(hWnd, caption, text, uType, buttons, count, def);
  if (!answer) answer = kvuser::respond(caption, text, uType);  // no window could be made
  report(std::string("MessageBox: ") + caption, text, std::string("answer: ") + kvuser::answer_name(answer));
  return answer;
}

BOOL WINAPI MessageBeep(UINT uType) {
  kvuser::log_request({"MessageBeep", std::to_string(uType)});
  return TRUE;
}

void WINAPI FatalAppExitA(UINT uAction, LPCSTR lpMessageText) {
  report("FatalAppExit", lpMessageText, "the process ends");
  fflush(stderr);
  _exit(kFatalExitStatus);
}
