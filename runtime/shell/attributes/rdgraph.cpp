// The graph's field reader: the graph record the engine's graph functions
// receive, with the axis and display-attribute records read from the
// graxis and grdispattr objects the graph's fields hold.
#include <string.h>

#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "rd_local.h"
#include "kvsysslots.h"

namespace {

// Fields of a grdispattr object (no control: its indexes come from the
// declarations, not from the control class table).
enum : uint32_t {
  // The first of the eight consecutive font fields that fn_rd_font reads by offset.
  kDaFont = KV_SYSFIELD_GRDISPATTR_TEXTSIZE,
  kDaTextColor = KV_SYSFIELD_GRDISPATTR_TEXTCOLOR,
  kDaBackColor = KV_SYSFIELD_GRDISPATTR_BACKCOLOR,
  kDaFillPattern = KV_SYSFIELD_GRDISPATTR_FILLPATTERN,
  kDaAlignment = KV_SYSFIELD_GRDISPATTR_ALIGNMENT,
  kDaFormat = KV_SYSFIELD_GRDISPATTR_FORMAT,
  kDaAutosize = KV_SYSFIELD_GRDISPATTR_AUTOSIZE,
  kDaEscapement = KV_SYSFIELD_GRDISPATTR_ESCAPEMENT,
  kDaDisplayExpression = KV_SYSFIELD_GRDISPATTR_DISPLAYEXPRESSION
};
// Fields of a graxis object.
enum : uint32_t {
  kAxLabel = KV_SYSFIELD_GRAXIS_LABEL,
  kAxAutoscale = KV_SYSFIELD_GRAXIS_AUTOSCALE,
  kAxMinimum = KV_SYSFIELD_GRAXIS_MINIMUMVALUE,
  kAxMaximum = KV_SYSFIELD_GRAXIS_MAXIMUMVALUE,
  kAxRoundTo = KV_SYSFIELD_GRAXIS_ROUNDTO,
  kAxMajorDivisions = KV_SYSFIELD_GRAXIS_MAJORDIVISIONS,
  kAxMinorDivisions = KV_SYSFIELD_GRAXIS_MINORDIVISIONS,
  // This field and shadebackedge bound a run that is read with one loop, so the declarations
  // between them must match the members from scale_value on.
  kAxScaleValue = KV_SYSFIELD_GRAXIS_SCALEVALUE,
  kAxShadeBackEdge = KV_SYSFIELD_GRAXIS_SHADEBACKEDGE,
  kAxDispAttr = KV_SYSFIELD_GRAXIS_DISPATTR,
  kAxLabelDispAttr = KV_SYSFIELD_GRAXIS_LABELDISPATTR,
  kAxDataType = KV_SYSFIELD_GRAXIS_DATATYPE,
  kAxRoundToUnit = KV_SYSFIELD_GRAXIS_ROUNDTOUNIT,
  kAxEveryNLabels = KV_SYSFIELD_GRAXIS_DISPLAYEVERYNLABELS,
  kAxMinDateTime = KV_SYSFIELD_GRAXIS_MINVALDATETIME,
  kAxMaxDateTime = KV_SYSFIELD_GRAXIS_MAXVALDATETIME
};

// The object a field holds, null when none.
OB_OBJECT* object_in(obThis* C, OB_OBJECT* o, uint32_t index) {
  // An object reference is kept in the field's 32-bit word, so the cast depends on pointers
  // fitting in 32 bits. A missing or null field gives 0 and thus null.
  return (OB_OBJECT*)(uintptr_t)fn_rd_word(C, o, index);
}

// Copies the 12 bytes of the value. When there is none, out is left untouched, so the caller has
// to clear it first, as FN_GraphReadAxis does.
void read_datetime(obThis* C, OB_OBJECT* o, uint32_t index, uint8_t* out) {
  const OT_DATA_NODE* item = ob_get_field_data(C, o, index);
  if (!item || (item->flags & OT_FLAG_NULL) || !item->value) return;
  if (const void* value = ot_get_valptr(C, item)) memcpy(out, value, 12);
}

}  // namespace

