// The graph(...) entry: the graph's type, data lists, three axes, 3D
// settings and the display attributes of its nine text parts.
#include <stddef.h>
#include <string.h>
#include <strings.h>

#include <array>

#include "core/api/rzentries.h"
#include "rzkeyword_tables.h"

namespace {

// The flag rows all point to this one field and differ only in the bit they set.
constexpr uint16_t kFlags = offsetof(RZ_OBJECT, flags);

// A row for a plain statement slot. It needs no bit, and the kind is an integer unless the caller
// names another.
constexpr RZ_ATTR_ROW slot(uint16_t id, uint16_t offset, uint8_t kind = RZX_STMT_INT) {
  return {id, RZ_FORM_SLOT, kind, offset, 0};
}
// For the forms that slot() does not cover. The bit comes before the kind, so a row with a kind
// but no bit, such as x, has to pass 0 in between.
constexpr RZ_ATTR_ROW row(uint16_t id, RZ_ATTR_FORM form, uint16_t offset, uint16_t bit = 0, uint8_t kind = 0) {
  return {id, static_cast<uint8_t>(form), kind, offset, bit};
}

// Rows are found by id, so their order has no effect on reading. x and width use the horizontal
// form, y and height the vertical one. The range has no row, because read_word stores it itself.
constexpr RZ_ATTR_ROW kObjectRows[] = {
    row(RZ_KW_GRAPH_NAME, RZ_FORM_NAME, offsetof(RZ_OBJECT, name)),
    slot(RZ_KW_GRAPH_BORDER, offsetof(RZ_GRAPH_OBJ, border)),
    slot(RZ_KW_GRAPH_POINTER, offsetof(RZ_OBJECT, pointer), RZX_STMT_POINTER),
    slot(RZ_KW_GRAPH_GRAPHTYPE, offsetof(RZ_GRAPH_OBJ, graph_type)),
    row(RZ_KW_GRAPH_BAND, RZ_FORM_BAND, 0),
    slot(RZ_KW_GRAPH_TAG, offsetof(RZ_OBJECT, tag), RZX_STMT_STR),
    slot(RZ_KW_GRAPH_VISIBLE, offsetof(RZ_OBJECT, visible)),
    row(RZ_KW_GRAPH_SIZETODISPLAY, RZ_FORM_INT_FLAG, kFlags, RZ_OBJF_SIZE_TO_DISPLAY),
    row(RZ_KW_GRAPH_X, RZ_FORM_XSLOT, offsetof(RZ_GRAPH_OBJ, x), 0, RZX_STMT_INT),
    row(RZ_KW_GRAPH_Y, RZ_FORM_YSLOT, offsetof(RZ_GRAPH_OBJ, y), 0, RZX_STMT_INT),
    row(RZ_KW_GRAPH_MOVEABLE, RZ_FORM_INT_FLAG, kFlags, RZ_OBJF_MOVEABLE),
    row(RZ_KW_GRAPH_RESIZEABLE, RZ_FORM_INT_FLAG, kFlags, RZ_OBJF_RESIZEABLE),
    row(RZ_KW_GRAPH_HEIGHT, RZ_FORM_YSLOT, offsetof(RZ_GRAPH_OBJ, height), 0, RZX_STMT_INT),
    row(RZ_KW_GRAPH_WIDTH, RZ_FORM_XSLOT, offsetof(RZ_GRAPH_OBJ, width), 0, RZX_STMT_INT),
    slot(RZ_KW_GRAPH_TITLE, offsetof(RZ_GRAPH_OBJ, title), RZX_STMT_STR),
    slot(RZ_KW_GRAPH_LEGEND, offsetof(RZ_GRAPH_OBJ, legend)),
    slot(RZ_KW_GRAPH_OVERLAPPERCENT, offsetof(RZ_GRAPH_OBJ, overlap_percent)),
    slot(RZ_KW_GRAPH_DEPTH, offsetof(RZ_GRAPH_OBJ, depth)),
    slot(RZ_KW_GRAPH_ROTATION, offsetof(RZ_GRAPH_OBJ, rotation)),
    slot(RZ_KW_GRAPH_ELEVATION, offsetof(RZ_GRAPH_OBJ, elevation)),
    slot(RZ_KW_GRAPH_PERSPECTIVE, offsetof(RZ_GRAPH_OBJ, perspective)),
    slot(RZ_KW_GRAPH_COLOR, offsetof(RZ_GRAPH_OBJ, color)),
    slot(RZ_KW_GRAPH_BACKCOLOR, offsetof(RZ_GRAPH_OBJ, back_color)),
    row(RZ_KW_GRAPH_SERIES, RZ_FORM_UNSHARED, offsetof(RZ_GRAPH_OBJ, series), 0, RZX_LIST),
    slot(RZ_KW_GRAPH_SERIES_SORT, offsetof(RZ_GRAPH_OBJ, series_sort)),
    row(RZ_KW_GRAPH_CATEGORY, RZ_FORM_UNSHARED, offsetof(RZ_GRAPH_OBJ, category), 0, RZX_LIST),
    slot(RZ_KW_GRAPH_CATEGORY_SORT, offsetof(RZ_GRAPH_OBJ, category_sort)),
    slot(RZ_KW_GRAPH_SPACING, offsetof(RZ_GRAPH_OBJ, spacing)),
    row(RZ_KW_GRAPH_VALUES, RZ_FORM_UNSHARED, offsetof(RZ_GRAPH_OBJ, values), 0, RZX_LIST),
    row(RZ_KW_GRAPH_SLIDELEFT, RZ_FORM_YESNO_FLAG, kFlags, RZ_OBJF_SLIDE_LEFT),
    row(RZ_KW_GRAPH_SLIDEUP, RZ_FORM_SLIDEUP, kFlags),
    slot(RZ_KW_GRAPH_SHADECOLOR, offsetof(RZ_GRAPH_OBJ, shade_color)),
    row(RZ_KW_GRAPH_HIDESNAKED, RZ_FORM_INT_FLAG, kFlags, RZ_OBJF_HIDE_SNAKED),
};

// The statement kind of each axis slot; the number and date-time slots are
// not shared.
constexpr uint8_t kAxisKinds[RZ_AXIS_SLOT_COUNT] = {
    RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_STR, RZX_STMT_INT,
    RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_NUM, RZX_STMT_NUM, RZX_STMT_DATETIME, RZX_STMT_DATETIME,
    RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_NUM,
    RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_INT, RZX_STMT_INT,
};

// Each axis's attributes have consecutive ids in slot order from the
// axis's first one.
struct Axis {
  // Attribute i of the axis has the id first_id + i.
  uint16_t first_id;
  // The place of the whole axis within the graph; make_rows adds the way to the single slot.
  uint16_t offset;
};
constexpr Axis kAxes[] = {
    {RZ_KW_GRAPH_SERIES_AUTOSCALE, offsetof(RZ_GRAPH_OBJ, series_axis)},
    {RZ_KW_GRAPH_CATEGORY_AUTOSCALE, offsetof(RZ_GRAPH_OBJ, category_axis)},
    {RZ_KW_GRAPH_VALUES_AUTOSCALE, offsetof(RZ_GRAPH_OBJ, values_axis)},
};
// First and last id must lie 22 apart for 23 slots. Otherwise first_id + i would reach ids of
// other attributes and their values would land in axis slots.
static_assert(RZ_KW_GRAPH_SERIES_SHADEBACKEDGE - RZ_KW_GRAPH_SERIES_AUTOSCALE == RZ_AXIS_SLOT_COUNT - 1 &&
                  RZ_KW_GRAPH_CATEGORY_SHADEBACKEDGE - RZ_KW_GRAPH_CATEGORY_AUTOSCALE == RZ_AXIS_SLOT_COUNT - 1 &&
                  RZ_KW_GRAPH_VALUES_SHADEBACKEDGE - RZ_KW_GRAPH_VALUES_AUTOSCALE == RZ_AXIS_SLOT_COUNT - 1,
              "axis attributes in slot order");

// Must equal the number of rows make_rows fills in: all object rows and one row per slot of the
// three axes.
constexpr size_t kRowCount = sizeof kObjectRows / sizeof kObjectRows[0] + 3 * RZ_AXIS_SLOT_COUNT;

// Joins the object rows and the generated axis rows while compiling, so the table costs nothing at
// run time and an index past its end would not compile.
constexpr std::array<RZ_ATTR_ROW, kRowCount> make_rows() {
  std::array<RZ_ATTR_ROW, kRowCount> rows{};
  size_t n = 0;
  for (const RZ_ATTR_ROW& r : kObjectRows) rows[n++] = r;
  for (const Axis& a : kAxes)
    for (uint16_t i = 0; i < RZ_AXIS_SLOT_COUNT; ++i) {
      uint8_t kind = kAxisKinds[i];
      bool shared = kind == RZX_STMT_INT || kind == RZX_STMT_STR;
      // For category.label, i is 4 and the kind a string, so the row is a shared slot at the
      // category axis plus the start of its slots plus four pointers.
      rows[n++] = {static_cast<uint16_t>(a.first_id + i), static_cast<uint8_t>(shared ? RZ_FORM_SLOT : RZ_FORM_UNSHARED),
                   kind, static_cast<uint16_t>(a.offset + offsetof(RZ_GRAPH_AXIS, slots) + i * sizeof(RZ_STATEMENT*)),
                   0};
    }
  return rows;
}
constexpr std::array<RZ_ATTR_ROW, kRowCount> kRows = make_rows();

const RZ_OBJECT_KIND_DESC kGraph = {RZ_OBJ_GRAPH,  sizeof(RZ_GRAPH_OBJ), rzGraphKeywords, rzGraphKeywordsCount,
                                    kRows.data(), kRowCount,            {RZ_SUB_NONE},   0,
                                    0,             0,                     0,               0,
                                    0};

// Null means a known keyword without a row; read_word then fails the entry.
const RZ_ATTR_ROW* find_row(uint16_t id) {
  for (const RZ_ATTR_ROW& r : kRows)
    if (r.id == id) return &r;
  return nullptr;
}

// One attribute whose word was taken; 0 when read.
uint16_t read_word(RZ_OBJECT_READ* read, RZ_GRAPH_OBJ* g, const char* word) {
  RZ_COMPILE_STATE* cs = read->cs;
  const char* rest = nullptr;
  // Prefixed words are tried first, as they are no matter for the graph's rows. For
  // title.dispattr.font.face the rest is font.face, and rzCompileDispattr reads on from there.
  if (RZ_DISPATTR* d = rzGraphDispattrOf(g, word, &rest)) return rzCompileDispattr(cs, rest, d);
  uint16_t id = rzKeywordLookup(word, rzGraphKeywords, rzGraphKeywordsCount);
  if (id == RZ_KEYWORD_NONE || !rzCompileEquals(cs)) return 1;
  // The range is a bare integer kept in the record itself and not a statement slot, so it cannot
  // go through the rows.
  if (id == RZ_KW_GRAPH_RANGE) {
    int32_t range = 0;
    uint16_t error = 0;
    rzCompileInteger(cs, &range, &error);
    g->range = static_cast<int16_t>(range);
    return error;
  }
  const RZ_ATTR_ROW* r = find_row(id);
  return r ? rzObjectReadValue(read, r) : 1;
}

}  // namespace

