// Graph controls: the graph object the engine library's business graphs
// make from a creation record filled from the control, drawn into the
// control's item rectangle, destroyed with the control.
#include <string.h>

#include "shell/objcontrols/fnctlclass.h"
#include "fnowner.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrzbind.h"
#include "owner_local.h"

int32_t OBAPI FN_GraphTypeCode(int32_t type) { return type >= 1 && type <= 16 ? type : 0; }

void fn_owner_graph_record(const FN_CTLDATA* rec, FN_GRAPHCREATE* out) {
  memset(out, 0, sizeof *out);
  const auto* d = (const FN_GRAPHDATA*)rec->class_data;
  const uint16_t spacing = (uint16_t)d->spacing;
  out->use_defaults = spacing == 0xFFFF;
  out->window = rec->window;
  out->graph_type = (uint32_t)FN_GraphTypeCode((int32_t)d->graph_type);
  out->width = rec->width;
  out->height = rec->height;
  out->title = rec->text;
  out->text_colour = FN_ResolveColor(rec->text_colour);
  out->shade_colour = d->shade_colour;
  out->back_colour = FN_ResolveColor(rec->back_colour);
  // The control has no border setting: the graph keeps its own default.
  out->border = 1;
  out->overlap_percent = (uint16_t)d->overlap_percent;
  out->spacing = spacing == 0xFFFF ? 0 : spacing;
  out->elevation = (uint16_t)d->elevation;
  out->rotation = (uint16_t)d->rotation;
  out->perspective = (uint16_t)d->perspective;
  out->depth = (uint16_t)d->depth;
  out->series = d->series;
  out->category = d->category;
  out->values = d->values;
  out->title_dispattr = d->title;
  out->legend = d->legend;
  out->legend_dispattr = d->legend_dispattr;
  out->series_sort = d->series_sort;
  out->category_sort = d->category_sort;
  out->pie_dispattr = d->pie;
}

// Without the engine library the graph has no object and draws as an empty
// frame (the binding raises the error that names the library).
void fn_owner_graph_create(obThis* C, FN_CTLDATA* rec) {
  fn_owner_graph_destroy(C, rec);
  FN_RZT_BGR_ReCreateGraph create = FN_RZ(C, BGR_ReCreateGraph);
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!create || !rt) return;
  FN_GRAPHCREATE record;
  fn_owner_graph_record(rec, &record);
  *fn_owner_slot(rec) = create(C, rt->pool, &record);
}

void fn_owner_graph_destroy(obThis* C, FN_CTLDATA* rec) {
  auto* graph = static_cast<BgrGraph*>(*fn_owner_slot(rec));
  if (!graph) return;
  if (FN_RZT_BGR_DestroyGraph destroy = FN_RZ(C, BGR_DestroyGraph)) destroy(graph);
  *fn_owner_slot(rec) = nullptr;
}

void fn_owner_draw_graph(obThis* C, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item) {
  const RECT& r = item->rcItem;
  auto* graph = rec->runtime_data ? static_cast<BgrGraph*>(*fn_owner_slot(rec)) : nullptr;
  FN_RZT_BGR_ShowGraph show = graph ? FN_RZ(C, BGR_ShowGraph) : nullptr;
  if (show)
    show(graph, item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top);
  else
    fn_owner_dotted_frame(item->hDC, &r);
  const auto* d = (const FN_GRAPHDATA*)rec->class_data;
  if ((item->itemState & ODS_FOCUS) && d && d->focus_rectangle) fn_owner_focus(item->hDC, &r, 1);
}
