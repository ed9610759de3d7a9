// Text on a DC: CP932 characters laid out with the DC's font, and drawn.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "dc.h"

namespace kvgdi {

struct FontFace;

struct TextChar {
  int offset = 0;  // of its first byte in the text
  int bytes = 1;   // 1, or 2 for a double-byte character
  uint32_t cp = 0;  // Unicode
  int advance = 0;
};

// The characters of s[0..n) with the advances of the DC's font; false when
// the font has no face.
bool lay_out(Dc* dc, const char* s, int n, std::vector<TextChar>& out);
int text_width(std::span<const TextChar> chars, size_t from, size_t to);
// The DC's font's face, or nullptr.
FontFace* dc_face(Dc* dc);

struct Canvas;

// Draws laid-out characters in the text colour along the baseline from the
// surface point (bx, by) in the direction of the font's escapement, with its
// underline and strike-out; opaque fills their cells in the background
// colour first.
void draw_run(Dc* dc, const Canvas& c, double bx, double by, const TextChar* chars, size_t count, bool opaque);
// Draws laid-out characters with the top left of their cell at logical
// (x, y); an OPAQUE background mode fills the cells. Nothing outside clip
// (logical) when given.
void draw_chars(Dc* dc, int x, int y, const TextChar* chars, size_t count, const RECT* clip);

// A line DrawText lays out, as a recording keeps it: the top left of its
// cells, its bytes (the dots of an ellipsis and blanks as themselves) with
// an advance a byte (0 on a trail byte), its clip when clipped, and the
// mnemonic's underline inside the clip in device units (empty: none).
struct TextRun {
  int x, y;
  std::string bytes;
  std::vector<int> dx;
  bool clipped;
  RECT clip;
  RECT underline;
};
// DrawText on dc in its logical units: the answer DrawTextA gives; the lines
// go into runs (in logical units but for the underlines) instead of being
// drawn when it is given.
int draw_text_on(Dc* dc, LPCSTR text, int count, LPRECT rc, UINT format, std::vector<TextRun>* runs);

}  // namespace kvgdi
