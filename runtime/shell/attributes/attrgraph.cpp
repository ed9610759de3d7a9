// A graph's attributes handed to the engine's graph: its settings, and the
// axes and display attributes of its sub-objects, each kept in the graph's
// record first and shown with a repaint. A graph without an engine graph
// keeps the values in its record until it is made again.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnactive_local.h"
#include "fnattr.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/api/fnrzbind.h"
#include "core/api/obfield.h"
#include "rd_local.h"
#include "kvsysslots.h"

namespace {

// The sub-object slots are run-time data words 2 to 13; word 1 is the
// engine's graph.
constexpr uint32_t kSlots = 12;
enum { kSeriesSlot = 2, kCategorySlot = 5, kValuesSlot = 8 };

void* graph_of(const FN_CTLDATA* rec) {
  const auto* words = static_cast<void* const*>(rec->runtime_data);
  return words ? words[0] : nullptr;
}

typedef void(KVAPI* SetValue)(void* graph, uint32_t value);
typedef void(KVAPI* SetText)(void* graph, const char* text);
typedef void(KVAPI* SetAxis)(void* graph, int32_t axis, FN_GRAXIS* record);
typedef void(KVAPI* SetDispAttr)(void* graph, int32_t kind, FN_GRDISPATTR* record);

template <typename T>
T entry(obThis* C, int32_t index) {
  return reinterpret_cast<T>(FN_RZEntry(C, index));
}

void set_value(obThis* C, void* graph, int32_t index, uint32_t value) {
  if (SetValue set = entry<SetValue>(C, index)) set(graph, value);
}

void repaint(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

// A sort order: 3 goes to the engine and the record as 0.
uint32_t sort_order(uint32_t value) { return value == 3 ? 0 : value; }

}  // namespace

void fn_attr_graph(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  auto* g = static_cast<FN_GRAPHDATA*>(rec->class_data);
  if (!g) return;
  OB_OBJECT* o = rec->object;
  const uint32_t value = fn_rd_word(C, o, field);
  void* graph = graph_of(rec);
  int32_t index = -1;
  uint32_t sent = value;
  switch (field) {
    case FNF_GRAPH_GRAPHTYPE:
      g->graph_type = value;
      index = FN_RZ_BGR_SetGraphType;
      sent = value >= 1 && value <= 16 ? value : 0;
      break;
    case FNF_GRAPH_TEXTCOLOR:
      rec->text_colour = value;
      index = FN_RZ_BGR_SetColor;
      sent = FN_ResolveColor(value);
      break;
    case FNF_GRAPH_BACKCOLOR:
      rec->back_colour = value;
      index = FN_RZ_BGR_SetBkColor;
      sent = FN_ResolveColor(value);
      break;
    case FNF_GRAPH_SHADECOLOR:
      g->shade_colour = value;
      index = FN_RZ_BGR_SetShadeColor;
      sent = FN_ResolveColor(value);
      break;
    case FNF_GRAPH_OVERLAPPERCENT: g->overlap_percent = value, index = FN_RZ_BGR_SetOverlap; break;
    case FNF_GRAPH_SPACING: g->spacing = value, index = FN_RZ_BGR_SetGap; break;
    case FNF_GRAPH_ELEVATION: g->elevation = value, index = FN_RZ_BGR_SetElevation; break;
    case FNF_GRAPH_ROTATION: g->rotation = value, index = FN_RZ_BGR_SetRotation; break;
    case FNF_GRAPH_PERSPECTIVE: g->perspective = value, index = FN_RZ_BGR_SetPerspective; break;
    case FNF_GRAPH_DEPTH: g->depth = value, index = FN_RZ_BGR_SetDepth; break;
    case FNF_GRAPH_LEGEND: g->legend = value, index = FN_RZ_BGR_SetLegend; break;
    case FNF_GRAPH_SERIESSORT: g->series_sort = sent = sort_order(value), index = FN_RZ_BGR_SetSeriesSort; break;
    case FNF_GRAPH_CATEGORYSORT: g->category_sort = sent = sort_order(value), index = FN_RZ_BGR_SetCategorySort; break;
    case FNF_GRAPH_TITLE: {
      rec->text = (char*)fn_rd_text(C, o, field);
      if (!graph) return;
      if (SetText set = entry<SetText>(C, FN_RZ_BGR_SetTitle)) set(graph, rec->text ? rec->text : "");
      repaint(rec->window);
      return;
    }
    case FNF_GRAPH_FOCUSRECTANGLE:
      g->focus_rectangle = value;
      if (graph) repaint(rec->window);
      return;
    default:
      return;
  }
  if (!graph) return;
  set_value(C, graph, index, sent);
  repaint(rec->window);
}

FN_CTLDATA* OBAPI FN_GraphFindPart(obThis* C, OB_OBJECT* part, uint32_t* slot) {
  for (FN_CTLDATA* rec : ActiveRecords(C)) {
    if (rec->class_id != KV_SYSCLASS_GRAPH || !rec->runtime_data) continue;
    const auto* words = static_cast<const uint32_t*>(rec->runtime_data);
    for (uint32_t k = 0; k < kSlots; ++k) {
      if (words[1 + k] == (uint32_t)(uintptr_t)part) {
        *slot = k;
        return rec;
      }
    }
  }
  return nullptr;
}

void fn_attr_graph_axis(obThis* C, FN_CTLDATA* rec, uint32_t slot) {
  void* graph = graph_of(rec);
  auto* g = static_cast<FN_GRAPHDATA*>(rec->class_data);
  if (!graph || !g || (slot != kSeriesSlot && slot != kCategorySlot && slot != kValuesSlot)) return;
  const int32_t axis = (int32_t)(slot - kSeriesSlot) / 3;
  FN_GRAXIS* records[] = {&g->series, &g->category, &g->values};
  FN_GraphReadAxis(C, rec->object, FNF_GRAPH_SERIES + (uint32_t)axis, records[axis]);
  if (SetAxis set = entry<SetAxis>(C, FN_RZ_BGR_SetAxisValues)) set(graph, axis, records[axis]);
  repaint(rec->window);
}

void fn_attr_graph_dispattr(obThis* C, FN_CTLDATA* rec, uint32_t slot) {
  void* graph = graph_of(rec);
  auto* g = static_cast<FN_GRAPHDATA*>(rec->class_data);
  if (!graph || !g) return;
  // Each slot's owner and field, its place in the record and the engine's
  // kind; the axis slots hold no display attributes.
  constexpr uint32_t kAxisDispAttr = KV_SYSFIELD_GRAXIS_DISPATTR, kAxisLabelDispAttr = KV_SYSFIELD_GRAXIS_LABELDISPATTR;
  const auto* words = static_cast<const uint32_t*>(rec->runtime_data);
  OB_OBJECT* axes[] = {(OB_OBJECT*)(uintptr_t)words[1 + kSeriesSlot], (OB_OBJECT*)(uintptr_t)words[1 + kCategorySlot],
                       (OB_OBJECT*)(uintptr_t)words[1 + kValuesSlot]};
  struct Place {
    OB_OBJECT* owner;
    uint32_t field;
    FN_GRDISPATTR* record;
    int32_t kind;
  };
  const Place places[kSlots] = {
      {rec->object, FNF_GRAPH_TITLEDISPATTR, &g->title, 1},
      {rec->object, FNF_GRAPH_LEGENDDISPATTR, &g->legend_dispattr, 8},
      {},
      {axes[0], kAxisDispAttr, &g->series.dispattr, 5},
      {axes[0], kAxisLabelDispAttr, &g->series.label_dispattr, 2},
      {},
      {axes[1], kAxisDispAttr, &g->category.dispattr, 6},
      {axes[1], kAxisLabelDispAttr, &g->category.label_dispattr, 3},
      {},
      {axes[2], kAxisDispAttr, &g->values.dispattr, 7},
      {axes[2], kAxisLabelDispAttr, &g->values.label_dispattr, 4},
      {rec->object, FNF_GRAPH_PIEDISPATTR, &g->pie, 9},
  };
  if (slot >= kSlots || !places[slot].record || !places[slot].owner) return;
  const Place& p = places[slot];
  FN_GraphReadDispAttr(C, p.owner, p.field, p.record);
  if (SetDispAttr set = entry<SetDispAttr>(C, FN_RZ_BGR_SetDisplayAttributes)) set(graph, p.kind, p.record);
  repaint(rec->window);
}
