// The private message acceptance serves: 1302, the current cell's text
// loaded into the edit again (the typing dropped).
#include "accept_local.h"
#include "windows.h"

extern "C" LRESULT rzPmEditRefreshText(RZ_INSTANCE* in, HWND, WPARAM, LPARAM) {
  rzEditRefreshText(in);
  return 0;
}
