// The column entry and the reading every object entry shares, through whole
// compiles: which entries compile, what their records hold, and what the
// writer gives back.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzexprtree.h"
#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"
#include "core/api/rzwriter.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "windows.h"

namespace {

// Compiles small sources and checks the records they produce and the text written back from them.
// Most tests join this head, a few column entries and optional head settings into one source and
// compile it whole through rztest::Compiled. Others drive single readers over a
// rztest::ReaderState and must set by hand what a head would have given, such as the rows per
// detail. Several compile the written text again and expect the same text a second time.
const char kHead[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0 %s)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=char(10) name=paid dbname=\"paid\") column=(type=number name=n dbname=\"n\") "
    "column=(type=datetime name=at dbname=\"at\"))\r\n"
    "group(level=2 header.height=10 trailer.height=10 by=(\"paid\"))\r\n";

// The source with the head settings and the entries after the table.
std::string source(const std::string& entries, const char* head = "") {
  // Only the head passes through the format, so a percent sign in the entries is left alone.
  // snprintf cuts the head at the buffer's size rather than running past it.
  char text[1024];
  snprintf(text, sizeof text, kHead, head);
  return text + entries;
}

// A column entry at a fixed place with the given attributes.
std::string column(const std::string& attributes) {
  // The place is fixed so that tests can count on it: the right edge is 10 + 100 = 110, the figure
  // the border test starts from.
  return "column(x=\"10\" y=\"2\" height=\"16\" width=\"100\" " + attributes + ")\r\n";
}

std::string write(RZ_INSTANCE* in) { return rztest::Written(in); }

// Gives the first object of the band, or of the detail band when none is named, and null for an
// empty band. The cast holds because these sources place nothing but column objects.
const RZ_COLUMN_OBJ* first_column(RZ_INSTANCE* in, RZ_BAND* band = nullptr) {
  return reinterpret_cast<const RZ_COLUMN_OBJ*>((band ? band : in->detail_band)->first_object);
}

// Reads the entries of the reader state's text, each by its reader: the
// table, then column objects.
void read_entries(rztest::ReaderState& r, int columns) {
  // The loop runs once more than the number of columns because the table entry comes first; a
  // count of 0 reads the table alone. A failed ASSERT leaves only this helper, so the calling test
  // carries on.
  for (int i = 0; i <= columns; ++i) {
    SH_TOKEN_VALUE* word = shtoken(r.cs.tokens, SH_TOKEN_NAME);
    ASSERT_NE(word, nullptr);
    bool table = strcmp(word->text, "table") == 0;
    // The word must be compared before it is released, which is why the result is kept in a
    // variable.
    rzTokenRelease(word);
    ASSERT_TRUE(shtokenCheck(r.cs.tokens, SH_TOKEN_LPAREN));
    // The entry readers expect the name and the opening parenthesis to have been taken already.
    ASSERT_EQ(table ? rzCompileTable(&r.cs) : rzCompileColumn(&r.cs, nullptr), 0);
    ASSERT_TRUE(r.at_close());
  }
}

TEST(ColumnEntry, CompilesOrFails) {
  // These entries are spelled out in full instead of going through column(), since some of them
  // test a missing position or size.
  struct Case {
    const char* entries;
    const char* head;
    bool compiles;
  } cases[] = {
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", true},
      // The table has three columns: id 3 is the last, 4 is none.
      {"column(id=3 x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", true},
      {"column(id=4 x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", false},
      {"column(id=0 x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", false},
      // Position and size are required.
      {"column(id=1 y=\"1\" height=\"1\" width=\"1\")", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\")", "", false},
      // Edit-style families exclude each other; an input-method mode of
      // the edit style only excludes radio buttons and check boxes.
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" ddlb.limit=5 edit.limit=3)", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" ddlb.limit=5 edit.imemode=2)", "", true},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" radiobuttons.columns=2 edit.imemode=2)", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" edit.limit=3 editmask.mask=\"##\")", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" editmask.mask=\"##\" editmask.spinincr=2 "
       "editmask.imemode=1)",
       "", true},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" checkbox.text=\"a\" ddrz.name=d)", "", false},
      // A check box needs its text, on and off values; a drop-down child
      // its name and both column names.
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" checkbox.text=\"a\" checkbox.on=\"Y\")", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" ddrz.name=d ddrz.datacolumn=a)", "", false},
      // Value forms.
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" slideleft=1)", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" slideup=OFF)", "", true},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" slideup=5)", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" slideup=above)", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" accelerator=\"ab\")", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" edit.case=title)", "", false},
      // Table column words are refused by the object entry.
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" dbname=\"x\")", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" edit.style=x)", "", false},
      // An edit format needs a column number before it; a plain format
      // does not.
      {"column(edit.format=\"0\" id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", false},
      {"column(format=\"0\" id=2 x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", true},
      // Rows in detail: 1 to the head's rows per detail.
      {"column(id=1 row_in_detail=2 x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "rows_per_detail=2", true},
      {"column(id=1 row_in_detail=3 x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "rows_per_detail=2", false},
      // Band names.
      {"column(id=1 band=HEADER x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", true},
      {"column(id=1 band=header[2] x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", false},
      {"column(id=1 band=detail[1] x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", false},
      {"column(id=1 band=trailer.2 x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", true},
      {"column(id=1 band=trailer.3 x=\"1\" y=\"1\" height=\"1\" width=\"1\")", "", false},
      // Link arguments: name = "value" pairs between vertical bars.
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" html.linkargs=\"a='1' | b='2'\")", "", true},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" html.linkargs=\"a='1' b='2'\")", "", false},
      {"column(id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\" html.linkargs=abc)", "", false},
  };
  for (const Case& c : cases) {
    // The source string is a temporary that ends with this statement, so its text must not be
    // reached through the pointer afterwards.
    rztest::Compiled compiled(source(c.entries, c.head).c_str());
    // Comparing the two booleans covers both directions: an entry wrongly accepted fails as well
    // as one wrongly refused. The compile error is printed to tell why.
    EXPECT_EQ(compiled.instance != nullptr, c.compiles) << c.entries << "\n" << compiled.error;
  }
}

