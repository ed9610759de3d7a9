// Keeping a scroll bar's page and position inside its range.
#include "scroll_range.h"

// Settles a scroll bar's values: the fields named by the mask are taken over, then the position is
// held between the minimum and the last place that still shows a full page, 91 for 0..100 with
// page 10.
int scroll_range_last(const ScrollRange& r) {
  int last = r.page > 1 ? (int)((long long)r.max - r.page + 1) : r.max;
  return last < r.min ? r.min : last;
}

void scroll_range_apply(ScrollRange* r, const SCROLLINFO* info) {
  if (info->fMask & SIF_PAGE) r->page = info->nPage;
  if (info->fMask & SIF_RANGE) {
    bool bad = info->nMin > info->nMax || (long long)info->nMax - info->nMin > 0x7FFFFFFFLL;
    r->min = bad ? 0 : info->nMin;
    r->max = bad ? 0 : info->nMax;
  }
  // The page is cut before the position, whose limit depends on it; the span can reach 2^31, too
  // large for an int.
  unsigned long long span = (unsigned long long)((long long)r->max - r->min + 1);
  if (r->page > span) r->page = (UINT)span;
  if (info->fMask & SIF_POS) r->pos = info->nPos;
  int last = scroll_range_last(*r);
  if (r->pos > last) r->pos = last;
  if (r->pos < r->min) r->pos = r->min;
}
