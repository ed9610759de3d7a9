// Realised fonts: a FreeType face at one pixel size with its GDI metrics
// and the glyphs drawn so far.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "font.h"

namespace kvgdi {

struct Glyph {
  int advance = 0;  // whole pixels
  int left = 0, top = 0;  // the image's top left from the pen point on the baseline (y up)
  int width = 0, height = 0;
  std::vector<uint8_t> ink;  // width * height, 1 where the glyph sets a pixel
};

struct FontFace {
  FT_Face face = nullptr;
  std::string path;  // the font file and the face's index in it
  long index = 0;
  int em = 0;    // pixels
  int em_x = 0;  // the em across, which lfWidth changes
  // Drawn thicker or slanted because the file has no bold or italic of its own.
  bool synthetic_bold = false, synthetic_italic = false;
  // The direction of the baseline: lfEscapement in tenths of a degree,
  // counter-clockwise, and its cosine and sine.
  int escapement = 0;
  double cos_a = 1, sin_a = 0;
  // Underline and strike-out strokes: offsets below the baseline of their
  // top row (negative above it) and thicknesses, in pixels.
  int underline_at = 1, underline_size = 1, strikeout_at = -1, strikeout_size = 1;
  TEXTMETRICA tm{};
  std::unordered_map<uint32_t, Glyph> glyphs;
  // A face without Japanese characters takes those it lacks from the
  // Japanese face of its kind, realised at the same em on first need.
  bool has_stand_in = false, stand_in_tried = false;
  LOGFONTA stand_in_lf{};
  std::shared_ptr<FontFace> stand_in;
  // The glyph of a Unicode code point, aliased and hinted.
  const Glyph& glyph(uint32_t cp);
  // What a byte of text counts in GetCharWidth: a single-byte character its
  // advance, a lead byte or a byte without a character of its own half the
  // full-width advance.
  int byte_width(unsigned char b);
};

// A face realised for a LOGFONT, shared by every font of the same file,
// size and synthetic style; nullptr when no font file serves it. Callers
// hold the GDI lock.
std::shared_ptr<FontFace> realise(const LOGFONTA& lf);
// The face's metrics with what the LOGFONT adds: weight, italic, underline,
// strike-out and family class.
TEXTMETRICA text_metrics(const FontFace& f, const LOGFONTA& lf);
// fontconfig, started once for the process; false when it cannot start.
bool fontconfig_ready();

// The fontconfig family (UTF-8) for a face name (code page 932): its alias,
// or the name itself when it has none.
std::string font_family(const char* face);

}  // namespace kvgdi
