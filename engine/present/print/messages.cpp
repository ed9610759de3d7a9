// The control's print messages: Print (wParam the runtime's job, lParam
// its device context, both 0 for the engine's own document) and
// PrintCancel.
#include "present/api/rzprint.h"

extern "C" LRESULT rzPmPrint(RZ_INSTANCE* in, HWND, WPARAM wparam, LPARAM lparam) {
  return rzPrint(in, static_cast<uint32_t>(wparam), reinterpret_cast<HDC>(lparam));
}

extern "C" LRESULT rzPmPrintCancel(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) { return rzPrintCancel(in); }
