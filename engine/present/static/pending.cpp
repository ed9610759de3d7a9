// Least forms of the drop-down cells' calls (see pending.h).
#include "pending.h"

#include "present/api/rzchildwin.h"

// PENDING: lookup
extern "C" int32_t rzDropdownShow(RZ_INSTANCE*, HWND dropdown, HWND edit, int mode) {
  ShowWindow(dropdown, mode == 64 ? SW_SHOWNA : SW_HIDE);
  SendMessageA(edit, RZ_ST_DROPDOWN_CHANGED, mode == 64, 0);
  return 0;
}

// PENDING: lookup
extern "C" int32_t rzDropChildIncrementalSearch(HWND, RZ_INSTANCE*, const char*) { return 0; }
