// A parent's content width grown by its detail band's nested reports: a
// child wider than its report object widens the parent to the object's x
// plus the child's own width.
#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "nested_local.h"

namespace {

using namespace rznested;

constexpr uint16_t kStyleGraph = 3;

bool right_of_origin(RZ_INSTANCE* in) {
  for (RZ_OBJECT* o = in->detail_band ? in->detail_band->first_object : nullptr; o; o = o->next)
    if (o->kind != RZ_OBJ_REPORT && rzObjectLeft(in, o) > 0) return true;
  return false;
}

}  // namespace

extern "C" int rzNestedWidthGrow(RZ_INSTANCE* in) {
  RZ_NESTED_CHILD* ctx = in->nested_child;
  if (!ctx || !in->detail_band || !right_of_origin(in)) return 0;
  int32_t widest = in->widest_right_edge;
  for (RZ_NESTED_REPORT* e = ctx->reports; e; e = e->next) {
    RZ_INSTANCE* child = e->child;
    if (!child || e->report->band != in->detail_band || child->presentation_style == kStyleGraph) continue;
    if (child->state2 & RZ_SF2_HAS_OLE) continue;
    const uint32_t modes = RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW;
    child->state1 = (child->state1 & ~modes) | (in->state1 & modes);
    // UNFINISHED: a grid or crosstab child is to be placed over the pages
    // (rzGridObjectPlace) for the row it is bound to before its width is
    // taken; waits on the growth walking each parent row's child.
    const int32_t x = rzEvalAttrLong(in, report_of(e->report)->x);
    const int32_t width = rzUnitsToPixelsX(child, rzComputeContentWidth(child));
    const int32_t right = rzPixelsToUnitsX(in, x + width);
    if (right > widest) widest = right;
  }
  if (widest <= 0 || widest == in->widest_right_edge) return 0;
  in->widest_right_edge = widest;
  return 1;
}
