// Describe requests on a small control: the request grammar with its
// newline rule and failure mark, evaluate, the answers of columns, table
// columns, computes and the other object kinds, and the single-path entry.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "answer_fixture.h"
#include "core/api/rzdescribe.h"
#include "core/api/rzentries.h"
#include "core/api/rzobjects.h"
#include "shhash.h"
#include "kvrzentries.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;

std::string SmallSource() {
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=12)\r\ndetail(height=20)\r\n"
         "table(column=(type=char(10) update=yes key=yes name=a dbname=\"t.a\" values=\"A\t1/B/1//2\tx/\") "
         "column=(type=number update=yes name=n dbname=\"n\") "
         "column=(type=decimal(2) name=d dbname=\"d\") "
         "column=(type=char(5) name=nocol dbname=\"t.nocol\" initial=\"zz\"))\r\n"
         "data(\"r1\", 1, 1.5, \"x\", \"r2\", 2, 2.5, \"y\", \"r3\", 3, 3.5, \"z\")\r\n"
         "text(band=header text=\"Why?\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=caption tag=\"~\"q\")\r\n"
         "column(band=detail id=1 x=\"150\" y=\"1\" height=\"10\" width=\"20\" name=a tag=\"a~\"b\" "
         "color=\"0~tif(n>1,255,0)\" font.face=\"Arial\" slideup=allabove)\r\n"
         "compute(band=detail expression=\"n*2\" x=\"40\" y=\"1\" height=\"10\" width=\"20\" name=twice)\r\n"
         "line(band=detail x1=\"0\" y1=\"18\" x2=\"100\" y2=\"18\" name=rule pen.style=\"2\")\r\n"
         "rectangle(band=detail x=\"0\" y=\"0\" height=\"5\" width=\"5\" name=box brush.color=\"255\")\r\n";
}

void ExpectAnswers(HWND window, const std::pair<const char*, std::string>* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(AnswerOf(window, cases[i].first), cases[i].second) << cases[i].first;
}

class Describe : public ::testing::Test {
 protected:
  Control control_{SmallSource()};
  HWND w() const { return control_.window; }
  std::string Ask(const std::string& request) { return AnswerOf(w(), request); }
  void Check(const std::pair<const char*, std::string>* cases, size_t n) { ExpectAnswers(w(), cases, n); }
};

TEST_F(Describe, RequestGrammarNewlinesAndTheFailureMark) {
  ASSERT_TRUE(w());
  const std::pair<const char*, std::string> cases[] = {
      {"", ""},
      {" \t\r\n ", ""},
      {"rowscriber.firstrowonpage", "1"},
      {"rowscriber.firstrowonpage rowscriber.querymode", "1\nno"},
      {"ROWSCRIBER.FIRSTROWONPAGE", "1"},
      {"RowScriber.FirstRowOnPage", "1"},
      // "!" right behind the answers before it; the rest is not answered.
      {"rowscriber.firstrowonpage nothing.x rowscriber.querymode", "1!"},
      {"nothing.x", "!"},
      {"a", "!"},
      {"a.nothing", "!"},
      {"12", "!"},
      // Table columns by number: 1 to the column count.
      {"#0.name", "!"},
      {"#5.name", "!"},
      {"#1.name", "a"},
      {"#4.name #4.type", "nocol\ncolumn"},
      {"#1 name", "!"},
      // An empty answer still counts for the newline rule.
      {"nocol.dbname nocol.criteria.required nocol.type", "t.nocol\n?\ncolumn"},
  };
  Check(cases, std::size(cases));
  // A name token is cut to 127 bytes before it is looked up.
  EXPECT_EQ(Ask("a." + std::string(200, 'x')), "!");
  EXPECT_EQ(rzDescribe(nullptr, "rowscriber.firstrowonpage"), nullptr);
  EXPECT_EQ(rzDescribe(w(), nullptr), nullptr);
}

TEST_F(Describe, EvaluateAtARow) {
  ASSERT_TRUE(w());
  const std::pair<const char*, std::string> cases[] = {
      {"evaluate('1+1', 1)", "2"},
      {"evaluate(\"n * 10\", 2)", "20"},
      // Rows are clamped from above only.
      {"evaluate('getrow()', 99)", "3"},
      {"evaluate('n', 3) evaluate('a', 1)", "3\nr1"},
      {"evaluate('1+1' 1)", "!"},
      {"evaluate('1+1', x)", "!"},
      {"evaluate('1+1', 1", "!"},
      {"evaluate(1, 1)", "!"},
      {"rowscriber.firstrowonpage evaluate('1+', 1)", "1!"},
      // Aggregates are computed for the evaluation.
      {"evaluate('sum(n for all)', 2)", "6"},
      // Rows below 1 are not clamped: row 0 evaluates before the first row.
      {"evaluate('getrow()', 0)", "0"},
  };
  Check(cases, std::size(cases));
  // The evaluation row is the instance's only for the evaluation.
  const int32_t before = control_.in()->eval_row;
  Ask("evaluate('n', 2)");
  EXPECT_EQ(control_.in()->eval_row, before);
}

