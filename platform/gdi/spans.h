// Pixel sets of figures as spans, and the scan conversion of polygons,
// ellipses and rounded rectangles into them. Device units.
#pragma once
#include <vector>

#include "windef.h"

namespace kvgdi {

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
  // outside it: the set's one-pixel outline.
  Spans border() const;

 private:
  std::vector<Run>& grow(int y);
  int top_ = 0;
  std::vector<std::vector<Run>> rows_;
};

// The ellipse inside box: the pixels whose centres lie within the ellipse
// the box encloses (right and bottom edges excluded). Symmetric both ways.
Spans ellipse_spans(const RECT& box);
// A rectangle whose corners are quarters of an ew x eh ellipse (each at
// most the box's size); an ellipse when they are the box's size.
Spans round_rect_spans(const RECT& box, int ew, int eh);
// The polygons (counts[i] points each, closed) as filled by mode
// (ALTERNATE or WINDING): the pixels whose centres lie inside; a centre on
// a left edge is inside, on a right edge outside.
Spans polygon_spans(const POINT* pts, const int* counts, int polys, int mode);

}  // namespace kvgdi
