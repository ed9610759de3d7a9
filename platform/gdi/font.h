// Fonts: the LOGFONT of a font object and the face it is realised with.
#pragma once
#include <memory>

#include "gdiobj.h"

namespace kvgdi {

struct FontFace;

struct Font : Object {
  static constexpr int kType = OBJ_FONT;
  Font() : Object(OBJ_FONT) {}
  int describe(int c, void* pv) const override { return copy_record(&lf, sizeof lf, c, pv); }
  LOGFONTA lf{};
  std::shared_ptr<FontFace> face;  // realised on first use
};

// The face of a font, realised on first use; nullptr when no font file serves it.
FontFace* face_of(Font* f);

}  // namespace kvgdi
