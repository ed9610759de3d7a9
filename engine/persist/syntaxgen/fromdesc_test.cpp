// Syntax made from a column description: every layout compiles, and the
// compiled object writes a syntax that compiles to itself; headings with
// quotes, tildes, line ends and double-byte characters come back as given;
// what cannot be generated gives no text and a message.
#include <gtest/gtest.h>

#include <string.h>

#include <regex>
#include <string>
#include <vector>

#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "kvrzcoldesc.h"
#include "kvrzentries.h"
#include "kvrzinfo.h"
#include "rows/api/rzrowstore.h"
#include "rows_fixture.h"
#include "rzcompile_fixture.h"
#include "syntaxgen_fixture.h"

namespace {

using syntest::Description;
using syntest::Entry;

// One call of rzSyntaxFromDesc with its own pool and message buffer. The generated text lives no
// longer than the pool, which the destructor ends, so a test that needs it later takes the copy
// from text().
struct Generated {
  KVSTG_POOL* pool = kvstg_begin(0);
  char errors[256];
  char* syntax = nullptr;
  Generated(const RZ_COLDESC* desc, const char* style, const char* source = "SELECT a, b FROM t",
            const void* arguments = nullptr) {
    // Filled without a terminating zero, so an empty message in a test proves that the call itself
    // cleared the buffer.
    memset(errors, 'x', sizeof errors);
    syntax = rzSyntaxFromDesc(pool, nullptr, desc, source, arguments, style, errors);
  }
  ~Generated() { kvstg_end(pool); }
  // A null syntax becomes an empty string, so a later search fails as an expectation instead of
  // reading through null.
  std::string text() const { return syntax ? syntax : ""; }
};

// The text of a text object, as compiled.
std::string TextOf(RZ_INSTANCE* in, const char* name) {
  // The kind is checked before the text is read, since a name may belong to a column or another
  // object. The word returned on failure differs from an empty text, so a missing object cannot
  // pass for an empty heading.
  auto* o = reinterpret_cast<RZ_TEXT_OBJ*>(rztest::Named(in, name));
  if (!o || o->h.kind != RZ_OBJ_TEXT || !o->text || !o->text->source) return "<none>";
  return o->text->source;
}

// Compiles the syntax and the syntax its object writes: the second writes
// the first's text again.
void ExpectFixedPoint(const std::string& syntax) {
  // The given syntax is not compared with what its object writes, since the two may spell the same
  // object differently. Only the written text has to be stable: a compiles, and its object must
  // write a again. A failed assertion here leaves just this helper, and the calling test goes on.
  rztest::Compiled first(syntax.c_str());
  ASSERT_NE(first.instance, nullptr) << first.error << "\n" << syntax;
  const std::string a = rztest::Written(first.instance);
  rztest::Compiled second(a.c_str());
  ASSERT_NE(second.instance, nullptr) << second.error << "\n" << a;
  EXPECT_EQ(rztest::Written(second.instance), a);
}

// Five entries, of which four are columns: total carries an expression and so becomes a computed
// field. The name entry has a line break in its heading, while qty, price and due have no heading
// and get one made from their names.
Description Sample() {
  return Description({Entry("name", RZ_TYPE_CHAR, 12, "Customer\nName"), Entry("qty", RZ_TYPE_NUMBER, 8),
                      Entry("price", RZ_TYPE_DECIMAL, 10), Entry("due", RZ_TYPE_DATE, 0),
                      Entry("total", RZ_TYPE_NUMBER, 10, "Total", "qty * price")});
}

// Runs each style text through generating, compiling and writing again, then checks the compiled
// object against the description. A null style has to give the defaults, and the label and group
// rows carry escaped quotes and a line break within the style text itself.
TEST(SyntaxFromDesc, EveryLayoutCompilesToAFixedPoint) {
  const Description desc = Sample();
  const struct {
    const char* style;
    // The presentation_style expected of the compiled object; several layouts share a value, such
    // as 0 for tabular, form and group.
    uint16_t processing;
    const char* present;  // an object the layout makes, or null
  } layouts[] = {
      {nullptr, 0, "qty_t"},
      {"style(type=grid)", 1, "name_t"},
      {"style(type=query)", 1, "price_t"},
      {"style(type=tabular) rowscriber(rows_per_detail=2)", 0, "qty_t_2"},
      {"style(type=form vertical_size=40)", 0, "due_t"},
      {"style(type=label) rowscriber(label.name=\"Avery ~\"5160~\"\" label.rows=3 units=2)", 2, "due"},
      {"style(type=graph)", 3, "gr_1"},
      {"style(type=ole)", 6, nullptr},
      {"style(type=nested)", 5, nullptr},
      {"style(type=group) group(1) title(\"Sales\r\nby name\")", 0, "qty_t"},
      {"style(type=crosstab) crosstab(numrows=2 numvalues=2 computations=\"sum\" \"median\")", 4, "qty_t"},
      {"style(type=tabular) column(border=2) text(font.face=\"Arial\" font.height=-9) htmltable(nowrap=yes)", 0,
       "qty_t"},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.style ? l.style : "(null)");
    Generated g(desc.get(), l.style);
    // A failed assertion ends the whole test, so the layouts after this one are not tried.
    ASSERT_NE(g.syntax, nullptr) << g.errors;
    EXPECT_STREQ(g.errors, "");
    ExpectFixedPoint(g.text());
    // Compiled once more because ExpectFixedPoint keeps its objects to itself.
    rztest::Compiled c(g.syntax);
    ASSERT_NE(c.instance, nullptr) << c.error;
    EXPECT_EQ(c.instance->presentation_style, l.processing);
    // The count is one above the number of columns, and the description's columns start at index
    // 1: name is 1, qty 2, price 3, due 4, which makes five cells. That is why column[3] below is
    // price.
    ASSERT_EQ(c.instance->row_store->cellCount, 5) << "four columns: the computed field is no column";
    EXPECT_STREQ(c.instance->row_store->column[3].name, "price");
    EXPECT_EQ(c.instance->row_store->column[3].type, RZ_TYPE_DECIMAL);
    if (l.present) {
      EXPECT_NE(rztest::Named(c.instance, l.present), nullptr) << g.text();
    }
  }
}

