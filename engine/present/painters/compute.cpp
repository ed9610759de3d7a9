// The computed field: the display text of its expression for the row,
// drawn like a text, its border after it.
#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "kvstg.h"
#include "painters_local.h"
#include "present/api/rzgrid.h"
#include "present/api/rzpaint.h"

extern "C" void rzPaintCompute(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  auto* f = reinterpret_cast<RZ_COMPUTE_OBJ*>(o);
  const RECT r = rz_paint_object_rect(in, c, o, f->x, f->y, f->width, f->height, true);
  const int32_t border = rzEvalAttrLong(in, f->border);
  const bool rotated = f->font && f->font->escapement;
  if (!rotated && !rz_paint_meets(in, c, r, border)) return;
  rzFontSelect(in, f->font, c, 0);
  rzTextBackSet(in, &f->background, c);
  // UNFINISHED: the colour of the format's colour section and the
  // pictures of picture expressions come with the computed field's display
  // text giving them; the colour attribute is used.
  rz_paint_text_color(in, c, f->color, rz_paint_selected_row(in, c), 0);
  rzGridSelectionColors(in, c, o);
  int32_t length = 0;
  char* text = rzComputeDisplayText(in, o, &length);
  UINT flags = rz_paint_text_flags(in, c, r, rzEvalAttrLong(in, f->alignment));
  flags |= rz_paint_print_noclip(in, border);
  rz_paint_draw_text(in, c, text ? text : "", r, flags, (o->flags & RZ_OBJF_HEIGHT_AUTOSIZE) != 0);
  kvstg_fee(in->pool, text);
  rzDrawBorder(in, c, o, &r, border, nullptr);
}
