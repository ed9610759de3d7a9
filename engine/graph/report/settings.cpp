// Setting a report graph up from its object's attribute slots: the graph's
// own settings, the three axes with their texts, the legend and the text
// elements' display attributes, and the font heights of a cached graph.
#include <string.h>

#include "bgrsettings.h"
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "kvrzentries.h"
#include "report_local.h"

namespace {

constexpr uint32_t kPassColour = 0x20000000u;  // passed to the graph unchanged

// A null slot counts as 0 here, so a caller that must tell "not set" from 0 has to test the slot
// itself, as apply_axis does.
int32_t long_of(RZ_INSTANCE* in, RZ_STATEMENT* s) { return s ? rzEvalAttrLong(in, s) : 0; }
// Keeps the low 16 bits only: an evaluated 65537 arrives as 1.
int16_t short_of(RZ_INSTANCE* in, RZ_STATEMENT* s) { return static_cast<int16_t>(long_of(in, s)); }

uint32_t back_colour(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  const uint32_t v = static_cast<uint32_t>(long_of(in, s));
  // The flag is tested on the raw value, before any resolving, so a flagged colour skips
  // rzResolveColor. A null slot gives 0, which has no flag and is resolved like a plain colour.
  return (v & kPassColour) ? v : rzResolveColor(v);
}

// Line styles: 0 none (5), 1 solid (0) to 5 dash-dot-dot (4); else solid.
uint32_t line_style(int32_t v) {
  // Indexed by the attribute value: 2 gives 1, and 0 gives 5. As a null evaluates through the same
  // index, only values outside 0 to 5, such as 6 or -1, fall to solid.
  static const uint32_t styles[] = {5, 0, 1, 2, 3, 4};
  return v >= 0 && v <= 5 ? styles[v] : 0;
}
// Tic styles: 1 none (0) to 4 both (3); else outside.
uint32_t tic_style(int32_t v) { return v >= 1 && v <= 4 ? static_cast<uint32_t>(v - 1) : 2; }
// 1-based table codes to the graph's 0-based ones, else 0.
uint32_t code_of(int32_t v, int32_t last) { return v >= 1 && v <= last ? static_cast<uint32_t>(v - 1) : 0; }

// The year alone decides, so a record holding just a time of day counts as having no date.
bool has_date(const SH_TIME& t) { return t.year != SH_NO_DATE; }

// The display-attributes exchange record of one text element.
void apply_dispattr(RZ_INSTANCE* in, BgrGraph* graph, RZ_DISPATTR* d, int32_t element, HDC dc) {
  BgrDisplayAttributeSettings r;
  // Starts from zero and not from the graph's current attributes: an empty slot therefore replaces
  // what the element had, unlike the axis record, which is read first and then overlaid.
  memset(&r, 0, sizeof r);
  r.text_colour = rzResolveColor(static_cast<uint32_t>(long_of(in, d->text_color)));
  r.back_colour = back_colour(in, d->back_color);
  // Widened through a signed type, so -1 reaches the record as 0xFFFFFFFF and not as 0xFFFF.
  r.autosize = static_cast<uint32_t>(static_cast<int32_t>(short_of(in, d->autosize)));
  const int32_t alignment = long_of(in, d->alignment);
  // Codes 1 and 2 change places between attribute and record; everything else, a null slot
  // included, becomes 0.
  r.alignment = alignment == 1 ? 2 : alignment == 2 ? 1 : 0;
  // The record is packed: its font is made aside and copied in.
  LOGFONTA font;
  rzCreateObjectFont(in, &d->font, &font, dc);
  memcpy(&r.font, &font, sizeof font);
  r.format = d->format ? rzEvalAttrString(in, d->format) : nullptr;
  r.display_expression = d->display_expression ? rzEvalAttrString(in, d->display_expression) : nullptr;
  BGR_SetDisplayAttributes(graph, element, &r);
}

// The data type of an axis from its list's first entry: 1 text (and
// boolean), 2 number, 3 date-time (and date), 5 time, else 0.
uint32_t axis_data_type(const RZ_STATEMENT* list) {
  // Needs a list with a first entry: apply_axis returns on an empty one before asking. Later
  // entries have no say in the type.
  switch (rzExprResultType(rz_graph_list_entry(list, 0))) {
    case 0:
    case 3: return 1;
    case 1: return 2;
    case 5: return 5;
    case 6: return 3;
    default: return 0;
  }
}

// Member pointers let apply_axis serve all three axes with one body, the axis number picking the
// row.
struct AxisPlace {
  RZ_STATEMENT* RZ_GRAPH_OBJ::*list;
  RZ_GRAPH_AXIS RZ_GRAPH_OBJ::*block;
  // Element numbers for apply_dispattr: textElement goes with the axis block's dispattr,
  // labelElement with its label_dispattr.
  int32_t textElement, labelElement;
};
// Axis 0 series, 1 category, 2 values.
constexpr AxisPlace kAxes[3] = {{&RZ_GRAPH_OBJ::series, &RZ_GRAPH_OBJ::series_axis, 5, 2},
                                {&RZ_GRAPH_OBJ::category, &RZ_GRAPH_OBJ::category_axis, 6, 3},
                                {&RZ_GRAPH_OBJ::values, &RZ_GRAPH_OBJ::values_axis, 7, 4}};

// Reads the graph's current axis record, overlays the slots that are set and writes the whole
// record back, so settings the object doesn't mention survive. The axis must be 0 to 2, as it
// indexes kAxes unchecked.
void apply_axis(RZ_INSTANCE* in, RZ_GRAPH_OBJ* g, BgrGraph* graph, int32_t axis, HDC dc) {
  const AxisPlace& place = kAxes[axis];
  const RZ_STATEMENT* list = g->*place.list;
  // An axis without data is left wholly alone: no data type, settings, text attributes or sort.
  if (!rz_graph_list_entry(list, 0)) return;
  const uint32_t type = axis_data_type(list);
  if (axis == 0) BGR_SetSeriesDataType(graph, type);
  else if (axis == 1) BGR_SetCategoryDataType(graph, type);
  else BGR_SetValueDataType(graph, type);
  RZ_GRAPH_AXIS* a = &(g->*place.block);
  RZ_STATEMENT** s = a->slots;
  BgrAxisSettings r;
  // If the record can't be read, only this block is skipped; the text attributes and the sort
  // order below are still applied.
  if (BGR_GetAxisValues(graph, axis, &r) == 0) {
    // Needed because value() gives 0 for an empty slot, which would overwrite the graph's own
    // setting.
    auto present = [&](RZ_AXIS_SLOT slot) { return s[slot] != nullptr; };
    auto value = [&](RZ_AXIS_SLOT slot) { return long_of(in, s[slot]); };
    if (present(RZ_AXIS_AUTOSCALE)) r.autoscale = static_cast<uint16_t>(value(RZ_AXIS_AUTOSCALE));
    if (present(RZ_AXIS_DROPLINES)) r.drop_lines = line_style(value(RZ_AXIS_DROPLINES));
    if (present(RZ_AXIS_FRAME)) r.frame = line_style(value(RZ_AXIS_FRAME));
    if (present(RZ_AXIS_LABEL)) r.label = rzEvalAttrString(in, s[RZ_AXIS_LABEL]);
    if (present(RZ_AXIS_MAJORDIVISIONS)) r.major_divisions = static_cast<uint16_t>(value(RZ_AXIS_MAJORDIVISIONS));
    if (present(RZ_AXIS_MAJORGRIDLINE)) r.major_grid_line = line_style(value(RZ_AXIS_MAJORGRIDLINE));
    if (present(RZ_AXIS_MAJORTIC)) r.major_tic = tic_style(value(RZ_AXIS_MAJORTIC));
    const bool hasMax = present(RZ_AXIS_MAXIMUMVALUE), hasMin = present(RZ_AXIS_MINIMUMVALUE);
    if (hasMax && hasMin) {
      // Both bounds together: a null bound is 0.
      const double mx = rzEvalAttrDouble(in, s[RZ_AXIS_MAXIMUMVALUE]);
      const double mn = rzEvalAttrDouble(in, s[RZ_AXIS_MINIMUMVALUE]);
      r.maximum = mx == RZ_NULL_NUMBER ? 0 : mx;
      r.minimum = mn == RZ_NULL_NUMBER ? 0 : mn;
    } else if (hasMax) {
      // With one bound given, the other keeps the value read from the graph.
      r.maximum = rzEvalAttrDouble(in, s[RZ_AXIS_MAXIMUMVALUE]);
    } else if (hasMin) {
      r.minimum = rzEvalAttrDouble(in, s[RZ_AXIS_MINIMUMVALUE]);
    }
    if (present(RZ_AXIS_MAXVALDATETIME) || present(RZ_AXIS_MINVALDATETIME)) {
      // Stands in for an empty slot: has_date rejects it, so that bound keeps the graph's value.
      SH_TIME none;
      memset(&none, 0, sizeof none);
      none.year = SH_NO_DATE;
      none.hour = SH_NO_TIME;
      const SH_TIME mx = s[RZ_AXIS_MAXVALDATETIME] ? rzEvalAttrDateTime(in, s[RZ_AXIS_MAXVALDATETIME]) : none;
      const SH_TIME mn = s[RZ_AXIS_MINVALDATETIME] ? rzEvalAttrDateTime(in, s[RZ_AXIS_MINVALDATETIME]) : none;
      // The copies below take their size from SH_TIME and would overrun or part-fill the bounds if
      // the two sizes differed.
      static_assert(sizeof(SH_TIME) == sizeof r.min_datetime, "the record's date-time bounds");
      if (has_date(mn)) memcpy(r.min_datetime, &mn, sizeof mn);
      if (has_date(mx)) memcpy(r.max_datetime, &mx, sizeof mx);
    }
    if (present(RZ_AXIS_MINORDIVISIONS)) r.minor_divisions = static_cast<uint16_t>(value(RZ_AXIS_MINORDIVISIONS));
    if (present(RZ_AXIS_MINORGRIDLINE)) r.minor_grid_line = line_style(value(RZ_AXIS_MINORGRIDLINE));
    if (present(RZ_AXIS_MINORTIC)) r.minor_tic = tic_style(value(RZ_AXIS_MINORTIC));
    if (present(RZ_AXIS_ORIGINLINE)) r.origin_line = line_style(value(RZ_AXIS_ORIGINLINE));
    if (present(RZ_AXIS_PRIMARYLINE)) r.primary_line = line_style(value(RZ_AXIS_PRIMARYLINE));
    if (present(RZ_AXIS_ROUNDTO)) {
      const double v = rzEvalAttrDouble(in, s[RZ_AXIS_ROUNDTO]);
      r.round_to = v == RZ_NULL_NUMBER ? 0 : v;
    }
    if (present(RZ_AXIS_ROUNDTOUNIT)) {
      const int16_t v = static_cast<int16_t>(value(RZ_AXIS_ROUNDTOUNIT));
      // Kept as it is, not shifted down as code_of does: 7 stays 7, 8 becomes 0.
      r.round_to_unit = v >= 1 && v <= 7 ? static_cast<uint32_t>(v) : 0;
    }
    // With three codes allowed, 3 gives 2 while 4 gives 0.
    if (present(RZ_AXIS_SCALETYPE)) r.scale_type = code_of(value(RZ_AXIS_SCALETYPE), 3);
    if (present(RZ_AXIS_SCALEVALUE)) r.scale_value = code_of(value(RZ_AXIS_SCALEVALUE), 4);
    if (present(RZ_AXIS_SECONDARYLINE)) r.secondary_line = line_style(value(RZ_AXIS_SECONDARYLINE));
    if (present(RZ_AXIS_SHADEBACKEDGE)) r.shade_back_edge = static_cast<uint16_t>(value(RZ_AXIS_SHADEBACKEDGE));
    if (present(RZ_AXIS_DISPLAYEVERYNLABELS))
      r.display_every_n_labels = static_cast<uint16_t>(value(RZ_AXIS_DISPLAYEVERYNLABELS));
    // A type of 0 means the first entry's type has no mapping, so the record keeps its own.
    r.data_type = type ? type : r.data_type;
    BGR_SetAxisValues(graph, axis, &r);
  }
  apply_dispattr(in, graph, &a->dispattr, place.textElement, dc);
  apply_dispattr(in, graph, &a->label_dispattr, place.labelElement, dc);
  // The values axis has no sort order.
  if (axis == 2) return;
  const int16_t sort = short_of(in, axis == 0 ? g->series_sort : g->category_sort);
  // An empty sort slot reads as 0 and so sets order 0 instead of leaving the graph's.
  const int32_t order = sort == 1 || sort == 2 ? sort : 0;
  if (axis == 0) BGR_SetSeriesSort(graph, order);
  else BGR_SetCategorySort(graph, order);
}

// Takes the converted graph type, not the attribute: attributes 13 and 17 arrive here as 12 and
// 14.
bool is_pie(int32_t type) { return type == 12 || type == 14; }

}  // namespace