// Checks the escaping from end to end: the heading goes through the generator and the compiler and
// must come out byte for byte.
TEST(SyntaxFromDesc, HeadingsComeBackAsGiven) {
  // In code page 932 the characters ソ (83 5C) and 表 (95 5C) end in the byte of a backslash, and ×
  // (81 7E) ends in that of a tilde, the escape character of the syntax. Code that escapes byte by
  // byte instead of by character would break the last one.
  const std::string heading = std::string("say \"x\" ~ 50%\r\n") + rowstest::Cp932("ソ 表 ×");
  const Description desc({Entry("c1", RZ_TYPE_CHAR, 5, heading.c_str()), Entry("c2", RZ_TYPE_LONG, 4)});
  for (const char* style : {"style(type=tabular)", "style(type=grid)", "style(type=group) group(2)"}) {
    SCOPED_TRACE(style);
    // The statement holds a quote and a tilde too, since it is also written as a quoted text and
    // must reach the row store unchanged.
    const std::string source = "SELECT c1, c2 FROM t WHERE c1 = \"~x\"";
    Generated g(desc.get(), style, source.c_str());
    ASSERT_NE(g.syntax, nullptr) << g.errors;
    rztest::Compiled c(g.syntax);
    ASSERT_NE(c.instance, nullptr) << c.error << "\n" << g.text();
    // A heading object is named after its column with _t added.
    EXPECT_EQ(TextOf(c.instance, "c1_t"), heading);
    EXPECT_EQ(TextOf(c.instance, "c2_t"), "C2") << "the name capitalised";
    EXPECT_STREQ(c.instance->row_store->select, source.c_str());
    ExpectFixedPoint(g.text());
  }
}

