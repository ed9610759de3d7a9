// The answers of graph objects: their own statements, the three axes, the
// display attributes of the nine text parts and the whole listing of names.
#include <stdio.h>
#include <string.h>

#include "core/api/rzentries.h"
#include "describe_local.h"
#include "fjstr.h"
#include "kvcrt.h"
#include "rzkeyword_tables.h"

namespace {

// The text parts with display attributes, in the order the prefixes are
// tried and listed.
struct Part {
  // Ends in its dot, so what follows a match is exactly the attribute's name:
  // title.dispattr.format leaves format. The comparison ignores case.
  const char* prefix;
  RZ_DISPATTR RZ_GRAPH_OBJ::*group;
  RZ_GRAPH_AXIS RZ_GRAPH_OBJ::*axis;  // or null: the group is the graph's own
  bool label;                        // the axis's label group
};
// Each row fills exactly one of group and axis. No prefix is the start of another, so the order
// cannot change which row a path matches; it does fix the order of the names in the attribute
// listing.
const Part kParts[] = {
    {"category.dispattr.", nullptr, &RZ_GRAPH_OBJ::category_axis, false},
    {"category.labeldispattr.", nullptr, &RZ_GRAPH_OBJ::category_axis, true},
    {"values.dispattr.", nullptr, &RZ_GRAPH_OBJ::values_axis, false},
    {"values.labeldispattr.", nullptr, &RZ_GRAPH_OBJ::values_axis, true},
    {"series.dispattr.", nullptr, &RZ_GRAPH_OBJ::series_axis, false},
    {"series.labeldispattr.", nullptr, &RZ_GRAPH_OBJ::series_axis, true},
    {"title.dispattr.", &RZ_GRAPH_OBJ::title_dispattr, nullptr, false},
    {"legend.dispattr.", &RZ_GRAPH_OBJ::legend_dispattr, nullptr, false},
    {"pie.dispattr.", &RZ_GRAPH_OBJ::pie_dispattr, nullptr, false},
};

const RZ_DISPATTR& group_of(const RZ_GRAPH_OBJ& g, const Part& p) {
  // A row without a group must name an axis, because the axis member is then used unchecked.
  if (p.group) return g.*p.group;
  const RZ_GRAPH_AXIS& axis = g.*p.axis;
  return p.label ? axis.label_dispattr : axis.dispattr;
}

// Every name of the table, listed or not, behind the prefix.
void list_names(RZ_DESCRIBE_REQUEST* r, const RZ_KEYWORD* table, uint32_t count, const char* prefix) {
  // Only the unprefixed list opens a new line, and only behind an earlier answer; the prefixed
  // lists continue the line it began.
  if (!prefix && r->answer.text) rzDescribeAppendRaw(r, "\n");
  for (uint32_t i = 0; i < count; ++i) {
    char name[kDescribeNameMax + 1];
    snprintf(name, sizeof name, "%s%s", prefix ? prefix : "", table[i].text);
    fjstrlwr(name);
    // A prefixed list puts a tab even before its first name, since the names of the list before it
    // already stand on the line.
    if (i > 0 || prefix) rzDescribeAppendRaw(r, "\t");
    rzDescribeAppendRaw(r, name);
  }
}

// One display attribute of a group: 0 answered, 1 failed.
int dispattr(RZ_DESCRIBE_REQUEST* r, const char* rest, const RZ_DISPATTR& d) {
  // Font names are tried first. The helper gives -1 for a path that is not a font name and 1 for
  // answered, while here 0 means answered, so the result has to be turned round.
  const int font = rzDescribeFont(r, nullptr, &d.font, rest);
  if (font != -1) return font == 1 ? 0 : 1;
  const RZ_STATEMENT* statement = nullptr;
  switch (rzKeywordLookup(rest, rzGraphDispAttrKeywords, rzGraphDispAttrKeywordsCount)) {
    case RZ_KW_DISPATTR_BACKCOLOR: statement = d.back_color; break;
    case RZ_KW_DISPATTR_TEXTCOLOR: statement = d.text_color; break;
    case RZ_KW_DISPATTR_ALIGNMENT: statement = d.alignment; break;
    case RZ_KW_DISPATTR_FORMAT: statement = d.format; break;
    case RZ_KW_DISPATTR_AUTOSIZE: statement = d.autosize; break;
    case RZ_KW_DISPATTR_DISPLAYEXPRESSION: statement = d.display_expression; break;
    // Takes in both a name the table lacks and a table name without a case above.
    default: return 1;
  }
  rzDescribeAttrExpr(r, statement);
  return 0;
}

// The statement of one of the graph's own attributes, false for another.
bool own_statement(const RZ_GRAPH_OBJ& g, uint16_t id, RZ_STATEMENT* const** out) {
  // The caller receives the address of the slot, not the statement in it, so a known attribute
  // whose statement is null stays distinct from an unknown attribute.
  static const struct {
    uint16_t id;
    RZ_STATEMENT* RZ_GRAPH_OBJ::*slot;
  } kSlots[] = {
      {RZ_KW_GRAPH_GRAPHTYPE, &RZ_GRAPH_OBJ::graph_type}, {RZ_KW_GRAPH_X, &RZ_GRAPH_OBJ::x},
      {RZ_KW_GRAPH_Y, &RZ_GRAPH_OBJ::y}, {RZ_KW_GRAPH_HEIGHT, &RZ_GRAPH_OBJ::height},
      {RZ_KW_GRAPH_WIDTH, &RZ_GRAPH_OBJ::width}, {RZ_KW_GRAPH_COLOR, &RZ_GRAPH_OBJ::color},
      {RZ_KW_GRAPH_BACKCOLOR, &RZ_GRAPH_OBJ::back_color}, {RZ_KW_GRAPH_SHADECOLOR, &RZ_GRAPH_OBJ::shade_color},
      {RZ_KW_GRAPH_TITLE, &RZ_GRAPH_OBJ::title}, {RZ_KW_GRAPH_BORDER, &RZ_GRAPH_OBJ::border},
      {RZ_KW_GRAPH_LEGEND, &RZ_GRAPH_OBJ::legend}, {RZ_KW_GRAPH_OVERLAPPERCENT, &RZ_GRAPH_OBJ::overlap_percent},
      {RZ_KW_GRAPH_DEPTH, &RZ_GRAPH_OBJ::depth}, {RZ_KW_GRAPH_ROTATION, &RZ_GRAPH_OBJ::rotation},
      {RZ_KW_GRAPH_ELEVATION, &RZ_GRAPH_OBJ::elevation}, {RZ_KW_GRAPH_PERSPECTIVE, &RZ_GRAPH_OBJ::perspective},
      {RZ_KW_GRAPH_SPACING, &RZ_GRAPH_OBJ::spacing}, {RZ_KW_GRAPH_SERIES, &RZ_GRAPH_OBJ::series},
      {RZ_KW_GRAPH_CATEGORY, &RZ_GRAPH_OBJ::category}, {RZ_KW_GRAPH_VALUES, &RZ_GRAPH_OBJ::values},
      {RZ_KW_GRAPH_SERIES_SORT, &RZ_GRAPH_OBJ::series_sort}, {RZ_KW_GRAPH_CATEGORY_SORT, &RZ_GRAPH_OBJ::category_sort},
  };
  for (const auto& s : kSlots)
    if (s.id == id) return *out = &(g.*s.slot), true;
  // The axis attributes stand in the table in the order of the axis slots.
  static const struct {
    // The id that belongs to slots[0] of the axis; the ids of the other slots follow it without a
    // gap.
    uint16_t first;
    RZ_GRAPH_AXIS RZ_GRAPH_OBJ::*axis;
  } kAxes[] = {{RZ_KW_GRAPH_CATEGORY_AUTOSCALE, &RZ_GRAPH_OBJ::category_axis},
               {RZ_KW_GRAPH_SERIES_AUTOSCALE, &RZ_GRAPH_OBJ::series_axis},
               {RZ_KW_GRAPH_VALUES_AUTOSCALE, &RZ_GRAPH_OBJ::values_axis}};
  // Checks that each axis has as many ids from first to last as it has slots, so id - first cannot
  // run past the array. The order in between is not checked and must be kept the same in the table
  // and in the slots.
  static_assert(RZ_KW_GRAPH_CATEGORY_SHADEBACKEDGE - RZ_KW_GRAPH_CATEGORY_AUTOSCALE == RZ_AXIS_SLOT_COUNT - 1 &&
                    RZ_KW_GRAPH_SERIES_SHADEBACKEDGE - RZ_KW_GRAPH_SERIES_AUTOSCALE == RZ_AXIS_SLOT_COUNT - 1 &&
                    RZ_KW_GRAPH_VALUES_SHADEBACKEDGE - RZ_KW_GRAPH_VALUES_AUTOSCALE == RZ_AXIS_SLOT_COUNT - 1,
                "axis names in slot order");
  // With first = 40, for example, id 40 gives slots[0] and id 43 gives slots[3].
  for (const auto& a : kAxes)
    if (id >= a.first && id < a.first + RZ_AXIS_SLOT_COUNT) return *out = &(g.*a.axis).slots[id - a.first], true;
  return false;
}

}  // namespace

