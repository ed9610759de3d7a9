// The OLE object of the foreground or background layer under a point, and
// the client rectangle of a band object.
#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "hittest_local.h"
#include "present/api/rzscroll.h"

namespace {

struct Point {
  int32_t x, y;
};

int32_t slot_pixels(RZ_INSTANCE* in, RZ_STATEMENT* slot) { return slot ? rzEvalAttrLong(in, slot) : 0; }

// A nonzero answer makes this object the result of the walk. Objects outside the two layers, with
// a nonzero range or without activation are passed over. Unlike PtInRect, the right and bottom
// edges count as inside.
int ole_hit(RZ_INSTANCE* in, RZ_OBJECT* object, void* argument) {
  if (object->band != in->foreground_band && object->band != in->background_band) return 0;
  const auto* ole = reinterpret_cast<const RZ_OLE_OBJ*>(object);
  if (ole->range != 0 || ole->activation == 0) return 0;
  const auto* p = static_cast<const Point*>(argument);
  RECT r{};
  rzBandObjectRect(in, object, &r);
  return p->x >= r.left && p->x <= r.right && p->y >= r.top && p->y <= r.bottom;
}

}  // namespace

extern "C" void rzBandObjectRect(RZ_INSTANCE* in, RZ_OBJECT* object, RECT* rect) {
  *rect = RECT{};
  // The size comes from the object's computed rectangle rather than its slots. Only the top left
  // corner is converted to client pixels; width and height are added to it.
  if (object->flags & RZ_OBJF_SIZE_TO_DISPLAY) {
    RECT r{};
    rzObjectRect(in, object, &r, 0);
    const int32_t left = rzToClientX(in, 0, r.left, 1), top = rzToClientY(in, object->band, r.top, 1);
    *rect = RECT{left, top, left + (r.right - r.left), top + (r.bottom - r.top)};
    return;
  }
  RZ_OBJECT_SLOTS s;
  // An object without slots leaves the rectangle empty, as set at the start.
  if (!rzObjectSlots(object, &s)) return;
  const int32_t left = rzToClientX(in, 0, slot_pixels(in, *s.position[0]), 1);
  const int32_t top = rzToClientY(in, object->band, slot_pixels(in, *s.position[1]), 1);
  *rect = RECT{left, top, left + slot_pixels(in, *s.position[2]), top + slot_pixels(in, *s.position[3])};
}

extern "C" void rzOleObjectAtPoint(RZ_INSTANCE* in, int32_t x, int32_t y) {
  in->ole_hit = nullptr;
  // The row of an earlier hit test is dropped too, whether or not an object is found.
  in->drag_row = -1;
  Point p{x, y};
  in->ole_hit = rzForEachObject(in, &p, ole_hit, RZ_OBJ_OLE);
}
