// The compute, text and drawing entries: what each reads into its record,
// what fails it, the right edge, the compute numbers and format types, and
// the exact text each writer gives back.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core/api/rzshapes.h"
#include "core/api/rzwriter.h"
#include "kvstg.h"
#include "rzcompile_fixture.h"

namespace {

using rztest::Compiled;
using rztest::ReaderState;

const RZ_STATEMENT* slot(const RZ_OBJECT* o, size_t offset) {
  return *reinterpret_cast<RZ_STATEMENT* const*>(reinterpret_cast<const unsigned char*>(o) + offset);
}
std::string source(const RZ_STATEMENT* s) { return s && s->source ? s->source : "<none>"; }

// The syntax the compile of the source writes back.
std::string written(const Compiled& c) { return rztest::Written(c.instance); }

// The written line of the one object, from its opening to its line end.
std::string objectLine(const std::string& text, const char* opening) {
  size_t at = text.find(std::string("\n") + opening);
  if (at == std::string::npos) return "<no " + std::string(opening) + ">";
  size_t end = text.find("\r\n", at + 1);
  return text.substr(at + 1, end == std::string::npos ? std::string::npos : end + 2 - (at + 1));
}

// The first of the two objects of the detail band, null unless the
// compile made exactly two.
const RZ_OBJECT* firstOfTwo(const Compiled& c) {
  const RZ_OBJECT* o = c.instance ? c.instance->detail_band->first_object : nullptr;
  return o && o->next && !o->next->next ? o : nullptr;
}

struct ReadCase {
  const char* entry;
  uint16_t kind;
  uint16_t flags;      // of the header
  size_t offset;       // of a slot the entry gives
  const char* source;  // its source text
};

TEST(ShapeReaders, EachKindReadsIntoItsRecord) {
  const ReadCase cases[] = {
      {"compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"today()\" height.autosize=yes "
       "width.autosize=yes)",
       RZ_OBJ_COMPUTE, RZ_OBJF_HEIGHT_AUTOSIZE | RZ_OBJF_WIDTH_AUTOSIZE, offsetof(RZ_COMPUTE_OBJ, expression),
       "today()"},
      {"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"Name\" slideleft=yes)", RZ_OBJ_TEXT,
       RZ_OBJF_SLIDE_LEFT, offsetof(RZ_TEXT_OBJ, text), "Name"},
      {"text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" accent=\"2\")", RZ_OBJ_TEXT, 0,
       offsetof(RZ_TEXT_OBJ, border), "2"},
      {"compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"1\" accent=\"3\")",
       RZ_OBJ_COMPUTE, 0, offsetof(RZ_COMPUTE_OBJ, border), "3"},
      {"line(band=detail x1=\"1\" y1=\"2\" x2=\"30\" y2=\"4\" hidesnaked=1)", RZ_OBJ_LINE, RZ_OBJF_HIDE_SNAKED,
       offsetof(RZ_LINE_OBJ, x2), "30"},
      {"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" slideup=allabove)", RZ_OBJ_RECTANGLE,
       RZ_OBJF_SLIDE_UP_ALL, offsetof(RZ_SHAPE_OBJ, width), "4"},
      {"roundrectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" ellipseheight=\"7\" ellipsewidth=\"8\")",
       RZ_OBJ_ROUNDRECTANGLE, 0, offsetof(RZ_SHAPE_OBJ, ellipse_width), "8"},
      {"ellipse(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" moveable=1)", RZ_OBJ_ELLIPSE, RZ_OBJF_MOVEABLE,
       offsetof(RZ_SHAPE_OBJ, height), "3"},
      {"oval(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" resizeable=1)", RZ_OBJ_ELLIPSE, RZ_OBJF_RESIZEABLE,
       offsetof(RZ_SHAPE_OBJ, x), "1"},
      {"bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" filename=\"logo.bmp\" stretch=\"1\")",
       RZ_OBJ_BITMAP, 0, offsetof(RZ_BITMAP_OBJ, file_name), "logo.bmp"},
      {"groupbox(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"Box\" righttoleft=1)", RZ_OBJ_GROUPBOX,
       RZ_OBJF_RIGHT_TO_LEFT, offsetof(RZ_GROUPBOX_OBJ, text), "Box"},
      {"button(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"OK\" action=\"2\")", RZ_OBJ_BUTTON, 0,
       offsetof(RZ_BUTTON_OBJ, action), "2"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.entry);
    Compiled r((std::string("release 7; ") + c.entry).c_str());
    ASSERT_NE(r.instance, nullptr) << r.error;
    const RZ_OBJECT* o = r.instance->detail_band->first_object;
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, c.kind);
    EXPECT_EQ(o->flags, c.flags);
    EXPECT_EQ(o->band, r.instance->detail_band);
    EXPECT_EQ(source(slot(o, c.offset)), c.source);
  }
}

