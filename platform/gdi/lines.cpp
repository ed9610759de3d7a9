// Lines: MoveToEx, LineTo and Polyline through the DC's pen and ROP2.
#include "stroke.h"
#include "metafile.h"

using namespace kvgdi;

namespace {

// Moves the current position to (x, y) and draws the line there when asked.
// A wide pen's line ends in round caps and so covers its end point; a
// one-pixel pen's does not.
BOOL line_to(HDC hdc, int x, int y, bool draw) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  Canvas c;
  if (draw && open_canvas(dc, c)) {
    Stroke s(c);
    if (!s.none()) {
      s.line(to_device(dc, dc->st.pos.x, dc->st.pos.y), to_device(dc, x, y), s.width() > 1);
      s.draw(c);
    }
  }
  dc->st.pos = POINT{x, y};
  return TRUE;
}

}  // namespace

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  if (MetaDc* m = find_meta(hdc)) {
    meta_before(m, &DcState::pos, lppt);
    return meta_record(m, META_MOVETO, {y, x});
  }
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (dc && lppt) *lppt = dc->st.pos;
  return line_to(hdc, x, y, false);
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_LINETO, {y, x});
  Lock lock(gdi_mutex());
  return line_to(hdc, x, y, true);
}

// The segments as one path: the dash pattern runs on from one to the next
// and a point two segments share is drawn once.
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
  if (MetaDc* m = find_meta(hdc)) return meta_points(m, META_POLYLINE, apt, cpt);
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  Canvas c;
  if (!open_canvas(dc, c)) return TRUE;
  Stroke s(c);
  if (s.none()) return TRUE;
  for (int i = 1; i < cpt; ++i)
    s.line(to_device(dc, apt[i - 1].x, apt[i - 1].y), to_device(dc, apt[i].x, apt[i].y), s.width() > 1);
  s.draw(c);
  return TRUE;
}