// Returns 0 for answered, 1 for failed and -1 for a name of the graph's table that has no answer
// here; on -1 rzDescribeOtherKind goes on to the answers shared with the other kinds.
int rzDescribeGraph(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const char* path, uint16_t id) {
  const auto& g = *reinterpret_cast<const RZ_GRAPH_OBJ*>(object);
  // The paths of the text parts have no id in the graph's table, so they are recognised by prefix,
  // and the remainder is looked up in the display attribute table.
  if (id == RZ_KEYWORD_NONE) {
    for (const Part& p : kParts) {
      const size_t n = strlen(p.prefix);
      if (_strnicmp(path, p.prefix, n) == 0) return dispattr(r, path + n, group_of(g, p));
    }
    return 1;
  }
  // Answered before the shared code can see it, because that code would list the graph's table
  // without the names of the nine parts.
  if (id == RZ_KW_GRAPH_ATTRIBUTES) {
    list_names(r, rzGraphKeywords, rzGraphKeywordsCount, nullptr);
    for (const Part& p : kParts) list_names(r, rzGraphDispAttrKeywords, rzGraphDispAttrKeywordsCount, p.prefix);
    return 0;
  }
  if (id == RZ_KW_GRAPH_SIZETODISPLAY) return rzDescribeOneZero(r, object->flags & RZ_OBJF_SIZE_TO_DISPLAY), 0;
  if (id == RZ_KW_GRAPH_RANGE) return rzDescribeNumber(r, g.range), 0;
  // Stays null until own_statement returns true, so it may be read only after that test.
  RZ_STATEMENT* const* slot = nullptr;
  if (!own_statement(g, id, &slot)) return -1;
  rzDescribeAttrExpr(r, *slot);
  return 0;
}
