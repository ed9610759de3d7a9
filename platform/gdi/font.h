// Fonts: the LOGFONT of a font object and the face it is realised with.
#pragma once
#include <memory>

#include "gdiobj.h"

namespace kvgdi {

struct FontFace;
struct Dc;

struct Font : Object {
  static constexpr int kType = OBJ_FONT;
  Font() : Object(OBJ_FONT) {}
  int describe(int c, void* pv) const override { return copy_record(&lf, sizeof lf, c, pv); }
  LOGFONTA lf{};
  std::shared_ptr<FontFace> face;  // realised on first use
  // The face for the last DC whose mapping made the height or width other
  // device lengths, and the device LOGFONT height and width it has.
  std::shared_ptr<FontFace> mapped;
  LONG mapped_height = 0, mapped_width = 0;
};

// The face of a font, realised on first use; nullptr when no font file serves it.
FontFace* face_of(Font* f);
// The face of a DC's font with its height and width taken through the DC's
// mapping to device units, which the font keeps.
std::shared_ptr<FontFace> mapped_face(const Dc* dc);
FontFace* face_of(const Dc* dc);

}  // namespace kvgdi
