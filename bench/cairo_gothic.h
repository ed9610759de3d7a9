// The gothic font (gothic_file.h) as a cairo font face over a FreeType
// face, for the benchmarks whose peer draws with cairo; font is null when
// the face cannot be opened.
#pragma once

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "gothic_file.h"

struct CairoGothic {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t* font = nullptr;
  CairoGothic() {
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, gothic_file().c_str(), 0, &face)) return;
    font = cairo_ft_font_face_create_for_ft_face(face, 0);
  }
  ~CairoGothic() {
    if (font) cairo_font_face_destroy(font);
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
  CairoGothic(const CairoGothic&) = delete;
  CairoGothic& operator=(const CairoGothic&) = delete;
};
