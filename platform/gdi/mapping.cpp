// Mapping modes: logical units to device units through the window and
// viewport origins and extents. The metric and English modes scale by the
// device's pixels an inch (the screen's 96, a printer's own) with y growing
// upwards; every conversion rounds half away from zero (1000 HIMETRIC is
// 37.8 pixels on the screen and lands on 38).
#include <stdlib.h>

#include <algorithm>

#include "dc.h"
#include "metafile.h"

namespace kvgdi {
namespace {

// num / den rounded half away from zero; den is not 0.
int div_round(long long num, long long den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  long long q = (llabs(num) * 2 + den) / (den * 2);
  return (int)(num < 0 ? -q : q);
}

int scale(int v, int from_org, long long mul, long long div, int to_org) {
  return div_round(((long long)v - from_org) * mul, div) + to_org;
}

// The logical units an inch of the fixed modes; 0 for the others.
int units_per_inch(int mode) {
  switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
  }
  return 0;
}

// An isotropic DC scales x and y alike: the viewport extent that would
// stretch one axis more than the other shrinks to the other's scale.
void make_isotropic(DcState& st) {
  if (st.map_mode != MM_ISOTROPIC) return;
  long long vx = llabs(st.vp_ext.cx), vy = llabs(st.vp_ext.cy);
  long long wx = llabs(st.win_ext.cx), wy = llabs(st.win_ext.cy);
  // |vx / wx| against |vy / wy| without dividing.
  if (vx * wy > vy * wx) {
    int cx = div_round(vy * wx, wy);
    st.vp_ext.cx = (st.vp_ext.cx < 0 ? -1 : 1) * (cx ? cx : 1);
  } else if (vx * wy < vy * wx) {
    int cy = div_round(vx * wy, wx);
    st.vp_ext.cy = (st.vp_ext.cy < 0 ? -1 : 1) * (cy ? cy : 1);
  }
}

int length(int v, int vp, int win) {
  // Equal extents (MM_TEXT's among them) keep every length.
  if (vp == win && win != 0) return v;
  return div_round((long long)abs(v) * abs(vp), abs(win)) * (v < 0 ? -1 : 1);
}

}  // namespace

POINT to_device(const Dc* dc, int x, int y) {
  const DcState& st = dc->st;
  if (st.map_mode == MM_TEXT) return POINT{x - st.win_org.x + st.vp_org.x, y - st.win_org.y + st.vp_org.y};
  return POINT{scale(x, st.win_org.x, st.vp_ext.cx, st.win_ext.cx, st.vp_org.x),
               scale(y, st.win_org.y, st.vp_ext.cy, st.win_ext.cy, st.vp_org.y)};
}

RECT to_device(const Dc* dc, const RECT& r) {
  POINT a = to_device(dc, r.left, r.top), b = to_device(dc, r.right, r.bottom);
  if (dc->st.map_mode == MM_TEXT) return RECT{a.x, a.y, b.x, b.y};
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

POINT to_logical(const Dc* dc, int x, int y) {
  const DcState& st = dc->st;
  return POINT{scale(x, st.vp_org.x, st.win_ext.cx, st.vp_ext.cx, st.win_org.x),
               scale(y, st.vp_org.y, st.win_ext.cy, st.vp_ext.cy, st.win_org.y)};
}

RECT to_logical(const Dc* dc, const RECT& device, const RECT& like) {
  POINT a = to_logical(dc, device.left, device.top), b = to_logical(dc, device.right, device.bottom);
  auto order = [](LONG& lo, LONG& hi, bool rising) {
    if ((lo <= hi) != rising) std::swap(lo, hi);
  };
  RECT r{a.x, a.y, b.x, b.y};
  order(r.left, r.right, like.left <= like.right);
  order(r.top, r.bottom, like.top <= like.bottom);
  return r;
}

int width_to_device(const Dc* dc, int width) { return length(width, dc->st.vp_ext.cx, dc->st.win_ext.cx); }
int height_to_device(const Dc* dc, int height) { return length(height, dc->st.vp_ext.cy, dc->st.win_ext.cy); }
int width_to_logical(const Dc* dc, int width) { return length(width, dc->st.win_ext.cx, dc->st.vp_ext.cx); }
int height_to_logical(const Dc* dc, int height) { return length(height, dc->st.win_ext.cy, dc->st.vp_ext.cy); }
int x_direction(const Dc* dc) { return (dc->st.vp_ext.cx < 0) != (dc->st.win_ext.cx < 0) ? -1 : 1; }
int y_direction(const Dc* dc) { return (dc->st.vp_ext.cy < 0) != (dc->st.win_ext.cy < 0) ? -1 : 1; }

Region to_device(const Dc* dc, const Region& r) {
  Region out = r;
  if (dc->st.map_mode == MM_TEXT) {
    out.offset(dc->st.vp_org.x - dc->st.win_org.x, dc->st.vp_org.y - dc->st.win_org.y);
    return out;
  }
  // Scaling keeps rectangles rectangles: map each band's corners.
  int n = 0;
  const pixman_box32_t* b = r.boxes(&n);
  std::vector<RECT> rects((size_t)n);
  for (int i = 0; i < n; ++i) rects[i] = to_device(dc, RECT{b[i].x1, b[i].y1, b[i].x2, b[i].y2});
  out.set_rects(rects.data(), n);
  return out;
}

}  // namespace kvgdi

