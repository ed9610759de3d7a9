// Invalidating the control: a nested instance draws in its outer control's
// window, in that window's client coordinates.
#include "core/api/rzdrawing.h"

extern "C" void rzInvalidate(RZ_INSTANCE* in, const RECT* rect, int erase) {
  HWND window = in->window;
  if ((in->state2 & RZ_SF2_NESTED) && in->nested_child && in->nested_child->outer)
    window = in->nested_child->outer->window;
  if (window) InvalidateRect(window, rect, erase);
}
