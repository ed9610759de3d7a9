// Least programming-interface entries the button actions call: the groups
// recomputed and the control repainted, a pending retrieval cancelled.
#include "core/api/rzinstance.h"
#include "present/api/rzinput.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzretrieve.h"

extern "C" int32_t KVAPI rzGroupCalc(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  rzGroupsRecalc(in);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  return 1;
}

extern "C" int32_t KVAPI rzDBCancel(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  rzRetrieveCancel(in);
  return 0;
}
