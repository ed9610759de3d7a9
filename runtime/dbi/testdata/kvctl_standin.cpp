// A stand-in of the optional control module "KVCTL70" for the tests of the
// dialog services, built as "KVCTL70.dll" into a folder of its own: its
// dialog boxes answer from their arguments and its show-window call only
// records what it was asked.
#include <windows.h>

#include "kvapi.h"

namespace {

HWND g_shown = nullptr;
int g_command = -1;

}  // namespace

KVEXPORT INT_PTR KVAPI KVC_DIALOGBOX(HINSTANCE, int id, HWND, DLGPROC) { return 1000 + id; }
KVEXPORT INT_PTR KVAPI KVC_DIALOGBOXPARAM(HINSTANCE, int id, HWND, DLGPROC, LPARAM param) { return 2000 + id + param; }
KVEXPORT BOOL KVAPI KVC_SHOWWINDOW(HWND window, int command) {
  g_shown = window;
  g_command = command;
  return TRUE;
}
// What the last show-window call was asked.
KVEXPORT HWND KVAPI kvctl_shown(int* command) {
  *command = g_command;
  return g_shown;
}
