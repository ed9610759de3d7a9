// The areas of the row indicator.
#include "rowindicator.h"

// Turns a row's rectangle into the areas its indicator covers; entries past the returned count
// stay unwritten.
int rzRowIndicatorAreas(const RZ_ROW_INDICATOR* ind, const RECT& r, int32_t hscroll, RECT areas[kRowIndicatorAreas]) {
  if (ind->kind == RZ_ROW_INDICATOR_NONE) return 0;
  if (ind->kind == RZ_ROW_INDICATOR_FOCUS) {
    areas[0] = {r.left - 1, r.top, r.left + 1, r.bottom};
    areas[1] = {r.right - 1, r.top, r.right + 1, r.bottom};
    areas[2] = {r.left, r.top - 1, r.right, r.top + 1};
    areas[3] = {r.left, r.bottom - 1, r.right, r.bottom + 1};
    return 4;
  }
  // Only a bitmap moves with the scroll: left 10, x 3 and hscroll 5 start it at 8.
  const int32_t left = r.left + ind->x - hscroll, top = r.top + ind->y;
  areas[0] = {left, top, left + ind->width, top + ind->height};
  return 1;
}
