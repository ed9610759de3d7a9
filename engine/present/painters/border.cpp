// The borders of framed objects: shadow box, box, resize frame, underline
// and the shaded three-dimensional styles, drawn outside the object's
// rectangle and leaving out a gap (a group box's caption).
#include <math.h>

#include "painters_local.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpaint.h"

namespace {

// A rectangle by its first and last column and row.
struct Span {
  int32_t left, top, right, bottom;
  bool empty() const { return right < left || bottom < top; }
};

struct Painter {
  HDC dc;
  const RECT* gap;  // exclusive, or null

  void fill(Span s, COLORREF color) const {
    if (s.empty()) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT r = {s.left, s.top, s.right + 1, s.bottom + 1};
    RECT g;
    if (!gap || !IntersectRect(&g, &r, gap)) {
      FillRect(dc, &r, brush);
    } else {
      // The parts of the rectangle outside the gap.
      const RECT parts[] = {{r.left, r.top, r.right, g.top},
                            {r.left, g.bottom, r.right, r.bottom},
                            {r.left, g.top, g.left, g.bottom},
                            {g.right, g.top, r.right, g.bottom}};
      for (const RECT& p : parts)
        if (p.right > p.left && p.bottom > p.top) FillRect(dc, &p, brush);
    }
    DeleteObject(brush);
  }

  // The frame t pixels thick inside the outer span, in one colour.
  void box(Span o, int32_t t, COLORREF color) const {
    if (t <= 0) return;
    fill({o.left, o.top, o.right, o.top + t - 1}, color);
    fill({o.left, o.bottom - t + 1, o.right, o.bottom}, color);
    fill({o.left, o.top + t, o.left + t - 1, o.bottom - t}, color);
    fill({o.right - t + 1, o.top + t, o.right, o.bottom - t}, color);
  }
};

// One colour channel of ring k of r, moving from the outer to the inner
// value (n: the frame's thickness).
int channel(int outer, int inner, int32_t k, int32_t rings, int32_t n) {
  const int d = inner - outer;
  if (n == 1) return outer + d / 2;
  if (rings <= 1) return outer;
  const int step = d / (rings - 1), rest = d % (rings - 1);
  const int toward = d < 0 ? -1 : 1;
  int v = outer;
  for (int32_t i = 1; i <= k; ++i) v += step + (i <= (rest < 0 ? -rest : rest) ? toward : 0);
  return v;
}

COLORREF ring_color(COLORREF outer, COLORREF inner, int32_t k, int32_t rings, int32_t n) {
  return RGB(channel(GetRValue(outer), GetRValue(inner), k, rings, n),
             channel(GetGValue(outer), GetGValue(inner), k, rings, n),
             channel(GetBValue(outer), GetBValue(inner), k, rings, n));
}

struct Shades {
  int top_left_outer, top_left_inner, bottom_right_outer, bottom_right_inner;
};

// Rings of width w over the frame n pixels thick inside the outer span,
// the outermost first: bottom and right edges, then left and top. Every
// band lies inside the frame: the innermost ring of a frame that is no
// multiple of w is cut at the frame's inner edge.
void shaded(const Painter& p, Span o, int32_t n, int32_t w, const Shades& s) {
  if (n <= 0) return;
  const Span hole = {o.left + n, o.top + n, o.right - n, o.bottom - n};
  const int32_t rings = (n + w - 1) / w;
  Span ring = o;
  for (int32_t k = 0; k < rings; ++k) {
    const int32_t t = (k + 1) * w <= n ? w : n - k * w;
    const COLORREF br = ring_color(GetSysColor(s.bottom_right_outer), GetSysColor(s.bottom_right_inner), k, rings, n);
    const COLORREF tl = ring_color(GetSysColor(s.top_left_outer), GetSysColor(s.top_left_inner), k, rings, n);
    p.fill({ring.left, ring.bottom - t + 1, ring.right, ring.bottom}, br);
    p.fill({ring.right - t + 1, ring.top, ring.right, ring.bottom - t}, br);
    p.fill({ring.left, ring.top + t, ring.left + t - 1, ring.bottom - t}, tl);
    p.fill({ring.left, ring.top, ring.right - t, ring.top + t - 1}, tl);
    ring = {ring.left + t, ring.top + t, ring.right - t, ring.bottom - t};
    if (ring.left > hole.left) break;
  }
}

Shades shades_of(int32_t style, bool group_box) {
  if (group_box && style == 5) return {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
  if (group_box && style == 6) return {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
  switch (style) {
    case 5: return {COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT};
    case 6: return {COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW};
    case 7: return {COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW};
    default: return {COLOR_BTNSHADOW, COLOR_3DLIGHT, COLOR_BTNSHADOW, COLOR_3DLIGHT};
  }
}

void resize_frame(const Painter& p, Span o, int32_t t) {
  const double ratio = fmin(static_cast<double>(t) / GetSystemMetrics(SM_CXFRAME),
                            static_cast<double>(t) / GetSystemMetrics(SM_CYFRAME));
  int32_t outer, inner;
  if (ratio < 1) {
    outer = 2;
    inner = t == 2 ? 0 : 1;
  } else {
    inner = static_cast<int32_t>(ratio);
    outer = static_cast<int32_t>(ratio * 2);
  }
  const int32_t body = t - outer - inner;
  shaded(p, o, outer, 1, {COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW});
  const Span b = {o.left + outer, o.top + outer, o.right - outer, o.bottom - outer};
  p.box(b, body, GetSysColor(COLOR_INACTIVEBORDER));
  if (body < 0) return;
  const Span i = {b.left + body, b.top + body, b.right - body, b.bottom - body};
  p.box(i, inner, GetSysColor(COLOR_3DLIGHT));
}

}  // namespace

extern "C" void rzDrawBorder(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o, const RECT* rect, int32_t style,
                             const RECT* gap) {
  if (style < 1 || style > 8 || rect->right <= rect->left || rect->bottom <= rect->top) return;
  const Span r = {rect->left, rect->top, rect->right - 1, rect->bottom - 1};
  const double s = rzPrintScaleMin(in);
  const int32_t w = s >= 3 ? (static_cast<int32_t>(s) + 1) / 2 : 1;
  RECT e;
  rzBorderExtents(in, style, &e, nullptr);
  const Span outer = {r.left - e.left, r.top - e.top, r.right + e.right, r.bottom + e.bottom};
  const Painter p{c->dc, gap};
  const COLORREF black = 0;
  switch (style) {
    case 1: {
      const Span box = {r.left - e.left, r.top - e.top, r.right + e.left, r.bottom + e.top};
      p.box(box, 1, black);
      const int32_t dx = e.right - e.left, dy = e.bottom - e.top;
      if (dx < 1 && dy < 1) break;
      const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
      p.fill({box.left + dx, box.bottom + 1, box.right + dx, box.bottom + dy}, shadow);
      p.fill({box.right + 1, box.top + dy, box.right + dx, box.bottom}, shadow);
      break;
    }
    case 2: p.box(outer, r.left - outer.left, black); break;
    case 3: resize_frame(p, outer, r.left - 1 - outer.left + 1); break;
    case 4: p.fill({r.left, r.bottom + 1, r.right, r.bottom + e.bottom}, black); break;
    default:
      shaded(p, outer, r.left - 1 - outer.left + 1, w, shades_of(style, o && o->kind == RZ_OBJ_GROUPBOX));
      break;
  }
}
