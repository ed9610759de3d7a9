// Figures: Rectangle, Ellipse, RoundRect, Arc, Pie, Chord, Polygon and
// PolyPolygon, and the polygon fill mode.
#include <math.h>

#include <optional>

#include "errhandlingapi.h"
#include "stroke.h"
#include "winerror.h"
#include "metafile.h"

using namespace kvgdi;

namespace {

// A figure being drawn: its DC and canvas, the pen, and the box its outline
// runs along in device units (corners in order; one pixel smaller each way
// without a pen, inset for a wide inside-frame pen).
struct Figure {
  Dc* dc = nullptr;
  Canvas c;
  std::optional<Stroke> pen;
  RECT box{};
  RECT limit{};  // what can show, with room for the pen
};

// The widest pen a round figure is drawn with: its outline is found over
// the canvas and the pen's width all round, which a wider pen would make
// cost memory out of all proportion to what shows.
constexpr int kMaxRoundPen = 1 << 18;

// The device pixels a figure drawn on c can show, and a margin beyond them
// for the pen: the scan conversion goes no further.
RECT limit_of(const Canvas& c, int pen_width) {
  RECT b = c.clip.box();
  int m = pen_width + 2;
  return RECT{b.left - c.ox - m, b.top - c.oy - m, b.right - c.ox + m, b.bottom - c.oy + m};
}

// Opens the figure; false when there is nothing to draw, *result then being
// the call's answer.
bool open_figure(HDC hdc, int left, int top, int right, int bottom, Figure& f, BOOL* result, bool round = true) {
  f.dc = find_dc(hdc);
  *result = f.dc ? TRUE : FALSE;
  if (!f.dc || !open_canvas(f.dc, f.c)) return false;
  RECT r = to_device(f.dc, RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                                std::max(top, bottom)});
  f.pen.emplace(f.c);
  if (f.pen->none()) {
    r = RECT{r.left, r.top, r.right - 1, r.bottom - 1};
  } else if (f.pen->inside_frame()) {
    int w = f.pen->width();
    r = RECT{r.left + w / 2, r.top + w / 2, r.right - (w - 1) / 2, r.bottom - (w - 1) / 2};
  }
  f.box = r;
  // A figure with straight sides strokes its sides as lines, which need no
  // margin; a round one finds its outline within the margin of the pen.
  if (round && !f.pen->none() && f.pen->width() > kMaxRoundPen) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    *result = FALSE;
    return false;
  }
  f.limit = limit_of(f.c, round ? f.pen->width() : 0);
  return r.left < r.right && r.top < r.bottom;
}

// Fills what the pen leaves of inside with the DC's brush, then draws the
// pen: each pixel once.
void finish(Figure& f, Spans inside, bool filled) {
  unsigned code = rop3_of_rop2(f.dc->st.rop2);
  if (filled) {
    inside.subtract(f.pen->covered());
    draw_spans(f.c, inside, paint_of(f.c, f.dc->st.brush), code);
  }
  f.pen->draw(f.c);
}

// The outline of a round figure (its one-pixel border) along the pen.
void round_outline(Figure& f, const Spans& shape) {
  if (!f.pen->none()) f.pen->path(round_path(shape.border(f.limit), f.box));
}

}  // namespace

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_RECTANGLE, {bottom, right, top, left});
  Lock lock(gdi_mutex());
  Figure f;
  BOOL result;
  if (!open_figure(hdc, left, top, right, bottom, f, &result, false)) return result;
  const RECT& b = f.box;
  Spans inside = round_rect_spans(b, 0, 0, f.limit);
  if (!f.pen->none()) {
    // Clockwise from the top left corner, each side without its end.
    POINT p[] = {{b.left, b.top}, {b.right - 1, b.top}, {b.right - 1, b.bottom - 1}, {b.left, b.bottom - 1}};
    bool wide = f.pen->width() > 1;
    if (b.right - b.left == 1 || b.bottom - b.top == 1) {
      f.pen->line(p[0], p[2], true);
    } else {
      for (int i = 0; i < 4; ++i) f.pen->line(p[i], p[(i + 1) % 4], wide);
    }
  }
  finish(f, inside, true);
  return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_ELLIPSE, {bottom, right, top, left});
  Lock lock(gdi_mutex());
  Figure f;
  BOOL result;
  if (!open_figure(hdc, left, top, right, bottom, f, &result)) return result;
  Spans shape = ellipse_spans(f.box, f.limit);
  round_outline(f, shape);
  finish(f, shape, true);
  return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_ROUNDRECT, {height, width, bottom, right, top, left});
  Lock lock(gdi_mutex());
  Figure f;
  BOOL result;
  if (!open_figure(hdc, left, top, right, bottom, f, &result)) return result;
  // The corner ellipse's size is a pair of logical lengths.
  Spans shape = round_rect_spans(f.box, abs(width_to_device(f.dc, width)), abs(height_to_device(f.dc, height)), f.limit);
  round_outline(f, shape);
  finish(f, shape, true);
  return TRUE;
}

