// Invalidating the control: a nested instance draws in its outer control's
// window, in that window's client coordinates.
#include "core/api/rzdrawing.h"

extern "C" void rzInvalidate(RZ_INSTANCE* in, const RECT* rect, int erase) {
  HWND window = rzOuterInstance(in)->window;
  if (window) InvalidateRect(window, rect, erase);
}
