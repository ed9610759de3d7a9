// Describe of the control's own attributes: the path forms (bracketed
// header bands, numbered group bands, an index in parentheses), the names
// without an answer, the band list, and the stored settings each read back
// after Modify set them.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>

#include "answer_fixture.h"
#include "api/api/rzmodify.h"
#include "core/api/rzdescribe.h"
#include "kvrzentries.h"
#include "kvrzrte.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzsetitem.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;

std::string Source(const std::string& bands) {
  return "release 7;\r\nrowscriber(units=1 processing=0 color=255)\r\n" + bands +
         "detail(height=20 color=\"65280\")\r\nsummary(height=5)\r\nfooter(height=6)\r\n"
         "table(column=(type=char(10) update=yes key=yes name=a dbname=\"t.a\") "
         "column=(type=number update=yes name=n dbname=\"t.n\") "
         "retrieve=\"select a, n from t\" update=\"t\" updatewhere=2)\r\n"
         "group(level=1 header.height=7 trailer.height=8 by=(\"a\"))\r\n"
         "group(level=2 header.height=9 trailer.height=10 by=(\"n\"))\r\n"
         "column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=a)\r\n";
}

struct Case {
  const char* modify;  // "" for none
  const char* request;
  const char* answer;
};

void Check(HWND window, const Case* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (*cases[i].modify) {
      EXPECT_TRUE(Modifies(window, cases[i].modify)) << cases[i].modify;
    }
    EXPECT_EQ(AnswerOf(window, cases[i].request), cases[i].answer) << cases[i].request;
  }
}

TEST(DescribeControl, PathFormsAndNamesWithoutAnswer) {
  Control control(Source("header(height=12)\r\n"));
  ASSERT_TRUE(control.window);
  const Case cases[] = {
      {"", "rowscriber.type rowscriber.name", "rowscriber\nrowscriber"},
      {"", "rowscriber.header.height rowscriber.detail.height", "12\n20"},
      // Group bands by number, counted from 1; 0 and 1 are the first.
      {"", "rowscriber.header.2.height rowscriber.trailer.2.height", "9\n10"},
      {"", "rowscriber.header.0.height rowscriber.trailer.1.HEIGHT", "7\n8"},
      {"", "rowscriber.header.3.height", "!"},
      {"", "rowscriber.header.1.width", "!"},
      {"", "rowscriber.detail.1.height", "!"},
      // Without a number the group band names fail.
      {"", "rowscriber.trailer", "!"},
      // The bracketed form names a header band of the header list.
      {"", "rowscriber.header[1].height", "12"},
      {"", "rowscriber.header[2].height", "!"},
      {"", "rowscriber.header[1].width", "!"},
      {"", "rowscriber.header[1 .height", "!"},
      // Names the lookup accepts but nothing answers.
      {"", "rowscriber.grid.color", "!"},
      {"", "rowscriber.crosstab.dynamic", "!"},
      {"", "rowscriber.crosstab.ignorenew", "!"},
      {"", "rowscriber.richtext.initialfile", "!"},
      {"", "rowscriber.queryclear", "!"},
      {"", "rowscriber.hidegrayline", "!"},
      {"", "rowscriber.nosuchname", "!"},
      // A rich-text setting outside the rich-text presentation fails.
      {"", "rowscriber.richtext.wordwrap", "!"},
      // A parenthesis after a name is taken and ignored.
      {"", "rowscriber.units( rowscriber.processing", "1\n0"},
      {"", "rowscriber.column.count rowscriber.nested", "2\nno"},
      // Colours and pointers are the stored expressions.
      {"", "rowscriber.color rowscriber.detail.color rowscriber.footer.pointer", "255\n65280\n?"},
      {"", "rowscriber.bands", "header\tdetail\tsummary\tfooter\theader.1\ttrailer.1\theader.2\ttrailer.2"},
  };
  Check(control.window, cases, std::size(cases));
}

TEST(DescribeControl, BandListWithNumberedHeaders) {
  Control control(Source("header(height=12)\r\nheader[2](height=14)\r\n"));
  ASSERT_TRUE(control.window);
  const Case cases[] = {
      {"", "rowscriber.bands",
       "header[1]\theader[2]\tdetail\tsummary\tfooter\theader.1\ttrailer.1\theader.2\ttrailer.2"},
      {"", "rowscriber.header[2].height rowscriber.header[1].height", "14\n12"},
  };
  Check(control.window, cases, std::size(cases));
}

