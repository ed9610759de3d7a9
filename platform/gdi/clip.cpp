// The clip region of a DC: device units, on top of what the DC's surface
// and the window manager allow. Regions come in device units; rectangles
// (IntersectClipRect, ExcludeClipRect) in logical units.
#include "canvas.h"
#include "errhandlingapi.h"
#include "winerror.h"
#include "metafile.h"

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

// What the DC may draw on now: the type of its clip within its surface and
// the window manager's clip.
int drawable_kind(Dc* dc) {
  Canvas c;
  return open_canvas(dc, c) ? c.clip.kind() : NULLREGION;
}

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
  return drawable_kind(dc);
}

}  // namespace

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  if (MetaDc* m = find_meta(hdc)) return meta_clip_region(m, hrgn, mode);
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return ERROR;
  if (!hrgn && mode == RGN_COPY) {
    dc->st.has_clip = false;
    dc->st.clip.set_rects(nullptr, 0);
    return drawable_kind(dc);
  }
  RegionObj* r = find_as<RegionObj>(hrgn);
  if (!r || mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  Region& clip = own_clip(dc);
  if (mode == RGN_COPY) clip = r->rgn;
  else clip.combine(r->rgn, mode);
  return drawable_kind(dc);
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  RegionObj* r = find_as<RegionObj>(hrgn);
  if (!dc || !r) return -1;
  if (!dc->st.has_clip) return 0;
  r->rgn = dc->st.clip;
  return 1;
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_INTERSECTCLIPRECT, {bottom, right, top, left}) ? SIMPLEREGION : ERROR;
  return narrow_clip(hdc, RECT{left, top, right, bottom}, true);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_EXCLUDECLIPRECT, {bottom, right, top, left}) ? SIMPLEREGION : ERROR;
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