// The description is static, so the pointer stays good and the caller must not free it.
extern "C" const RZ_OBJECT_KIND_DESC* rzGraphKindDesc(void) { return &kGraph; }

// Gives the part of g whose prefix starts the word, or null. On a match, rest points into the
// caller's word and lives only as long as that word; without one it is left untouched.
extern "C" RZ_DISPATTR* rzGraphDispattrOf(RZ_GRAPH_OBJ* g, const char* word, const char** rest) {
  // Built anew on each call, because the addresses belong to the graph passed in.
  const struct {
    const char* prefix;
    RZ_DISPATTR* dispattr;
  } prefixes[] = {
      {"category.dispattr.", &g->category_axis.dispattr},
      {"category.labeldispattr.", &g->category_axis.label_dispattr},
      {"values.dispattr.", &g->values_axis.dispattr},
      {"values.labeldispattr.", &g->values_axis.label_dispattr},
      {"series.dispattr.", &g->series_axis.dispattr},
      {"series.labeldispattr.", &g->series_axis.label_dispattr},
      {"title.dispattr.", &g->title_dispattr},
      {"legend.dispattr.", &g->legend_dispattr},
      {"pie.dispattr.", &g->pie_dispattr},
  };
  // No prefix is the beginning of another, so at most one can match and their order does not
  // matter.
  for (const auto& p : prefixes) {
    size_t n = strlen(p.prefix);
    if (strncasecmp(word, p.prefix, n) == 0) {
      *rest = word + n;
      return p.dispattr;
    }
  }
  return nullptr;
}