// Reads the object held in field index of owner, which may be the graph or one of its axes.
// Returns 0 with an all-zero record when the field holds no object; rd_graph uses that result for
// the pie.
int32_t OBAPI FN_GraphReadDispAttr(obThis* C, OB_OBJECT* owner, uint32_t index, FN_GRDISPATTR* rec) {
  memset(rec, 0, sizeof *rec);
  OB_OBJECT* o = object_in(C, owner, index);
  if (!o) return 0;
  rec->text_colour = fn_rd_word(C, o, kDaTextColor);
  rec->back_colour = fn_rd_word(C, o, kDaBackColor);
  rec->fill_pattern = (uint16_t)fn_rd_word(C, o, kDaFillPattern);
  rec->autosize = fn_rd_flag(C, o, kDaAutosize);
  rec->alignment = fn_rd_code(C, o, kDaAlignment, 2);
  // The packed record holds its font at an odd place: it is read aside.
  LOGFONTA font;
  fn_rd_font(C, o, kDaFont, &font);
  // Must come after fn_rd_font, which clears the whole structure and tests it for being empty; set
  // earlier, the escapement would be lost.
  font.lfEscapement = fn_rd_int(C, o, kDaEscapement);
  memcpy(&rec->font, &font, sizeof font);
  rec->format = fn_rd_text(C, o, kDaFormat);
  rec->display_expression = fn_rd_text(C, o, kDaDisplayExpression);
  return 1;
}

// Returns 1 for an axis read and 0 for none. The label's ownership differs between the two:
// without an axis it is a fresh pool copy, otherwise it is the field's own text, or null when that
// is empty.
int32_t OBAPI FN_GraphReadAxis(obThis* C, OB_OBJECT* graph, uint32_t index, FN_GRAXIS* rec) {
  memset(rec, 0, sizeof *rec);
  OB_OBJECT* o = object_in(C, graph, index);
  if (!o) {
    // No axis: an owned empty label, the rest zero.
    rec->label = fn_rd_copy(C, "");
    return 0;
  }
  rec->label = fn_rd_text(C, o, kAxLabel);
  rec->autoscale = fn_rd_flag(C, o, kAxAutoscale);
  rec->minimum = fn_rd_double(C, o, kAxMinimum);
  rec->maximum = fn_rd_double(C, o, kAxMaximum);
  rec->round_to = fn_rd_double(C, o, kAxRoundTo);
  rec->major_divisions = (uint16_t)fn_rd_int(C, o, kAxMajorDivisions);
  rec->minor_divisions = (uint16_t)fn_rd_int(C, o, kAxMinorDivisions);
  // The run is gathered in an aligned array and then copied in one go, because the members of the
  // record may not be aligned. The array size follows from the two bounds, both included.
  uint32_t words[kAxShadeBackEdge - kAxScaleValue + 1];
  for (uint32_t k = kAxScaleValue; k <= kAxShadeBackEdge; ++k) words[k - kAxScaleValue] = fn_rd_word(C, o, k);
  fn_rd_put_words(&rec->scale_value, words, kAxShadeBackEdge - kAxScaleValue + 1);
  // The indexes are fields of the axis, so the axis object is passed as owner, not the graph. The
  // result can be ignored: a missing object leaves the nested record zero.
  FN_GraphReadDispAttr(C, o, kAxDispAttr, &rec->dispattr);
  FN_GraphReadDispAttr(C, o, kAxLabelDispAttr, &rec->label_dispattr);
  rec->data_type = fn_rd_word(C, o, kAxDataType);
  rec->round_to_unit = fn_rd_word(C, o, kAxRoundToUnit);
  rec->display_every_n_labels = (uint16_t)fn_rd_int(C, o, kAxEveryNLabels);
  read_datetime(C, o, kAxMinDateTime, rec->min_datetime);
  read_datetime(C, o, kAxMaxDateTime, rec->max_datetime);
  return 1;
}

