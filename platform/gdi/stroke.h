// What a DC's pen draws along a path: one-pixel lines by the GDI line rule,
// the dash patterns of the styled one-pixel pens and the round dabs of wide
// pens, gathered as spans so that every pixel is written once.
#pragma once
#include "canvas.h"

namespace kvgdi {

class Stroke {
 public:
  explicit Stroke(const Canvas& c);
  bool none() const { return none_; }
  // The pen's width in device pixels (1 for a one-pixel pen).
  int width() const { return width_; }
  // An inside-frame pen wider than a pixel: figures shrink to hold it.
  bool inside_frame() const { return inside_; }
  // The next pixel of the path.
  void pixel(int x, int y);
  // The pixels from a to b, b only when with_end. A tie between two pixels
  // of the minor axis goes to the smaller coordinate, whichever way the
  // line runs, so a line and its reverse cover the same pixels.
  void line(POINT a, POINT b, bool with_end);
  // Path pixels in the order given.
  void path(const std::vector<POINT>& pixels);
  // Everything the pen covers (dashes and gaps).
  const Spans& covered() const { return all_; }
  // Writes the dashes in the pen colour and, in the OPAQUE background
  // mode, the gaps in the background colour, through the DC's ROP2.
  void draw(const Canvas& c) const;

 private:
  bool none_ = false, inside_ = false;
  int width_ = 1;
  const unsigned char* dashes_ = nullptr;  // on, off, on, off ... pixel counts, 0 ended
  unsigned period_ = 0, pos_ = 0;
  RECT bounds_{};  // device pixels whose dab can show
  RECT shown_{};   // device pixels that can show
  Spans on_, gaps_, all_;
  bool full_ = false;  // a wide pen's dab has covered every pixel that shows

  long double dab_distance(int x, int y, long long px, long long py) const;
  bool dab_misses_shown(int x, int y) const;
  bool dab_covers_shown(int x, int y) const;
  void clip_to_reach(bool xmajor, long long start, long long step, long long minor_start, long long minor,
                     long long major, long long& first, long long& last) const;
};

// The pixels of a round path (the outline of an ellipse or rounded
// rectangle) in drawing order: counterclockwise as seen on the screen, from
// the direction start (radians from three o'clock, counterclockwise) on.
std::vector<POINT> round_path(const Spans& outline, const RECT& box, double start = 0);

}  // namespace kvgdi
