#include "own_class.h"

#include "controls/api/kvshr.h"

ATOM register_own_class(const char* system_class, const char* name, UINT style, WNDPROC proc) {
  WNDCLASSA wc = {};
  if (KVSHR_NewShell && GetClassInfoA(nullptr, system_class, &wc)) {
    wc.style |= CS_GLOBALCLASS;
    wc.hInstance = KVSHR_Instance;
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
  }
  return register_plain_class(name, style, proc);
}

ATOM register_plain_class(const char* name, UINT style, WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.style = CS_GLOBALCLASS | style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = KVSHR_Instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  return RegisterClassA(&wc);
}