TEST(DescribeControl, SettingsReadBackAfterModify) {
  Control control(Source("header(height=12)\r\n"));
  ASSERT_TRUE(control.window);
  const Case cases[] = {
      // Zoom percentages stored as 0 answer 100.
      {"", "rowscriber.zoom rowscriber.print.preview.zoom", "100\n100"},
      {"rowscriber.zoom=150", "rowscriber.zoom", "150"},
      {"rowscriber.timer_interval=250", "rowscriber.timer_interval", "250"},
      {"rowscriber.row.resize=1", "rowscriber.row.resize", "1"},
      {"rowscriber.readonly=yes", "rowscriber.readonly", "yes"},
      {"rowscriber.showdefinition=yes", "rowscriber.showdefinition", "yes"},
      {"rowscriber.htmlrz=yes", "rowscriber.htmlrz", "yes"},
      {"rowscriber.message.title='Say \"hi\"'", "rowscriber.message.title", "Say ~\"hi~\""},
      {"", "rowscriber.ole.client.class", "?"},
      {"rowscriber.ole.client.name='c\\d'", "rowscriber.ole.client.name", "c~\\d"},
      {"rowscriber.help.file='app.hlp'", "rowscriber.help.file", "app.hlp"},
      {"", "rowscriber.help.typeid.setsort rowscriber.sparse rowscriber.units", "\n\n1"},
      {"rowscriber.help.typeid.setsort='sorting'", "rowscriber.help.typeid.setsort", "sorting"},
      {"rowscriber.help.command=3", "rowscriber.help.command", "3"},
      // The label layout.
      {"rowscriber.label.width=300 rowscriber.label.rows.spacing=4", "rowscriber.label.width rowscriber.label.rows.spacing",
       "300\n4"},
      {"rowscriber.label.shape=oval", "rowscriber.label.shape", "oval"},
      {"rowscriber.label.shape=rectangle", "rowscriber.label.shape", "rectangle"},
      {"rowscriber.label.sheet=yes", "rowscriber.label.sheet rowscriber.label.topdown", "yes\nno"},
      {"", "rowscriber.label.name", "?"},
      {"rowscriber.label.name='Avery \"5160\"'", "rowscriber.label.name", "Avery ~\"5160~\""},
      // Print settings: texts escaped, "?" for no document name.
      {"", "rowscriber.print.documentname rowscriber.print.filename", "?\n"},
      {"rowscriber.print.documentname='A \"b\"'", "rowscriber.print.documentname", "A ~\"b~\""},
      {"rowscriber.print.margin.left=33", "rowscriber.print.margin.left", "33"},
      // HTML generation: "?" without the settings, then the expression.
      {"", "rowscriber.htmlgen.pagesize rowscriber.htmlgen.selflinkargs", "?\n?"},
      {"rowscriber.htmlgen.pagesize='10'", "rowscriber.htmlgen.pagesize", "10"},
      {"rowscriber.htmlgen.commonjsfile='c.js'", "rowscriber.htmlgen.commonjsfile rowscriber.htmlgen.userjsfile",
       "c.js\n?"},
      // The htmltable settings: "?" for a setting not given.
      {"", "rowscriber.htmltable.border", "?"},
      {"rowscriber.htmltable.border='2'", "rowscriber.htmltable.border rowscriber.htmltable.width", "2\n?"},
      // The table definition.
      {"", "rowscriber.table.updatetable rowscriber.table.updatewhere", "t\n2"},
      {"", "rowscriber.table.data.storage rowscriber.retrieve.asneeded", "memory\nno"},
      {"rowscriber.table.updatekeyinplace=yes", "rowscriber.table.updatekeyinplace", "yes"},
      {"", "rowscriber.table.filter rowscriber.table.arguments", "?\n?"},
      {"rowscriber.table.filter='n > 1'", "rowscriber.table.filter", "n > 1"},
      {"", "rowscriber.table.delete.type rowscriber.table.delete.method rowscriber.table.delete.arguments", "SQL\n!\n!"},
      {"rowscriber.table.delete.type=sp rowscriber.table.delete.method='del_\"t'",
       "rowscriber.table.delete.type rowscriber.table.delete.method", "SP\n\"del_~\"t\""},
      // The crosstab data: entries by index, "?" outside the list.
      {"", "rowscriber.table.crosstabdata", "?"},
      {"", "rowscriber.table.crosstabdata(x)", "!"},
      {"", "rowscriber.table.crosstabdata(1", "!"},
      {"", "rowscriber.storagepagesize", "Storage Pagesize = 4096"},
      {"rowscriber.storagepagesize=medium", "rowscriber.storagepagesize", "Storage Pagesize = 32767"},
      {"", "rowscriber.type rowscriber.querysort", "rowscriber\nno"},
  };
  Check(control.window, cases, std::size(cases));
}