extern "C" uint16_t rzCompileGraph(RZ_COMPILE_STATE* cs, RZ_OBJECT** place) {
  RZ_OBJECT_READ read;
  // The place is cleared here by hand, since rzObjectReadFail is called only for a read that has
  // begun.
  if (!rzObjectReadBegin(&read, cs, &kGraph)) {
    if (place) *place = nullptr;
    return 1;
  }
  RZ_GRAPH_OBJ* g = reinterpret_cast<RZ_GRAPH_OBJ*>(read.record);
  while (!read.error) {
    SH_TOKEN_VALUE* word = shtoken(cs->tokens, SH_TOKEN_NAME);
    // The first token that is not a name ends the entry's attributes. A closing parenthesis is not
    // taken here but left for the caller.
    if (!word) break;
    read.error = read_word(&read, g, word->text);
    // Released only after read_word is done, as the rest of a prefixed word points into this text,
    // and on failure too, before the loop ends.
    rzTokenRelease(word);
  }
  // The four position slots are tested after the loop because attributes may come in any order.
  if (read.error || !g->x || !g->y || !g->height || !g->width) return rzObjectReadFail(&read, place);
  cs->instance->state1 |= RZ_SF1_HAS_GRAPHS;
  // The third argument is the graph's right edge: x="10" and width="40" give 50.
  return rzObjectReadEnd(&read, nullptr, rzSlotConstant(g->x) + rzSlotConstant(g->width), place);
}