TEST(ColumnEntry, RecordHoldsWhatWasRead) {
  rztest::Compiled c(source(column("id=2 name=Amount tabsequence=0 moveable=(1) slideup=directlyabove "
                                   "ddlb.limit=40000 ddlb.sorted=yes ddlb.case=lower edit.imemode=3 "
                                   "criteria.required=yes html.link=\"x.htm\" html.linkargs=\"a='1' | b='n'\"") +
                            column("id=1 tabsequence=20 accelerator=\"p\""))
                         .c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  const RZ_COLUMN_OBJ* o = first_column(c.instance);
  ASSERT_NE(o, nullptr);
  // Object names are folded to lower case when read; the source says Amount.
  EXPECT_STREQ(o->header.name, "amount");
  EXPECT_EQ(o->column, 2);
  // A tab sequence of 0 in the source means outside the tab order and is stored as the marker
  // value, not as 0.
  EXPECT_EQ(o->tab_sequence, RZ_TAB_NONE);
  EXPECT_EQ(o->header.flags, RZ_OBJF_MOVEABLE | RZ_OBJF_SLIDE_UP_DIRECTLY);
  // The moveable object also marks the whole instance as one that takes the mouse.
  EXPECT_TRUE(c.instance->state1 & RZ_SF1_TAKES_MOUSE);
  // The list box wins over the edit input-method mode read after it; its
  // limit is capped.
  EXPECT_EQ(o->edit_style, RZ_STYLE_DDLB | 0x80000000u | 0x01000000u);
  // The source asks for 40000, and 32000 is the most that is kept.
  EXPECT_EQ(o->limit, 32000);
  EXPECT_EQ(o->ime_mode, 0);
  // A list box keeps everything in the object's own fields, so it has no style record.
  EXPECT_EQ(o->style_record, nullptr);
  EXPECT_EQ(o->column_flags, RZ_COLF_CRITERIA_REQUIRED);
  ASSERT_NE(o->html_link, nullptr);
  EXPECT_EQ(o->html_link->arg_count, 2);
  // Arguments keep their source order, so index 1 is the pair b='n'. Its value is a statement
  // whose source has lost the quotes.
  EXPECT_STREQ(o->html_link->args[1].name, "b");
  EXPECT_STREQ(o->html_link->args[1].value->source, "n");
  // The default format of a number column.
  ASSERT_NE(o->format, nullptr);
  EXPECT_STREQ(o->format->source, "[general]");
  EXPECT_EQ(reinterpret_cast<const RZ_STMT_FORMAT_T*>(o->format)->value_type, RZ_TYPE_NUMBER);
  // The second object: the table column's name, the plain edit style with
  // its defaults.
  const RZ_COLUMN_OBJ* p = reinterpret_cast<const RZ_COLUMN_OBJ*>(o->header.next);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->header.name, "paid");
  EXPECT_EQ(p->tab_sequence, 20);
  EXPECT_EQ(p->accelerator, 'p');
  // No edit attribute was given, so both the style and the one option bit beside it are defaults.
  EXPECT_EQ(p->edit_style, RZ_STYLE_EDIT | 0x20000000u);
  ASSERT_NE(p->style_record, nullptr);
  EXPECT_EQ(static_cast<const RZ_EDITFIELD*>(p->style_record)->focus_rectangle, 1);
  // Both are the first objects of their table columns.
  EXPECT_EQ(c.instance->row_store->column[2].displayObject, &o->header);
  EXPECT_EQ(c.instance->row_store->column[1].displayObject, &p->header);
}

TEST(ColumnEntry, FlagAttributesSetAndClearTheirBits) {
  // Both flag words are compared whole, so each case also shows that its attributes set no other
  // bit.
  struct Case {
    const char* attributes;
    uint16_t flags;
    uint16_t column_flags;
    bool takes_mouse; // set once a value moves or sizes the object
  } cases[] = {
      {"moveable=(1)", RZ_OBJF_MOVEABLE, 0, true},
      {"moveable=1", RZ_OBJF_MOVEABLE, 0, true},
      {"moveable=0", 0, 0, false},
      {"moveable=1 moveable=0", 0, 0, true},
      {"pointer=\"Beam!\"", 0, 0, true},
      {"slideup=allabove", RZ_OBJF_SLIDE_UP_ALL, 0, false},
      {"slideup=directlyabove slideup=allabove", RZ_OBJF_SLIDE_UP_ALL, 0, false},
      {"slideup=allabove slideup=Off", 0, 0, false},
      {"slideup=directlyabove slideup=FALSE", 0, 0, false},
      {"hidesnaked=2 righttoleft=1 resizeable=(-1)", RZ_OBJF_HIDE_SNAKED | RZ_OBJF_RIGHT_TO_LEFT | RZ_OBJF_RESIZEABLE,
       0, true},
      {"slideleft=yes height.autosize=TRUE width.autosize=yes",
       RZ_OBJF_SLIDE_LEFT | RZ_OBJF_HEIGHT_AUTOSIZE | RZ_OBJF_WIDTH_AUTOSIZE, 0, false},
      {"criteria.required=yes criteria.override_edit=yes crosstab.repeat=yes bitmapname=yes lineremove=yes "
       "multiline=yes",
       0, 0xF6, false},
      {"lineremove=yes lineremove=no", 0, 0, false},
  };
  for (const Case& k : cases) {
    rztest::Compiled c(source(column(std::string("id=1 ") + k.attributes)).c_str());
    ASSERT_NE(c.instance, nullptr) << k.attributes << c.error;
    const RZ_COLUMN_OBJ* o = first_column(c.instance);
    EXPECT_EQ(o->header.flags, k.flags) << k.attributes;
    // The expected 0xF6 is 1111 0110 in binary: six bits for the six attributes of that case, one
    // each.
    EXPECT_EQ(o->column_flags, k.column_flags) << k.attributes;
    // The mouse mark stays once set: moveable=1 followed by moveable=0 clears the object's flag
    // but leaves the instance marked. With moveable=0 alone it is not set.
    EXPECT_EQ((c.instance->state1 & RZ_SF1_TAKES_MOUSE) != 0, k.takes_mouse) << k.attributes;
  }
}

