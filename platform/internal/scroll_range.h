// The range, page and position of a scroll bar, with the rules that keep
// them consistent, one for the bars of windows and the scroll-bar control:
// the page at most the range's size, the position between the minimum and
// max - page + 1 (the maximum with no page).
#ifndef KVPLAT_SCROLL_RANGE_H
#define KVPLAT_SCROLL_RANGE_H
#include "winuser.h"

struct ScrollRange {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
};

// Applies what the mask of info names (SIF_RANGE, SIF_PAGE, SIF_POS); a
// minimum above the maximum, or a range wider than 2^31 - 1, empties it.
void scroll_range_apply(ScrollRange* r, const SCROLLINFO* info);
// The highest position the range and page allow.
int scroll_range_last(const ScrollRange& r);

#endif
