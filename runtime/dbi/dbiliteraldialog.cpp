// Dialog services of the design-time tools: centring a window on the screen,
// and dialog boxes and show-window calls that go through the optional
// control module "KVCTL70" when the process has it loaded.
#include "dbiint.h"
#include "kvdbisql.h"

namespace {

// The export of the control module, when the module is loaded already.
void* control_module(const char* name) {
  HMODULE module = GetModuleHandleA("KVCTL70");
  return module ? (void*)GetProcAddress(module, name) : nullptr;
}

typedef INT_PTR(KVAPI* DialogParamFn)(HINSTANCE, int, HWND, DLGPROC, LPARAM);
typedef INT_PTR(KVAPI* DialogFn)(HINSTANCE, int, HWND, DLGPROC);
typedef BOOL(KVAPI* ShowFn)(HWND, int);

}  // namespace

int KVAPI DBI_DialogBoxCenter(HWND window) {
  RECT r;
  if (!GetWindowRect(window, &r)) return 0;
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  return 0;
}

int KVAPI DBI_KVC_DialogBox(HINSTANCE instance, int templateid, HWND parent, DLGPROC proc, INT_PTR* out) {
  if (auto fn = (DialogFn)control_module("KVC_DIALOGBOX"))
    *out = fn(instance, templateid, parent, proc);
  else
    *out = DialogBoxParamA(instance, MAKEINTRESOURCEA(templateid), parent, proc, 0);
  return 0;
}

int KVAPI DBI_KVC_DialogBoxParam(HINSTANCE instance, int templateid, HWND parent, DLGPROC proc, LPARAM param,
                                 INT_PTR* out) {
  if (auto fn = (DialogParamFn)control_module("KVC_DIALOGBOXPARAM"))
    *out = fn(instance, templateid, parent, proc, param);
  else
    *out = DialogBoxParamA(instance, MAKEINTRESOURCEA(templateid), parent, proc, param);
  return 0;
}

int KVAPI DBI_KVC_ShowWindow(HWND window, int show) {
  if (auto fn = (ShowFn)control_module("KVC_SHOWWINDOW"))
    fn(window, show);
  else
    ShowWindow(window, show);
  return 0;
}
