// The graph painter: the object's area (the display area for a graph
// sized to the display) with its border; the graph built for the row is
// shown there.
#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "core/api/rzgeometry.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrreport.h"
#include "kvrzentries.h"
#include "painters_local.h"
#include "present/api/rzpaint.h"

namespace {

// A graph or OLE object's area: the pane's client area for one sized to the
// display (no border), else its object rectangle with its border style.
RECT display_or_object_area(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o, const RZ_OBJECT_SLOTS& s,
                            int32_t* border) {
  *border = 0;
  if (o->flags & RZ_OBJF_SIZE_TO_DISPLAY) {
    RECT r = {0, 0, in->client_width, in->client_height};
    if (c->pane) r.left = in->split_position + 5 * GetSystemMetrics(SM_CXFRAME) / 4;
    else if (in->split_position) r.right = in->split_position;
    return r;
  }
  *border = s.border ? rzEvalAttrLong(in, *s.border) : 0;
  return rz_paint_object_rect(in, c, o, *s.position[0], *s.position[1], *s.position[2], *s.position[3], false);
}

}  // namespace

bool rz_paint_framed_area(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o, RECT* area) {
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(o, &s)) return false;
  int32_t border = 0;
  *area = display_or_object_area(in, c, o, s, &border);
  if (!rz_paint_meets(in, c, *area, border)) return false;
  rzDrawBorder(in, c, o, area, border, nullptr);
  return true;
}

extern "C" void rzPaintGraph(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  RECT r;
  if (!rz_paint_framed_area(in, c, o, &r)) return;
  auto* g = reinterpret_cast<RZ_GRAPH_OBJ*>(o);
  // A graph being built and shown is not built again from inside.
  if (g->graph_flags & RZ_GRAPHF_BUILDING) return;
  // A nested child's rows change with its parent row: built afresh.
  if (in->state2 & RZ_SF2_NESTED) rzDiscardGraphs(in, o, nullptr);
  g->graph_flags |= RZ_GRAPHF_BUILDING;
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  if (BgrGraph* graph = rzBuildGraph(in, o, in->eval_row, width, height, c->dc)) {
    if (in->state1 & RZ_SF1_PRINTER_DC) BGR_ShowGraphDirect(graph, c->dc, c->dc, r.left, r.top, width, height);
    else BGR_ShowGraph(graph, c->dc, r.left, r.top, width, height);
  }
  g->graph_flags &= ~RZ_GRAPHF_BUILDING;
}
