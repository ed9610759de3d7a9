// Rectangle lists.
#include "rects.h"

#include <algorithm>

RECT rects_bounds(const RectList& list) {
  if (list.empty()) return RECT{0, 0, 0, 0};
  RECT b = list.front();
  for (const RECT& r : list)
    b = RECT{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
  return b;
}

// The lists are rebuilt in scratch lists of the thread, which keep their
// room: updating a region allocates nothing once they have grown.
void rects_subtract(RectList* list, const RECT& cut) {
  auto hit = std::find_if(list->begin(), list->end(), [&cut](const RECT& r) { return !rect_empty(rect_intersect(r, cut)); });
  if (hit == list->end()) return;
  thread_local RectList out;
  out.assign(list->begin(), hit);
  for (auto it = hit; it != list->end(); ++it) {
    const RECT& r = *it;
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
  list->swap(out);
  out.clear();
}

void rects_add(RectList* list, const RECT& r) {
  if (rect_empty(r)) return;
  // A rectangle already inside one of the list adds nothing; one that meets
  // none of them is added whole.
  size_t meets = 0;
  RECT* met = nullptr;
  for (RECT& have : *list) {
    if (have.left <= r.left && have.top <= r.top && r.right <= have.right && r.bottom <= have.bottom) return;
    if (!rect_empty(rect_intersect(have, r))) ++meets, met = &have;
  }
  if (meets == 0) {
    list->push_back(r);
    return;
  }
  // One rectangle met in the same rows or the same columns grows into the
  // union (a window moved along a line invalidates such overlapping
  // rectangles over and over): the others meet neither of the two.
  if (meets == 1 && ((met->top == r.top && met->bottom == r.bottom) || (met->left == r.left && met->right == r.right))) {
    *met = RECT{std::min(met->left, r.left), std::min(met->top, r.top), std::max(met->right, r.right),
                std::max(met->bottom, r.bottom)};
    return;
  }
  thread_local RectList fresh;
  fresh.assign(1, r);
  for (const RECT& have : *list) {
    if (fresh.empty()) return;
    rects_subtract(&fresh, have);
  }
  list->insert(list->end(), fresh.begin(), fresh.end());
}

void rects_clip(RectList* list, const RECT& clip) {
  size_t kept = 0;
  for (const RECT& r : *list)
    if (RECT i = rect_intersect(r, clip); !rect_empty(i)) (*list)[kept++] = i;
  list->resize(kept);
}

void rects_clip_to(RectList* list, const RectList& by) {
  if (by.size() == 1) {
    rects_clip(list, by.front());
    return;
  }
  RectList out;
  for (const RECT& b : by) {
    RectList part = *list;
    rects_clip(&part, b);
    out.insert(out.end(), part.begin(), part.end());
  }
  *list = std::move(out);
}
