// Rectangle lists.
#include "rects.h"

#include <algorithm>

bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT rect_intersect(const RECT& a, const RECT& b) {
  RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return rect_empty(r) ? RECT{0, 0, 0, 0} : r;
}

RECT rect_offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

RECT rects_bounds(const RectList& list) {
  if (list.empty()) return RECT{0, 0, 0, 0};
  RECT b = list.front();
  for (const RECT& r : list)
    b = RECT{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
  return b;
}

void rects_subtract(RectList* list, const RECT& cut) {
  RectList out;
  for (const RECT& r : *list) {
    RECT i = rect_intersect(r, cut);
    if (rect_empty(i)) {
      out.push_back(r);
      continue;
    }
    // What is left of r: the bands above and below the cut, and the parts
    // beside it between them.
    RECT parts[] = {{r.left, r.top, r.right, i.top},
                    {r.left, i.bottom, r.right, r.bottom},
                    {r.left, i.top, i.left, i.bottom},
                    {i.right, i.top, r.right, i.bottom}};
    for (const RECT& p : parts)
      if (!rect_empty(p)) out.push_back(p);
  }
  *list = std::move(out);
}

void rects_add(RectList* list, const RECT& r) {
  if (rect_empty(r)) return;
  RectList fresh = {r};
  for (const RECT& have : *list) rects_subtract(&fresh, have);
  list->insert(list->end(), fresh.begin(), fresh.end());
}

void rects_clip(RectList* list, const RECT& clip) {
  RectList out;
  for (const RECT& r : *list)
    if (RECT i = rect_intersect(r, clip); !rect_empty(i)) out.push_back(i);
  *list = std::move(out);
}

void rects_clip_to(RectList* list, const RectList& by) {
  RectList out;
  for (const RECT& b : by) {
    RectList part = *list;
    rects_clip(&part, b);
    out.insert(out.end(), part.begin(), part.end());
  }
  *list = std::move(out);
}
