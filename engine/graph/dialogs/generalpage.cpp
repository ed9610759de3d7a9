// The general page's rules that do not depend on its dialog: the order of
// the type gallery, which controls and axis pages a graph enables, and the
// settings Apply copies into the edited graph.
#include "dialogs_local.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrtypes.h"

namespace {

// Holds the page's decisions as plain functions on graphs, control ids and text, with no window
// involved. Scroll codes and typed text take separate routes to the same graph setters, and both
// answer -1 when nothing was accepted, which the dialog uses to skip its update or report the
// field. The table lists the graph types in gallery order, and the two lookups below read it in
// opposite directions.
const uint32_t kGallery[17] = {0, 1, 6, 11, 12, 13, 15, 2, 7, 16, 14, 4, 9, 3, 8, 5, 10};

bool is_pie(const BgrGraph* graph) { return BgrGraphTypeFamily(graph->type) == BGR_FAMILY_PIE; }

void copy_attributes(BgrGraph* from, BgrGraph* to, int32_t element) {
  BgrDisplayAttributeSettings attributes;
  // The attributes are uninitialised until the getter succeeds, so they are passed on only when it
  // answers 0.
  if (BGR_GetDisplayAttributes(from, element, &attributes) == 0) BGR_SetDisplayAttributes(to, element, &attributes);
}

}  // namespace

// Item 2 gives type 6. The 88 for a bad index is tested by the gallery's change handler, so the
// two must stay the same.
int32_t BgrGalleryType(int32_t item) { return item >= 0 && item < 17 ? (int32_t)kGallery[item] : 88; }

int32_t BgrGalleryItem(uint32_t type) {
  for (int32_t item = 0; item < 17; item++)
    if (kGallery[item] == type) return item;
  return -1;
}

BgrGeneralEnabling BgrGeneralEnablingOf(const BgrGraph* graph) {
  // Not zero-filled: a member added to the struct needs an assignment here.
  BgrGeneralEnabling e;
  const uint32_t t = graph->type;
  const bool pie = is_pie(graph);
  // A pie gets its legend even with one series; other types need at least two.
  e.legend = pie || graph->SeriesCount() >= 2;
  // Of the gallery's types this leaves out 0, 11, 12 and 13.
  e.gap = (t >= 1 && t <= 10) || t == 14 || t == 15 || t == 16;
  e.overlap = t == 1 || t == 6;
  e.view3D = graph->is3D != 0;
  e.seriesAxisPage = graph->is3D && !pie;
  e.otherAxisPages = !pie;
  return e;
}

void BgrGeneralApply(BgrGraph* from, BgrGraph* to) {
  to->SetType(from->type, false);
  BGR_SetGap(to, (int16_t)BGR_GetGap(from));
  BGR_SetOverlap(to, (int16_t)BGR_GetOverlap(from));
  copy_attributes(from, to, 0);
  copy_attributes(from, to, 9);
  BGR_SetLegend(to, BGR_GetLegend(from));
  copy_attributes(from, to, 8);
  BGR_SetTitle(to, BGR_GetTitle(from));
  copy_attributes(from, to, 1);
  uint32_t order = 0;
  if (BGR_GetSeriesSort(from, &order) == 0) BGR_SetSeriesSort(to, (int32_t)order);
  // order still holds the series order here, so without the test a failed read would store that as
  // the category order.
  if (BGR_GetCategorySort(from, &order) == 0) BGR_SetCategorySort(to, (int32_t)order);
  BGR_SetElevation(to, BGR_GetElevation(from));
  BGR_SetRotation(to, BGR_GetRotation(from));
  BGR_SetPerspective(to, BGR_GetPerspective(from));
  BGR_SetDepth(to, BGR_GetDepth(from));
  for (int32_t axis = 0; axis < 3; axis++) {
    BgrAxisSettings settings;
    if (BGR_GetAxisValues(from, axis, &settings) == 0) BGR_SetAxisValues(to, axis, &settings);
  }
  // Unconditional, so an Apply that altered no value marks the graph as well.
  to->MarkDirty();
}

