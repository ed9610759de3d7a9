// Span sets and the scan converter.
#include "spans.h"

#include <math.h>
#include <stdint.h>

#include <algorithm>

#include "wingdi.h"

namespace kvgdi {
namespace {

using Row = std::vector<Spans::Run>;

// The runs of a and b merged (union).
Row unite(const Row& a, const Row& b) {
  Row all(a);
  all.insert(all.end(), b.begin(), b.end());
  std::sort(all.begin(), all.end(), [](const Spans::Run& p, const Spans::Run& q) { return p.x0 < q.x0; });
  Row out;
  for (const Spans::Run& r : all) {
    if (!out.empty() && r.x0 <= out.back().x1)
      out.back().x1 = std::max(out.back().x1, r.x1);
    else
      out.push_back(r);
  }
  return out;
}

Row intersect(const Row& a, const Row& b) {
  Row out;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    int x0 = std::max(a[i].x0, b[j].x0), x1 = std::min(a[i].x1, b[j].x1);
    if (x0 < x1) out.push_back({x0, x1});
    if (a[i].x1 < b[j].x1)
      ++i;
    else
      ++j;
  }
  return out;
}

Row minus(const Row& a, const Row& b) {
  Row out;
  size_t j = 0;
  for (Spans::Run r : a) {
    while (j < b.size() && b[j].x1 <= r.x0) ++j;
    for (size_t k = j; k < b.size() && b[k].x0 < r.x1; ++k) {
      if (b[k].x0 > r.x0) out.push_back({r.x0, b[k].x0});
      r.x0 = std::max(r.x0, b[k].x1);
    }
    if (r.x0 < r.x1) out.push_back(r);
  }
  return out;
}

const Row kNoRow;

int64_t floor_div(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

std::vector<Spans::Run>& Spans::grow(int y) {
  if (rows_.empty()) {
    top_ = y;
    rows_.resize(1);
  } else if (y < top_) {
    rows_.insert(rows_.begin(), (size_t)(top_ - y), Row{});
    top_ = y;
  } else if (y >= bottom()) {
    rows_.resize((size_t)(y - top_ + 1));
  }
  return rows_[(size_t)(y - top_)];
}

void Spans::add(int y, int x0, int x1) {
  if (x0 >= x1) return;
  Row& r = grow(y);
  // The common cases first: a run after the last one, or touching it.
  if (r.empty() || x0 > r.back().x1) {
    r.push_back({x0, x1});
  } else if (x0 >= r.back().x0) {
    r.back().x1 = std::max(r.back().x1, x1);
  } else {
    r = unite(r, Row{{x0, x1}});
  }
}

void Spans::add(const Spans& o) {
  for (int y = o.top(); y < o.bottom(); ++y)
    if (!o.row(y).empty()) {
      Row& r = grow(y);
      r = unite(r, o.row(y));
    }
}

void Spans::subtract(const Spans& o) {
  for (int y = std::max(top(), o.top()); y < std::min(bottom(), o.bottom()); ++y) {
    Row& r = rows_[(size_t)(y - top_)];
    if (!r.empty()) r = minus(r, o.row(y));
  }
}

bool Spans::contains(int x, int y) const {
  for (const Run& r : row(y))
    if (x >= r.x0 && x < r.x1) return true;
  return false;
}

bool Spans::empty() const {
  for (const Row& r : rows_)
    if (!r.empty()) return false;
  return true;
}

const std::vector<Spans::Run>& Spans::row(int y) const {
  return y >= top_ && y < bottom() ? rows_[(size_t)(y - top_)] : kNoRow;
}

Spans Spans::border(const RECT& limit) const {
  Spans out;
  RECT inner_limit{limit.left + 1, limit.top + 1, limit.right - 1, limit.bottom - 1};
  for (int y = top(); y < bottom(); ++y) {
    const Row& r = row(y);
    if (r.empty()) continue;
    // Inside: in the rows above and below, and not at a run's end.
    Row inner;
    for (const Run& run : intersect(intersect(r, row(y - 1)), row(y + 1))) inner.push_back(run);
    Row shrunk;
    for (const Run& run : r)
      if (run.x1 - run.x0 > 2) shrunk.push_back({run.x0 + 1, run.x1 - 1});
    for (const Run& run : minus(r, intersect(inner, shrunk))) out.add_within(inner_limit, y, run.x0, run.x1);
  }
  return out;
}

// Row j of an ew x eh ellipse: its pixel x (from the left) is inside when
// (2x + 1 - ew)^2 eh^2 + (2j + 1 - eh)^2 ew^2 <= ew^2 eh^2; the first such x
// is the row's indent, the same on the right. Exact in 64-bit integers up to
// ellipses of 40000 pixels; larger ones, which show only in part, in long
// double.
int ellipse_indent(int ew, int eh, int j) {
  int64_t dy = 2 * (int64_t)j + 1 - eh, half;  // |2x + 1 - ew| at most half
  if (ew <= 40000 && eh <= 40000) {
    const int64_t W2 = (int64_t)ew * ew, H2 = (int64_t)eh * eh;
    int64_t room = W2 * H2 - dy * dy * W2;  // (2x + 1 - ew)^2 eh^2 must not exceed it
    if (room < 0) return -1;
    half = (int64_t)sqrt((double)room / (double)H2);
    while ((half + 1) * (half + 1) * H2 <= room) ++half;
    while (half >= 0 && half * half * H2 > room) --half;
  } else {
    long double t = (long double)dy / eh, room = 1 - t * t;
    if (room < 0) return -1;
    half = (int64_t)floorl(ew * sqrtl(room));
  }
  // The smallest x with |2x + 1 - ew| <= half: 2x + 1 - ew >= -half.
  int64_t x = floor_div(ew - 1 - half + 1, 2);  // ceil((ew - 1 - half) / 2)
  return x * 2 + 1 - ew > half ? -1 : (int)x;
}

Spans round_rect_spans(const RECT& box, int ew, int eh, const RECT& limit) {
  Spans s;
  if (!in_range(box.left) || !in_range(box.right) || !in_range(box.top) || !in_range(box.bottom)) return s;
  int w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0) return s;
  ew = std::clamp(ew, 0, w);
  eh = std::clamp(eh, 0, h);
  int first = std::max<int>(box.top, limit.top), last = std::min<int>(box.bottom, limit.bottom);  // rows made
  if (ew < 2 || eh < 2) {  // corners too small to round
    for (int y = first; y < last; ++y) s.add_within(limit, y, box.left, box.right);
    return s;
  }
  int upper = eh / 2, lower = eh - upper;  // corner rows at the top and at the bottom
  for (int y = first; y < last; ++y) {
    int k = y - box.top, j = k < upper ? k : k >= h - lower ? k - (h - eh) : -1;
    int in = j < 0 ? 0 : ellipse_indent(ew, eh, j);
    if (in >= 0 && box.left + in < box.right - in) s.add_within(limit, y, box.left + in, box.right - in);
  }
  return s;
}

Spans ellipse_spans(const RECT& box, const RECT& limit) {
  return round_rect_spans(box, box.right - box.left, box.bottom - box.top, limit);
}

Spans polygon_spans(const POINT* pts, const int* counts, int polys, int mode, const RECT& limit) {
  struct Edge {
    int64_t x0, y0, x1, y1;
    int dir;  // +1 downwards
  };
  std::vector<Edge> edges;
  int64_t top = INT32_MAX, bottom = INT32_MIN;
  const POINT* p = pts;
  for (int i = 0; i < polys; ++i) {
    int n = counts[i];
    for (int k = 0; k < n; ++k) {
      POINT a = p[k], b = p[(k + 1) % n];
      if (!in_range(a.x) || !in_range(a.y)) return Spans{};
      if (a.y == b.y) continue;
      Edge e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1};
      edges.push_back(e);
      top = std::min(top, e.y0);
      bottom = std::max(bottom, e.y1);
    }
    p += n;
  }
  Spans s;
  struct Cross {
    int64_t x;
    int dir;
  };
  std::vector<Cross> xs;
  auto clamp_x = [](int64_t x) { return (int)std::clamp<int64_t>(x, -0x7FFFFFFF, 0x7FFFFFFF); };
  top = std::max<int64_t>(top, limit.top);
  bottom = std::min<int64_t>(bottom, limit.bottom);
  for (int64_t y = top; y < bottom; ++y) {
    xs.clear();
    // Row y is sampled at y + 1/2: an edge from y0 to y1 crosses it when
    // y0 <= y < y1, at x0 + N / D; the first pixel whose centre lies at or
    // right of that is ceil(x - 1/2).
    for (const Edge& e : edges) {
      if (y < e.y0 || y >= e.y1) continue;
      int64_t N = (2 * y + 1 - 2 * e.y0) * (e.x1 - e.x0), D = 2 * (e.y1 - e.y0);
      xs.push_back({e.x0 - floor_div(D - 2 * N, 2 * D), e.dir});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
    if (mode == WINDING) {
      int wind = 0;
      for (size_t k = 0; k + 1 < xs.size(); ++k) {
        wind += xs[k].dir;
        if (wind) s.add_within(limit, (int)y, clamp_x(xs[k].x), clamp_x(xs[k + 1].x));
      }
    } else {
      for (size_t k = 0; k + 1 < xs.size(); k += 2) s.add_within(limit, (int)y, clamp_x(xs[k].x), clamp_x(xs[k + 1].x));
    }
  }
  return s;
}

}  // namespace kvgdi