TEST(DescribeControl, DataSourceSortAndAreaTexts) {
  Control control(Source("header(height=12)\r\n"));
  ASSERT_TRUE(control.window);
  const Case cases[] = {
      {"", "rowscriber.table.select rowscriber.table.sqlselect", "select a, n from t\nselect a, n from t"},
      {"", "rowscriber.table.select.attribute", "select a, n from t"},
      // Another data source kind answers "!" and the request goes on.
      {"", "rowscriber.table.procedure rowscriber.units", "!\n1"},
      {"", "rowscriber.table.sort", "?"},
      {"rowscriber.table.sort='a D, n A'", "rowscriber.table.sort", "a D, n A"},
      // Without a rich-text window that reports a text nothing is appended.
      {"", "rowscriber.detail.text rowscriber.header.text rowscriber.footer.text rowscriber.units", "1"},
      {"rowscriber.table.procedure='exec \"p1\"'", "rowscriber.table.procedure rowscriber.table.select",
       "exec ~\"p1~\"\n!"},
  };
  Check(control.window, cases, std::size(cases));
}

TEST(DescribeControl, DataAsText) {
  std::string source = Source("header(height=12)\r\n");
  Control empty(source);
  ASSERT_TRUE(empty.window);
  // No rows: nothing is appended, not even the separating newline.
  EXPECT_EQ(AnswerOf(empty.window, "rowscriber.data rowscriber.units"), "1");
  const std::string table_end = "updatewhere=2)\r\n";
  source.insert(source.find(table_end) + table_end.size(), "data(\"r1\", 1, \"r2\", null)\r\n");
  Control rows(source);
  ASSERT_TRUE(rows.window);
  EXPECT_EQ(AnswerOf(rows.window, "rowscriber.units rowscriber.data"), "1\nr1\t1\r\nr2\t");
  // The data entry: a null item "null ", every other item a comma.
  EXPECT_EQ(AnswerOf(rows.window, "rowscriber.syntax.data"), "data(\"r1\", 1,\"r2\",null ) ");
  EXPECT_EQ(AnswerOf(empty.window, "rowscriber.syntax.data"), "data() ");
  // Texts escaped for the syntax, numbers without display formats.
  std::string escaped = Source("header(height=12)\r\n");
  escaped.insert(escaped.find(table_end) + table_end.size(), "data(\"q~\"~~\", 1234.5)\r\n");
  Control quoted(escaped);
  ASSERT_TRUE(quoted.window);
  EXPECT_EQ(AnswerOf(quoted.window, "rowscriber.syntax.data"), "data(\"q~\"~~\", 1234.5,) ");
}

