// A least programming-interface entry the button actions call: the groups
// recomputed and the control repainted.
#include "core/api/rzinstance.h"
#include "present/api/rzinput.h"
#include "rows/api/rzgroups.h"

extern "C" int32_t KVAPI rzGroupCalc(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  rzGroupsRecalc(in);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  return 1;
}
