// Rectangle lists: an update region or a clip is a list of rectangles that
// do not overlap.
#ifndef KV_USER_RECTS_H
#define KV_USER_RECTS_H
#include <algorithm>
#include <vector>

#include "winuser.h"

using RectList = std::vector<RECT>;

// Inline: every invalidation, clip and DC placement calls these a few times.
inline bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT rect_intersect(const RECT& a, const RECT& b) {
  RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return rect_empty(r) ? RECT{0, 0, 0, 0} : r;
}
inline RECT rect_offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
// The smallest rectangle holding every rectangle of the list ({0,0,0,0} for none).
RECT rects_bounds(const RectList& list);
// list minus r.
void rects_subtract(RectList* list, const RECT& r);
// list plus r (the part of r not yet in the list is added).
void rects_add(RectList* list, const RECT& r);
// list cut down to r.
void rects_clip(RectList* list, const RECT& r);
// list cut down to the union of by (whose rectangles do not overlap).
void rects_clip_to(RectList* list, const RectList& by);

#endif
