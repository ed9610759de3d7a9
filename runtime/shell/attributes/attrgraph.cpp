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
// The three axis slots stand three apart because each axis is followed by two display attribute
// slots, its own and its labels'. Slots 0, 1 and 11 belong to the graph itself: title, legend and
// pie.
enum { kSeriesSlot = 2, kCategorySlot = 5, kValuesSlot = 8 };

// Null means either no run-time data or an empty first word; callers treat both as having no
// engine graph.
BgrGraph* graph_of(const FN_CTLDATA* rec) {
  const auto* words = static_cast<void* const*>(rec->runtime_data);
  return words ? static_cast<BgrGraph*>(words[0]) : nullptr;
}

// Gives a setting to the graph through one of the engine's setters, in the
// width that setter takes.
typedef void (*Setter)(obThis* C, BgrGraph* graph, uint32_t value);
// The lambda captures nothing, so it converts to a plain Setter. The entry is looked up at each
// call, and when the lookup yields nothing the setting is skipped while the caller still repaints.
#define FN_GRAPH_SETTER(name, type)                             \
  [](obThis* C, BgrGraph* graph, uint32_t value) {              \
    if (auto set = FN_RZ(C, name)) set(graph, (type)value);     \
  }

// The background is not erased, and UpdateWindow has the paint done now instead of when the
// message queue runs dry.
void repaint(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

// A sort order: 3 goes to the engine and the record as 0.
uint32_t sort_order(uint32_t value) { return value == 3 ? 0 : value; }

}  // namespace

