// A change of the control window's style: the scroll bars follow the new
// scroll-bar styles and the control is painted again, also when nothing
// that concerns it changed.
#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "present/api/rzpresent.h"
#include "core/api/rzwindow.h"
#include "kvrzentries.h"

extern "C" KVEXPORT int16_t KVAPI rzStyleChange(HWND window, DWORD style) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  const DWORD scroll_styles = WS_HSCROLL | WS_VSCROLL | RZ_WS_HSCROLL_ASKED;
  bool scrolling_changed = ((style ^ in->style) & scroll_styles) != 0;
  in->style = style;
  if (scrolling_changed) {
    rzScrollBarsCreate(in);
    if (!(style & WS_VSCROLL)) in->state2 &= ~RZ_SF2_VSCROLL_STATE;
  }
  // The control keeps no vertical scroll bar window of its own, so without
  // the style the window's standard one is hidden (an empty range).
  if (!(style & WS_VSCROLL)) SetScrollRange(window, SB_VERT, 0, 0, TRUE);
  rzScrollBarsUpdate(in);
  rzInvalidate(in, nullptr, FALSE);
  return 0;
}
