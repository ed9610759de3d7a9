// The control's scroll bars after a layout: the window's standard vertical
// scroll bar is the only one kept up to date, and the horizontal scroll
// range is left as it is.
#include "core/api/rzinstance.h"
#include "present/api/rzpresent.h"

// The vertical range is how far the rows the last layout stacked reach
// below the detail area it left for them; the scroll position is kept
// inside it.
extern "C" void rzScrollBarsUpdate(RZ_INSTANCE* in) {
  if (!in->window || !(in->style & WS_VSCROLL)) return;
  int32_t range = in->document_height - in->detail_area_height;
  if (range < 0) range = 0;
  SetScrollRange(in->window, SB_VERT, 0, range, FALSE);
  if (in->vscroll[0] > range) in->vscroll[0] = range;
  if (in->vscroll[0] < 0) in->vscroll[0] = 0;
  SetScrollPos(in->window, SB_VERT, in->vscroll[0], TRUE);
}
