// The answers of the object kinds other than columns and computes: the
// sets each kind has, the answers all of them share, the expression slots
// of each kind's record and the few answers of their own.
#include <stddef.h>
#include <string.h>

#include <string>

#include "core/api/rzentries.h"
#include "core/api/rzshapes.h"
#include "describe_local.h"
#include "rzkeyword_tables.h"

namespace {

// Cannot be 0, because 0 is a valid offset: that of a record's first field.
constexpr uint16_t kNone = 0xFFFF;

// An expression slot of a kind's record, by the attribute's name.
struct Slot {
  // Looked up in the kind's own table, never compared with the path directly. The dispatcher
  // lower-cases the path while these words are upper case, so a match relies on rzKeywordLookup
  // treating both alike.
  const char* name;
  // Counted in bytes from the start of the object's record. The field there is read as an
  // RZ_STATEMENT*, so only fields of that type may be listed; anything else needs a branch in
  // own_answer.
  uint16_t offset;
};

// What one kind has: its word, its own table, the offsets of its sets
// (kNone: no such set), its expression slots and the names its table
// holds that have no answer.
struct Kind {
  uint16_t kind;
  // The answer to the type attribute.
  const char* word;
  const RZ_KEYWORD* table;
  // Kept as an address, so the count is read from the table's own variable at each lookup.
  const uint32_t* count;
  // The first three are offsets of structures lying inside the record, whereas font is the offset
  // of a pointer to the font. rzDescribeOtherKind reads them differently for that reason.
  uint16_t background, brush, pen, font;
  const Slot* slots;
  size_t slot_count;
  // Ends with a null entry and must not itself be null, as the loop over it starts without a test.
  // These names fail before the shared answers are tried.
  const char* const* failures;
};

// Nothing here checks the field's type, so a field that is not an RZ_STATEMENT* would compile and
// then be misread.
#define SLOT(type, field, name) {name, static_cast<uint16_t>(offsetof(type, field))}

constexpr Slot kBitmapSlots[] = {
    SLOT(RZ_BITMAP_OBJ, file_name, "FILENAME"), SLOT(RZ_BITMAP_OBJ, x, "X"), SLOT(RZ_BITMAP_OBJ, y, "Y"),
    SLOT(RZ_BITMAP_OBJ, height, "HEIGHT"), SLOT(RZ_BITMAP_OBJ, width, "WIDTH"), SLOT(RZ_BITMAP_OBJ, invert, "INVERT"),
    SLOT(RZ_BITMAP_OBJ, border, "BORDER"), SLOT(RZ_BITMAP_OBJ, transparent_color, "TRANSPARENTCOLOR"),
    SLOT(RZ_BITMAP_OBJ, rotation, "ROTATION"), SLOT(RZ_BITMAP_OBJ, page, "PAGE")};
constexpr Slot kButtonSlots[] = {
    SLOT(RZ_BUTTON_OBJ, action, "ACTION"), SLOT(RZ_BUTTON_OBJ, color, "COLOR"),
    SLOT(RZ_BUTTON_OBJ, file_name, "FILENAME"), SLOT(RZ_BUTTON_OBJ, x, "X"), SLOT(RZ_BUTTON_OBJ, y, "Y"),
    SLOT(RZ_BUTTON_OBJ, height, "HEIGHT"), SLOT(RZ_BUTTON_OBJ, width, "WIDTH"), SLOT(RZ_BUTTON_OBJ, text, "TEXT"),
    SLOT(RZ_BUTTON_OBJ, transparent_color, "TRANSPARENTCOLOR"), SLOT(RZ_BUTTON_OBJ, rotation, "ROTATION"),
    SLOT(RZ_BUTTON_OBJ, page, "PAGE"), SLOT(RZ_BUTTON_OBJ, vtextalign, "VTEXTALIGN"),
    SLOT(RZ_BUTTON_OBJ, htextalign, "HTEXTALIGN")};
// Serves both the ellipse and the rectangle, which are read through the same record type.
constexpr Slot kShapeSlots[] = {SLOT(RZ_SHAPE_OBJ, x, "X"), SLOT(RZ_SHAPE_OBJ, y, "Y"),
                                SLOT(RZ_SHAPE_OBJ, height, "HEIGHT"), SLOT(RZ_SHAPE_OBJ, width, "WIDTH")};
// Same record type as the other shapes, with the two corner measures added.
constexpr Slot kRoundSlots[] = {SLOT(RZ_SHAPE_OBJ, x, "X"),
                                SLOT(RZ_SHAPE_OBJ, y, "Y"),
                                SLOT(RZ_SHAPE_OBJ, height, "HEIGHT"),
                                SLOT(RZ_SHAPE_OBJ, width, "WIDTH"),
                                SLOT(RZ_SHAPE_OBJ, ellipse_height, "ELLIPSEHEIGHT"),
                                SLOT(RZ_SHAPE_OBJ, ellipse_width, "ELLIPSEWIDTH")};
// A line is placed by its two end points, so x, y, height and width have no slots.
constexpr Slot kLineSlots[] = {SLOT(RZ_LINE_OBJ, x1, "X1"), SLOT(RZ_LINE_OBJ, y1, "Y1"), SLOT(RZ_LINE_OBJ, x2, "X2"),
                               SLOT(RZ_LINE_OBJ, y2, "Y2")};
constexpr Slot kTextSlots[] = {
    SLOT(RZ_TEXT_OBJ, color, "COLOR"), SLOT(RZ_TEXT_OBJ, alignment, "ALIGNMENT"), SLOT(RZ_TEXT_OBJ, x, "X"),
    SLOT(RZ_TEXT_OBJ, y, "Y"), SLOT(RZ_TEXT_OBJ, height, "HEIGHT"), SLOT(RZ_TEXT_OBJ, width, "WIDTH"),
    SLOT(RZ_TEXT_OBJ, text, "TEXT"), SLOT(RZ_TEXT_OBJ, border, "BORDER")};
constexpr Slot kGroupboxSlots[] = {
    SLOT(RZ_GROUPBOX_OBJ, border, "BORDER"), SLOT(RZ_GROUPBOX_OBJ, color, "COLOR"), SLOT(RZ_GROUPBOX_OBJ, x, "X"),
    SLOT(RZ_GROUPBOX_OBJ, y, "Y"), SLOT(RZ_GROUPBOX_OBJ, height, "HEIGHT"), SLOT(RZ_GROUPBOX_OBJ, width, "WIDTH"),
    SLOT(RZ_GROUPBOX_OBJ, text, "TEXT")};
// The client name is an expression here, while the ole object keeps its own as plain text and
// answers it in own_answer.
constexpr Slot kTableblobSlots[] = {
    SLOT(RZ_TABLEBLOB_OBJ, x, "X"), SLOT(RZ_TABLEBLOB_OBJ, y, "Y"), SLOT(RZ_TABLEBLOB_OBJ, height, "HEIGHT"),
    SLOT(RZ_TABLEBLOB_OBJ, width, "WIDTH"), SLOT(RZ_TABLEBLOB_OBJ, border, "BORDER"),
    SLOT(RZ_TABLEBLOB_OBJ, template_name, "TEMPLATE"), SLOT(RZ_TABLEBLOB_OBJ, ole_class, "OLECLASS"),
    SLOT(RZ_TABLEBLOB_OBJ, client_name, "CLIENTNAME")};
constexpr Slot kOleSlots[] = {SLOT(RZ_OLE_OBJ, x, "X"),          SLOT(RZ_OLE_OBJ, y, "Y"),
                              SLOT(RZ_OLE_OBJ, height, "HEIGHT"), SLOT(RZ_OLE_OBJ, width, "WIDTH"),
                              SLOT(RZ_OLE_OBJ, group_by, "GROUPBY"), SLOT(RZ_OLE_OBJ, target, "TARGET")};
constexpr Slot kReportSlots[] = {SLOT(RZ_REPORT_OBJ, x, "X"), SLOT(RZ_REPORT_OBJ, y, "Y"),
                                 SLOT(RZ_REPORT_OBJ, height, "HEIGHT"), SLOT(RZ_REPORT_OBJ, width, "WIDTH"),
                                 SLOT(RZ_REPORT_OBJ, border, "BORDER")};

constexpr const char* kBitmapFailures[] = {"STRETCH", nullptr};
constexpr const char* kButtonFailures[] = {"BORDER", nullptr};
constexpr const char* kGroupboxFailures[] = {"RIGHTTOLEFT", nullptr};
// Used for table blobs and reports. Without this entry common_answer would answer the name from
// the object's flag.
constexpr const char* kHideSnakedFailure[] = {"HIDESNAKED", nullptr};
constexpr const char* kOleFailures[] = {"BORDER", "SIZETODISPLAY", nullptr};
// Holds just the end mark, so kinds without failing names need no special case in the loop.
constexpr const char* kNoFailures[] = {nullptr};

#define OFF(type, field) static_cast<uint16_t>(offsetof(type, field))
// Expands to two initialisers, the array and its length, for slots and slot_count. The argument
// must be a real array; with a pointer the division would give a wrong count.
#define SLOTS(s) s, sizeof(s) / sizeof(s[0])

// One row for each kind answered here. A new kind needs its row, with offsets taken from its own
// record type, and a case in own_answer only if it has values that are neither shared nor
// statements.
const Kind kKinds[] = {
    {RZ_OBJ_BITMAP, "bitmap", rzBitmapKeywords, &rzBitmapKeywordsCount, kNone, kNone, kNone, kNone, SLOTS(kBitmapSlots),
     kBitmapFailures},
    {RZ_OBJ_BUTTON, "button", rzButtonKeywords, &rzButtonKeywordsCount, OFF(RZ_BUTTON_OBJ, background), kNone, kNone,
     OFF(RZ_BUTTON_OBJ, font), SLOTS(kButtonSlots), kButtonFailures},
    {RZ_OBJ_ELLIPSE, "ellipse", rzEllipseKeywords, &rzEllipseKeywordsCount, OFF(RZ_SHAPE_OBJ, background),
     OFF(RZ_SHAPE_OBJ, brush), OFF(RZ_SHAPE_OBJ, pen), kNone, SLOTS(kShapeSlots), kNoFailures},
    {RZ_OBJ_RECTANGLE, "rectangle", rzRectangleKeywords, &rzRectangleKeywordsCount, OFF(RZ_SHAPE_OBJ, background),
     OFF(RZ_SHAPE_OBJ, brush), OFF(RZ_SHAPE_OBJ, pen), kNone, SLOTS(kShapeSlots), kNoFailures},
    {RZ_OBJ_ROUNDRECTANGLE, "roundrectangle", rzRoundRectangleKeywords, &rzRoundRectangleKeywordsCount,
     OFF(RZ_SHAPE_OBJ, background), OFF(RZ_SHAPE_OBJ, brush), OFF(RZ_SHAPE_OBJ, pen), kNone, SLOTS(kRoundSlots),
     kNoFailures},
    {RZ_OBJ_LINE, "line", rzLineKeywords, &rzLineKeywordsCount, OFF(RZ_LINE_OBJ, background), kNone,
     OFF(RZ_LINE_OBJ, pen), kNone, SLOTS(kLineSlots), kNoFailures},
    {RZ_OBJ_TEXT, "text", rzTextKeywords, &rzTextKeywordsCount, OFF(RZ_TEXT_OBJ, background), kNone, kNone,
     OFF(RZ_TEXT_OBJ, font), SLOTS(kTextSlots), kNoFailures},
    {RZ_OBJ_GROUPBOX, "groupbox", rzGroupboxKeywords, &rzGroupboxKeywordsCount, OFF(RZ_GROUPBOX_OBJ, background),
     kNone, kNone, OFF(RZ_GROUPBOX_OBJ, font), SLOTS(kGroupboxSlots), kGroupboxFailures},
    {RZ_OBJ_TABLEBLOB, "tableblob", rzTableblobKeywords, &rzTableblobKeywordsCount, kNone, kNone, kNone, kNone,
     SLOTS(kTableblobSlots), kHideSnakedFailure},
    {RZ_OBJ_OLE, "ole", rzOleKeywords, &rzOleKeywordsCount, kNone, kNone, kNone, kNone, SLOTS(kOleSlots), kOleFailures},
    {RZ_OBJ_REPORT, "report", rzReportKeywords, &rzReportKeywordsCount, kNone, kNone, kNone, kNone,
     SLOTS(kReportSlots), kHideSnakedFailure},
    // The graph answers its own names itself.
    {RZ_OBJ_GRAPH, "graph", rzGraphKeywords, &rzGraphKeywordsCount, kNone, kNone, kNone, kNone, nullptr, 0,
     kNoFailures},
};

template <typename T>
const T* field(const RZ_OBJECT* object, uint16_t offset) {
  // The offset must come from the record type that belongs to the object's kind, and T must be the
  // type of the field there; the cast checks neither.
  return reinterpret_cast<const T*>(reinterpret_cast<const char*>(object) + offset);
}

// Whether the path's id is the id of the word in the kind's table.
struct Matcher {
  const Kind& k;
  // Must not be RZ_KEYWORD_NONE. A word missing from the kind's table has no id either, so it
  // would then appear to match.
  uint16_t id;
  // Comparing ids from the kind's own table lets one set of words serve all kinds without a
  // constant for each pair of kind and word. A word the table lacks simply does not match.
  bool is(const char* word) const { return rzKeywordLookup(word, k.table, *k.count) == id; }
};

// The answers every kind of this group shares; false for another path.
bool common_answer(RZ_DESCRIBE_REQUEST* r, const Kind& k, RZ_OBJECT* object, const Matcher& m, int* result) {
  *result = 0;
  if (m.is("ATTRIBUTES")) {
    // The set bits follow from the offsets in the kind's row. A text object has a background and a
    // font, so it passes kSetBackground | kSetFont; a bitmap passes 0.
    rzDescribeAttributeLine(r, k.table, *k.count,
                            (k.background != kNone ? kSetBackground : 0) | (k.brush != kNone ? kSetBrush : 0) |
                                (k.pen != kNone ? kSetPen : 0) | (k.font != kNone ? kSetFont : 0));
  } else if (m.is("NAME")) {
    // An object without a name is still answered, with a question mark, and does not fail the
    // request.
    rzDescribeAppend(r, object->name ? object->name : "?");
  } else if (m.is("POINTER")) {
    rzDescribeAttrExpr(r, object->pointer);
  } else if (m.is("TAG")) {
    rzDescribeAttrExpr(r, object->tag);
  } else if (m.is("BAND")) {
    rzDescribeBandName(r, object);
  } else if (m.is("VISIBLE")) {
    // No expression means the object is shown, hence the fixed 1.
    if (object->visible)
      rzDescribeAttrExpr(r, object->visible);
    else
      rzDescribeAppend(r, "1");
  } else if (m.is("MOVEABLE")) {
    rzDescribeOneZero(r, object->flags & RZ_OBJF_MOVEABLE);
  } else if (m.is("RESIZEABLE")) {
    rzDescribeOneZero(r, object->flags & RZ_OBJF_RESIZEABLE);
  } else if (m.is("HIDESNAKED")) {
    // Table blobs and reports never get here, since their failure list stops the name earlier.
    rzDescribeOneZero(r, object->flags & RZ_OBJF_HIDE_SNAKED);
  } else if (m.is("SLIDELEFT")) {
    *result = rzDescribeFlag(r, object);
  } else if (m.is("SLIDEUP")) {
    *result = rzDescribeSlide(r, object);
  } else if (m.is("TYPE")) {
    rzDescribeAppend(r, k.word);
  } else {
    // Leaves the name to the kind's expression slots and then to own_answer; *result has no
    // meaning in this case.
    return false;
  }
  return true;
}

// The answers of one kind alone; false for another path.
bool own_answer(RZ_DESCRIBE_REQUEST* r, const Kind& k, RZ_OBJECT* object, const Matcher& m) {
  // Shapes, lines, group boxes and graphs have no case and end at the last return, so a name still
  // open for them fails.
  switch (k.kind) {
    case RZ_OBJ_BITMAP: {
      const auto* b = reinterpret_cast<const RZ_BITMAP_OBJ*>(object);
      // The ids of the three link names are looked up in this kind's table and passed along with
      // the path's id, so that the helper can tell which of them was asked for without knowing the
      // table. Its result decides whether the request is answered.
      if (m.is("HTML.LINK") || m.is("HTML.LINKTARGET") || m.is("HTML.LINKARGS"))
        return rzDescribeHtmlLink(r, b->html_link, rzKeywordLookup("HTML.LINK", k.table, *k.count),
                                  rzKeywordLookup("HTML.LINKTARGET", k.table, *k.count),
                                  rzKeywordLookup("HTML.LINKARGS", k.table, *k.count), m.id);
      return false;
    }
    case RZ_OBJ_BUTTON: {
      const auto* b = reinterpret_cast<const RZ_BUTTON_OBJ*>(object);
      // Read from the button's own flag word, not from the flags common to all objects.
      if (m.is("DEFAULTPICTURE")) return rzDescribeOneZero(r, b->button_flags & RZ_BUTTONF_DEFAULT_PICTURE), true;
      if (m.is("SUPPRESSEVENTPROCESSING"))
        return rzDescribeOneZero(r, b->button_flags & RZ_BUTTONF_SUPPRESS_EVENTS), true;
      return false;
    }
    case RZ_OBJ_TEXT: {
      const auto* t = reinterpret_cast<const RZ_TEXT_OBJ*>(object);
      // Answered in the yes/no form, unlike the object flags in common_answer, which are given as
      // one or zero.
      if (m.is("HEIGHT.AUTOSIZE")) return rzDescribeYesNo(r, object->flags & RZ_OBJF_HEIGHT_AUTOSIZE), true;
      if (m.is("HTML.LINK") || m.is("HTML.LINKTARGET") || m.is("HTML.LINKARGS"))
        return rzDescribeHtmlLink(r, t->html_link, rzKeywordLookup("HTML.LINK", k.table, *k.count),
                                  rzKeywordLookup("HTML.LINKTARGET", k.table, *k.count),
                                  rzKeywordLookup("HTML.LINKARGS", k.table, *k.count), m.id);
      // One helper serves both names; the last argument is true when the appended form was asked
      // for.
      if (m.is("HTML.VALUEISHTML") || m.is("HTML.APPENDEDHTML"))
        return rzDescribeHtmlValue(r, t->value_is_html, true, m.is("HTML.APPENDEDHTML"));
      return false;
    }
    case RZ_OBJ_TABLEBLOB: {
      const auto* t = reinterpret_cast<const RZ_TABLEBLOB_OBJ*>(object);
      if (m.is("TABLE") || m.is("KEYCLAUSE")) {
        // Both are plain text, so they cannot be expression slots. A null text is answered as an
        // empty one, not with the question mark used for ole objects and reports.
        const char* text = m.is("TABLE") ? t->table : t->key_clause;
        return (text ? rzDescribeQuoted(r, text) : rzDescribeAppend(r, "")), true;
      }
      // Given as a signed 16-bit number, so a stored 65535 is answered as -1.
      if (m.is("ID")) return rzDescribeNumber(r, static_cast<int16_t>(t->column)), true;
      return false;
    }
    case RZ_OBJ_OLE: {
      const auto* o = reinterpret_cast<const RZ_OLE_OBJ*>(object);
      // The ole settings from here down to the binary index are stored as plain numbers and
      // answered without evaluating anything.
      if (m.is("RANGE")) return rzDescribeNumber(r, o->range), true;
      if (m.is("ACTIVATION")) return rzDescribeNumber(r, o->activation), true;
      if (m.is("DISPLAYTYPE")) return rzDescribeNumber(r, o->display_type), true;
      if (m.is("CONTENTSALLOWED")) return rzDescribeNumber(r, o->contents_allowed), true;
      if (m.is("LINKUPDATEOPTIONS")) return rzDescribeNumber(r, o->link_update_options), true;
      if (m.is("BINARYINDEX")) return rzDescribeNumber(r, o->binary_index), true;
      // Stored as text, which is why it is not among kOleSlots.
      if (m.is("CLIENTNAME")) return rzDescribeAppend(r, o->client_name ? o->client_name : "?"), true;
      return false;
    }
    case RZ_OBJ_REPORT: {
      const auto* p = reinterpret_cast<const RZ_REPORT_OBJ*>(object);
      if (m.is("HEIGHT.AUTOSIZE")) return rzDescribeYesNo(r, object->flags & RZ_OBJF_HEIGHT_AUTOSIZE), true;
      if (m.is("CRITERIA")) return rzDescribeAppend(r, p->criteria ? p->criteria : "?"), true;
      if (m.is("DATAOBJECT")) return rzDescribeAppend(r, p->data_object ? p->data_object : "?"), true;
      // Both this and the trailing footer come from the report's own flag word, while the
      // automatic height above comes from the object's common flags.
      if (m.is("NEWPAGE")) return rzDescribeYesNo(r, p->report_flags & RZ_REPORT_NEW_PAGE), true;
      if (m.is("TRAIL_FOOTER")) return rzDescribeYesNo(r, p->report_flags & RZ_REPORT_TRAIL_FOOTER), true;
      if (m.is("NEST_ARGUMENTS")) {
        const RZ_NEST_ARGS* args = p->nest_args;
        // No list and an empty list give the same answer.
        if (!args || !args->count) return rzDescribeAppend(r, "?"), true;
        // Each argument's source in quotes as it stands, in parentheses.
        std::string text = "(";
        // Two arguments with the sources a and b give (("a"),("b")); a single one gives (("a")).
        for (uint16_t i = 0; i < args->count; ++i) {
          if (i) text += ",";
          const RZ_STATEMENT* a = args->args[i];
          // A missing statement or source still yields ("") and so keeps its place, and the
          // position of each later argument stays right.
          text += "(\"" + std::string(a && a->source ? a->source : "") + "\")";
        }
        // The joined string is a temporary that lives until the whole expression is done, so its
        // characters are valid during the call.
        return rzDescribeAppend(r, (text + ")").c_str()), true;
      }
      return false;
    }
  }
  return false;
}

const Kind* kind_of(uint16_t kind) {
  for (const Kind& k : kKinds)
    if (k.kind == kind) return &k;
  // Reached for every kind without a row, and the caller then fails the request.
  return nullptr;
}

}  // namespace

