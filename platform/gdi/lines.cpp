// One-pixel lines and rectangles through the DC's binary raster operation.
#include <stdlib.h>

#include <math.h>

#include <algorithm>
#include <vector>

#include "canvas.h"

using namespace kvgdi;

namespace {

// Draws from a to b (device units) without b. UNFINISHED: the dash styles
// and wide pens draw as solid one-pixel lines.
void line(const Canvas& c, POINT a, POINT b) {
  const Pen* pen = c.dc->st.pen;
  if (pen->lp.lopnStyle == PS_NULL) return;
  uint32_t colour = pixel_for(c.s, pen->lp.lopnColor);
  unsigned code = rop3_of_rop2(c.dc->st.rop2);
  int dx = abs(b.x - a.x), dy = -abs(b.y - a.y);
  int stepx = a.x < b.x ? 1 : -1, stepy = a.y < b.y ? 1 : -1;
  int err = dx + dy, x = a.x, y = a.y;
  while (x != b.x || y != b.y) {
    plot(c, x + c.ox, y + c.oy, colour, code);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepx;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepy;
    }
  }
}

// Moves the current position to (x, y) and draws the line there when asked.
BOOL line_to(HDC hdc, int x, int y, bool draw) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  Canvas c;
  if (draw && open_canvas(dc, c)) line(c, to_device(dc, dc->st.pos.x, dc->st.pos.y), to_device(dc, x, y));
  dc->st.pos = POINT{x, y};
  return TRUE;
}

}  // namespace

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (dc && lppt) *lppt = dc->st.pos;
  return line_to(hdc, x, y, false);
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  Lock lock(gdi_mutex());
  return line_to(hdc, x, y, true);
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  Canvas c;
  if (!open_canvas(dc, c)) return TRUE;
  for (int i = 1; i < cpt; ++i)
    line(c, to_device(dc, apt[i - 1].x, apt[i - 1].y), to_device(dc, apt[i].x, apt[i].y));
  return TRUE;
}

namespace {

// What Rectangle and Ellipse draw on: the DC, its canvas and the figure's
// box in device units with its corners in order, one pixel smaller each way
// without an outline. False when there is nothing to draw; *result is then
// the call's answer.
bool figure(HDC hdc, int left, int top, int right, int bottom, Dc*& dc, Canvas& c, RECT& r, BOOL* result) {
  dc = find_dc(hdc);
  *result = dc ? TRUE : FALSE;
  if (!dc || !open_canvas(dc, c)) return false;
  r = to_device(dc, RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  if (dc->st.pen->lp.lopnStyle == PS_NULL) r = RECT{r.left, r.top, r.right - 1, r.bottom - 1};
  return r.left < r.right && r.top < r.bottom;
}

}  // namespace

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  Dc* dc;
  Canvas c;
  RECT r;
  BOOL result;
  if (!figure(hdc, left, top, right, bottom, dc, c, r, &result)) return result;
  unsigned code = rop3_of_rop2(dc->st.rop2);
  const Pen* pen = dc->st.pen;
  if (pen->lp.lopnStyle == PS_NULL) {
    fill_rect(c, r, paint_of(c, dc->st.brush), code);
    return TRUE;
  }
  fill_rect(c, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, paint_of(c, dc->st.brush), code);
  frame_rect(c, r, solid_paint(c.s, pen->lp.lopnColor), code);
  return TRUE;
}

namespace {

// The pixels of the ellipse in the device rectangle r, row by row: the
// half-open span [first, last) of each row whose pixel centres lie inside.
std::vector<std::pair<int, int>> ellipse_spans(const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<std::pair<int, int>> rows(h);
  double a = w / 2.0, b = h / 2.0;
  for (int j = 0; j < h; ++j) {
    double dy = (j + 0.5 - b) / b;
    double half = a * sqrt(std::max(0.0, 1.0 - dy * dy));
    int x0 = (int)lround(a - half), x1 = (int)lround(a + half);
    rows[j] = {r.left + x0, r.left + std::max(x0, x1)};
  }
  return rows;
}

}  // namespace

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  Dc* dc;
  Canvas c;
  RECT r;
  BOOL result;
  if (!figure(hdc, left, top, right, bottom, dc, c, r, &result)) return result;
  const Pen* pen = dc->st.pen;
  bool outline = pen->lp.lopnStyle != PS_NULL;
  auto rows = ellipse_spans(r);
  unsigned code = rop3_of_rop2(dc->st.rop2);
  Paint fill = paint_of(c, dc->st.brush), edge = solid_paint(c.s, pen->lp.lopnColor);
  int h = (int)rows.size();
  auto inside = [&](int j, int x) { return j >= 0 && j < h && x >= rows[j].first && x < rows[j].second; };
  // A pixel of the ellipse is on its outline when a neighbour above, below,
  // left or right is not; each pixel is drawn once.
  for (int j = 0; j < h; ++j)
    for (int x = rows[j].first; x < rows[j].second; ++x) {
      bool border = !inside(j - 1, x) || !inside(j + 1, x) || !inside(j, x - 1) || !inside(j, x + 1);
      const Paint& p = border && outline ? edge : fill;
      fill_rect(c, RECT{x, r.top + j, x + 1, r.top + j + 1}, p, code);
    }
  return TRUE;
}
