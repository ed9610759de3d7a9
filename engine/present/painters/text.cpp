// The text painter: a fixed or expression-driven text, its border drawn
// after it.
#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "painters_local.h"
#include "present/api/rzpaint.h"

extern "C" void rzPaintText(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  auto* t = reinterpret_cast<RZ_TEXT_OBJ*>(o);
  const RECT r = rz_paint_object_rect(in, c, o, t->x, t->y, t->width, t->height, true);
  const int32_t border = rzEvalAttrLong(in, t->border);
  const bool rotated = t->font && t->font->escapement;
  // Rotated text can reach outside its unrotated rectangle, so that rectangle can't decide whether
  // the text needs painting.
  if (!rotated && !rz_paint_meets(in, c, r, border)) return;
  // The font goes in before the flags are worked out, since rz_paint_text_flags goes by the font
  // the context holds; with another font selected the line rule would judge the wrong line height.
  rzFontSelect(in, t->font, c, 0);
  rzTextBackSet(in, &t->background, c);
  rz_paint_text_color(in, c, t->color, rz_paint_selected_row(in, c), 0);
  const char* text = rzEvalAttrString(in, t->text);
  UINT flags = rz_paint_text_flags(in, c, r, rzEvalAttrLong(in, t->alignment));
  flags |= rz_paint_print_noclip(in, border);
  rz_paint_draw_text(in, c, text ? text : "", r, flags, (o->flags & RZ_OBJF_HEIGHT_AUTOSIZE) != 0);
  rzDrawBorder(in, c, o, &r, border, nullptr);
}