namespace {

// The step of a line or page code on an angle bar (left or up first), 0
// for the thumb position, -1 for the codes the bars ignore.
bool angle_step(int32_t code, int32_t lineStep, int32_t* step) {
  switch (code) {
    case SB_LINELEFT: *step = -lineStep; return true;
    case SB_LINERIGHT: *step = lineStep; return true;
    case SB_PAGELEFT: *step = -10; return true;
    case SB_PAGERIGHT: *step = 10; return true;
    // The step is only a placeholder; callers see this code and use the thumb position instead.
    case SB_THUMBPOSITION: *step = 0; return true;
  }
  // Other codes, such as the tracking ones sent during a drag, end here with step untouched, so a
  // dragged thumb takes effect on release.
  return false;
}

// A spin's value five up or down through its setter: the value read back.
template <typename Get, typename Set>
int32_t spin(BgrGraph* graph, int32_t code, Get get, Set set) {
  if (code != SB_LINEUP && code != SB_LINEDOWN) return -1;
  // Up adds: a gap of 100 becomes 105. The setter judges the limits, and a negative answer from it
  // makes the result -1.
  const int32_t value = get(graph) + (code == SB_LINEUP ? 5 : -5);
  if (set(graph, value) < 0) return -1;
  return get(graph);
}

}  // namespace

int32_t BgrGeneralScroll(BgrGraph* graph, int32_t control, int32_t code, int32_t thumb) {
  int32_t step = 0;
  switch (control) {
    case 1615:  // rotation: left -5, right +5
    case 1614: {  // elevation
      if (!angle_step(code, 5, &step)) return -1;
      const bool rotation = control == 1615;
      const int32_t now = rotation ? BGR_GetRotation(graph) : BGR_GetElevation(graph);
      const int32_t value = code == SB_THUMBPOSITION ? thumb : now + step;
      rotation ? BGR_SetRotation(graph, value) : BGR_SetElevation(graph, value);
      // Read back rather than returning value, so the bar shows what the graph really holds after
      // the setter.
      return rotation ? BGR_GetRotation(graph) : BGR_GetElevation(graph);
    }
    case 1616: {  // perspective: the bar's top is 100, so up raises it
      if (!angle_step(code, 1, &step)) return -1;
      // Bar position and perspective add up to 100. From 30, a line left has step -1 and gives 31,
      // moving the bar from 70 to 69; a thumb dropped at 70 gives 30.
      const int32_t value = code == SB_THUMBPOSITION ? 100 - thumb : BGR_GetPerspective(graph) - step;
      BGR_SetPerspective(graph, value);
      return 100 - BGR_GetPerspective(graph);
    }
    case 1558:
      // The lambda narrows to the setter's 16-bit parameter; the depth setter takes 32 bits and is
      // passed directly.
      return spin(graph, code, BGR_GetOverlap, [](BgrGraph* g, int32_t v) { return BGR_SetOverlap(g, (int16_t)v); });
    case 1559:
      return spin(graph, code, BGR_GetGap, [](BgrGraph* g, int32_t v) { return BGR_SetGap(g, (int16_t)v); });
    case 1622:
      return spin(graph, code, BGR_GetDepth, BGR_SetDepth);
  }
  return -1;
}

bool BgrReadUnsigned(const char* text, uint32_t limit, uint32_t* value) {
  if (!text) return false;
  while (*text == ' ') text++;
  uint64_t v = 0;
  const char* digits = text;
  while (*text >= '0' && *text <= '9') {
    v = v * 10 + (uint64_t)(*text++ - '0');
    // Testing after each digit keeps v within a 32-bit limit before the next multiplication, so a
    // long run of digits cannot overflow. With limit 32767, "32768" fails at its last digit.
    if (v > limit) return false;
  }
  if (text == digits) return false;
  while (*text == ' ') text++;
  // Only spaces may follow the digits: " 12 " reads as 12, while "1 2" and "12%" are refused. The
  // output is written only on success.
  if (*text) return false;
  *value = (uint32_t)v;
  return true;
}

int32_t BgrGeneralField(BgrGraph* graph, int32_t control, const char* text) {
  // The setters take 16-bit percentages: a larger number is refused, never cut.
  uint32_t value = 0;
  if (!BgrReadUnsigned(text, 32767, &value)) return -1;
  // Saved before a setter runs, since a setter may have stored something even when its answer
  // counts as a refusal below.
  const double overlap = graph->overlap, gap = graph->gap, depth = graph->depth;
  int32_t answer = -1;
  switch (control) {
    // Overlap accepts any answer that is not negative; gap and depth accept only 0. An unknown
    // control keeps -1 and is refused.
    case 1527: answer = BGR_SetOverlap(graph, (int16_t)value) >= 0 ? 0 : -1; break;
    case 1528: answer = BGR_SetGap(graph, (int16_t)value) == 0 ? 0 : -1; break;
    case 1619: answer = BGR_SetDepth(graph, (int32_t)value) == 0 ? 0 : -1; break;
  }
  if (answer < 0) {
    graph->overlap = overlap;
    graph->gap = gap;
    graph->depth = depth;
    return -1;
  }
  return (int32_t)value;
}