// The rows as HTML: the report's table, a row for the space above the
// detail's objects and a row of their texts per data row, texts escaped;
// the style sheet is the title part beside it.
TEST(DescribeControl, DataAsHtml) {
  std::string source = Source("header(height=12)\r\n");
  const std::string table_end = "updatewhere=2)\r\n";
  source.insert(source.find(table_end) + table_end.size(), "data(\"a<b\", 1, \"r&2\", null)\r\n");
  Control rows(source);
  ASSERT_TRUE(rows.window);
  ASSERT_TRUE(Modifies(rows.window, "rowscriber.message.title='T \"1\"'"));
  const std::string head = "<TABLE WIDTH=231>\r\n\r\n<TR><TD WIDTH=231></TR>\r\n";
  const std::string space = "<TR>\r\n    <TD></TD>\r\n</TR>\r\n";
  const std::string table = head + space + "<TR>\r\n    <TD>a&lt;b</TD>\r\n</TR>\r\n" + space +
                            "<TR>\r\n    <TD>r&amp;2</TD>\r\n</TR>\r\n</TABLE>\r\n";
  EXPECT_EQ(AnswerOf(rows.window, "rowscriber.data.html"), table);
  EXPECT_EQ(AnswerOf(rows.window, "rowscriber.units rowscriber.data.htmltable"), "1\n" + table);
  EXPECT_EQ(AnswerOf(rows.window, "rowscriber.htmltable.stylesheet"), "<title>T &quot;1&quot;</title>\r\n");
  Control empty(Source(""));
  ASSERT_TRUE(empty.window);
  EXPECT_EQ(AnswerOf(empty.window, "rowscriber.data.html"), head + "</TABLE>\r\n");
  EXPECT_EQ(AnswerOf(empty.window, "rowscriber.htmltable.stylesheet"), "<title></title>\r\n");
}

// In query mode the rows are the criteria rows: their texts as stored, an
// empty text for none; a blob column has no criteria and no place in the
// rows' text.
TEST(DescribeControl, DataInQueryModeIsTheCriteria) {
  std::string source = Source("header(height=12)\r\n");
  source.replace(source.find("column=(type=number"), 0, "column=(type=blob name=pic dbname=\"t.pic\") ");
  Control control(source);
  ASSERT_TRUE(control.window) << control.compiled.error;
  ASSERT_TRUE(Modifies(control.window, "rowscriber.querymode=yes"));
  RZ_INSTANCE* in = control.in();
  char* criterion = static_cast<char*>(kvstg_alc(in->pool, 16, in->sub));
  ASSERT_NE(criterion, nullptr);
  memset(criterion, 0, 16);
  strcpy(criterion, "> 1");
  rzSetItemValue(in, 1, 3, criterion);
  std::string rows;
  for (int i = 0; i < RZ_QUERY_ROWS; ++i) rows += std::string(i ? "\r\n" : "") + (i == 1 ? "\t> 1" : "\t");
  EXPECT_EQ(AnswerOf(control.window, "rowscriber.data"), rows);
  // With query sort a sort row comes first; its texts stay out of the
  // blob column, so the control also ends cleanly.
  ASSERT_TRUE(Modifies(control.window, "rowscriber.querysort=yes"));
  const std::string sorted = AnswerOf(control.window, "rowscriber.data");
  const std::string first = sorted.substr(0, sorted.find("\r\n"));
  ASSERT_NE(first.find('\t'), std::string::npos) << sorted;
  EXPECT_EQ(first.substr(0, first.find('\t')), first.substr(first.find('\t') + 1)) << first;
  EXPECT_FALSE(first.substr(0, first.find('\t')).empty());
  ASSERT_TRUE(Modifies(control.window, "rowscriber.querymode=no"));
  EXPECT_EQ(AnswerOf(control.window, "rowscriber.data"), "");
}

// The scroll maxima, kept in pixels, answer in the control's units.
TEST(DescribeControl, ScrollMaxima) {
  Control control(Source("header(height=12)\r\n"));
  ASSERT_TRUE(control.window);
  RZ_INSTANCE* in = control.in();
  in->hscroll_max[0] = 120;
  in->hscroll_max[1] = 30;
  in->vscroll_max = 75;
  EXPECT_EQ(AnswerOf(control.window,
                     "rowscriber.horizontalscrollmaximum rowscriber.horizontalscrollmaximum2 "
                     "rowscriber.verticalscrollmaximum"),
            "120\n30\n75");
}