// The type is settled at the moment the format is read and is not revisited when a later id names
// another column. In the last case id=9 is replaced by id=3 in time for the entry to compile, yet
// the format keeps the text type.
TEST(ColumnEntry, FormatValueTypeFollowsTheColumnNumberReadBeforeIt) {
  struct Case {
    const char* attributes;
    uint8_t type;
  } cases[] = {
      {"id=3 format=\"[shortdate]\"", RZ_TYPE_DATETIME},
      // Before an id, and after one outside the table, the text type.
      {"format=\"[shortdate]\" id=3", RZ_TYPE_CHAR},
      {"id=9 format=\"[shortdate]\" id=3", RZ_TYPE_CHAR},
  };
  for (const Case& k : cases) {
    rztest::Compiled c(source(column(k.attributes)).c_str());
    ASSERT_NE(c.instance, nullptr) << k.attributes << c.error;
    const RZ_COLUMN_OBJ* o = first_column(c.instance);
    EXPECT_EQ(reinterpret_cast<const RZ_STMT_FORMAT_T*>(o->format)->value_type, k.type) << k.attributes;
  }
}

TEST(ColumnEntry, CheckBoxReplacesTheCodeTable) {
  rztest::Compiled c(
      source(column("id=1 values=\"\" checkbox.text=\"Paid\" checkbox.on=\"Y\" checkbox.off=\"N\"")).c_str());
  EXPECT_EQ(c.instance, nullptr);  // values belongs to the table column
  rztest::Compiled d(
      source(column("id=1 checkbox.text=\"Paid\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.lefttext=yes"))
          .c_str());
  ASSERT_NE(d.instance, nullptr) << d.error;
  // The check box becomes a code table of display text, tab, value, with a slash between entries.
  // Both entries show the same text, since the box has one label for its two states.
  EXPECT_STREQ(d.instance->row_store->column[1].values, "Paid\tY/Paid\tN");
  const RZ_COLUMN_OBJ* o = first_column(d.instance);
  // One of the two option bits is lefttext; the other is the scale default, which the source never
  // mentions and the written text shows as checkbox.scale=yes.
  EXPECT_EQ(o->edit_style, RZ_STYLE_CHECKBOX | 0x80000000u | 0x10000000u);
  std::string text = write(d.instance);
  EXPECT_NE(text.find("checkbox.lefttext=yes checkbox.scale=yes checkbox.threed=no checkbox.text=\"Paid\" "
                      "checkbox.on=\"Y\" checkbox.off=\"N\" criteria.required=no"),
            std::string::npos)
      << text;
  // No third state was given, so its attribute must be missing rather than empty.
  EXPECT_EQ(text.find("checkbox.other"), std::string::npos);
}

TEST(ColumnEntry, CheckboxValuesDoubleEverySlash) {
  rztest::ReaderState r("");
  // A null fourth value means there is no third state, and the table ends after two entries.
  EXPECT_STREQ(rzBuildCheckboxValues(&r.cs, "Paid", "Y", "N", nullptr), "Paid\tY/Paid\tN");
  // A slash separates entries, so one inside a text or value is doubled to tell them apart: "a/b"
  // turns into "a//b", and the lone "/" of the third state into "//".
  EXPECT_STREQ(rzBuildCheckboxValues(&r.cs, "a/b", "1", "0", "/"), "a//b\t1/a//b\t0/a//b\t//");
}

TEST(ColumnEntry, DropDownChildLinesAbove32000AreDropped) {
  // The %d passes through column() untouched and is filled in the loop below, so the entry may
  // hold no other percent sign.
  std::string entry = column("id=1 ddrz.name=Dd ddrz.displaycolumn=Name ddrz.datacolumn=id ddrz.lines=%d");
  for (int lines : {40000, 12}) {
    char text[512];
    snprintf(text, sizeof text, entry.c_str(), lines);
    rztest::Compiled c(source(text).c_str());
    ASSERT_NE(c.instance, nullptr) << c.error;
    const RZ_DDRZ* dd = static_cast<const RZ_DDRZ*>(first_column(c.instance)->style_record);
    ASSERT_NE(dd, nullptr);
    // Unlike the object's own name, the child's name keeps its capitals.
    EXPECT_STREQ(dd->name, "Dd");
    // The entry gives no width, so 100 is the default.
    EXPECT_EQ(dd->percent_width, 100);
    std::string written = write(c.instance);
    EXPECT_EQ(dd->lines, lines > 32000 ? 0 : lines);
    // 40000 is stored as 0 and leaves no ddrz.lines in the text, while 12 is kept and written.
    EXPECT_EQ(written.find("ddrz.lines=") != std::string::npos, lines <= 32000) << written;
    EXPECT_NE(written.find("ddrz.name=Dd "), std::string::npos) << written;
  }
}

