// Declaring the drawing caches of every object stale: pixel values of
// positions, sizes and font sizes are converted again, fonts made again,
// and the pictures bitmaps and buttons loaded are let go.
#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "present/api/rzpaint.h"

namespace {

// A constant slot keeps its pixel value in its cache; the dynamic flag
// makes the reader convert it again.
void stale(RZ_STATEMENT* s) {
  if (s && s->kind == RZX_STMT_INT) reinterpret_cast<RZ_STMT_INT_T*>(s)->dynamic = 1;
}

int declare_stale(RZ_INSTANCE*, RZ_OBJECT* o, void*) {
  if (o->kind == RZ_OBJ_GRAPH) return 0;  // graphs keep theirs: their built graphs are discarded apart
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(o, &s)) return 0;
  for (RZ_STATEMENT** p : s.position)
    if (p) stale(*p);
  if (s.font && *s.font) {
    stale((*s.font)->height);
    stale((*s.font)->width);
    (*s.font)->recreate = 1;
  }
  // UNFINISHED: the pictures of bitmap and button objects are kept in the
  // objects once the picture services reach the engine; none is kept yet.
  return 0;
}

}  // namespace

extern "C" void rzBandsFreeGdi(RZ_INSTANCE* in) { rzForEachObject(in, nullptr, declare_stale, 0); }