// Reads the common part and the graph's own fields, then the nested records through the two
// exported readers, and last stores the object references in the run-time data. Missing axes or
// attributes are no failure; failed control or block allocations give 0.
int32_t rd_graph(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec) {
  if (!fn_rd_control(C, o, rec, 0x44000000 | 0x0B, FNF_GRAPH_ENABLED)) return 0;
  fn_rd_colours(C, o, FNF_GRAPH_TEXTCOLOR, rec);
  fn_rd_pointer(C, o, FNF_GRAPH_POINTER, rec);
  rec->text = (char*)fn_rd_text(C, o, FNF_GRAPH_TITLE);
  fn_rd_border(C, o, rec, FNF_GRAPH_BORDER, FNF_GRAPH_BORDERSTYLE, true);
  auto* data = (FN_GRAPHDATA*)fn_rd_class_data(C, rec, sizeof(FN_GRAPHDATA));
  // Thirteen words are needed because the last one written below is words[12].
  if (!data || !fn_rd_runtime_data(C, rec, 13)) return 0;
  data->graph_type = fn_rd_word(C, o, FNF_GRAPH_GRAPHTYPE) & 0xFFFF;
  data->shade_colour = fn_rd_word(C, o, FNF_GRAPH_SHADECOLOR);
  data->overlap_percent = (uint32_t)fn_rd_int(C, o, FNF_GRAPH_OVERLAPPERCENT);
  data->spacing = (uint32_t)fn_rd_int(C, o, FNF_GRAPH_SPACING);
  FN_GraphReadDispAttr(C, o, FNF_GRAPH_TITLEDISPATTR, &data->title);
  uint32_t view[4];
  // Elevation and the three fields after it are read by offset and stored over four consecutive
  // members.
  for (uint32_t k = 0; k < 4; ++k) view[k] = (uint32_t)fn_rd_int(C, o, FNF_GRAPH_ELEVATION + k);
  fn_rd_put_words(&data->elevation, view, 4);
  FN_GraphReadAxis(C, o, FNF_GRAPH_SERIES, &data->series);
  FN_GraphReadAxis(C, o, FNF_GRAPH_CATEGORY, &data->category);
  FN_GraphReadAxis(C, o, FNF_GRAPH_VALUES, &data->values);
  data->legend = fn_rd_word(C, o, FNF_GRAPH_LEGEND) & 0xFFFF;
  FN_GraphReadDispAttr(C, o, FNF_GRAPH_LEGENDDISPATTR, &data->legend_dispattr);
  data->focus_rectangle = fn_rd_flag(C, o, FNF_GRAPH_FOCUSRECTANGLE);
  const uint32_t series_sort = fn_rd_word(C, o, FNF_GRAPH_SERIESSORT) & 0xFFFF;
  const uint32_t category_sort = fn_rd_word(C, o, FNF_GRAPH_CATEGORYSORT) & 0xFFFF;
  // Sort code 3 is passed on as 0 in the record, while the field keeps its 3; this differs from
  // fn_rd_code, which corrects the field too.
  data->series_sort = series_sort == 3 ? 0 : series_sort;
  data->category_sort = category_sort == 3 ? 0 : category_sort;
  // A graph without pie attributes takes over those of the legend, so the legend must have been
  // read before this line. The copy shares the legend's text pointers.
  if (!FN_GraphReadDispAttr(C, o, FNF_GRAPH_PIEDISPATTR, &data->pie)) data->pie = data->legend_dispattr;
  // Run-time words 2 to 13: the display-attribute and axis objects.
  auto* words = (uint32_t*)rec->runtime_data;
  // Word 0 stays zero. These words hold the objects themselves, beside the values already read
  // from them into the class data.
  words[1] = fn_rd_word(C, o, FNF_GRAPH_TITLEDISPATTR);
  words[2] = fn_rd_word(C, o, FNF_GRAPH_LEGENDDISPATTR);
  const uint32_t axes[] = {FNF_GRAPH_SERIES, FNF_GRAPH_CATEGORY, FNF_GRAPH_VALUES};
  for (uint32_t k = 0; k < 3; ++k) {
    OB_OBJECT* axis = object_in(C, o, axes[k]);
    // Three words for each axis: the axis, its display attributes and those of its labels. The
    // values axis, k = 2, takes words 9 to 11, which leaves word 12 for the pie.
    words[3 + 3 * k] = (uint32_t)(uintptr_t)axis;
    // A missing axis has no fields to ask for, so its two attribute words are set to 0.
    words[4 + 3 * k] = axis ? fn_rd_word(C, axis, kAxDispAttr) : 0;
    words[5 + 3 * k] = axis ? fn_rd_word(C, axis, kAxLabelDispAttr) : 0;
  }
  words[12] = fn_rd_word(C, o, FNF_GRAPH_PIEDISPATTR);
  return 1;
}