TEST_F(Describe, ColumnAndTableColumnAnswers) {
  ASSERT_TRUE(w());
  const std::pair<const char*, std::string> cases[] = {
      {"a.x", "150"},
      {"a.color", "\"0\tif(n>1,255,0)\""},
      // A double quote inside alone stays unquoted; a leading one or "?"
      // quotes the text with ~ before its double quotes.
      {"a.tag", "a\"b"},
      {"caption.tag", "\"~\"q\""},
      {"caption.text", "\"Why?\""},
      {"a.protect a.visible", "0\n1"},
      {"a.coltype d.coltype n.coltype", "char(10)\ndecimal(2)\nnumber"},
      {"a.values", "A\t1/B\tB/1//2\tx"},
      {"a.key a.update a.identity a.updatewhereclause", "yes\nyes\nno\nyes"},
      {"a.dbname a.initial nocol.initial", "t.a\nnull\nzz"},
      {"a.slideup a.slideleft", "allabove\nno"},
      {"a.band caption.band", "detail\nheader"},
      {"a.font.face", "Arial"},
      {"a.pen.style", "!"},
      {"a.width.autosize", "!"},
      {"a.row_in_detail", "!"},
      {"a.dddw.name a.ddlb.case", "?\n?"},
      {"a.edit.style", "edit"},
      {"a.type a.id a.name", "column\n1\na"},
      // A table column without a column object.
      {"d.dbname d.color d.visible d.type d.id", "d\n?\n0\ncolumn\n3"},
      {"d.font.face", "!"},
      {"a.html.link a.html.appendedhtml", "?\n?"},
  };
  Check(cases, std::size(cases));
  // A style word without a style code answers no style.
  auto* a = static_cast<RZ_COLUMN_OBJ*>(shhash_search(control_.in()->name_hash, "a"));
  ASSERT_NE(a, nullptr);
  const uint32_t style = a->edit_style;
  a->edit_style = 0;
  EXPECT_EQ(Ask("a.edit.style a.edit.limit"), "?\n0");
  a->edit_style = style;
  // The attribute names: the column's listed names in the table's sorted
  // order, then the background and font names, on one line.
  const std::string names = Ask("a.attributes");
  EXPECT_EQ(names.find('\n'), std::string::npos);
  EXPECT_EQ(names.rfind("accelerator\talignment\tattributes\tband\t", 0), 0u) << names.substr(0, 200);
  EXPECT_NE(names.find("\tbackground.color\tbackground.mode\t"), std::string::npos);
  EXPECT_NE(names.find("\tfont.face"), std::string::npos);
  EXPECT_EQ(names.find("\taccent\t"), std::string::npos);
  EXPECT_EQ(names.find("hidesnaked"), std::string::npos);
}

// The rich-text presentation's own entries answer there and fail
// elsewhere.
TEST_F(Describe, RichTextEntries) {
  ASSERT_TRUE(w());
  EXPECT_EQ(Ask("a.width.autosize"), "!");
  EXPECT_EQ(Ask("twice.multiline"), "!");
  RZ_INSTANCE* in = control_.in();
  const uint16_t style = in->presentation_style;
  in->presentation_style = RZ_STYLE_RICHTEXT;
  EXPECT_EQ(Ask("a.width.autosize a.lineremove a.multiline twice.width.autosize twice.multiline"),
            "0\nno\nno\n0\nno");
  in->presentation_style = style;
}

TEST_F(Describe, ComputeAndOtherKinds) {
  ASSERT_TRUE(w());
  const std::pair<const char*, std::string> cases[] = {
      {"twice.expression twice.coltype twice.type", "n*2\nnumber\ncompute"},
      {"twice.visible twice.moveable twice.name", "1\n0\ntwice"},
      {"twice.crosstab.repeat", "!"},
      {"twice.linemultiline", "!"},
      {"rule.x1 rule.y2 rule.pen.style rule.type", "0\n18\n2\nline"},
      {"rule.x", "!"},
      {"rule.brush.color", "!"},
      {"box.brush.color box.pen.width box.type", "255\n?\nrectangle"},
      {"caption.type caption.x caption.height.autosize", "text\n1\nno"},
      {"caption.pen.style", "!"},
  };
  Check(cases, std::size(cases));
  const std::string names = Ask("box.attributes");
  EXPECT_NE(names.find("\tbackground.color"), std::string::npos);
  EXPECT_NE(names.find("\tbrush.hatch"), std::string::npos);
  EXPECT_NE(names.find("\tpen.style"), std::string::npos);
  EXPECT_EQ(names.find("font."), std::string::npos);
}