// Two halves: repeated detail rows, where each object gets a row number at the end of its name,
// and the defaults of a null style, where names stay plain and the computed field is examined on
// its own.
TEST(SyntaxFromDesc, TabularPlacesRowsAndComputedFields) {
  const Description desc = Sample();
  // With two rows the column name becomes name_1 and name_2, and the heading qty_t becomes qty_t_1
  // and qty_t_2.
  Generated two(desc.get(), "rowscriber(rows_per_detail=2)");
  ASSERT_NE(two.syntax, nullptr) << two.errors;
  const std::string t = two.text();
  for (const char* name : {"name=name_1 ", "name=name_2 ", "name=qty_t_1)", "name=qty_t_2)", " rows_per_detail=2)",
                           "row_in_detail=2 "})
    EXPECT_NE(t.find(name), std::string::npos) << name << "\n" << t;
  rztest::Compiled c(two.syntax);
  ASSERT_NE(c.instance, nullptr) << c.error;
  EXPECT_EQ(c.instance->rows_per_detail, 2);

  Generated one(desc.get(), nullptr);
  const std::string s = one.text();
  const size_t compute = s.find("compute(band=detail expression = \"qty * price\" ");
  ASSERT_NE(compute, std::string::npos) << s;
  // Cuts out the text of the one computed field. The closing bracket is looked for only after the
  // object's name, so a bracket earlier in the field, as in an expression with a function call,
  // would not end the piece too soon.
  const std::string field = s.substr(compute, s.find(')', s.find("name=total", compute)) - compute);
  // A computed field takes no column number and no place in the tab order; both would show up in
  // this piece.
  EXPECT_EQ(field.find("id="), std::string::npos) << field;
  EXPECT_EQ(field.find("tabsequence"), std::string::npos) << field;
  EXPECT_NE(field.find("font.weight=\"700\""), std::string::npos) << field;
  // The head of the defaults.
  EXPECT_EQ(s.substr(0, s.find("\r\ntable(")),
            "release 7;\r\nrowscriber(units=0 timer_interval=0 color=1073741824 processing=0 print.margin.bottom=0 "
            "print.margin.left=0 print.margin.right=0 print.margin.top=0 print.preview.buttons=no )");
  EXPECT_NE(s.find("\r\nhtmltable(border=\"0\" cellpadding=\"1\" cellspacing=\"1\" generatecss=\"no\" nowrap=\"no\")"),
            std::string::npos);
}

// First the places of a form's columns, read back from the generated text, then the groups and
// sums of a group report.
TEST(SyntaxFromDesc, FormRunsAndGroupSums) {
  const Description desc = Sample();
  // The columns' places: one run down the page, runs of two side by side,
  // and runs of one.
  const struct {
    const char* style;
    // Numbers that are equal side by side mean the same run. For {0, 0, 1, 1} the second column
    // stands under the first, the third starts a new run to the right at the first one's height,
    // and the fourth stands under the third.
    std::vector<int> runOf;  // the run each of the four columns is in
  } forms[] = {{"style(type=form)", {0, 0, 0, 0}},
               {"style(type=form vertical_size=20 vertical_spread=0 detail_top_margin=0) rowscriber(units=1)", {0, 0, 1, 1}},
               {"style(type=form vertical_size=1)", {0, 1, 2, 3}}};
  for (const auto& t : forms) {
    SCOPED_TRACE(t.style);
    Generated form(desc.get(), t.style);
    ASSERT_NE(form.syntax, nullptr) << form.errors;
    const std::string s = form.text();
    // A form's label is the capitalised name with a colon, unlike the bare heading of the tabular
    // layout.
    EXPECT_NE(s.find("text=\"Qty:\""), std::string::npos) << s;
    ExpectFixedPoint(s);
    // Matches columns in the detail band only, so labels and the computed field total do not
    // count. It relies on id, x and y being written in this order, and on ids of one digit, which
    // is enough for four columns.
    const std::regex place("column\\(band=detail id=(\\d) x=\"(\\d+)\" y=\"(\\d+)\"");
    std::vector<long> xs, ys;
    for (auto m = std::sregex_iterator(s.begin(), s.end(), place); m != std::sregex_iterator(); ++m) {
      xs.push_back(std::stol((*m)[2]));
      ys.push_back(std::stol((*m)[3]));
    }
    // Checked before the loop below, which indexes four places without looking at the size.
    ASSERT_EQ(xs.size(), 4u) << s;
    for (size_t i = 1; i < 4; ++i) {
      if (t.runOf[i] == t.runOf[i - 1]) {
        EXPECT_EQ(xs[i], xs[i - 1]) << i;
        EXPECT_GT(ys[i], ys[i - 1]) << i;
      } else {
        EXPECT_GT(xs[i], xs[i - 1]) << i;
        EXPECT_EQ(ys[i], ys[0]) << i;
      }
    }
  }

  // Group columns are given by number from 1, so 1 and 3 are name and price, and both go into a
  // single group. Of the plain numeric columns only qty is left to be summed, once for the group
  // and once for all rows.
  Generated group(desc.get(), "style(type=group) group(1 3 newpage)");
  ASSERT_NE(group.syntax, nullptr) << group.errors;
  const std::string g = group.text();
  for (const char* piece : {"by=( \"name\" \"price\"))", "expression=\"sum(qty for group 1)\"",
                            "expression=\"sum(qty for all)\"", "newpage=yes resetpagecount=no", "\r\nsummary(height=",
                            "expression=\"today()\""})
    EXPECT_NE(g.find(piece), std::string::npos) << piece << "\n" << g;
  EXPECT_EQ(g.find("sum(price"), std::string::npos) << "a group column has no sums";
  rztest::Compiled c(group.syntax);
  ASSERT_NE(c.instance, nullptr) << c.error << "\n" << g;
  EXPECT_EQ(c.instance->group_count, 1);

  // Its only numeric column a group column: no sums and no summary.
  const Description plain({Entry("region", RZ_TYPE_CHAR, 8), Entry("n", RZ_TYPE_LONG, 4)});
  Generated none(plain.get(), "style(type=group) group(2 9)");
  ASSERT_NE(none.syntax, nullptr);
  const std::string n = none.text();
  EXPECT_EQ(n.find("summary("), std::string::npos) << n;
  EXPECT_NE(n.find("trailer.height=0"), std::string::npos);
  EXPECT_NE(n.find("by=( \"n\" \"\"))"), std::string::npos) << "a number beyond the columns: an empty name";
}

