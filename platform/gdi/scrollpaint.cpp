// Scroll bars drawn with the drawing functions: the arrows as frame controls,
// the track in its brush (COLOR_SCROLLBAR unless given) and the thumb as a
// raised button face.
#include "scrollbar_paint.h"
#include "wingdi.h"
#include "winuser.h"

void kv_draw_scroll_bar(HDC dc, const RECT* box, const KvScrollBarLook* look) {
  RECT r = *box;
  bool v = look->vertical;
  LONG start = v ? r.top : r.left, end = v ? r.bottom : r.right;
  auto along = [&](LONG from, LONG to) {
    return v ? RECT{r.left, from, r.right, to} : RECT{from, r.top, to, r.bottom};
  };
  RECT first = along(start, start + look->arrow), last = along(end - look->arrow, end);
  DrawFrameControl(dc, &first, DFC_SCROLL,
                   (v ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | (look->disabled & ESB_DISABLE_LTUP ? DFCS_INACTIVE : 0));
  DrawFrameControl(dc, &last, DFC_SCROLL,
                   (v ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | (look->disabled & ESB_DISABLE_RTDN ? DFCS_INACTIVE : 0));
  RECT track = along(start + look->arrow, end - look->arrow);
  FillRect(dc, &track, look->track ? look->track : (HBRUSH)(COLOR_SCROLLBAR + 1));
  if (look->thumb > 0) {
    RECT thumb = along(start + look->thumb_at, start + look->thumb_at + look->thumb);
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
}