TEST_F(Describe, OnePathReportsItsObjectAndColumn) {
  ASSERT_TRUE(w());
  RZ_INSTANCE* in = control_.in();
  const struct {
    const char* path;
    uint16_t status;
    bool object;
    uint16_t column;
    std::string answer;
  } cases[] = {
      {"a.x", 0, true, 1, "150"},
      {"d.dbname", 0, false, 3, "d"},
      {"a.nothing", 1, true, 1, "!"},
      {"twice.type", 0, true, 0, "compute"},
      {"nothing.x", 1, false, 0, "!"},
  };
  for (const auto& c : cases) {
    uint16_t status = 99, column = 99;
    RZ_OBJECT* object = reinterpret_cast<RZ_OBJECT*>(1);
    char* answer = rzDescribePath(in, c.path, &status, &object, &column);
    ASSERT_NE(answer, nullptr) << c.path;
    EXPECT_EQ(answer, c.answer) << c.path;
    EXPECT_EQ(status, c.status) << c.path;
    EXPECT_EQ(object != nullptr, c.object) << c.path;
    EXPECT_EQ(column, c.column) << c.path;
    kvstg_fee(in->pool, answer);
  }
  EXPECT_EQ(rzDescribePath(nullptr, "a.x", nullptr, nullptr, nullptr), nullptr);
}

// Edit styles, HTML values, group and numbered header bands.
std::string StyledSource() {
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader[1](height=12)\r\nheader[2](height=12)\r\n"
         "detail(height=20)\r\n"
         "table(column=(type=char(10) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\") "
         "column=(type=char(1) name=c dbname=\"c\") column=(type=char(10) name=m dbname=\"m\"))\r\n"
         "data(\"r1\", 1, \"Y\", \"x\")\r\n"
         "group(level=1 header.height=10 trailer.height=10 by=(\"n\"))\r\n"
         "column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=a ddlb.limit=5 "
         "ddlb.allowedit=yes ddlb.case=lower html.valueishtml=\"1\")\r\n"
         "column(band=header.1 id=2 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=n edit.limit=7 "
         "edit.autoselect=yes edit.case=upper)\r\n"

         "column(band=trailer.1 id=3 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=c checkbox.text=\"Paid\" "
         "checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.scale=yes html.link=\"x.htm\" html.linktarget=\"_top\")\r\n"
         "column(band=header id=4 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=m editmask.mask=\"###\" "
         "editmask.spinincr=2)\r\n";
}