TEST(DescribeControl, ObjectsAreNamedOnce) {
  std::string source = Source("header(height=12)\r\n");
  source += "text(band=header text=\"T\" x=\"1\" y=\"1\" height=\"10\" width=\"20\")\r\n"
            "line(band=summary x1=\"0\" y1=\"1\" x2=\"9\" y2=\"1\" name=rule)\r\n";
  Control control(source);
  ASSERT_TRUE(control.window);
  // The column n has no object, a has its own; the text gets a name.
  const std::string objects = AnswerOf(control.window, "rowscriber.objects");
  ASSERT_EQ(objects.rfind("n\tobj_", 0), 0u) << objects;
  const size_t tab = objects.find('\t', 2);
  ASSERT_NE(tab, std::string::npos) << objects;
  const std::string generated = objects.substr(2, tab - 2);
  EXPECT_EQ(objects.substr(tab), "\ta\trule") << objects;
  // The name stays: the same list again, and the object answers to it.
  EXPECT_EQ(AnswerOf(control.window, "rowscriber.objects"), objects);
  EXPECT_EQ(AnswerOf(control.window, generated + ".type"), "text");
}

TEST(DescribeControl, GridColumns) {
  std::string source = Source("header(height=12)\r\n");
  source.replace(source.find("processing=0"), 12, "processing=1");
  source += "column(band=detail id=2 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=n)\r\n"
            "compute(band=detail expression=\"n*2\" x=\"60\" y=\"1\" height=\"10\" width=\"20\" name=twice)\r\n";
  Control grid(source);
  ASSERT_TRUE(grid.window);
  EXPECT_EQ(AnswerOf(grid.window, "rowscriber.table.gridcolumns"), "1\t2\t1001");
  Control free_form(Source("header(height=12)\r\n"));
  EXPECT_EQ(AnswerOf(free_form.window, "rowscriber.table.gridcolumns"), "?");
}

TEST(DescribeControl, CrosstabDefinition) {
  std::string source = Source("header(height=12)\r\n");
  source.replace(source.find("processing=0"), 12, "processing=4");
  source +=
      "crosstab(band=foreground columns=\"a\" rows=\"n\" values=\"sum(n for crosstab)\" sourcenames=\"a, n\" "
      "crosstabonly=yes)\r\n";
  Control control(source);
  ASSERT_TRUE(control.window);
  const Case cases[] = {
      {"", "rowscriber.crosstab.columns rowscriber.crosstab.rows", "a\nn"},
      {"", "rowscriber.crosstab.values rowscriber.crosstab.sourcenames", "sum(n for crosstab)\na, n"},
  };
  Check(control.window, cases, std::size(cases));
  // Without a definition object the crosstab's names fail.
  Control plain(Source("header(height=12)\r\n"));
  EXPECT_EQ(AnswerOf(plain.window, "rowscriber.crosstab.rows"), "!");
  EXPECT_EQ(AnswerOf(plain.window, "rowscriber.crosstab.staticmode"), "!");
}

// The rich-text document's settings by code, as the component keeps them:
// set by the option message, read back by the reading one.
std::map<WPARAM, LPARAM> g_document_settings;
WNDPROC g_control_proc = nullptr;

LRESULT CALLBACK DocumentProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == RZRTE_MSG_SET_OPTION) return g_document_settings[wp] = lp, 0;
  if (message == RZRTE_MSG_GET_OPTION) return g_document_settings.count(wp) ? g_document_settings[wp] : 0;
  return CallWindowProcA(g_control_proc, w, message, wp, lp);
}

