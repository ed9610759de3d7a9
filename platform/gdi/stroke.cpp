// Pens along paths.
#include "stroke.h"

#include <math.h>
#include <stdlib.h>

namespace kvgdi {
namespace {

// The dash patterns of the one-pixel pens, in pixels: on, off, on, off ...
const unsigned char kDash[] = {18, 6, 0}, kDot[] = {3, 3, 0}, kDashDot[] = {9, 6, 3, 6, 0},
                    kDashDotDot[] = {9, 3, 3, 3, 3, 3, 0};

// floor((2 num + den - 1) / (2 den)) for den > 0: num / den rounded to the
// nearer integer, a tie to the smaller.
long long round_down_ties(long long num, long long den) {
  long long a = 2 * num + den - 1, b = 2 * den;
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

Stroke::Stroke(const Canvas& c) {
  const LOGPEN& lp = c.dc->st.pen->lp;
  int style = (int)(lp.lopnStyle & PS_STYLE_MASK);
  none_ = style == PS_NULL;
  // The width is in logical units along x; zero is the one-pixel pen.
  width_ = std::max<int>(1, std::abs(width_to_device(c.dc, lp.lopnWidth.x)));
  inside_ = style == PS_INSIDEFRAME && width_ > 1;
  if (width_ == 1) {
    dashes_ = style == PS_DASH ? kDash : style == PS_DOT ? kDot : style == PS_DASHDOT ? kDashDot
            : style == PS_DASHDOTDOT ? kDashDotDot : nullptr;
    for (const unsigned char* d = dashes_; d && *d; ++d) period_ += *d;
  }
  RECT box = c.clip.box();
  shown_ = RECT{box.left - c.ox, box.top - c.oy, box.right - c.ox, box.bottom - c.oy};
  bounds_ = RECT{box.left - c.ox - width_, box.top - c.oy - width_, box.right - c.ox + width_,
                 box.bottom - c.oy + width_};
}

void Stroke::pixel(int x, int y) {
  bool on = true;
  if (dashes_) {
    unsigned at = pos_++ % period_;
    for (int k = 0; dashes_[k]; ++k) {
      if (at < dashes_[k]) {
        on = k % 2 == 0;
        break;
      }
      at -= dashes_[k];
    }
  }
  if (x < bounds_.left || x >= bounds_.right || y < bounds_.top || y >= bounds_.bottom) return;
  if (width_ == 1) {
    (on ? on_ : gaps_).plot(x, y);
    all_.plot(x, y);
    return;
  }
  // The round dab of the pen around the pixel, from -r to width - r each
  // way, one row at a time and only the rows that can show: a pen far wider
  // than the canvas costs no more than the canvas's height a pixel, and
  // nothing once the canvas is covered.
  if (full_ || dab_misses_shown(x, y)) return;
  if (dab_covers_shown(x, y)) {
    for (int row = shown_.top; row < shown_.bottom; ++row) {
      on_.add(row, shown_.left, shown_.right);
      all_.add(row, shown_.left, shown_.right);
    }
    full_ = true;
    return;
  }
  const int r = width_ / 2;
  int from = std::max<int>(-r, shown_.top - y), to = std::min<int>(width_ - r, shown_.bottom - y);
  for (int dy = from; dy < to; ++dy) {
    int in = ellipse_indent(width_, width_, dy + r);
    if (in < 0 || in >= width_ - in) continue;
    // The run cut to what shows, in 64 bits: a huge pen reaches past int.
    int x0 = (int)std::max<long long>((long long)x - r + in, shown_.left);
    int x1 = (int)std::min<long long>((long long)x + width_ - r - in, shown_.right);
    on_.add_within(shown_, y + dy, x0, x1);
    all_.add_within(shown_, y + dy, x0, x1);
  }
}

// The dab around (x, y) holds the pixel (px, py) when (2u + 1 - w)^2 +
// (2v + 1 - w)^2 <= w^2 for its offsets u, v from the dab's corner. These
// two tests keep two pixels of room either way, so that they agree with the
// dab's rows also where those are reckoned in long double.
long double Stroke::dab_distance(int x, int y, long long px, long long py) const {
  const int r = width_ / 2;
  long double u = 2.0L * (px - x + r) + 1 - width_, v = 2.0L * (py - y + r) + 1 - width_;
  return u * u + v * v;
}

bool Stroke::dab_misses_shown(int x, int y) const {
  // The pixel of the canvas nearest to the dab's centre is outside it.
  const int r = width_ / 2;
  long double cx = x - r + (width_ - 1) / 2.0L, cy = y - r + (width_ - 1) / 2.0L;
  long long nx = std::clamp<long long>(llroundl(cx), shown_.left, shown_.right - 1);
  long long ny = std::clamp<long long>(llroundl(cy), shown_.top, shown_.bottom - 1);
  long double reach = (long double)width_ + 4;
  return dab_distance(x, y, nx, ny) > reach * reach;
}

bool Stroke::dab_covers_shown(int x, int y) const {
  // The dab is round: it holds the canvas when it holds its four corners.
  long double reach = (long double)width_ - 4;
  if (reach <= 0 || shown_.left >= shown_.right || shown_.top >= shown_.bottom) return false;
  for (long long px : {(long long)shown_.left, (long long)shown_.right - 1})
    for (long long py : {(long long)shown_.top, (long long)shown_.bottom - 1})
      if (dab_distance(x, y, px, py) > reach * reach) return false;
  return true;
}

void Stroke::line(POINT a, POINT b, bool with_end) {
  if (!in_range(a.x) || !in_range(a.y) || !in_range(b.x) || !in_range(b.y)) return;
  long long dx = (long long)b.x - a.x, dy = (long long)b.y - a.y;
  bool xmajor = llabs(dx) >= llabs(dy);
  long long major = xmajor ? llabs(dx) : llabs(dy), step = (xmajor ? dx : dy) < 0 ? -1 : 1;
  long long minor = xmajor ? dy : dx, start = xmajor ? a.x : a.y;
  long long n = major + (with_end ? 1 : 0);
  // Only the steps whose major coordinate can show are walked; the dash
  // pattern moves on over the others.
  long long lo = xmajor ? bounds_.left : bounds_.top, hi = xmajor ? bounds_.right : bounds_.bottom;
  long long first = 0, last = n;  // steps [first, last)
  if (step > 0) {
    first = std::max(first, lo - start);
    last = std::min(last, hi - start);
  } else {
    first = std::max(first, start - hi + 1);
    last = std::min(last, start - lo + 1);
  }
  if (width_ > 1) clip_to_reach(xmajor, start, step, xmajor ? a.y : a.x, minor, major, first, last);
  if (first >= last) {
    pos_ += (unsigned)n;
    return;
  }
  pos_ += (unsigned)first;
  for (long long i = first; i < last && !full_; ++i) {
    long long m = start + step * i, o = major ? round_down_ties(i * minor, major) : 0;
    if (xmajor)
      pixel((int)m, (int)(a.y + o));
    else
      pixel((int)(a.x + o), (int)m);
  }
  pos_ += (unsigned)(n - last);
}

void Stroke::path(const std::vector<POINT>& pixels) {
  for (const POINT& p : pixels) {
    if (full_) break;
    pixel(p.x, p.y);
  }
}

// A wide pen's line walks only the steps whose pixel lies within the pen's
// reach of the canvas: those within a circle around the canvas's centre of
// the pen's half width plus the canvas's half diagonal, with a few pixels
// of room for the line's rounding.
void Stroke::clip_to_reach(bool xmajor, long long start, long long step, long long minor_start, long long minor,
                           long long major, long long& first, long long& last) const {
  long double cx = (shown_.left + shown_.right) / 2.0L, cy = (shown_.top + shown_.bottom) / 2.0L;
  long double sw = shown_.right - shown_.left, sh = shown_.bottom - shown_.top;
  long double reach = width_ / 2.0L + sqrtl(sw * sw + sh * sh) / 2 + 4;
  long double cmajor = xmajor ? cx : cy, cminor = xmajor ? cy : cx;
  long double slope = major ? (long double)minor / major : 0;
  // |(start + step i - cmajor, minor_start + slope i - cminor)| <= reach
  long double A = start - cmajor, B = minor_start - cminor;
  long double qa = 1 + slope * slope, qb = 2 * (A * step + B * slope), qc = A * A + B * B - reach * reach;
  long double disc = qb * qb - 4 * qa * qc;
  if (disc < 0) {
    last = first;
    return;
  }
  long double root = sqrtl(disc);
  first = std::max<long long>(first, (long long)floorl((-qb - root) / (2 * qa)) - 1);
  last = std::min<long long>(last, (long long)ceill((-qb + root) / (2 * qa)) + 2);
}

void Stroke::draw(const Canvas& c) const {
  if (none_) return;
  const DcState& st = c.dc->st;
  unsigned code = rop3_of_rop2(st.rop2);
  draw_spans(c, on_, solid_paint(c.s, st.pen->lp.lopnColor), code);
  if (!gaps_.empty() && st.bk_mode == OPAQUE) {
    Spans gaps = gaps_;
    gaps.subtract(on_);
    draw_spans(c, gaps, solid_paint(c.s, st.bk), code);
  }
}

std::vector<POINT> round_path(const Spans& outline, const RECT& box, double start) {
  std::vector<std::pair<double, POINT>> keyed;
  double cx = box.left + box.right, cy = box.top + box.bottom;  // doubled
  outline.each([&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      double a = atan2(-(2.0 * y + 1 - cy), 2.0 * x + 1 - cx) - start;
      a = fmod(a, 2 * M_PI);
      keyed.push_back({a < 0 ? a + 2 * M_PI : a, POINT{x, y}});
    }
  });
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  std::vector<POINT> out;
  for (auto& k : keyed) out.push_back(k.second);
  return out;
}

}  // namespace kvgdi