TEST(DescribeStyles, EditStylesHtmlAndBands) {
  Control control(StyledSource());
  ASSERT_TRUE(control.window) << control.compiled.error;
  const std::pair<const char*, std::string> cases[] = {
      {"a.edit.style a.ddlb.limit a.ddlb.allowedit a.ddlb.case a.ddlb.sorted", "ddlb\n5\nyes\nlower\nno"},
      // A drop-down list answers no drop-down child or edit settings.
      {"a.dddw.name a.edit.case a.checkbox.text", "?\n?\n?"},
      // The limits answer whatever the style.
      {"n.ddlb.limit n.edit.limit n.edit.style n.edit.autoselect n.edit.case", "7\n7\nedit\nyes\nupper"},
      {"c.edit.style c.checkbox.text c.checkbox.on c.checkbox.off c.checkbox.other c.checkbox.scale",
       "checkbox\nPaid\nY\nN\n?\nyes"},
      {"m.edit.style m.editmask.mask m.editmask.spinincr m.editmask.spinrange", "editmask\n###\n2\n?"},
      // A value-is-HTML statement is no appended HTML; an appended-HTML
      // string answers both.
      {"a.html.valueishtml a.html.appendedhtml", "1\n?"},
      {"a.band n.band c.band m.band", "detail\nheader.1\ntrailer.1\nheader[1]"},
      {"c.html.link c.html.linktarget c.html.linkargs", "x.htm\n_top\n?"},
  };
  ExpectAnswers(control.window, cases, std::size(cases));
  // The slot holding an appended-HTML string (the statement carries the
  // marker): both paths answer its source.
  auto* a = static_cast<RZ_COLUMN_OBJ*>(shhash_search(control.in()->name_hash, "a"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->value_is_html, nullptr);
  a->value_is_html->flags |= 0x4000;
  EXPECT_EQ(AnswerOf(control.window, "a.html.valueishtml a.html.appendedhtml"), "1\n1");
}

// The kinds with sets and tables of their own: graphs with their axes and
// display attributes, buttons, groupboxes, ellipses and table blobs.
TEST(DescribeKinds, GraphsButtonsGroupboxesShapesAndBlobs) {
  Control control(rowstest::Source(
      "column=(type=char(10) name=a dbname=\"a\") column=(type=blob name=b dbname=\"b\")", "",
      "graph(band=detail x=\"1\" y=\"2\" height=\"30\" width=\"40\" name=g title=\"T\" "
      "title.dispattr.font.face=\"Arial\" category.maximumvalue=\"100\")\r\n"
      "button(band=detail x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=btn action=\"1\" defaultpicture=yes "
      "text=\"B\")\r\n"
      "groupbox(band=detail x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=gb text=\"G\")\r\n"
      "ellipse(band=detail x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=el pen.width=\"3\")\r\n"
      "tableblob(band=detail id=2 x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=tb table=\"t\" "
      "keyclause='a = \"x\"' oleclass=\"Paint.Picture\" clientname=\"'x'\")\r\n"
      "report(band=detail name=rep x=\"1\" y=\"1\" height=\"5\" width=\"5\" dataobject=\"d_x\" "
      "nest_arguments=((\"a\"),(\"1+1\")) newpage=yes)\r\n"
      "report(band=detail name=plain x=\"1\" y=\"1\" height=\"5\" width=\"5\" dataobject=\"d_x\")\r\n"
      "bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=pic filename=\"logo.bmp\" "
      "stretch=\"1\")\r\n"
      "tableblob(band=detail id=2 x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=bare table=\"t\" keyclause=\"a\" "
      "oleclass=\"Paint.Picture\" clientname=\"'x'\")\r\n"));
  ASSERT_TRUE(control.window) << control.compiled.error;
  // A blob whose key clause is gone answers an empty line.
  auto* bare = static_cast<RZ_TABLEBLOB_OBJ*>(shhash_search(control.in()->name_hash, "bare"));
  ASSERT_NE(bare, nullptr);
  bare->key_clause = nullptr;
  const std::pair<const char*, std::string> cases[] = {
      {"g.x g.title g.type g.range", "1\nT\ngraph\n0"},
      {"g.title.dispattr.font.face G.TITLE.DISPATTR.FONT.FACE", "Arial\nArial"},
      {"g.title.dispattr.colour", "!"},
      {"g.category.maximumvalue", "100"},
      {"g.values.sort", "!"},
      {"g.background.color", "!"},
      {"btn.defaultpicture btn.suppresseventprocessing btn.text btn.type", "1\n0\nB\nbutton"},
      {"btn.border", "!"},
      {"gb.text gb.type", "G\ngroupbox"},
      {"gb.righttoleft", "!"},
      {"el.pen.width el.brush.hatch el.type", "3\n?\nellipse"},
      {"el.font.face", "!"},
      {"tb.id tb.table tb.keyclause tb.type", "2\nt\na = ~\"x~\"\ntableblob"},
      {"bare.keyclause bare.type", "\ntableblob"},
      {"tb.hidesnaked", "!"},
      {"rep.nest_arguments rep.dataobject rep.criteria", "((\"a\"),(\"1+1\"))\nd_x\n?"},
      {"rep.newpage plain.newpage rep.type plain.nest_arguments", "yes\nno\nreport\n?"},
      {"rep.hidesnaked", "!"},
      {"pic.filename pic.type pic.html.link pic.visible", "logo.bmp\nbitmap\n?\n1"},
      {"pic.stretch", "!"},
      {"pic.background.color", "!"},
  };
  ExpectAnswers(control.window, cases, std::size(cases));
  // The graph lists its table whole, then the nine display-attribute
  // groups behind their prefixes, on one line.
  const std::string names = AnswerOf(control.window, "g.attributes");
  EXPECT_EQ(names.find('\n'), std::string::npos);
  EXPECT_NE(names.find("\thidesnaked"), std::string::npos);
  size_t prefixed = 0;
  for (size_t at = names.find(".dispattr."); at != std::string::npos; at = names.find(".dispattr.", at + 1)) ++prefixed;
  for (size_t at = names.find("labeldispattr."); at != std::string::npos; at = names.find("labeldispattr.", at + 1))
    ++prefixed;
  EXPECT_EQ(prefixed, 162u);
  EXPECT_NE(names.find("\tpie.dispattr.textcolor"), std::string::npos);
}

}  // namespace
