// A parent's content width grown by its detail band's nested reports: a
// child wider than its report object widens the parent to the object's x
// plus the child's own width. Each child is placed first (slid left, or a
// grid or crosstab child laid out over the parent's pages), so its width
// counts the columns where they land.
#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "nested_local.h"
#include "present/api/rzlayout.h"

namespace {

using namespace rznested;


bool right_of_origin(RZ_INSTANCE* in) {
  for (RZ_OBJECT* o = in->detail_band ? in->detail_band->first_object : nullptr; o; o = o->next)
    if (o->kind != RZ_OBJ_REPORT && rzObjectLeft(in, o) > 0) return true;
  return false;
}

// The report object placed for the parent row: its slid-left x, else the
// x the grid placement gives its child, else its x attribute. Either
// placement lays the child's grid columns out where they land.
int32_t placed_x(RZ_INSTANCE* in, RZ_OBJECT* report, int32_t row) {
  RzEvalRow at(in, row);
  RZ_STATEMENT* slot = report_of(report)->x;
  int32_t x = (report->flags & RZ_OBJF_SLIDE_LEFT) ? rzObjectXForRow(in, report, nullptr, slot, row)
                                                   : rzGridObjectPlace(in, report, 0);
  return x ? x : rzEvalAttrLong(in, slot);
}

// The right edge (units of the parent) the child reaches from the row.
int32_t right_edge(RZ_INSTANCE* in, RZ_OBJECT* report, RZ_INSTANCE* child, int32_t row) {
  const int32_t x = placed_x(in, report, row);
  const int32_t width = rzUnitsToPixelsX(child, rzComputeContentWidth(child));
  return rzPixelsToUnitsX(in, x + width);
}

}  // namespace

extern "C" int rzNestedWidthGrow(RZ_INSTANCE* in) {
  RZ_NESTED_CHILD* ctx = in->nested_child;
  if (!ctx || !in->detail_band || !right_of_origin(in)) return 0;
  int32_t widest = in->widest_right_edge;
  const int32_t rows = primary_count(in);
  for (RZ_NESTED_REPORT* e = ctx->reports; e; e = e->next) {
    RZ_INSTANCE* child = e->child;
    if (!child || e->report->band != in->detail_band || child->presentation_style == RZ_STYLE_GRAPH) continue;
    if (child->state2 & RZ_SF2_HAS_OLE) continue;
    const uint32_t modes = RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW;
    child->state1 = (child->state1 & ~modes) | (in->state1 & modes);
    // Every parent row's child is placed where its row puts it; an object
    // that does not slide left stands at the same x in every row, so its
    // first row with a child tells.
    const int32_t index = report_of(e->report)->report_number - 1;
    const bool slides = (e->report->flags & RZ_OBJF_SLIDE_LEFT) != 0;
    for (int32_t row = 0; row < rows; ++row) {
      const RZ_NESTED_CHILD_RECORD* rec = record_at(in, index, row, in->detail_band);
      if (!rec || !rec->head.child) continue;
      const int32_t right = right_edge(in, e->report, child, row);
      if (right > widest) widest = right;
      if (!slides) break;
    }
  }
  if (widest <= 0 || widest == in->widest_right_edge) return 0;
  in->widest_right_edge = widest;
  return 1;
}
