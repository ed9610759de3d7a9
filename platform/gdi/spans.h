// Pixel sets of figures as spans, and the scan conversion of polygons,
// ellipses and rounded rectangles into them. Device units.
#pragma once
#include <vector>

#include "windef.h"

namespace kvgdi {

// Device coordinates run from -kMaxCoord to kMaxCoord: a line or shape
// with a point beyond draws nothing, as the integer arithmetic of the scan
// conversion is exact only within them.
constexpr int kMaxCoord = 1 << 27;
inline bool in_range(long long v) { return v >= -kMaxCoord && v <= kMaxCoord; }

// The scan converters make only the part of a shape inside limit, which
// keeps the work to what can show; kEverywhere takes all of it.
constexpr RECT kEverywhere{-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};

// For each row, sorted, disjoint and not touching runs of pixels [x0, x1).
class Spans {
 public:
  struct Run {
    int x0, x1;
  };
  // Adds the pixels [x0, x1) of row y.
  void add(int y, int x0, int x1);
  void add(const Spans& o);
  void subtract(const Spans& o);
  void plot(int x, int y) { add(y, x, x + 1); }
  // Adds [x0, x1) of row y where it lies inside limit.
  void add_within(const RECT& limit, int y, int x0, int x1) {
    if (y >= limit.top && y < limit.bottom) add(y, x0 > limit.left ? x0 : limit.left, x1 < limit.right ? x1 : limit.right);
  }
  bool contains(int x, int y) const;
  bool empty() const;
  // The rows that may hold pixels: [top(), bottom()).
  int top() const { return top_; }
  int bottom() const { return top_ + (int)rows_.size(); }
  const std::vector<Run>& row(int y) const;
  // f(y, x0, x1) for every run, from the top row down.
  template <class F>
  void each(F f) const {
    for (size_t j = 0; j < rows_.size(); ++j)
      for (const Run& r : rows_[j]) f(top_ + (int)j, r.x0, r.x1);
  }
  // The pixels of the set with a neighbour above, below, left or right
  // outside it: the set's one-pixel outline. For a set made within limit,
  // the pixels on limit's edges are left out: the shape goes on there.
  Spans border(const RECT& limit) const;

 private:
  std::vector<Run>& grow(int y);
  int top_ = 0;
  std::vector<std::vector<Run>> rows_;
};

// The ellipse inside box: the pixels whose centres lie within the ellipse
// the box encloses (right and bottom edges excluded). Symmetric both ways.
Spans ellipse_spans(const RECT& box, const RECT& limit = kEverywhere);
// The indent of row j (0 at the top) of the ew x eh ellipse: the pixels
// from indent to ew - indent of the row are inside; -1 when none is.
int ellipse_indent(int ew, int eh, int j);
// A rectangle whose corners are quarters of an ew x eh ellipse (each at
// most the box's size); an ellipse when they are the box's size.
Spans round_rect_spans(const RECT& box, int ew, int eh, const RECT& limit = kEverywhere);
// The polygons (counts[i] points each, closed) as filled by mode
// (ALTERNATE or WINDING): the pixels whose centres lie inside; a centre on
// a left edge is inside, on a right edge outside.
Spans polygon_spans(const POINT* pts, const int* counts, int polys, int mode, const RECT& limit = kEverywhere);

}  // namespace kvgdi