// Each case stores the value, picks a setter and leaves in sent what the engine should get, which
// may differ from what the record keeps. The shared tail then sends it; cases that need no setter
// return by themselves.
void fn_attr_graph(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  auto* g = static_cast<FN_GRAPHDATA*>(rec->class_data);
  if (!g) return;
  OB_OBJECT* o = rec->object;
  const uint32_t value = fn_rd_word(C, o, field);
  BgrGraph* graph = graph_of(rec);
  Setter setter = nullptr;
  uint32_t sent = value;
  switch (field) {
    case FNF_GRAPH_GRAPHTYPE:
      g->graph_type = value;
      setter = FN_GRAPH_SETTER(BGR_SetGraphType, int32_t);
      // The engine gets 0 for a type outside 1 to 16, but the record keeps the number assigned: 20
      // is stored as 20 and sent as 0.
      sent = value >= 1 && value <= 16 ? value : 0;
      break;
    case FNF_GRAPH_TEXTCOLOR:
      rec->text_colour = value;
      setter = FN_GRAPH_SETTER(BGR_SetColor, uint32_t);
      // The record keeps the colour as assigned; only the engine's copy is resolved.
      sent = FN_ResolveColor(value);
      break;
    case FNF_GRAPH_BACKCOLOR:
      rec->back_colour = value;
      setter = FN_GRAPH_SETTER(BGR_SetBkColor, uint32_t);
      sent = FN_ResolveColor(value);
      break;
    case FNF_GRAPH_SHADECOLOR:
      g->shade_colour = value;
      setter = FN_GRAPH_SETTER(BGR_SetShadeColor, uint32_t);
      sent = FN_ResolveColor(value);
      break;
    case FNF_GRAPH_OVERLAPPERCENT: g->overlap_percent = value, setter = FN_GRAPH_SETTER(BGR_SetOverlap, int16_t); break;
    case FNF_GRAPH_SPACING: g->spacing = value, setter = FN_GRAPH_SETTER(BGR_SetGap, int16_t); break;
    case FNF_GRAPH_ELEVATION: g->elevation = value, setter = FN_GRAPH_SETTER(BGR_SetElevation, int32_t); break;
    case FNF_GRAPH_ROTATION: g->rotation = value, setter = FN_GRAPH_SETTER(BGR_SetRotation, int32_t); break;
    case FNF_GRAPH_PERSPECTIVE: g->perspective = value, setter = FN_GRAPH_SETTER(BGR_SetPerspective, int32_t); break;
    case FNF_GRAPH_DEPTH: g->depth = value, setter = FN_GRAPH_SETTER(BGR_SetDepth, int32_t); break;
    case FNF_GRAPH_LEGEND: g->legend = value, setter = FN_GRAPH_SETTER(BGR_SetLegend, int32_t); break;
    case FNF_GRAPH_SERIESSORT: g->series_sort = sent = sort_order(value), setter = FN_GRAPH_SETTER(BGR_SetSeriesSort, int32_t); break;
    case FNF_GRAPH_CATEGORYSORT: g->category_sort = sent = sort_order(value), setter = FN_GRAPH_SETTER(BGR_SetCategorySort, int32_t); break;
    case FNF_GRAPH_TITLE: {
      // Text does not fit the Setter signature, so the title makes its own call. The record may
      // hold null, which the engine receives as an empty string.
      rec->text = (char*)fn_rd_text(C, o, field);
      if (!graph) return;
      if (auto set = FN_RZ(C, BGR_SetTitle)) set(graph, rec->text ? rec->text : "");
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
  // Every case that breaks out of the switch has set a setter, so it is called unchecked; a new
  // case must set one or return.
  if (!graph) return;
  setter(C, graph, sent);
  repaint(rec->window);
}

// Finds the active graph and slot holding a part by comparing addresses. The first match wins, and
// slot is written only on a match.
FN_CTLDATA* OBAPI FN_GraphFindPart(obThis* C, OB_OBJECT* part, uint32_t* slot) {
  for (FN_CTLDATA* rec : ActiveRecords(C)) {
    if (rec->class_id != KV_SYSCLASS_GRAPH || !rec->runtime_data) continue;
    const auto* words = static_cast<const uint32_t*>(rec->runtime_data);
    for (uint32_t k = 0; k < kSlots; ++k) {
      // The added 1 steps over the engine graph's word, so a match in words[3] gives slot 2, the
      // series axis. The comparison relies on addresses fitting 32-bit words.
      if (words[1 + k] == (uint32_t)(uintptr_t)part) {
        *slot = k;
        return rec;
      }
    }
  }
  return nullptr;
}

// Unlike the plain settings, an axis is read into the record only when there is an engine graph.
void fn_attr_graph_axis(obThis* C, FN_CTLDATA* rec, uint32_t slot) {
  BgrGraph* graph = graph_of(rec);
  auto* g = static_cast<FN_GRAPHDATA*>(rec->class_data);
  if (!graph || !g || (slot != kSeriesSlot && slot != kCategorySlot && slot != kValuesSlot)) return;
  // Slots 2, 5 and 8 become axes 0, 1 and 2, as in (8 - 2) / 3 = 2. That number is the engine's
  // axis index and also the offset from the series field, so the three axis fields must stay
  // consecutive.
  const int32_t axis = (int32_t)(slot - kSeriesSlot) / 3;
  FN_GRAXIS* records[] = {&g->series, &g->category, &g->values};
  FN_GraphReadAxis(C, rec->object, FNF_GRAPH_SERIES + (uint32_t)axis, records[axis]);
  if (auto set = FN_RZ(C, BGR_SetAxisValues)) set(graph, axis, records[axis]);
  repaint(rec->window);
}

void fn_attr_graph_dispattr(obThis* C, FN_CTLDATA* rec, uint32_t slot) {
  BgrGraph* graph = graph_of(rec);
  auto* g = static_cast<FN_GRAPHDATA*>(rec->class_data);
  if (!graph || !g) return;
  // Each slot's owner and field, its place in the record and the engine's
  // kind; the axis slots hold no display attributes.
  constexpr uint32_t kAxisDispAttr = KV_SYSFIELD_GRAXIS_DISPATTR, kAxisLabelDispAttr = KV_SYSFIELD_GRAXIS_LABELDISPATTR;
  // A non-null engine graph already proves that the run-time data exists, so the words can be read
  // here.
  const auto* words = static_cast<const uint32_t*>(rec->runtime_data);
  OB_OBJECT* axes[] = {(OB_OBJECT*)(uintptr_t)words[1 + kSeriesSlot], (OB_OBJECT*)(uintptr_t)words[1 + kCategorySlot],
                       (OB_OBJECT*)(uintptr_t)words[1 + kValuesSlot]};
  struct Place {
    OB_OBJECT* owner;
    uint32_t field;
    FN_GRDISPATTR* record;
    int32_t kind;
  };
  // Rows are indexed by slot, so their order must follow the slot words. Slot 7, for example, is
  // the category axis's label attributes, owned by axes[1] and sent as kind 3.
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
  // The range test must come before the table is indexed. A null record marks an axis slot, and a
  // null owner an axis the graph does not have.
  if (slot >= kSlots || !places[slot].record || !places[slot].owner) return;
  const Place& p = places[slot];
  FN_GraphReadDispAttr(C, p.owner, p.field, p.record);
  if (auto set = FN_RZ(C, BGR_SetDisplayAttributes)) set(graph, p.kind, p.record);
  repaint(rec->window);
}