// Values 1 to 14 shift down by one, 15 and 16 stay, and 17 fills the gap at 14. Anything else
// gives 1, including the 0 of an empty slot.
int32_t rz_graph_type_from_attr(int32_t value) {
  if (value >= 1 && value <= 14) return value - 1;
  if (value == 15 || value == 16) return value;
  return value == 17 ? 14 : 1;
}

void rz_graph_apply_settings(RZ_INSTANCE* in, RZ_GRAPH_OBJ* g, BgrGraph* graph, HDC dc) {
  const int32_t type = rz_graph_type_from_attr(short_of(in, g->graph_type));
  BGR_SetGraphType(graph, type);
  BGR_SetBorder(graph, 0);
  BGR_SetAllColors(graph, rzResolveColor(static_cast<uint32_t>(long_of(in, g->color))));
  BGR_SetAllBkColors(graph, back_colour(in, g->back_color));
  BGR_SetShadeColor(graph, back_colour(in, g->shade_color));
  // From here to the title an empty slot keeps the graph's value, whereas the type and colours
  // above are set even from empty slots.
  if (g->perspective) BGR_SetPerspective(graph, short_of(in, g->perspective));
  if (g->rotation) BGR_SetRotation(graph, short_of(in, g->rotation));
  if (g->depth) BGR_SetDepth(graph, short_of(in, g->depth));
  if (g->elevation) BGR_SetElevation(graph, short_of(in, g->elevation));
  if (g->spacing) BGR_SetGap(graph, static_cast<int16_t>(long_of(in, g->spacing)));
  if (g->overlap_percent) BGR_SetOverlap(graph, static_cast<int16_t>(long_of(in, g->overlap_percent)));
  if (g->title) BGR_SetTitle(graph, rzEvalAttrString(in, g->title));
  for (int32_t axis = 0; axis < 3; ++axis) apply_axis(in, g, graph, axis, dc);
  if (g->legend) {
    const int16_t legend = short_of(in, g->legend);
    // A set slot outside 0 to 3, such as 7 or -1, selects 4.
    BGR_SetLegend(graph, legend >= 0 && legend <= 3 ? legend : 4);
  }
  apply_dispattr(in, graph, &g->title_dispattr, 1, dc);
  apply_dispattr(in, graph, &g->legend_dispattr, 8, dc);
  // Pie labels take their own block only when it gives a colour.
  const bool pieOwn = is_pie(type) && (g->pie_dispattr.back_color || g->pie_dispattr.text_color);
  apply_dispattr(in, graph, pieOwn ? &g->pie_dispattr : &g->legend_dispattr, 9, dc);
}