// The group report's page header in pixels: the date under the title's
// lines, the headings a line and a sixteenth of an inch (6 pixels) below
// it and the header's top margin (4 pixels).
TEST(SyntaxFromDesc, GroupHeaderPlacesTitleDateAndHeadings) {
  const Description desc({Entry("region", RZ_TYPE_CHAR, 8), Entry("n", RZ_TYPE_LONG, 4)});
  // The y of the first object whose text begins with the given opening, or -1 when there is none.
  // The search for y starts at that opening, so the y of an earlier object is not taken.
  auto y_of = [](const std::string& s, const std::string& opening) {
    const size_t at = s.find(opening);
    if (at == std::string::npos) return -1L;
    const size_t y = s.find("y=\"", at);
    return std::stol(s.substr(y + 3));
  };
  Generated plain(desc.get(), "style(type=group) group(1) rowscriber(units=1)");
  ASSERT_NE(plain.syntax, nullptr) << plain.errors;
  const std::string p = plain.text();
  // The height of a line depends on the font, so it is worked out from the untitled report, whose
  // headings stand at one line plus 10 pixels. If they were at 26, a line would be 16; with a
  // title the date should then be at 17 and the headings at 42.
  const long line = y_of(p, "text(band=header text=\"Region\"") - 6 - 4;
  // Also catches a missing heading, for which y_of gives -1 and the line would come out as -11.
  ASSERT_GT(line, 5) << p;
  EXPECT_EQ(y_of(p, "compute(band=header "), 1) << "no title: the date at the top";
  Generated titled(desc.get(), "style(type=group) group(1) rowscriber(units=1) title(\"Sales\")");
  ASSERT_NE(titled.syntax, nullptr) << titled.errors;
  const std::string t = titled.text();
  EXPECT_EQ(y_of(t, "compute(band=header "), line + 1);
  EXPECT_EQ(y_of(t, "text(band=header text=\"Region\""), 2 * line + 10);
  EXPECT_EQ(y_of(t, "text(band=header text=\"Sales\""), 1);
}

