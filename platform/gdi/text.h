// Text on a DC: CP932 characters laid out with the DC's font, and drawn.
#pragma once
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
int text_width(const std::vector<TextChar>& chars, size_t from, size_t to);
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

}  // namespace kvgdi
