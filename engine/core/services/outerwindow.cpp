// The outermost window of a control, or its first popup on the way there.
#include "core/api/rzservices.h"

extern "C" HWND rzOuterWindow(HWND window, int stop_at_popup) {
  HWND w = window;
  while (w) {
    if (stop_at_popup && (GetWindowLongA(w, GWL_STYLE) & WS_POPUP)) break;
    HWND parent = GetParent(w);
    if (!parent) break;
    w = parent;
  }
  return w;
}