// The drop-down child options read alike under "dddw." and "ddrz.", in any
// mix; the writer gives them as "ddrz.".
TEST(ColumnEntry, DropDownChildOptionsReadUnderEitherSpelling) {
  const char* const kOptions = "id=1 %s.name=Dd %s.displaycolumn=Name %s.datacolumn=id %s.lines=12 "
                               "%s.percentwidth=150 %s.allowedit=yes %s.vscrollbar=yes";
  std::string written[2];
  for (int i = 0; i < 2; ++i) {
    // The first round uses one spelling throughout. The second alternates upper and lower case,
    // which also shows that case does not matter in the prefix.
    const char* a = i ? "DDDW" : "ddrz";
    const char* b = i ? "dddw" : "ddrz";
    char text[512];
    // The format has seven places, so the two prefixes alternate starting and ending with the
    // first; the number of arguments must follow the options if they change.
    snprintf(text, sizeof text, kOptions, a, b, a, b, a, b, a);
    rztest::Compiled c(source(column(text)).c_str());
    ASSERT_NE(c.instance, nullptr) << c.error;
    const RZ_COLUMN_OBJ* o = first_column(c.instance);
    const RZ_DDRZ* dd = static_cast<const RZ_DDRZ*>(o->style_record);
    ASSERT_NE(dd, nullptr);
    EXPECT_STREQ(dd->name, "Dd");
    EXPECT_EQ(dd->lines, 12);
    EXPECT_EQ(dd->percent_width, 150);
    EXPECT_TRUE(o->edit_style & RZ_DDRZ_ALLOWEDIT);
    EXPECT_TRUE(o->edit_style & RZ_DDRZ_VSCROLLBAR);
    written[i] = write(c.instance);
    EXPECT_EQ(written[i].find("dddw."), std::string::npos) << written[i];
    EXPECT_NE(written[i].find("ddrz.name=Dd "), std::string::npos) << written[i];
  }
  // Equal texts show that the spelling read leaves no trace in the records the writer uses.
  EXPECT_EQ(written[0], written[1]);
}