// The words the readers refuse, missing required attributes and values in
// the wrong form fail the entry, so the compile.
TEST(ShapeReaders, FailingEntries) {
  const char* cases[] = {
      "compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\")",                     // no expression
      "compute(band=detail x=\"1\" y=\"2\" height=\"3\" expression=\"1\")",                 // no width
      "compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"1\" coltype=\"x\")",
      "compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"1\" attributes=\"x\")",
      "compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=1)",         // not quoted
      "text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\")",                          // no text
      "text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" html.appendedhtml=\"b\")",
      "text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" slideleft=1)",  // yes/no form
      "line(band=detail x1=\"1\" y1=\"2\" x2=\"3\")",                                        // no y2
      "line(band=detail x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" x=\"5\")",                       // not a line word
      "rectangle(band=detail x=\"1\" y=\"2\" width=\"4\")",                                  // no height
      "rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" ellipseheight=\"5\")",
      "ellipse(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" type=\"x\")",
      "bitmap(band=detail x=\"1\" y=\"2\" height=\"3\")",                                    // no width
      "bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" font.face=\"Arial\")",   // no font
      "groupbox(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" slideup=sideways)",
      "button(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" defaultpicture=1)",       // yes/no form
      "button(band=detail y=\"2\" height=\"3\" width=\"4\")",                                // no x
  };
  for (const char* entry : cases) {
    SCOPED_TRACE(entry);
    Compiled r((std::string("release 7; ") + entry).c_str());
    EXPECT_EQ(r.instance, nullptr);
    EXPECT_FALSE(r.error.empty());
  }
}

// The reader called with a place fills it, and empties it when it fails.
TEST(ShapeReaders, ThePlaceGetsTheRecordOrNull) {
  ReaderState ok("x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" band=detail)");
  RZ_OBJECT* o = reinterpret_cast<RZ_OBJECT*>(1);
  EXPECT_EQ(rzCompileLine(&ok.cs, &o), 0);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, RZ_OBJ_LINE);
  EXPECT_EQ(ok.instance()->detail_band->first_object, o);
  EXPECT_TRUE(ok.at_close());

  ReaderState bad("x1=\"1\" y1=\"2\" band=detail)");
  o = reinterpret_cast<RZ_OBJECT*>(1);
  EXPECT_NE(rzCompileLine(&bad.cs, &o), 0);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(bad.instance()->detail_band->first_object, nullptr);
}