// Returns 0 for answered and 1 for failed. The order of the steps matters: sets first, then the
// graph's own names, the failing names, the shared answers, the expression slots and last the
// answers of one kind.
int rzDescribeOtherKind(RZ_DESCRIBE_REQUEST* r, RZ_OBJECT* object, const char* path) {
  const Kind* k = kind_of(object->kind);
  if (!k) return 1;
  // Here -1 means that no set has claimed the path. Each set is tried only while that holds, so
  // the first one to answer or fail is final.
  int set = -1;
  if (k->background != kNone) set = rzDescribeBackground(r, object, field<RZ_BACKGROUND>(object, k->background), path);
  if (set == -1 && k->brush != kNone) set = rzDescribeBrush(r, object, field<RZ_BRUSH>(object, k->brush), path);
  if (set == -1 && k->pen != kNone) set = rzDescribePen(r, object, field<RZ_PEN>(object, k->pen), path);
  // The field holds a pointer, so one more load is needed than for the three sets above.
  if (set == -1 && k->font != kNone) set = rzDescribeFont(r, object, *field<RZ_FONT*>(object, k->font), path);
  // The set helpers report 1 for answered, which becomes the 0 that the dispatcher expects.
  if (set != -1) return set == 1 ? 0 : 1;
  const uint16_t id = rzKeywordLookup(path, k->table, *k->count);
  // Has to come before the test for an unknown id, because a path such as title.dispattr.format is
  // not in the graph's table and is recognised by prefix inside. Only -1 lets the shared answers
  // below have their turn.
  if (k->kind == RZ_OBJ_GRAPH)
    if (const int graph = rzDescribeGraph(r, object, path, id); graph != -1) return graph;
  // Must precede every use of the matcher: with this id, any word absent from the kind's table
  // would count as a match.
  if (id == RZ_KEYWORD_NONE) return 1;
  const Matcher m{*k, id};
  // Runs before the shared answers so that a name such as hidesnaked on a report fails even though
  // common_answer has a branch for it.
  for (const char* const* f = k->failures; *f; ++f)
    if (m.is(*f)) return 1;
  int result = 0;
  // A name taken here can still fail, as the two slide answers pass on the result of their
  // helpers.
  if (common_answer(r, *k, object, m, &result)) return result;
  // The slot's statement is passed on as stored, null included; the name counts as answered either
  // way.
  for (size_t i = 0; i < k->slot_count; ++i)
    if (m.is(k->slots[i].name)) return rzDescribeAttrExpr(r, *field<RZ_STATEMENT*>(object, k->slots[i].offset)), 0;
  // own_answer reports true for answered, so its result is turned into the 0 or 1 used by the
  // dispatcher.
  return own_answer(r, *k, object, m) ? 0 : 1;
}
