// Geometry for one row: the left with slide-left, the top with slide-up or
// a nested report's child, the height with or without autosizing.
#include <stdlib.h>

#include "core/api/rzobjects.h"
#include "present/api/rzpresent.h"
#include "geometry_local.h"

namespace {

// The slot and the value of the left (across 0) or the top (across 1) for
// the evaluation row: a line's end nearer the origin.
struct Position {
  RZ_STATEMENT* slot;
  int32_t value;
};

Position position(RZ_INSTANCE* in, const RZ_OBJECT* object, const RZ_OBJECT_SLOTS& s, int axis) {
  if (object->kind != RZ_OBJ_LINE) return {*s.position[axis], rz_geom_value(in, *s.position[axis])};
  const RzLineSpan span = rz_geom_span(in, *s.position[axis], *s.position[axis + 2]);
  return {span.low_slot, span.low};
}

}  // namespace

extern "C" int32_t rzObjectRowLeft(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row) {
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(object, &s) || (object->flags & RZ_OBJF_SIZE_TO_DISPLAY)) return 0;
  RzEvalRow at(in, row);
  const Position p = position(in, object, s, 0);
  if (object->flags & RZ_OBJF_SLIDE_LEFT) return rzObjectXForRow(in, object, context, p.slot, row);
  return p.value;
}

extern "C" int32_t rzObjectRowTop(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row) {
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(object, &s) || (object->flags & RZ_OBJF_SIZE_TO_DISPLAY)) return 0;
  if (object->kind == RZ_OBJ_REPORT) return rz_geom_nested_top(in, object, context, row);
  RzEvalRow at(in, row);
  const Position p = position(in, object, s, 1);
  if (object->flags & (RZ_OBJF_SLIDE_UP_DIRECTLY | RZ_OBJF_SLIDE_UP_ALL))
    return rzObjectYForRow(in, object, context, p.slot, row);
  return p.value;
}

extern "C" int32_t rzObjectRowHeight(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row,
                                     int autosize) {
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(object, &s)) return 0;
  if (object->flags & RZ_OBJF_SIZE_TO_DISPLAY) return in->client_height;
  if (autosize && (object->flags & RZ_OBJF_HEIGHT_AUTOSIZE)) {
    // A column of an n-up row shows the row so many places further on.
    if (object->kind == RZ_OBJ_COLUMN) row += reinterpret_cast<RZ_COLUMN_OBJ*>(object)->row_in_detail;
    if (row < 0 || row >= rz_geom_row_count(in)) return 0;
    return rzObjectAutoHeight(in, object, context, row);
  }
  RzEvalRow at(in, row);
  if (object->kind == RZ_OBJ_LINE) {
    const RzLineSpan span = rz_geom_span(in, *s.position[1], *s.position[3]);
    return span.high - span.low + 1;
  }
  return rz_geom_value(in, *s.position[3]);
}
