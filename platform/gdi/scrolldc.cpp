// ScrollDC: moves the pixels of a rectangle and answers what the move
// uncovered, so that a window repaints only that.
#include <string.h>

#include <algorithm>
#include <vector>

#include "canvas.h"

using namespace kvgdi;

namespace {

// A logical rectangle as a region on the canvas's surface.
Region on_surface_region(const Canvas& c, const Dc* dc, const RECT& r) { return Region(on_surface(c, to_device(dc, r))); }

// Copies the pixels of the surface region dest from dx, dy pixels back;
// every source pixel is read before any is written. A rectangle moves row by
// row in place, in the order that reads each row before it is overwritten;
// a region of several rectangles goes through a copy of its box, kept
// between calls (the GDI lock is held) so that scrolling a window step by
// step does not map fresh memory at every step.
void move_pixels(const Canvas& c, const Region& dest, int dx, int dy) {
  RECT b = dest.box();
  int w = b.right - b.left, h = b.bottom - b.top;
  if (w <= 0 || h <= 0) return;
  int n = 0;
  const pixman_box32_t* boxes = dest.boxes(&n);
  if (n == 1) {
    const size_t bytes = (size_t)w * 4;
    if (dy > 0) {
      for (int y = b.bottom - 1; y >= b.top; --y) memmove(c.s.row(y) + b.left, c.s.row(y - dy) + b.left - dx, bytes);
    } else {
      for (int y = b.top; y < b.bottom; ++y) memmove(c.s.row(y) + b.left, c.s.row(y - dy) + b.left - dx, bytes);
    }
    return;
  }
  static std::vector<uint32_t> from;
  if (from.size() < (size_t)w * h) from.resize((size_t)w * h);
  for (int y = 0; y < h; ++y) memcpy(&from[(size_t)y * w], c.s.row(b.top + y - dy) + b.left - dx, (size_t)w * 4);
  for (int i = 0; i < n; ++i)
    for (int y = boxes[i].y1; y < boxes[i].y2; ++y)
      memcpy(c.s.row(y) + boxes[i].x1, &from[(size_t)(y - b.top) * w + (boxes[i].x1 - b.left)],
             (size_t)(boxes[i].x2 - boxes[i].x1) * 4);
}

}  // namespace

BOOL WINAPI ScrollDC(HDC hDC, int dx, int dy, const RECT* lprcScroll, const RECT* lprcClip, HRGN hrgnUpdate,
                     LPRECT lprcUpdate) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hDC);
  RegionObj* out = hrgnUpdate ? find_as<RegionObj>(hrgnUpdate) : nullptr;
  if (!dc || (hrgnUpdate && !out)) return FALSE;
  // Any move longer than a surface moves nothing; shorter ones keep the
  // region arithmetic far from overflowing.
  constexpr int kFarthest = 1 << 24;
  dx = std::clamp(dx, -kFarthest, kFarthest);
  dy = std::clamp(dy, -kFarthest, kFarthest);
  Canvas c;
  Region uncovered;
  if (open_canvas(dc, c)) {
    // The pixels of the scroll rectangle move and land inside the clip
    // rectangle (the scroll rectangle without one), both within what the
    // DC may draw on: a pixel the DC may not draw on neither moves nor is
    // overwritten. What the scroll rectangle keeps of its old pixels there
    // is uncovered.
    Region scroll = lprcScroll ? on_surface_region(c, dc, *lprcScroll) : c.clip;
    scroll.intersect(c.clip);
    Region area = lprcClip ? on_surface_region(c, dc, *lprcClip) : scroll;
    area.intersect(c.clip);
    Region dest = scroll;
    dest.offset(dx, dy);
    dest.intersect(area);
    move_pixels(c, dest, dx, dy);
    uncovered = scroll;
    uncovered.intersect(area);
    uncovered.subtract(dest);
    uncovered.offset(-c.ox, -c.oy);
  }
  if (out) out->rgn = uncovered;
  if (lprcUpdate) *lprcUpdate = uncovered.box();
  return TRUE;
}