// With numrows=2 and numvalues=2 the four entries are region and year as rows, then sales and cost
// as values. The computations pair with the values in order, so sales is summed and cost averaged,
// both per group and for all rows.
TEST(SyntaxFromDesc, CrosstabTotalsPerComputation) {
  const Description desc({Entry("region", RZ_TYPE_CHAR, 8), Entry("year", RZ_TYPE_LONG, 4),
                          Entry("sales", RZ_TYPE_NUMBER, 10), Entry("cost", RZ_TYPE_NUMBER, 10)});
  Generated g(desc.get(), "style(type=crosstab) crosstab(numrows=2 numvalues=2 computations=\"sum\" \"avg\")");
  ASSERT_NE(g.syntax, nullptr) << g.errors;
  const std::string s = g.text();
  // Only region gets a group: there is one level fewer than there are row expressions. Quotes
  // within an expression are written with a tilde before them.
  for (const char* piece :
       {"group(level=1 header.height=1 trailer.height=", "by=( \"region\"))", "expression=\"region + ~\" Total~\"\" ",
        "expression=\"~\"Grand Total~\"\"", "expression=\"sum(sales for group 1)\" ",
        "expression=\"avg(cost for group 1)\" ", "expression=\"sum(sales for all )\" ",
        "expression=\"avg(cost for all )\" "})
    EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;
  EXPECT_EQ(s.find("tabsequence"), std::string::npos);
  ExpectFixedPoint(s);

  // A computation that is no aggregate word still gives a syntax, but one without that function in
  // its totals.
  Generated one(desc.get(), "style(type=crosstab) crosstab(numrows=1 numvalues=1 computations=\"median\")");
  ASSERT_NE(one.syntax, nullptr);
  EXPECT_EQ(one.text().find("group("), std::string::npos) << "one row expression: no group level";
  EXPECT_EQ(one.text().find("median("), std::string::npos) << "no aggregate of that word";
}

TEST(SyntaxFromDesc, ATableWithArgumentsAndAProcedure) {
  // The argument block as raw bytes: a head of 4 bytes with the count at byte 2, then records of
  // 42 bytes, each with the name at its start and the type in its last byte. The second record
  // therefore starts at 4 + 42 = 46, and its type is at 87, the last byte of the vector.
  std::vector<uint8_t> bytes(4 + 2 * 42, 0);
  bytes[2] = 2;
  strcpy(reinterpret_cast<char*>(&bytes[4]), "low");
  bytes[4 + 41] = 1;
  strcpy(reinterpret_cast<char*>(&bytes[46]), "names");
  bytes[46 + 41] = 4;
  const Description desc({Entry("a", RZ_TYPE_LONG, 4)});
  // Leading blanks and an opening bracket do not hide the procedure call, and the source is
  // written back with them. The types 1 and 4 of the block come out as number and stringlist.
  Generated g(desc.get(), nullptr, "  (exec pick", bytes.data());
  ASSERT_NE(g.syntax, nullptr) << g.errors;
  EXPECT_NE(g.text().find("\r\n\tprocedure=\"  (exec pick\"\r\narguments=((\"low\", number), (\"names\", stringlist)))"),
            std::string::npos)
      << g.text();
  // With no source at all the table is marked as unbound instead of holding a statement.
  Generated nested(desc.get(), "style(type=nested)", nullptr);
  ASSERT_NE(nested.syntax, nullptr);
  EXPECT_NE(nested.text().find("\r\n\tunbound=\"yes\")"), std::string::npos) << nested.text();
}

