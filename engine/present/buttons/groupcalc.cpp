// A programming-interface entry the button actions call: a pending
// retrieval cancelled.
#include "core/api/rzinstance.h"
#include "present/api/rzinput.h"
#include "rows/api/rzretrieve.h"

extern "C" int32_t KVAPI rzDBCancel(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  rzRetrieveCancel(in);
  return 0;
}