TEST(ColumnEntry, WritesTabSequenceRowInDetailAndTheSettingsItKeeps) {
  rztest::Compiled c(source(column("id=2 tabsequence=0 row_in_detail=2 width.autosize=yes lineremove=yes "
                                   "multiline=yes html.valueishtml=\"1\" editmask.mask=\"###\" "
                                   "editmask.useformat=yes edit.focusrectangle=no"),
                            "rows_per_detail=2")
                         .c_str());
  EXPECT_EQ(c.instance, nullptr);  // the edit focus rectangle is of another family
  rztest::Compiled d(source(column("id=2 tabsequence=0 row_in_detail=2 width.autosize=yes lineremove=yes "
                                   "multiline=yes html.valueishtml=\"1\" editmask.mask=\"###\" "
                                   "editmask.useformat=yes"),
                            "rows_per_detail=2")
                         .c_str());
  ASSERT_NE(d.instance, nullptr) << d.error;
  // Row 2 of the source is stored as 1, counted from 0; the text checked below has 2 again.
  EXPECT_EQ(first_column(d.instance)->row_in_detail, 1);
  std::string text = write(d.instance);
  // The second piece runs up to the closing parenthesis, so it fixes the order of the trailing
  // settings and shows that nothing follows them. The space before the parenthesis is the one that
  // ends each attribute.
  for (const char* piece : {"id=2 row_in_detail=2 ", "tabsequence=0 width.autosize=yes lineremove=yes multiline=yes "
                            "html.valueishtml=\"1\" editmask.useformat=yes )"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
  // What was written reads back to the same text.
  rztest::Compiled again(text.c_str());
  ASSERT_NE(again.instance, nullptr) << again.error << "\n" << text;
  // A whole second pass of reading and writing must change nothing, which catches a setting that
  // is written but not read, or the reverse.
  EXPECT_EQ(write(again.instance), text);
}

TEST(ColumnEntry, EditFocusRectangleIsWrittenOnlyWhenOff) {
  for (bool off : {true, false}) {
    rztest::Compiled c(source(column(off ? "id=1 edit.focusrectangle=no" : "id=1")).c_str());
    ASSERT_NE(c.instance, nullptr) << c.error;
    // One comparison checks both rounds: the attribute must be there when it was turned off and
    // missing otherwise.
    EXPECT_EQ(write(c.instance).find("edit.focusrectangle=no ") != std::string::npos, off);
  }
}

TEST(ColumnEntry, BandsAreFoundAndWrittenByName) {
  // The head has a single group, of level 2, which is the one trailer.2 names. It is written back
  // as trailer.1, so the number in the text is not the one in the source.
  rztest::Compiled c(source(column("id=1 band=HEADER") + column("id=1 band=trailer.2") + column("id=1")).c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  EXPECT_NE(first_column(in, in->header_bands), nullptr);
  EXPECT_NE(first_column(in, in->groups->trailer), nullptr);
  EXPECT_NE(first_column(in), nullptr);  // no band= : the detail band
  std::string text = write(in);
  for (const char* piece : {"band=header ", "band=trailer.1 ", "band=detail "})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
}

TEST(ColumnEntry, TwoObjectsOfOneNameAreCountedTwiceAndFoundOnce) {
  rztest::ReaderState r(
      "table(column=(type=char(10) name=a dbname=\"a\")) "
      "column(name=a id=1 x=\"1\" y=\"1\" height=\"1\" width=\"1\") "
      "column(name=a id=1 x=\"2\" y=\"1\" height=\"1\" width=\"1\")");
  // No head is read here, so the test supplies the rows per detail itself.
  r.instance()->rows_per_detail = 1;
  // The table of names must exist before the entries are read, as objects enter it when they are
  // installed. The callback gives the hash its key, the object's name.
  r.instance()->name_hash =
      shhash_new(503, [](void* o) KVAPI -> void* { return static_cast<RZ_OBJECT*>(o)->name; }, 1, SHHASH_KEY_TEXT,
                 r.cs.pool, r.cs.sub);
  read_entries(r, 2);
  // The counter goes up for every named object, including one whose name is already taken, so it
  // can exceed the number of names that can be found.
  EXPECT_EQ(r.instance()->named_objects, 2);
  void* found = shhash_search(r.instance()->name_hash, const_cast<char*>("a"));
  // The first object of a name keeps it; the later one neither replaces it nor is chained behind
  // it.
  EXPECT_EQ(found, r.instance()->detail_band->first_object);
  EXPECT_EQ(shhash_searchNext(r.instance()->name_hash, const_cast<char*>("a")), nullptr);
}

TEST(ObjectInstall, BorderWidensTheRightEdgeUnlessSizedToTheDisplay) {
  int32_t frame = 0;
  // Indexed by the border number, 0 to 6, so the results can be compared once all the compiles are
  // done.
  int32_t widest[7] = {};
  for (int border = 0; border <= 6; ++border) {
    char attributes[64];
    snprintf(attributes, sizeof attributes, "id=1 border=\"%d\"", border);
    rztest::Compiled c(source(column(attributes)).c_str());
    ASSERT_NE(c.instance, nullptr) << c.error;
    widest[border] = c.instance->widest_right_edge;
    // The frame width is converted with the compiled instance, so that it is in the same units as
    // the right edge it is compared with.
    frame = rzPixelsToUnitsX(c.instance, GetSystemMetrics(SM_CXFRAME));
  }
  // With a frame of 0 the check on border 3 would hold without showing anything.
  ASSERT_GT(frame, 0);
  EXPECT_EQ(widest[0], 110);
  // Border 3 widens the edge by the window frame on top of the plain 110; borders 0 and 4 add
  // nothing.
  EXPECT_EQ(widest[3], 110 + frame);
  EXPECT_EQ(widest[4], 110);
  EXPECT_GT(widest[1], widest[2]);
  EXPECT_EQ(widest[5], widest[6]);

  // A graph sized to the display leaves the widest right edge alone,
  // whatever its border.
  rztest::ReaderState r("\"3\"");
  uint16_t error = 0;
  RZ_STATEMENT* border = rzCompileSlot(&r.cs, &error, RZX_STMT_INT, RZ_UNIT_NONE);
  ASSERT_EQ(error, 0);
  // Only the part of a graph up to its border slot is allocated, and calloc leaves the links and
  // other fields at zero. The test owns this memory and frees it at the end.
  RZ_OBJECT* graph = static_cast<RZ_OBJECT*>(calloc(1, RZ_BORDER_OFFSET_GRAPH + sizeof(void*)));
  graph->kind = RZ_OBJ_GRAPH;
  // The slot is reached by its byte offset, so the pointer is copied in as bytes rather than
  // through a typed member.
  memcpy(reinterpret_cast<char*>(graph) + RZ_BORDER_OFFSET_GRAPH, &border, sizeof border);
  EXPECT_EQ(rzObjectBorder(graph), border);
  graph->flags = RZ_OBJF_SIZE_TO_DISPLAY;
  rzInstallObject(&r.cs, r.instance()->detail_band, graph, 50);
  EXPECT_EQ(r.instance()->widest_right_edge, 0);
  graph->flags = 0;
  // The first install linked the graph into the band. Its links and the band's ends must be
  // cleared before it is installed again, or it would be linked to itself.
  graph->next = graph->previous = nullptr;
  r.instance()->detail_band->first_object = r.instance()->detail_band->last_object = nullptr;
  rzInstallObject(&r.cs, r.instance()->detail_band, graph, 50);
  // This time the border counts: the edge of 50 passed in plus the frame of border 3.
  EXPECT_EQ(r.instance()->widest_right_edge, 50 + rzPixelsToUnitsX(r.instance(), GetSystemMetrics(SM_CXFRAME)));
  free(graph);
}

TEST(ObjectFonts, EqualFontAttributesShareOneRecord) {
  rztest::Compiled c(source(column("id=1 font.face=\"Arial\" font.height=\"-10\"") +
                            column("id=2 font.height=\"-10\" font.face=\"Arial\"") + column("id=3"))
                         .c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  const RZ_COLUMN_OBJ* a = first_column(c.instance);
  const RZ_COLUMN_OBJ* b = reinterpret_cast<const RZ_COLUMN_OBJ*>(a->header.next);
  const RZ_COLUMN_OBJ* z = reinterpret_cast<const RZ_COLUMN_OBJ*>(b->header.next);
  // The two entries give the same attributes in opposite order, so the match is on the values and
  // not on the text of the entry.
  EXPECT_EQ(a->font, b->font);
  EXPECT_EQ(a->font->shared, 1);
  EXPECT_NE(a->font, z->font);
  // An object without font attributes still has a font record, but one with no face statement.
  EXPECT_EQ(z->font->face, nullptr);
  EXPECT_STREQ(a->font->face->source, "Arial");
}

TEST(ObjectWriter, CommonBlockOrderAndSlideUp) {
  rztest::Compiled c(source(column("id=1 tag=\"say ~\"hi~\"\" visible=\"1\" resizeable=1 hidesnaked=1 "
                                   "slideleft=yes height.autosize=yes righttoleft=1 moveable=1"))
                         .c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_COLUMN_OBJ* o = const_cast<RZ_COLUMN_OBJ*>(first_column(c.instance));
  // Reading cannot leave both bits set, as a later slideup replaces the earlier one, so the test
  // sets them by hand. The writer must then settle on one word, allabove.
  o->header.flags |= RZ_OBJF_SLIDE_UP_ALL | RZ_OBJF_SLIDE_UP_DIRECTLY;
  std::string text = write(c.instance);
  // The attributes come out in the writer's own order, not the source's: moveable is last in the
  // entry and first among the switches here. The quotes inside the tag keep their tilde escapes.
  EXPECT_NE(text.find("column(name=paid visible=\"1\" tag=\"say ~\"hi~\"\" moveable=1 resizeable=1 righttoleft=1 "
                      "slideleft=yes height.autosize=yes hidesnaked=1 slideup=allabove band=detail id=1 "),
            std::string::npos)
      << text;
  // An object marked as generated is passed over by the writer, so no column entry is left in the
  // text.
  o->header.flags |= RZ_OBJF_GENERATED;
  EXPECT_EQ(write(c.instance).find("column("), std::string::npos);
}

TEST(ColumnEntry, DeferredStepCompilesComputeTextsOnce) {
  rztest::ReaderState r(
      "table(column=(type=char(10) name=a dbname=\"a\") column=(compute=\"5\" name=c)) "
      "column(id=2 tabsequence=5 x=\"1\" y=\"1\" height=\"1\" width=\"1\")");
  r.instance()->rows_per_detail = 1;
  read_entries(r, 1);
  // Reading the column object after the table has already run the deferred step, and zero shows
  // that nothing is still waiting.
  EXPECT_EQ(r.cs.deferred_step, 0u);
  // A reference into the row store and not a copy, so the last check sees the column as it stands
  // after the second call.
  const RZ_COLUMN& c = r.instance()->row_store->column[2];
  ASSERT_NE(c.compute.statement, nullptr);
  EXPECT_STREQ(c.compute.statement->source, "5");
  // The computed column has no type= in the source; its type comes from the compiled expression,
  // here a number.
  EXPECT_EQ(c.type, RZ_TYPE_NUMBER);
  // A column object of a computed column stays out of the tab order.
  const RZ_COLUMN_OBJ* o = reinterpret_cast<const RZ_COLUMN_OBJ*>(r.instance()->detail_band->first_object);
  ASSERT_NE(o, nullptr);
  // The entry asks for tabsequence=5, which is overridden.
  EXPECT_EQ(o->tab_sequence, RZ_TAB_NONE);
  // The step runs once: a second call leaves the statement alone.
  RZ_STATEMENT* before = c.compute.statement;
  rzCompileDeferred(&r.cs);
  EXPECT_EQ(c.compute.statement, before);
}

}  // namespace

namespace {

// The objects on a list, from its front.
std::vector<const RZ_OBJECT*> listed(RZ_INSTANCE* in, int list) {
  std::vector<const RZ_OBJECT*> objects;
  // The list function gives the address of the head pointer; the walk copies the object pointers
  // out so that a whole list can be compared at once.
  for (const RZ_EXPR_LIST_NODE* n = *rzExprList(in, list); n; n = n->next) objects.push_back(n->object);
  return objects;
}

TEST(ObjectRegistration, ColumnsOfHeadersAndFootersAndTheBackgroundFollowDataChanges) {
  rztest::Compiled c(source(column("id=1 band=header") + column("id=2 band=footer") + column("id=3") +
                            column("id=1 band=background") + column("id=2 band=trailer.2"))
                         .c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  // Registered band by band: background, header, detail, footer; new
  // entries at the front.
  std::vector<const RZ_OBJECT*> expected = {in->footer_band->first_object, in->header_bands->first_object,
                                            in->background_band->first_object};
  EXPECT_EQ(listed(in, RZ_EXPR_LIST_DATA_CHANGE), expected);
  // Plain columns without expressions give no reason to be redrawn for these events.
  for (int list : {RZ_EXPR_LIST_ROW_COUNT, RZ_EXPR_LIST_TIMER, RZ_EXPR_LIST_CURRENT_ROW})
    EXPECT_TRUE(listed(in, list).empty()) << list;
}

// Before the finishing pass turns computed columns into computes, a column
// object of one is registered with the compute's reads: the column is
// marked when the compute holds an aggregate, and the node the compute's
// walk adds names the column object's column.
TEST(ObjectRegistration, AComputedColumnWithAnAggregateIsMarked) {
  const struct {
    const char* compute;
    bool aggregate;
  } cases[] = {{"sum(a for all)", true}, {"a * 2", false}};
  for (const auto& c : cases) {
    std::string text = std::string("table(column=(type=number name=a dbname=\"a\") column=(compute=\"") +
                       c.compute + "\" name=c)) column(id=2 x=\"1\" y=\"1\" height=\"1\" width=\"1\")";
    rztest::ReaderState r(text.c_str());
    r.instance()->rows_per_detail = 1;
    read_entries(r, 1);
    RZ_INSTANCE* in = r.instance();
    RZ_OBJECT* o = in->detail_band->first_object;
    ASSERT_NE(o, nullptr);
    // Binding comes before registering, as in an install, so that registration finds the aggregate
    // where binding puts it.
    rzBindObjectExprs(in, o);
    rzObjectRegisterExprs(in, o);
    EXPECT_EQ((in->row_store->column[2].flags & RZ_COL_AGGREGATE) != 0, c.aggregate) << c.compute;
    // An aggregate over all rows makes the object depend on the row count, while "a * 2" does not.
    EXPECT_EQ(listed(in, RZ_EXPR_LIST_ROW_COUNT).size(), c.aggregate ? 1u : 0u) << c.compute;
    // Column 1 is the one the compute reads. The object is listed there with column 2, telling
    // that the dependence runs through that computed column.
    RZ_EXPR_LIST_NODE* read = *rzColumnDependents(in, 1);
    ASSERT_NE(read, nullptr) << c.compute;
    EXPECT_EQ(read->object, o);
    EXPECT_EQ(read->column, 2) << c.compute;
    RZ_EXPR_LIST_NODE* own = *rzColumnDependents(in, 2);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->object, o);
    // On the list of its own column the object stands directly, so the node names no column in
    // between.
    EXPECT_EQ(own->column, 0);
  }
}

TEST(ObjectRegistration, AnObjectFirstOnTheListIsNotAddedAgain) {
  rztest::ReaderState r("");
  RZ_OBJECT a = {}, b = {};
  RZ_EXPR_LIST_NODE** list = rzExprList(r.instance(), RZ_EXPR_LIST_TIMER);
  rzExprListAdd(r.instance(), list, &a, 0);
  // The object is already in front, so no node is added and the flag is merged into the existing
  // one.
  rzExprListAdd(r.instance(), list, &a, RZ_EXPRF_OTHER_ROW);
  rzExprListAdd(r.instance(), list, &b, 0);
  // Only the front node is compared. Now that another object stands there, the first one gets a
  // second node.
  rzExprListAdd(r.instance(), list, &a, 0);
  std::vector<const RZ_OBJECT*> expected = {&a, &b, &a};
  EXPECT_EQ(listed(r.instance(), RZ_EXPR_LIST_TIMER), expected);
  // From the front the list holds the newest node, the other object, then the oldest node, the one
  // that took up the flag.
  EXPECT_EQ((*list)->next->next->flags, RZ_EXPRF_OTHER_ROW);
  EXPECT_EQ((*list)->next->previous, *list);
}

}  // namespace

namespace {

TEST(ColumnEntry, RichTextColumnsNeedNoPlaceAndWriteTheirShortForm) {
  std::string text =
      "release 7;\r\n"
      "rowscriber(units=2 processing=7)\r\n"
      " detail(text=\"Dear\")\r\n header(text=\"\")\r\n footer(text=\"\")\r\n"
      "table(column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\"))\r\n"
      "column(id=2 name=total width=\"1500\" tabsequence=0 lineremove=yes width.autosize=yes)\r\n"
      "column(id=1)\r\n";
  rztest::Compiled c(text.c_str());
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  // In the rich-text presentation the columns go to a list of their own instead of a band.
  EXPECT_EQ(in->detail_band->first_object, nullptr);
  ASSERT_NE(in->richtext, nullptr);
  auto* columns = static_cast<RZ_OBJECT*>(in->richtext->column_list);
  ASSERT_NE(columns, nullptr);
  ASSERT_NE(columns->next, nullptr);
  EXPECT_EQ(columns->next->previous, columns);
  EXPECT_EQ(columns->next->next, nullptr) << "two column fields, in reading order";
  const RZ_COLUMN_OBJ* o = reinterpret_cast<const RZ_COLUMN_OBJ*>(columns);
  // The width of a rich-text field has no unit kind.
  EXPECT_EQ(reinterpret_cast<const RZ_STMT_INT_T*>(o->width)->unit_kind, RZ_UNIT_NONE);
  // The second entry has no name= but still counts, as it takes the name of its table column.
  EXPECT_EQ(in->named_objects, 2);
  std::string written = write(in);
  // The short form has no name and leaves out the width of the second column, which had none. The
  // number format appears on both because it is the default, although column 1 holds text.
  const char expected[] =
      "column(id=2 width=\"1500\" format=\"[general]\" tabsequence=0 lineremove=yes multiline=no "
      "width.autosize=yes )\r\n"
      "column(id=1 format=\"[general]\" tabsequence=0 lineremove=no multiline=no width.autosize=no )\r\n";
  // Without this check a text shorter than the expected tail would make the subtraction below wrap
  // around.
  ASSERT_GE(written.size(), sizeof expected - 1);
  // Only the end of the text is compared; sizeof counts the closing zero, hence the minus one.
  EXPECT_EQ(written.substr(written.size() - (sizeof expected - 1)), expected) << written;
  rztest::Compiled again(written.c_str());
  ASSERT_NE(again.instance, nullptr) << again.error << "\n" << written;
  EXPECT_EQ(write(again.instance), written);
}

}  // namespace

namespace {

// A kind of its own for the forms no column attribute uses, with the
// brush and pen readers offered before its rows.
struct TestRecord {
  RZ_OBJECT header;
  RZ_BRUSH brush;
  RZ_PEN pen;
  int32_t number;
  RZ_STATEMENT* unshared;
  uint16_t yes_no;
  uint16_t pad;
  char* text;
  RZ_STATEMENT* x;
};

// The middle number is the id by which a row refers to its word. The words are upper case here and
// lower case in the test's text, so matching ignores case.
const RZ_KEYWORD kTestKeywords[] = {{"A", 0, 1}, {"B", 1, 1}, {"C", 2, 1}, {"D", 3, 1}, {"E", 4, 1}, {"X", 5, 1}};
// Each row ties a word's id to a value form and the offset the value is stored at; the statement
// forms also name the statement type. A word can be known and still be refused, as row 4 shows.
const RZ_ATTR_ROW kTestRows[] = {
    {0, RZ_FORM_INTEGER, 0, offsetof(TestRecord, number), 0},
    {1, RZ_FORM_UNSHARED, RZX_STMT_NUM, offsetof(TestRecord, unshared), 0},
    {2, RZ_FORM_YESNO, 0, offsetof(TestRecord, yes_no), 0},
    {3, RZ_FORM_TEXT, 0, offsetof(TestRecord, text), 0},
    {4, RZ_FORM_NOT_READ, 0, 0, 0},
    {5, RZ_FORM_XSLOT, RZX_STMT_INT, offsetof(TestRecord, x), 0},
};
// The counts of 6 must follow the two tables above, and the record size must cover every offset in
// the rows. The brush and pen offsets tell the sub-readers where their part of the record begins.
const RZ_OBJECT_KIND_DESC kTestDesc = {
    RZ_OBJ_RECTANGLE, sizeof(TestRecord), kTestKeywords, 6, kTestRows, 6, {RZ_SUB_BRUSH, RZ_SUB_PEN},
    0, 0, offsetof(TestRecord, brush), offsetof(TestRecord, pen), 0, 0};

TEST(ObjectRead, ValueFormsAndSubReadersOfAKind) {
  struct Case {
    const char* text;
    bool read;
  } cases[] = {
      {"a=(-5) b=\"1.5\" c=YES d=\"t\" pen.width=\"3\" brush.color=\"9\" x=\"4\" band=detail", false},  // band is no word of this kind
      {"a=(-5) b=\"1.5\" c=YES d=\"t\" pen.width=\"3\" brush.color=\"9\" x=\"4\"", true},
      {"e=\"1\"", false},           // a row the reader does not read
      {"c=\"yes\"", false},         // yes/no takes a word
      {"d=t", false},               // text takes a quoted value
      {"a=x", false},               // integer takes digits
      {"pen.width 3", false},       // no "="
      {"pen.colour=\"1\"", false},  // neither a sub-reader's nor the kind's word
  };
  for (const Case& k : cases) {
    rztest::ReaderState r(k.text);
    RZ_OBJECT_READ read;
    // Begin gives 1 on success, while the attribute and end calls give 0.
    ASSERT_EQ(rzObjectReadBegin(&read, &r.cs, &kTestDesc), 1);
    EXPECT_EQ(rzObjectReadAttrs(&read, nullptr, nullptr) == 0, k.read) << k.text;
    // After a failed read the record may be half filled, so it is not looked at.
    if (!k.read) continue;
    const TestRecord* t = reinterpret_cast<const TestRecord*>(read.record);
    EXPECT_EQ(t->header.kind, RZ_OBJ_RECTANGLE);
    // The parentheses around a negative number belong to the form and not to the value.
    EXPECT_EQ(t->number, -5);
    ASSERT_NE(t->unshared, nullptr);
    EXPECT_STREQ(t->unshared->source, "1.5");
    EXPECT_EQ(t->yes_no, 1);
    EXPECT_STREQ(t->text, "t");
    ASSERT_NE(t->pen.width, nullptr);
    // The sub-reader sets the unit kind itself: a pen's width is measured along the horizontal.
    EXPECT_EQ(reinterpret_cast<const RZ_STMT_INT_T*>(t->pen.width)->unit_kind, RZ_UNIT_HORIZONTAL);
    EXPECT_EQ(rzSlotConstant(t->brush.color), 9);
    // The brush reader fills only the slots the text names and leaves the others null.
    EXPECT_EQ(t->brush.hatch, nullptr);
    EXPECT_EQ(rzSlotConstant(t->x), 4);
    // Without band= the record goes to the band it is given.
    RZ_OBJECT* placed = nullptr;
    // Reading the attributes only fills the record; this call links it into a band.
    EXPECT_EQ(rzObjectReadEnd(&read, r.instance()->footer_band, 4, &placed), 0);
    EXPECT_EQ(placed, &t->header);
    EXPECT_EQ(r.instance()->footer_band->first_object, placed);
  }
}

}  // namespace

namespace {

// Outside a whole compile the install binds the object's expressions: the
// aggregate of its colour moves to the table's list before the object is
// registered with the column it reads.
TEST(ObjectRegistration, AnObjectCreatedOutsideAWholeCompileIsBoundAtItsInstall) {
  rztest::ReaderState r(
      "table(column=(type=number name=a dbname=\"a\") column=(type=number name=b dbname=\"b\")) "
      "column(id=2 x=\"1\" y=\"1\" height=\"1\" width=\"1\" color=\"0\tif(sum(a for all) > 0, 255, 0)\")");
  r.instance()->rows_per_detail = 1;
  // A count of 0 reads only the table, so the column entry can be read after the mode is switched
  // on the next line.
  read_entries(r, 0);
  r.cs.whole_compile = 0;
  SH_TOKEN_VALUE* word = shtoken(r.cs.tokens, SH_TOKEN_NAME);
  rzTokenRelease(word);
  ASSERT_TRUE(shtokenCheck(r.cs.tokens, SH_TOKEN_LPAREN));
  RZ_OBJECT* placed = nullptr;
  ASSERT_EQ(rzCompileColumn(&r.cs, &placed), 0);
  ASSERT_NE(placed, nullptr);
  RZ_INSTANCE* in = r.instance();
  const RZ_COLUMN_OBJ* o = reinterpret_cast<const RZ_COLUMN_OBJ*>(placed);
  std::string dump = rzExprDump(in->pool, in->sub, o->color->tree);
  // The tree now refers to the aggregate by reference, showing that binding has moved the sum out
  // of the colour expression.
  EXPECT_NE(dump.find("AGGREF"), std::string::npos) << dump;
  ASSERT_NE(in->row_store->aggrList, nullptr);
  EXPECT_EQ(in->row_store->aggrList->count, 1);
  std::vector<const RZ_OBJECT*> expected = {placed};
  // The object depends on the row count through its aggregate, which runs over all rows.
  EXPECT_EQ(listed(in, RZ_EXPR_LIST_ROW_COUNT), expected);
  // The aggregate reads column 1, so the object is listed there even though it displays column 2.
  ASSERT_NE(*rzColumnDependents(in, 1), nullptr);
  EXPECT_EQ((*rzColumnDependents(in, 1))->object, placed);
}

TEST(ObjectRegistration, AnObjectCreatedOutsideAWholeCompileIsRegisteredAtItsInstall) {
  rztest::ReaderState r(
      "table(column=(type=char(10) name=a dbname=\"a\")) "
      "column(id=1 band=header x=\"1\" y=\"1\" height=\"1\" width=\"1\") "
      "column(id=1 band=nothing x=\"1\" y=\"1\" height=\"1\" width=\"1\")");
  r.instance()->rows_per_detail = 1;
  read_entries(r, 0);
  r.cs.whole_compile = 0;
  // The rounds follow the order of the entries in the text: the first names a real band, the
  // second one that does not exist.
  for (bool good : {true, false}) {
    SH_TOKEN_VALUE* word = shtoken(r.cs.tokens, SH_TOKEN_NAME);
    rzTokenRelease(word);
    ASSERT_TRUE(shtokenCheck(r.cs.tokens, SH_TOKEN_LPAREN));
    // Starting from a pointer that is neither null nor an object shows that the reader sets it
    // itself, to the object on success and to null on failure.
    RZ_OBJECT* placed = reinterpret_cast<RZ_OBJECT*>(1);
    EXPECT_EQ(rzCompileColumn(&r.cs, &placed), good ? 0 : 1);
    if (!good) {
      EXPECT_EQ(placed, nullptr);
      break;
    }
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed, r.instance()->header_bands->first_object);
    std::vector<const RZ_OBJECT*> expected = {placed};
    // A column in a header follows data changes, and here its install alone has put it on that
    // list, with no finishing pass.
    EXPECT_EQ(listed(r.instance(), RZ_EXPR_LIST_DATA_CHANGE), expected);
    // The closing parenthesis must be dealt with before the next round asks for a name.
    ASSERT_TRUE(r.at_close());
  }
}

}  // namespace