TEST(DescribeControl, RichTextSettingsReadFromTheDocument) {
  Control control(Source("header(height=12)\r\n"));
  ASSERT_TRUE(control.window);
  RZ_INSTANCE* in = control.in();
  const uint16_t style = in->presentation_style;
  in->presentation_style = RZ_STYLE_RICHTEXT;
  // The settings record a rich-text source compiles to.
  if (!in->richtext) {
    in->richtext = static_cast<RZ_RICHTEXT_SETTINGS*>(kvstg_alc(in->pool, sizeof(RZ_RICHTEXT_SETTINGS), in->sub));
    ASSERT_NE(in->richtext, nullptr);
    memset(in->richtext, 0, sizeof *in->richtext);
  }
  g_document_settings.clear();
  g_control_proc = reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(
      SetWindowLongA(control.window, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(DocumentProc)))));
  const Case cases[] = {
      {"", "rowscriber.richtext.wordwrap rowscriber.richtext.backcolor", "no\n0"},
      {"rowscriber.richtext.wordwrap=yes rowscriber.richtext.backcolor=16711680",
       "rowscriber.richtext.wordwrap rowscriber.richtext.backcolor", "yes\n16711680"},
      {"rowscriber.richtext.inputfieldbackcolor=255 rowscriber.richtext.toolbar=yes",
       "rowscriber.richtext.inputfieldbackcolor rowscriber.richtext.toolbar rowscriber.richtext.tabbar", "255\nyes\nno"},
      // Read-only and display-only are one setting of the document.
      {"rowscriber.richtext.displayonly=yes", "rowscriber.richtext.readonly", "yes"},
      // The header/footer switch is read but cannot be set; the initial
      // file is taken and has no answer.
      {"", "rowscriber.richtext.headerfooter rowscriber.richtext.initialfile", "no!"},
  };
  Check(control.window, cases, std::size(cases));
  EXPECT_FALSE(Modifies(control.window, "rowscriber.richtext.headerfooter=yes"));
  EXPECT_EQ(g_document_settings[3072], 1);
  EXPECT_EQ(g_document_settings[3087], 1);
  EXPECT_EQ(g_document_settings.count(3076), 0u);
  // The record follows, so the written syntax keeps the settings.
  EXPECT_EQ(in->richtext->flags, RZ_RTF_WORDWRAP | RZ_RTF_TOOLBAR | RZ_RTF_DISPLAYONLY);
  const std::string syntax = AnswerOf(control.window, "rowscriber.syntax");
  EXPECT_NE(syntax.find(" richtext.inputfieldbackcolor=255 richtext.backcolor=16711680 "), std::string::npos) << syntax;
  EXPECT_NE(syntax.find(" richtext.toolbar=yes"), std::string::npos) << syntax;
  EXPECT_NE(syntax.find(" richtext.displayonly=yes"), std::string::npos) << syntax;
  EXPECT_EQ(syntax.find(" richtext.wordwrap=no"), std::string::npos) << syntax;
  EXPECT_TRUE(Modifies(control.window, "rowscriber.richtext.toolbar=no"));
  EXPECT_EQ(in->richtext->flags & RZ_RTF_TOOLBAR, 0u);
  SetWindowLongA(control.window, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<uintptr_t>(g_control_proc)));
  in->presentation_style = style;
  // Outside the rich-text presentation the settings fail.
  EXPECT_EQ(AnswerOf(control.window, "rowscriber.richtext.wordwrap"), "!");
}

TEST(DescribeControl, AttributesStorageAndSyntax) {
  Control control(Source("header(height=12)\r\n"));
  ASSERT_TRUE(control.window);
  const std::string attributes = AnswerOf(control.window, "rowscriber.attributes");
  // Every listed name once, lower-cased, without the unlisted ones.
  EXPECT_EQ(attributes.rfind("attributes\tbands\tcolor\tcolumn.count\t", 0), 0u) << attributes;
  for (const char* unlisted : {"grid.color", "crosstab.dynamic", "crosstab.ignorenew", "queryclear", "table.language"})
    EXPECT_EQ(attributes.find(unlisted), std::string::npos) << unlisted;
  EXPECT_NE(attributes.find("\tnouserprompt"), std::string::npos);
  EXPECT_EQ(std::count(attributes.begin(), attributes.end(), '\t'), 196 - 5 - 1);

  const std::string storage = AnswerOf(control.window, "rowscriber.storage");
  EXPECT_GT(atol(storage.c_str()), 0) << storage;
  const std::string full = AnswerOf(control.window, "rowscriber.storagefull");
  EXPECT_EQ(full.rfind("Total:" + storage + ",Count:", 0), 0u) << full;

  // The syntax compiles to a control that answers the same.
  const std::string syntax = AnswerOf(control.window, "rowscriber.syntax");
  ASSERT_NE(syntax.find("table("), std::string::npos) << syntax;
  Control again(syntax);
  ASSERT_TRUE(again.window);
  for (const char* request : {"rowscriber.bands", "rowscriber.header.2.height", "rowscriber.table.updatewhere",
                              "rowscriber.column.count", "rowscriber.color"})
    EXPECT_EQ(AnswerOf(again.window, request), AnswerOf(control.window, request)) << request;
}

}  // namespace