void rz_graph_apply_font_heights(RZ_INSTANCE* in, RZ_GRAPH_OBJ* g, BgrGraph* graph, HDC dc) {
  // The order is the element numbering used by apply_settings, shifted by one: blocks[0] is
  // element 1, the title, and blocks[8] is element 9.
  RZ_DISPATTR* blocks[9] = {&g->title_dispattr,
                            &g->series_axis.label_dispattr,
                            &g->category_axis.label_dispattr,
                            &g->values_axis.label_dispattr,
                            &g->series_axis.dispattr,
                            &g->category_axis.dispattr,
                            &g->values_axis.dispattr,
                            &g->legend_dispattr,
                            &g->pie_dispattr};
  for (int32_t element = 1; element <= 9; ++element) {
    BgrDisplayAttributes* a = graph->TextAttributes(element);
    if (!a) continue;
    // Only the height changes; the rest of the element's font record stays as cached.
    a->fontRecord.lfHeight = static_cast<int16_t>(rzObjectFontHeight(in, &blocks[element - 1]->font, dc));
  }
  // The heights were written straight into the graph's attributes, so the graph is marked once
  // after the loop.
  graph->MarkDirty();
}

RZ_STATEMENT* rz_graph_list_entry(const RZ_STATEMENT* list, int32_t pass) {
  const auto* l = reinterpret_cast<const RZ_STMT_LIST_T*>(list);
  if (!l || l->kind != RZX_LIST || l->count == 0) return nullptr;
  // A pass beyond the end repeats the last entry: with two entries, pass 5 gives elements[1].
  return l->elements[pass < l->count ? pass : l->count - 1];
}