// Covers the refusals that come with a message, then both sides of the limit of 1000 columns, once
// for repeated rows and once for the description itself.
TEST(SyntaxFromDesc, WhatCannotBeGeneratedGivesNoText) {
  std::vector<RZ_COLDESC_ENTRY> many;
  for (int i = 0; i < 1001; ++i) many.push_back(Entry(("c" + std::to_string(i)).c_str(), RZ_TYPE_LONG, 4));
  const Description tooMany(many);
  const Description badName({Entry("2nd column", RZ_TYPE_LONG, 4)});
  const Description fine({Entry("a", RZ_TYPE_LONG, 4)});
  const struct {
    const RZ_COLDESC* desc;
    const char* style;
    std::string message;
  } cases[] = {
      {tooMany.get(), nullptr, rowstest::Cp932("1000 カラム以上のロウスクライバは生成できません。")},
      {badName.get(), nullptr, rowstest::Cp932(" 2nd column は不適切なカラムです。")},
      {fine.get(), "style(type=pie)", rowstest::Cp932("スタイル文字列 'style(type=pie)' は不適切です。")},
  };
  // The messages are compared as code page 932 bytes, which is the encoding the generator writes
  // them in.
  for (const auto& t : cases) {
    Generated g(t.desc, t.style);
    EXPECT_EQ(g.syntax, nullptr);
    EXPECT_EQ(std::string(g.errors), t.message);
  }
  // Detail rows repeat the columns: 250 rows of four are more than 1000.
  const Description four({Entry("a", RZ_TYPE_LONG, 4), Entry("b", RZ_TYPE_LONG, 4), Entry("c", RZ_TYPE_LONG, 4),
                          Entry("d", RZ_TYPE_LONG, 4)});
  // 251 rows of four columns make 1004 and are refused in both layouts; 250 rows make exactly 1000
  // and are still generated, as checked after the loop.
  for (const char* style : {"rowscriber(rows_per_detail=251)", "style(type=form) rowscriber(rows_per_detail=251)"}) {
    Generated rows(four.get(), style);
    EXPECT_EQ(rows.syntax, nullptr) << style;
    EXPECT_EQ(std::string(rows.errors), rowstest::Cp932("1000 カラム以上のロウスクライバは生成できません。"));
  }
  Generated rows(four.get(), "rowscriber(rows_per_detail=250)");
  EXPECT_NE(rows.syntax, nullptr) << rows.errors;
  // A 1000-column description is generated.
  many.pop_back();
  const Description thousand(many);
  Generated g(thousand.get(), "style(type=grid)");
  EXPECT_NE(g.syntax, nullptr) << g.errors;
}

TEST(SyntaxFromDesc, RichTextWithoutItsLibraryGivesNoTextAndNoMessage) {
  // The environment belongs to the whole process, so the variable is cleared here and not taken to
  // be unset.
  unsetenv("KVPATH");
  const Description desc({Entry("a", RZ_TYPE_LONG, 4)});
  Generated g(desc.get(), "style(type=richtext)");
  EXPECT_EQ(g.syntax, nullptr);
  EXPECT_STREQ(g.errors, "");
}

TEST(SyntaxFromDesc, RichTextDocumentHoldsALabelAndAFieldPerColumn) {
  setenv("KVPATH", KV_STANDIN_DIR, 1);
  const Description desc({Entry("unit_price", RZ_TYPE_NUMBER, 8), Entry("twice", RZ_TYPE_NUMBER, 8, nullptr, "2"),
                          Entry("note", RZ_TYPE_CHAR, 20)});
  Generated g(desc.get(), "style(type=richtext) rowscriber(richtext.toolbar=yes units=2)");
  // Cleared before the first assertion, because a failed one leaves the test at once and the
  // setting would carry over into the tests that follow.
  unsetenv("KVPATH");
  ASSERT_NE(g.syntax, nullptr) << g.errors;
  const std::string s = g.text();
  // The label is made from the name, so unit_price gives Unit Price, and the field is the name in
  // capitals. The entry twice is computed and takes no number, which is why note, the third entry,
  // has id=2.
  for (const char* piece :
       {" richtext.headerfooter=no ", " richtext.toolbar=yes ", "\r\ndetail(text=\"Unit Price: {UNIT_PRICE}~r~n",
        "Note: {NOTE}~r~n\" )",
        "\r\ncolumn(name=note id=2 visible=\"1\" lineremove=no multiline=no width.autosize=yes width=\"0\" "
        "alignment=\"0\" tabsequence=1 format=\"[general]\" )"})
    EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;
  EXPECT_EQ(s.find("column(name=twice"), std::string::npos) << "a computed field is no column";
}