namespace {

enum ArcKind { kArc, kPie, kChord };

long long cross(long long ax, long long ay, long long bx, long long by) { return ax * by - ay * bx; }

// Whether direction v lies on the counterclockwise turn from s to e (both
// ends included); a turn from s to s is the full circle. Doubled device
// units with y upwards, so that the turn is counterclockwise on the screen.
bool in_turn(long long sx, long long sy, long long ex, long long ey, long long vx, long long vy) {
  if (!vx && !vy) return true;
  auto half = [&](long long x, long long y) {  // 0: [0, pi) from s, 1: [pi, 2 pi)
    long long c = cross(sx, sy, x, y);
    return c > 0 || (c == 0 && sx * x + sy * y > 0) ? 0 : 1;
  };
  int he = half(ex, ey), hv = half(vx, vy);
  bool full = cross(sx, sy, ex, ey) == 0 && sx * ex + sy * ey > 0;
  if (full) return true;
  if (hv != he) return hv < he;
  return cross(vx, vy, ex, ey) >= 0;
}

BOOL arc_figure(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, ArcKind kind) {
  Lock lock(gdi_mutex());
  Figure f;
  BOOL result;
  if (!open_figure(hdc, left, top, right, bottom, f, &result)) return result;
  if (kind == kArc && f.pen->none()) return TRUE;
  const RECT& b = f.box;
  long long cx = (long long)b.left + b.right, cy = (long long)b.top + b.bottom;  // doubled centre
  POINT s = to_device(f.dc, xs, ys), e = to_device(f.dc, xe, ye);
  long long sx = 2LL * s.x - cx, sy = -(2LL * s.y - cy), ex = 2LL * e.x - cx, ey = -(2LL * e.y - cy);
  if (!sx && !sy) sx = 1;
  if (!ex && !ey) ex = 1;
  auto inside = [&](int x, int y) { return in_turn(sx, sy, ex, ey, 2LL * x + 1 - cx, -(2LL * y + 1 - cy)); };
  Spans shape = ellipse_spans(b, f.limit);
  // The arc: the outline's pixels on the turn, from the start on.
  std::vector<POINT> arc;
  for (const POINT& p : round_path(shape.border(f.limit), b, atan2((double)sy, (double)sx)))
    if (inside(p.x, p.y)) arc.push_back(p);
  if (arc.empty()) return TRUE;
  POINT first = arc.front(), last = arc.back();
  POINT centre{(int)((cx - 1) >> 1), (int)((cy - 1) >> 1)};
  if (!f.pen->none()) {
    f.pen->path(arc);
    if (kind == kPie) {
      f.pen->line(last, centre, false);
      f.pen->line(centre, first, false);
    } else if (kind == kChord) {
      f.pen->line(last, first, false);
    }
  }
  Spans fill;
  if (kind == kPie) {
    shape.each([&](int y, int x0, int x1) {
      for (int x = x0; x < x1; ++x)
        if (inside(x, y)) fill.plot(x, y);
    });
  } else if (kind == kChord) {
    // The side of the chord from the arc's first pixel to its last that the
    // arc lies on (on the right going from first to last, y upwards).
    long long ax = 2LL * first.x + 1 - cx, ay = -(2LL * first.y + 1 - cy);
    long long dx = 2LL * last.x + 1 - cx - ax, dy = -(2LL * last.y + 1 - cy) - ay;
    shape.each([&](int y, int x0, int x1) {
      for (int x = x0; x < x1; ++x)
        if (cross(dx, dy, 2LL * x + 1 - cx - ax, -(2LL * y + 1 - cy) - ay) <= 0) fill.plot(x, y);
    });
  }
  finish(f, fill, kind != kArc);
  return TRUE;
}

}  // namespace

BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_ARC, {y4, x4, y3, x3, y2, x2, y1, x1});
  return arc_figure(hdc, x1, y1, x2, y2, x3, y3, x4, y4, kArc);
}

BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_PIE, {yr2, xr2, yr1, xr1, bottom, right, top, left});
  return arc_figure(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2, kPie);
}

BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (MetaDc* m = find_meta(hdc)) return meta_record(m, META_CHORD, {y4, x4, y3, x3, y2, x2, y1, x1});
  return arc_figure(hdc, x1, y1, x2, y2, x3, y3, x4, y4, kChord);
}

namespace {

// The polygons in device units, each closed by the pen.
BOOL polygons(HDC hdc, const POINT* apt, const INT* counts, int polys) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  int total = 0;
  for (int i = 0; i < polys; ++i) {
    if (!counts || counts[i] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    total += counts[i];
  }
  if (!apt || polys < 1) return FALSE;
  Canvas c;
  if (!open_canvas(dc, c)) return TRUE;
  std::vector<POINT> pts((size_t)total);
  for (int i = 0; i < total; ++i) pts[i] = to_device(dc, apt[i].x, apt[i].y);
  Figure f;
  f.dc = dc;
  f.c = c;
  Stroke& pen = f.pen.emplace(c);
  f.limit = limit_of(c, 0);  // the sides are stroked as lines: the fill needs no margin
  if (!pen.none()) {
    const POINT* p = pts.data();
    for (int i = 0; i < polys; ++i) {
      for (int k = 0; k < counts[i]; ++k) pen.line(p[k], p[(k + 1) % counts[i]], pen.width() > 1);
      p += counts[i];
    }
  }
  finish(f, polygon_spans(pts.data(), counts, polys, dc->st.poly_fill_mode, f.limit), true);
  return TRUE;
}

}  // namespace

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
  if (MetaDc* m = find_meta(hdc)) return meta_points(m, META_POLYGON, apt, cpt);
  Lock lock(gdi_mutex());
  return polygons(hdc, apt, &cpt, 1);
}

BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
  if (MetaDc* m = find_meta(hdc)) return meta_poly_polygon(m, apt, asz, csz);
  Lock lock(gdi_mutex());
  return polygons(hdc, apt, asz, csz);
}

int WINAPI SetPolyFillMode(HDC hdc, int mode) {
  if (MetaDc* m = find_meta(hdc)) {
    int old = meta_old(m, &DcState::poly_fill_mode, 1);
    return meta_record(m, META_SETPOLYFILLMODE, {mode}) ? old : 0;
  }
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) {
    if (dc) SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->st.poly_fill_mode;
  dc->st.poly_fill_mode = mode;
  return old;
}

int WINAPI GetPolyFillMode(HDC hdc) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  return dc ? dc->st.poly_fill_mode : 0;
}