using namespace kvgdi;

int WINAPI SetMapMode(HDC hdc, int iMode) {
  if (MetaDc* m = find_meta(hdc)) {
    int old = meta_old(m, &DcState::map_mode, 1);
    return meta_record(m, META_SETMAPMODE, {iMode}) ? old : 0;
  }
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || iMode < MM_TEXT || iMode > MM_ANISOTROPIC) return 0;
  DcState& st = dc->st;
  int old = st.map_mode;
  st.map_mode = iMode;
  // An isotropic DC starts out as MM_LOMETRIC; an anisotropic one keeps
  // the extents it had.
  int per_inch = units_per_inch(iMode == MM_ISOTROPIC ? MM_LOMETRIC : iMode);
  if (iMode == MM_TEXT) {
    st.win_ext = st.vp_ext = SIZE{1, 1};
  } else if (per_inch) {
    st.win_ext = SIZE{per_inch, per_inch};
    st.vp_ext = SIZE{st.dpi.cx, -st.dpi.cy};
  }
  return old;
}

int WINAPI GetMapMode(HDC hdc) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  return dc ? dc->st.map_mode : 0;
}

namespace {

// Sets an extent; only the isotropic and anisotropic modes let them change
// (the call does nothing and succeeds in the others), and neither part may be 0.
BOOL set_extent(HDC hdc, SIZE DcState::*field, int x, int y, LPSIZE old) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  DcState& st = dc->st;
  if (old) *old = st.*field;
  if (st.map_mode != MM_ISOTROPIC && st.map_mode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  st.*field = SIZE{x, y};
  make_isotropic(st);
  return TRUE;
}

// Scales an extent by num / den along each axis (the quotient truncated),
// in the isotropic and anisotropic modes only (the others keep theirs and
// succeed); a denominator or a result of 0 fails.
BOOL scale_extent(HDC hdc, SIZE DcState::*field, int xn, int xd, int yn, int yd, LPSIZE old) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  DcState& st = dc->st;
  SIZE& ext = st.*field;
  if (old) *old = ext;
  if (st.map_mode != MM_ISOTROPIC && st.map_mode != MM_ANISOTROPIC) return TRUE;
  if (xd == 0 || yd == 0) return FALSE;
  long long cx = (long long)ext.cx * xn / xd, cy = (long long)ext.cy * yn / yd;
  if (cx == 0 || cy == 0 || cx != (int)cx || cy != (int)cy) return FALSE;
  ext = SIZE{(LONG)cx, (LONG)cy};
  make_isotropic(st);
  return TRUE;
}

BOOL get_extent(HDC hdc, SIZE DcState::*field, LPSIZE out) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.*field;
  return TRUE;
}

BOOL map_points(HDC hdc, LPPOINT pts, int count, POINT (*map)(const Dc*, int, int)) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || (!pts && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = map(dc, pts[i].x, pts[i].y);
  return TRUE;
}

}  // namespace

BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  if (MetaDc* m = find_meta(hdc)) {
    meta_before(m, &DcState::win_ext, lpsz);
    return meta_record(m, META_SETWINDOWEXT, {y, x});
  }
  return set_extent(hdc, &DcState::win_ext, x, y, lpsz);
}
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize) { return get_extent(hdc, &DcState::win_ext, lpsize); }
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
  if (MetaDc* m = find_meta(hdc)) {
    meta_before(m, &DcState::vp_ext, lpsz);
    return meta_record(m, META_SETVIEWPORTEXT, {y, x});
  }
  return set_extent(hdc, &DcState::vp_ext, x, y, lpsz);
}
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize) { return get_extent(hdc, &DcState::vp_ext, lpsize); }
BOOL WINAPI ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz) {
  if (MetaDc* m = find_meta(hdc)) {
    meta_before(m, &DcState::win_ext, lpsz);
    return meta_record(m, META_SCALEWINDOWEXT, {yd, yn, xd, xn});
  }
  return scale_extent(hdc, &DcState::win_ext, xn, xd, yn, yd, lpsz);
}
BOOL WINAPI ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz) {
  if (MetaDc* m = find_meta(hdc)) {
    meta_before(m, &DcState::vp_ext, lpsz);
    return meta_record(m, META_SCALEVIEWPORTEXT, {yd, yn, xd, xn});
  }
  return scale_extent(hdc, &DcState::vp_ext, xn, xd, yn, yd, lpsz);
}

BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  return map_points(hdc, lppt, c, [](const Dc* dc, int x, int y) { return to_device(dc, x, y); });
}

BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c) { return map_points(hdc, lppt, c, to_logical); }