// The description carries records of earlier cells, one for a column and one for a computed field,
// and the generated cells must repeat their fonts, colours and edit style. Only the width is
// expected to give way to the text of the grand total.
TEST(SyntaxFromDesc, CrosstabCellsKeepTheirEarlierAttributes) {
  const RZ_FONTDESC heading = {"-20", nullptr, "700", nullptr, nullptr, nullptr, "0", "2", "2", "Arial"};
  RZ_DESCSOURCE source = {};
  source.headingFont = &heading;
  rzInfoColumnRecord plain = {};
  plain.width = "10";
  plain.y = "2";
  plain.height = "18";
  plain.format = "#,##0";
  // The lowest bits choose the kind and the high bits its attributes: 1 is an edit field, bit 31
  // upper case and bit 19 required, as the pieces below expect.
  plain.edit_style = 1u | (1u << 31) | (1u << 19);
  plain.limit = 5;
  plain.edit_format_or_mask = "a\"b";
  plain.font = {"-9", "0", "400", "0", "1", nullptr, "0", "2", "2", "Arial", nullptr, nullptr};
  plain.border = "0";
  plain.alignment = "0";
  plain.color = "0";
  plain.background = {"1", "536870912"};
  // A computed field is described by a record of another type than a column's, though both are
  // passed through the same untyped cellInfo.
  RZ_CELLDESC total = {};
  total.font = {"-9", nullptr, "400", "1", nullptr, nullptr, "0", "2", "2", "Arial"};
  total.y = "2";
  total.width = "12";
  total.height = "18";
  total.border = "0";
  total.alignment = "1";
  total.color = "255";
  total.background = {"1", "536870912"};
  // cellInfo takes the address of a pointer to the record, so these pointers, like the records,
  // must stay in place until the syntax is generated.
  void* plainCell = &plain;
  void* totalCell = &total;
  RZ_COLDESC_ENTRY region = Entry("region", RZ_TYPE_CHAR, 8);
  region.cellInfo = &plainCell;
  RZ_COLDESC_ENTRY sum = Entry("grand", RZ_TYPE_NUMBER, 8, nullptr, "sales * 2");
  sum.cellInfo = &totalCell;
  const Description desc({region, Entry("sales", RZ_TYPE_NUMBER, 8), sum}, &source);
  Generated g(desc.get(), "style(type=crosstab) rowscriber(units=1) crosstab(numrows=1 numvalues=1 computations=\"sum\")");
  ASSERT_NE(g.syntax, nullptr) << g.errors;
  const std::string s = g.text();
  for (const char* piece : {"column(band=detail id=1 x=\"", "y=\"2\" height=\"18\" ", "format=\"#,##0\" ",
                            "edit.limit=5 edit.case=upper edit.format=\"a~\"b\" ", "edit.required=yes ",
                            "font.underline=\"1\"border=\"0\" ", " name=region )",
                            "compute(band=detail expression = \"sales * 2\" x=\"", "font.italic=\"1\"",
                            "color=\"255\" ", " name=grand )"})
    EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;
  // The first column and the last computed field are as wide as the grand
  // total's text in the heading font.
  HFONT font = CreateFontA(-27, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0x22, "Arial");
  HDC dc = GetDC(nullptr);
  HGDIOBJ before = SelectObject(dc, font);
  SIZE grand = {};
  GetTextExtentPoint32A(dc, "GrandWWWTotal", 13, &grand);
  // A font may not be deleted while it is selected into a device context, so the former one goes
  // back first.
  SelectObject(dc, before);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  // Makes sure the text is wider than the 10 and 12 of the two records, so that the width found
  // below can only come from the measurement.
  ASSERT_GT(grand.cx, 12);
  const std::string width = "width=\"" + std::to_string(grand.cx) + "\" ";
  // The two spellings, with and without a blank after the equals sign, cannot match each other, so
  // the width has to turn up in two places.
  EXPECT_NE(s.find(width), std::string::npos) << width << "\n" << s;
  EXPECT_NE(s.find(" width= \"" + std::to_string(grand.cx) + "\" "), std::string::npos) << s;
  ExpectFixedPoint(s);
}

