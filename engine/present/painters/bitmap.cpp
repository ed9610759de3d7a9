// The bitmap painter: its border, the picture of its file, and the
// rectangle inverted when asked.
#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "painters_local.h"
#include "present/api/rzpaint.h"

extern "C" void rzPaintBitmap(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  auto* b = reinterpret_cast<RZ_BITMAP_OBJ*>(o);
  const RECT r = rz_paint_object_rect(in, c, o, b->x, b->y, b->width, b->height, false);
  const int32_t border = rzEvalAttrLong(in, b->border);
  if (!rz_paint_meets(in, c, r, border)) return;
  rzDrawBorder(in, c, o, &r, border, nullptr);
  // UNFINISHED: the picture of FILENAME (kept in the object, with its
  // transparent colour, page and rotation) is drawn once the picture
  // services reach the engine; the area stays empty until then.
  if (rzEvalAttrLong(in, b->invert)) InvertRect(c->dc, &r);
}
