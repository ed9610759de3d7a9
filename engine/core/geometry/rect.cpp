// An object's rectangle in document pixels, widened by its border, and
// the overlap of two rectangles.
#include "geometry_local.h"

extern "C" void rzObjectRect(RZ_INSTANCE* in, RZ_OBJECT* object, RECT* rect, int16_t offset) {
  // Tested before the slots are read, so such an object gets the whole client area whatever its
  // position or band, and the offset is not added.
  if (object && (object->flags & RZ_OBJF_SIZE_TO_DISPLAY)) {
    *rect = {0, 0, in->client_width, in->client_height};
    return;
  }
  RZ_OBJECT_SLOTS s;
  // A null object and a kind without geometry both end here, with all four sides at -1.
  if (!rzObjectSlots(object, &s)) {
    *rect = {-1, -1, -1, -1};
    return;
  }
  int32_t top, height;
  if (object->kind == RZ_OBJ_LINE) {
    // Slots 2 and 3 of a line hold its second end point, not a size, so the sides come from the
    // low and high ends of each span.
    const RzLineSpan across = rz_geom_span(in, *s.position[0], *s.position[2]);
    const RzLineSpan down = rz_geom_span(in, *s.position[1], *s.position[3]);
    rect->left = across.low;
    rect->right = across.high;
    top = down.low;
    height = down.high - down.low;
  } else {
    rect->left = rz_geom_value(in, *s.position[0]);
    rect->right = rect->left + rz_geom_value(in, *s.position[2]);
    top = rz_geom_value(in, *s.position[1]);
    height = rz_geom_value(in, *s.position[3]);
  }
  if (object->band && object->band == in->detail_band) {
    // Only detail objects move with the row, and the row is in->eval_row, which has to be set
    // before the call.
    const RZ_ROW_LEVEL* level = rz_geom_row_level(in, in->eval_row);
    if (level) top += level->top;
  }
  rect->top = top + offset;
  rect->bottom = rect->top + height;
}

extern "C" void rzInflateByBorder(RZ_INSTANCE* in, RZ_OBJECT* object, RECT* rect) {
  switch (object->kind) {
    case RZ_OBJ_COLUMN:
    case RZ_OBJ_COMPUTE:
    case RZ_OBJ_TEXT:
    case RZ_OBJ_BITMAP:
    case RZ_OBJ_GRAPH:
    case RZ_OBJ_OLE: break;
    default: return;
  }
  RZ_OBJECT_SLOTS s;
  // Each kind let through above has a border slot, so s.border is not null below.
  rzObjectSlots(object, &s);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  switch (rz_geom_value(in, *s.border)) {
    // With border 1 the rectangle 10, 10, 50, 30 becomes 9, 9, 54, 34.
    case 1: left = top = -1, right = bottom = 4; break;
    case 2: left = top = -1, right = bottom = 1; break;
    case 3:
      right = GetSystemMetrics(SM_CXFRAME), bottom = GetSystemMetrics(SM_CYFRAME);
      left = -right, top = -bottom;
      break;
    case 4: bottom = 2; break;
    case 5:
    case 6: left = top = -2, right = bottom = 2; break;
    default: return;
  }
  rect->left += left;
  rect->top += top;
  rect->right += right;
  rect->bottom += bottom;
}

extern "C" int rzRectsOverlap(const RECT* a, const RECT* b) {
  // Shared edges count as overlap: a right side of 10 meets a left side of 10.
  return a->left <= b->right && b->left <= a->right && a->top <= b->bottom && b->top <= a->bottom;
}
