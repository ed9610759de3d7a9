// The clip region of a DC: device units, on top of what the DC's surface
// and the window manager allow.
#include "canvas.h"

using namespace kvgdi;

namespace {

// Without a clip region of its own a DC may draw everywhere.
constexpr int kFar = 1 << 28;

Region& own_clip(Dc* dc) {
  if (!dc->st.has_clip) {
    dc->st.clip.set_rect(RECT{-kFar, -kFar, kFar, kFar});
    dc->st.has_clip = true;
  }
  return dc->st.clip;
}

}  // namespace

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return ERROR;
  if (!hrgn) {
    dc->st.has_clip = false;
    dc->st.clip.set_rects(nullptr, 0);
    return SIMPLEREGION;
  }
  RegionObj* r = find_as<RegionObj>(hrgn);
  if (!r) return ERROR;
  dc->st.clip = r->rgn;
  dc->st.has_clip = true;
  return r->rgn.kind();
}

namespace {

// Narrows the DC's clip by a logical rectangle: keeps only what is inside
// it, or only what is outside.
int narrow_clip(HDC hdc, const RECT& r, bool inside) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return ERROR;
  Region& clip = own_clip(dc);
  Region part(to_device(dc, r));
  if (inside) clip.intersect(part);
  else clip.subtract(part);
  return clip.kind();
}

}  // namespace

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return narrow_clip(hdc, RECT{left, top, right, bottom}, true);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return narrow_clip(hdc, RECT{left, top, right, bottom}, false);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !lprect) return ERROR;
  Canvas c;
  if (!open_canvas(dc, c)) {
    *lprect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  RECT b = c.clip.box();
  // Surface to device, device to logical; a flipped y axis gives a top
  // below the bottom.
  POINT lt = to_logical(dc, b.left - c.ox, b.top - c.oy), rb = to_logical(dc, b.right - c.ox, b.bottom - c.oy);
  *lprect = RECT{lt.x, lt.y, rb.x, rb.y};
  return c.clip.kind();
}
