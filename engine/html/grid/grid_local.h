// What the layout grid's files share.
#ifndef RZ_HTML_GRID_LOCAL_H
#define RZ_HTML_GRID_LOCAL_H

#include "html/api/rzhtmlgrid.h"
#include "shgrwblk.h"

// The 2n edge events of n elements and the array of pointers that is sorted.
struct GridEvents {
  RZ_GRID_EVENT* events = nullptr;
  RZ_GRID_EVENT** order = nullptr;
  int32_t count = 0;
  bool build(RZ_GRID_ELEMENT* const* elements, int32_t n);
  void sort(SH_COMPARE_FN by);
  void release();
  ~GridEvents() { release(); }
};

#endif