// Installation gets x plus width, for a line the larger of x1 and x2.
TEST(ShapeReaders, RightEdge) {
  const struct {
    const char* entry;
    int32_t right;
  } cases[] = {
      {"line(band=detail x1=\"300\" y1=\"1\" x2=\"100\" y2=\"1\")", 300},
      {"line(band=detail x1=\"100\" y1=\"1\" x2=\"250\" y2=\"1\")", 250},
      {"rectangle(band=detail x=\"40\" y=\"1\" height=\"1\" width=\"60\")", 100},
      {"button(band=detail x=\"7\" y=\"1\" height=\"1\" width=\"8\")", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    Compiled r((std::string("release 7; ") + c.entry).c_str());
    ASSERT_NE(r.instance, nullptr) << r.error;
    EXPECT_EQ(r.instance->widest_right_edge, c.right);
  }
}

TEST(ShapeReaders, ButtonFlagsAndComputeSwitches) {
  Compiled r(
      "release 7; button(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" defaultpicture=yes "
      "suppresseventprocessing=true) compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" "
      "expression=\"1\" crosstab.repeat=yes lineremove=yes multiline=no)");
  const RZ_OBJECT* o = firstOfTwo(r);
  ASSERT_NE(o, nullptr) << r.error;
  EXPECT_EQ(reinterpret_cast<const RZ_BUTTON_OBJ*>(o)->button_flags,
            RZ_BUTTONF_DEFAULT_PICTURE | RZ_BUTTONF_SUPPRESS_EVENTS);
  const RZ_COMPUTE_OBJ* c = reinterpret_cast<const RZ_COMPUTE_OBJ*>(o->next);
  EXPECT_EQ(c->crosstab_repeat, 1);
  EXPECT_EQ(c->line_remove, 1);
  EXPECT_EQ(c->multiline, 0);
}

// Only html.link or html.linkargs make the link record of a text; a
// bitmap makes it for a target alone too.
TEST(ShapeReaders, LinkRecordOfATargetAlone) {
  Compiled r(
      "release 7; bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" html.linktarget=\"_top\") "
      "text(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"a\" html.linktarget=\"_top\")");
  const RZ_OBJECT* o = firstOfTwo(r);
  ASSERT_NE(o, nullptr) << r.error;
  const RZ_HTML_LINK* link = reinterpret_cast<const RZ_BITMAP_OBJ*>(o)->html_link;
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(source(link->target), "_top");
  EXPECT_EQ(reinterpret_cast<const RZ_TEXT_OBJ*>(o->next)->html_link, nullptr);
}

// Computes: each of a compile numbered from 1001, none past 32000.
TEST(ComputeReader, Numbers) {
  Compiled r(
      "release 7; compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"1\") "
      "compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"2\")");
  const RZ_OBJECT* o = firstOfTwo(r);
  ASSERT_NE(o, nullptr) << r.error;
  EXPECT_EQ(reinterpret_cast<const RZ_COMPUTE_OBJ*>(o)->compute_number, 1001);
  EXPECT_EQ(reinterpret_cast<const RZ_COMPUTE_OBJ*>(o->next)->compute_number, 1002);

  const char kEntry[] = "x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"1\" band=detail)";
  const struct {
    uint16_t counter, number, after;
  } cases[] = {{31998, 31999, 31999}, {31999, 32000, 32000}, {32000, 0, 32000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    ReaderState s(kEntry);
    s.instance()->compute_number = c.counter;
    RZ_OBJECT* made = nullptr;
    ASSERT_EQ(rzCompileCompute(&s.cs, &made), 0);
    EXPECT_EQ(reinterpret_cast<RZ_COMPUTE_OBJ*>(made)->compute_number, c.number);
    EXPECT_EQ(s.instance()->compute_number, c.after);
  }
}

// A compute's format takes the value type of its expression's result. A
// result not known while reading (a script function's) puts the compute
// on the finishing pass's list, which types it once the expression has
// compiled; stood in for here by giving the placeholder its kind.
TEST(ComputeReader, FormatTakesTheResultsValueType) {
  const struct {
    uint16_t result;
    uint8_t type;
  } cases[] = {{RZX_STMT_NUM, 2},      {RZX_STMT_DATE, 4}, {RZX_STMT_TIME, 5},
               {RZX_STMT_DATETIME, 3}, {RZX_STMT_STR, 1},  {RZX_STMT_ANY, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    ReaderState s(
        "x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"f_script(1)\" format=\"0.00\" band=detail)");
    RZ_OBJECT* made = nullptr;
    ASSERT_EQ(rzCompileCompute(&s.cs, &made), 0);
    RZ_COMPUTE_OBJ* compute = reinterpret_cast<RZ_COMPUTE_OBJ*>(made);
    ASSERT_EQ(compute->expression->kind, RZX_STMT_ANY);
    ASSERT_NE(s.cs.computes, nullptr);
    EXPECT_EQ(shlist_get_count(s.cs.computes), 1u);
    compute->expression->kind = c.result;
    rzRetypeComputes(&s.cs);
    ASSERT_NE(compute->format, nullptr);
    EXPECT_EQ(source(compute->format), "0.00");
    EXPECT_EQ(reinterpret_cast<RZ_STMT_FORMAT_T*>(compute->format)->value_type, c.type);
  }
}

// Two computes with the same format text whose results are not known yet
// keep a format each until they are typed: shared at reading, the type
// the second gets would become the first one's too.
TEST(ComputeReader, UntypedFormatsAreNotSharedBeforeTheirType) {
  ReaderState s(
      "x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"f_script(1)\" format=\"0.00\" band=detail) "
      "x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"f_script(2)\" format=\"0.00\" band=detail)");
  RZ_OBJECT* first = nullptr;
  RZ_OBJECT* second = nullptr;
  ASSERT_EQ(rzCompileCompute(&s.cs, &first), 0);
  ASSERT_TRUE(s.at_close());
  ASSERT_EQ(rzCompileCompute(&s.cs, &second), 0);
  RZ_COMPUTE_OBJ* a = reinterpret_cast<RZ_COMPUTE_OBJ*>(first);
  RZ_COMPUTE_OBJ* b = reinterpret_cast<RZ_COMPUTE_OBJ*>(second);
  EXPECT_NE(a->format, b->format);
  a->expression->kind = RZX_STMT_NUM;
  b->expression->kind = RZX_STMT_DATE;
  rzRetypeComputes(&s.cs);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_FORMAT_T*>(a->format)->value_type, 2);
  EXPECT_EQ(reinterpret_cast<RZ_STMT_FORMAT_T*>(b->format)->value_type, 4);
}

// A compute whose entry fails after its attributes (link arguments
// without a bar between them) leaves nothing for the finishing pass: its
// record is given back.
TEST(ComputeReader, AFailedEntryIsNotRetyped) {
  ReaderState s(
      "x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"f_script(1)\" "
      "html.linkargs=\"a = ~\"1~\" b = ~\"2~\"\" band=detail)");
  RZ_OBJECT* made = reinterpret_cast<RZ_OBJECT*>(1);
  EXPECT_NE(rzCompileCompute(&s.cs, &made), 0);
  EXPECT_EQ(made, nullptr);
  EXPECT_TRUE(!s.cs.computes || shlist_get_count(s.cs.computes) == 0);
  EXPECT_EQ(s.instance()->compute_number, 0) << "no number taken";
}

// Without a format the compute takes the default format of its type, the
// one the columns of that type share.
TEST(ComputeReader, DefaultFormatOfTheType) {
  ReaderState s("x=\"1\" y=\"2\" height=\"3\" width=\"4\" expression=\"f_script(1)\" band=detail)");
  RZ_OBJECT* made = nullptr;
  ASSERT_EQ(rzCompileCompute(&s.cs, &made), 0);
  RZ_COMPUTE_OBJ* compute = reinterpret_cast<RZ_COMPUTE_OBJ*>(made);
  EXPECT_EQ(compute->format, nullptr) << "no format before the type is known";
  compute->expression->kind = RZX_STMT_NUM;
  rzRetypeComputes(&s.cs);
  EXPECT_EQ(compute->format, rzDefaultFormat(&s.cs, 2));
  EXPECT_EQ(source(compute->format), "[general]");
}

// In the rich-text presentation a compute needs no position or size and
// goes on the rich-text compute list, the newest first; a text needs them.
TEST(ComputeReader, RichText) {
  const char kHead[] = "release 7; rowscriber(processing=7) ";
  Compiled r((std::string(kHead) + "compute(name=first expression=\"1\") compute(expression=\"2\" width=\"90\")").c_str());
  ASSERT_NE(r.instance, nullptr) << r.error;
  ASSERT_NE(r.instance->richtext, nullptr);
  const RZ_OBJECT* newest = static_cast<const RZ_OBJECT*>(r.instance->richtext->compute_list);
  ASSERT_TRUE(newest && newest->next);
  EXPECT_EQ(newest->next->previous, newest);
  EXPECT_EQ(newest->band, nullptr);
  EXPECT_STREQ(newest->next->name, "first");
  const RZ_STMT_INT_T* width = reinterpret_cast<const RZ_STMT_INT_T*>(reinterpret_cast<const RZ_COMPUTE_OBJ*>(newest)->width);
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->unit_kind, RZ_UNIT_NONE);
  EXPECT_EQ(r.instance->named_objects, 1u);

  Compiled text((std::string(kHead) + "text(text=\"a\")").c_str());
  EXPECT_EQ(text.instance, nullptr);
}

struct WriteCase {
  const char* entry;
  const char* opening;
  const char* written;
};

// Each writer gives its kind's attributes in its order; the settings the
// reader keeps beyond them come after them, so that nothing read is lost.
TEST(ShapeWriters, WriteEachKindBack) {
  const WriteCase cases[] = {
      {"compute(band=detail name=total x=\"10\" y=\"2\" height=\"16\" width=\"50\" format=\"0.00\" "
       "expression=\"f_script(1)\" alignment=\"1\" font.face=\"Arial\" background.mode=\"1\" color=\"255\" "
       "lineremove=yes multiline=yes width.autosize=yes html.valueishtml=\"1\" crosstab.repeat=no)",
       "compute(",
       "compute(name=total band=detail font.face=\"Arial\" background.mode=\"1\" color=\"255\" x=\"10\" y=\"2\" "
       "height=\"16\" width=\"50\" format=\"0.00\" expression=\"f_script(1)\" alignment=\"1\" crosstab.repeat=no "
       "width.autosize=yes lineremove=yes multiline=yes html.valueishtml=\"1\" )\r\n"},
      {"compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" format=\"[general]\" expression=\"1\")",
       "compute(",
       "compute(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" format=\"[general]\" expression=\"1\" "
       "crosstab.repeat=no )\r\n"},
      {"text(band=detail text=\"T\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" html.valueishtml=\"1\" alignment=\"2\" "
       "border=\"0\" color=\"0\" height.autosize=yes)",
       "text(",
       "text(height.autosize=yes band=detail color=\"0\" alignment=\"2\" border=\"0\" x=\"1\" y=\"2\" height=\"3\" "
       "width=\"4\" text=\"T\" html.valueishtml=\"1\" )\r\n"},
      {"line(band=detail y2=\"5\" x2=\"100\" y1=\"5\" x1=\"300\" pen.color=\"0\" pen.width=\"5\" pen.style=\"0\" "
       "background.color=\"16777215\" background.mode=\"2\")",
       "line(",
       "line(band=detail background.mode=\"2\" background.color=\"16777215\" pen.style=\"0\" pen.width=\"5\" "
       "pen.color=\"0\" x1=\"300\" y1=\"5\" x2=\"100\" y2=\"5\" )\r\n"},
      {"rectangle(band=detail slideup=directlyabove moveable=1 width=\"4\" height=\"3\" y=\"2\" x=\"1\" "
       "background.mode=\"1\" brush.color=\"255\" brush.hatch=\"6\" pen.style=\"2\")",
       "rectangle(",
       "rectangle(moveable=1 slideup=directlyabove band=detail pen.style=\"2\" brush.hatch=\"6\" brush.color=\"255\" "
       "background.mode=\"1\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" )\r\n"},
      {"roundrectangle(band=detail ellipsewidth=\"6\" ellipseheight=\"5\" x=\"1\" y=\"2\" height=\"3\" width=\"4\")",
       "roundrectangle(",
       "roundrectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" ellipseheight=\"5\" ellipsewidth=\"6\" "
       ")\r\n"},
      {"oval(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" pen.width=\"1\")", "ellipse(",
       "ellipse(band=detail pen.width=\"1\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" )\r\n"},
      {"bitmap(band=detail transparentcolor=\"255\" page=\"2\" rotation=\"90\" invert=\"1\" html.linktarget=\"_top\" "
       "border=\"1\" stretch=\"1\" width=\"4\" height=\"3\" y=\"2\" x=\"1\" filename=\"a.bmp\")",
       "bitmap(",
       "bitmap(band=detail filename=\"a.bmp\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" stretch=\"1\" border=\"1\" "
       "html.linkTarget=\"_top\" invert=\"1\" rotation=\"90\" page=\"2\" transparentcolor=\"255\" )\r\n"},
      {"groupbox(band=detail text=\"G\" width=\"4\" height=\"3\" y=\"2\" x=\"1\" border=\"2\" color=\"0\" "
       "righttoleft=1 font.height=\"-10\")",
       "groupbox(",
       "groupbox(righttoleft=1 band=detail font.height=\"-10\" color=\"0\" border=\"2\" x=\"1\" y=\"2\" height=\"3\" "
       "width=\"4\" text=\"G\" )\r\n"},
      {"button(band=detail text=\"OK\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" action=\"0\")", "button(",
       "button(band=detail action=\"0\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"OK\"  defaultpicture=no "
       "suppresseventprocessing=no )\r\n"},
      {"button(band=detail page=\"1\" rotation=\"2\" transparentcolor=\"3\" border=\"4\" suppresseventprocessing=yes "
       "defaultpicture=yes color=\"5\" htextalign=\"6\" vtextalign=\"7\" filename=\"b.bmp\" text=\"Go\" x=\"1\" "
       "y=\"2\" height=\"3\" width=\"4\" action=\"8\")",
       "button(",
       "button(band=detail filename=\"b.bmp\" action=\"8\" vtextalign=\"7\" htextalign=\"6\" x=\"1\" y=\"2\" "
       "height=\"3\" width=\"4\" color=\"5\" text=\"Go\"  defaultpicture=yes suppresseventprocessing=yes border=\"4\" "
       "transparentcolor=\"3\" rotation=\"2\" page=\"1\" )\r\n"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.entry);
    Compiled r((std::string("release 7; ") + c.entry).c_str());
    ASSERT_NE(r.instance, nullptr) << r.error;
    std::string line = objectLine(written(r), c.opening);
    EXPECT_EQ(line, c.written);
    // What was written reads back to the same text.
    Compiled again((std::string("release 7; ") + line).c_str());
    ASSERT_NE(again.instance, nullptr) << again.error;
    EXPECT_EQ(objectLine(written(again), c.opening), c.written);
  }
}

// The rich-text computes are written after the parts, in reading order; a
// compute without a name is written without "name=".
TEST(ShapeWriters, RichTextComputes) {
  Compiled r(
      "release 7; rowscriber(processing=7) compute(name=first expression=\"1\" format=\"[general]\" "
      "lineremove=yes width=\"90\" alignment=\"1\" visible=\"0\") compute(expression=\"2\" format=\"0\" "
      "width.autosize=yes multiline=yes)");
  ASSERT_NE(r.instance, nullptr) << r.error;
  std::string text = written(r);
  size_t first = text.find("compute(name=first lineremove=yes multiline=no width.autosize=no width=\"90\" "
                           "alignment=\"1\" format=\"[general]\" expression=\"1\" visible=\"0\" )\r\n");
  size_t second = text.find("compute(lineremove=no multiline=yes width.autosize=yes format=\"0\" expression=\"2\" "
                            ")\r\n");
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
  EXPECT_GT(first, text.find("footer(text="));
}

}  // namespace
