// The drawing objects: rectangles, ellipses and round rectangles with
// their pen, background and brush, and lines.
#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "core/api/rzunits.h"
#include "painters_local.h"
#include "present/api/rzpaint.h"

namespace {

enum class Shape { kRectangle, kEllipse, kRoundRect };

// The background of a drawing object: mode and colour on the device, as
// for text.
void shape(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o, Shape kind) {
  auto* s = reinterpret_cast<RZ_SHAPE_OBJ*>(o);
  const RECT r = rz_paint_object_rect(in, c, o, s->x, s->y, s->width, s->height, false);
  if (c->update_region && !RectInRegion(c->update_region, &r)) return;
  rzPenSelect(in, &s->pen, c);
  rzTextBackSet(in, &s->background, c);
  rzBrushSelect(in, &s->brush, c);
  switch (kind) {
    case Shape::kRectangle: Rectangle(c->dc, r.left, r.top, r.right, r.bottom); break;
    case Shape::kEllipse: Ellipse(c->dc, r.left, r.top, r.right, r.bottom); break;
    case Shape::kRoundRect:
      RoundRect(c->dc, r.left, r.top, r.right, r.bottom, rzEvalAttrLong(in, s->ellipse_width),
                rzEvalAttrLong(in, s->ellipse_height));
      break;
  }
}

}  // namespace

extern "C" void rzPaintRectangle(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  shape(in, c, o, Shape::kRectangle);
}
extern "C" void rzPaintEllipse(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) { shape(in, c, o, Shape::kEllipse); }
extern "C" void rzPaintRoundRect(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  shape(in, c, o, Shape::kRoundRect);
}

// A sliding line moves its left (or upper) end and keeps the other end's
// distance from it.
extern "C" void rzPaintLine(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  auto* l = reinterpret_cast<RZ_LINE_OBJ*>(o);
  const RECT a = rz_paint_object_rect(in, c, o, l->x1, l->y1, l->x2, l->y2, false);
  // The rectangle's right and bottom are x1 + x2 and y1 + y2: take the
  // second end again from its own slots, moved as the first one was.
  const int32_t x1 = a.left, y1 = a.top;
  const int32_t dx = rzEvalAttrLong(in, l->x2) - rzEvalAttrLong(in, l->x1);
  const int32_t dy = rzEvalAttrLong(in, l->y2) - rzEvalAttrLong(in, l->y1);
  const int32_t x2 = x1 + dx, y2 = y1 + dy;
  RECT box = {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
  InflateRect(&box, 1, 1);
  if (c->update_region && !RectInRegion(c->update_region, &box)) return;
  rzPenSelect(in, &l->pen, c);
  rzTextBackSet(in, &l->background, c);
  MoveToEx(c->dc, x1, y1, nullptr);
  LineTo(c->dc, x2, y2);
}
