// Rectangle regions over pixman: the clip of DCs and the HRGN objects.
#pragma once
#include <pixman.h>

#include "gdiobj.h"

namespace kvgdi {

class Region {
 public:
  Region() { pixman_region32_init(&r_); }
  explicit Region(const RECT& rc);
  Region(const Region& o) {
    pixman_region32_init(&r_);
    pixman_region32_copy(&r_, &o.r_);
  }
  Region& operator=(const Region& o) {
    if (this != &o) pixman_region32_copy(&r_, &o.r_);
    return *this;
  }
  ~Region() { pixman_region32_fini(&r_); }

  void set_rect(const RECT& rc);
  // The union of rectangles (empty ones are skipped).
  void set_rects(const RECT* rc, int count);
  void intersect(const Region& o) { pixman_region32_intersect(&r_, &r_, &o.r_); }
  void unite(const Region& o) { pixman_region32_union(&r_, &r_, &o.r_); }
  void subtract(const Region& o) { pixman_region32_subtract(&r_, &r_, &o.r_); }
  // this = this op o by RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
  void combine(const Region& o, int mode);
  void offset(int dx, int dy) { pixman_region32_translate(&r_, dx, dy); }
  bool empty() const { return !pixman_region32_not_empty(&r_); }
  bool contains(int x, int y) const { return pixman_region32_contains_point(&r_, x, y, nullptr); }
  RECT box() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int kind() const;
  const pixman_box32_t* boxes(int* count) const { return pixman_region32_rectangles(&r_, count); }
  pixman_region32_t* raw() { return &r_; }
  const pixman_region32_t* raw() const { return &r_; }

 private:
  mutable pixman_region32_t r_;
};

struct RegionObj : Object {
  static constexpr int kType = OBJ_REGION;
  RegionObj() : Object(OBJ_REGION) {}
  Region rgn;
};

}  // namespace kvgdi