// A column's edit style from its earlier record's flag word: each kind
// with its flags, and the texts of its record escaped.
TEST(SyntaxFromDesc, CellColumnsWriteTheirEditStyle) {
  // Each flag word is a kind in the low bits with attributes in the high ones, and the pieces pin
  // both the words and their order. The mask ##"~# shows the escaping: the quote and the tilde
  // each get a tilde in front, giving ##~"~~#.
  const struct {
    uint32_t flags;
    const char* mask;
    std::vector<const char*> pieces;
  } cases[] = {
      {1u | (1u << 30) | (1u << 28), nullptr, {"edit.limit=4 edit.case=lower ", "edit.password=yes "}},
      {2u | (1u << 31) | (1u << 25), nullptr,
       {"ddlb.limit=4 ddlb.sorted=yes ddlb.allowedit=no ddlb.case=upper "}},
      {16u | (1u << 31) | (1u << 21), nullptr,
       {"ddrz.name=d_list ", "ddrz.percentwidth=150 ddrz.limit=4 ddrz.allowedit=yes ddrz.useasborder=yes "
                             "ddrz.case=any "}},
      {8u | (1u << 30), nullptr, {"radiobuttons.columns=4 radiobuttons.scale=no radiobuttons.3d=yes "}},
      {32u | (1u << 29), "##\"~#", {"editmask.spin=yes editmask.mask=\"##~\"~~#\" ", "editmask.spinincr=4 "}},
      {32u, nullptr, {"editmask.mask=\" \" editmask.focusrectangle=no "}},
      {4u | 16u, nullptr, {}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.flags);
    rzInfoColumnRecord r = {};
    r.width = "80";
    r.y = "1\"";
    r.height = "20";
    r.edit_style = t.flags;
    // One number with several uses: the limit of an edit field or drop-down, the columns of radio
    // buttons and the step of a spinning mask, so each of them is expected as 4.
    r.limit = 4;
    r.dd_name = "d_list";
    r.dd_percent_width = 150;
    r.edit_format_or_mask = t.mask;
    r.font = {"-9", "0", "400", "0", "0", nullptr, "0", "2", "2", "Arial", nullptr, nullptr};
    // The line end checks that texts of the record other than the mask are escaped too: it is
    // written as ~r~n.
    r.color = "a\r\nb";
    void* cell = &r;
    RZ_COLDESC_ENTRY e = Entry("code", RZ_TYPE_CHAR, 4);
    e.cellInfo = &cell;
    const Description desc({e});
    Generated g(desc.get(), "rowscriber(units=1)");
    ASSERT_NE(g.syntax, nullptr) << g.errors;
    const std::string s = g.text();
    // The left margin stays as the defaults made it, in base units.
    EXPECT_NE(s.find("column(band=detail id=1 x=\"4\" y=\"1~\"\" height=\"20\" width=\"80\" "), std::string::npos)
        << s;
    EXPECT_NE(s.find("color=\"a~r~nb\" "), std::string::npos) << s;
    for (const char* piece : t.pieces) EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;
    // The last case sets the bits of a check box and of a drop-down object together; the missing
    // ddrz. words show that the check box decides.
    if (t.pieces.empty()) {
      EXPECT_EQ(s.find("ddrz."), std::string::npos) << "a check box writes no edit style";
    }
  }
}

TEST(SyntaxFromDesc, ASourceControlLendsBandHeightsAndColour) {
  // This object must outlive the call below, since the record holds a bare pointer to its
  // instance.
  rztest::Compiled source(
      "release 7;\r\nrowscriber(units=1 color=255 processing=0)\r\nheader(height=33)\r\ndetail(height=21)\r\n"
      "table(column=(type=long name=a dbname=\"a\"))");
  ASSERT_NE(source.instance, nullptr) << source.error;
  const RZ_FONTDESC font = {"-12", nullptr, "400", nullptr, nullptr, nullptr, "0", "2", "2", "Arial"};
  const RZ_BACKDESC back = {"0", "65535"};
  RZ_DESCSOURCE record = {};
  record.control = source.instance;
  record.headingFont = &font;
  record.headingBackground = &back;
  record.columnColor = "128";
  const Description desc({Entry("a", RZ_TYPE_LONG, 4)}, &record);
  // No style text is given, so the units, the colour and both band heights found below can only
  // come from the source control, and the fonts and colours of the texts from the record.
  Generated g(desc.get(), nullptr);
  ASSERT_NE(g.syntax, nullptr) << g.errors;
  const std::string s = g.text();
  for (const char* piece : {"rowscriber(units=1 ", "color=255 ", "\r\nheader(height=33)", "\r\ndetail(height=21)",
                            "font.face=\"Arial\" font.height=\"-12\"", "background.color=\"65535\" ",
                            "color =\"128\" "})
    EXPECT_NE(s.find(piece), std::string::npos) << piece << "\n" << s;
  ExpectFixedPoint(s);
}

}  // namespace
