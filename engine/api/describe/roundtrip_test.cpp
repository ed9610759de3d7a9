// Every attribute name of the keyword tables, of the control and of each
// object kind, set by Modify to a sample of its form and read back by
// Describe; the names without a setter or an answer fail as listed; the
// attribute lists name the tables in order; and the control's syntax,
// compiled again, answers what the control answered and reads the same to
// the independent syntax reader.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "answer_fixture.h"
#include "core/api/rzkeyword.h"
#include "kvrzentries.h"
#include "mail_folders.h"  // output_of: a command's output and exit status
#include "rows_fixture.h"
#include "rzkeyword_tables.h"

namespace {

using rowstest::Control;

std::string Lower(const char* text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool Integer(const std::string& text) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A sample written with Modify and the answer Describe gives for it.
struct Sample {
  std::string write;
  std::string answer;
};

// The sample of an attribute's form, chosen by what it answers now: a
// switch turns over, a number moves on, an expression with a default takes
// another default and expression, a text takes quotes and a tilde.
Sample SampleOf(const std::string& now) {
  if (now == "yes") return {"no", "no"};
  if (now == "no") return {"yes", "yes"};
  if (Integer(now)) {
    const std::string next = std::to_string(atol(now.c_str()) + 1);
    return {next, next};
  }
  if (now == "?" || (now.size() >= 2 && now.front() == '"' && now.find('\t') != std::string::npos))
    return {"'3~tif(1>0,4,5)'", "\"3\tif(1>0,4,5)\""};
  return {"'A \"b\" ~~c'", "A \"b\" ~c"};
}

// Samples for the forms a present answer does not tell: an attribute not
// set yet ("?") of a text, boolean, word or list form, and the few whose
// answer is not the written form.
const char kText[] = "'x~tif(1>0,\"y\",\"z\")'";
const char kTextAnswer[] = "\"x\tif(1>0,~\"y~\",~\"z~\")\"";
const char kTrue[] = "'1 > 0'";

const std::map<std::string, Sample>& Forms() {
  static const std::map<std::string, Sample> forms = [] {
    std::map<std::string, Sample> m;
    for (const char* name : {"tag", "pointer", "html.link", "html.linktarget", "html.appendedhtml", "filename",
                             "template", "detail.pointer", "header.pointer", "footer.pointer",
                             "summary.pointer", "htmlgen.browser", "htmlgen.htmlversion", "htmlgen.objectname",
                             "htmlgen.selflink", "htmlgen.resourcebase", "htmlgen.commonjsfile", "htmlgen.datejsfile",
                             "htmlgen.numberjsfile", "htmlgen.stringjsfile", "htmlgen.userjsfile"})
      m[name] = {kText, kTextAnswer};
    for (const char* name : {"html.valueishtml", "htmlgen.clientevents", "htmlgen.clientvalidation",
                             "htmlgen.clientcomputedfields", "htmlgen.clientformatting", "htmlgen.clientscriptable",
                             "htmlgen.firstonpage", "htmlgen.generatejavascript", "htmlgen.netscapelayers",
                             "htmltable.generatecss", "htmltable.nowrap"})
      m[name] = {kTrue, "1 > 0"};
    for (const char* name : {"checkbox.3d", "checkbox.lefttext", "radiobuttons.3d", "radiobuttons.lefttext",
                             "radiobuttons.scale", "radiobuttons.threed", "dddw.allowedit", "dddw.autohscroll",
                             "ddlb.allowedit", "ddlb.autohscroll", "ddrz.allowedit", "ddrz.autohscroll",
                             "edit.autohscroll", "edit.autoselect", "edit.autovscroll", "editmask.autoskip",
                             "editmask.codetable", "editmask.focusrectangle"})
      m[name] = {"yes", "yes"};
    for (const char* name : {"edit.case", "ddlb.case", "dddw.case", "ddrz.case"}) m[name] = {"upper", "upper"};
    for (const char* name : {"dddw.name", "ddrz.name", "dddw.datacolumn", "ddrz.datacolumn", "dddw.displaycolumn",
                             "ddrz.displaycolumn"})
      m[name] = {"'d_list'", "d_list"};
    // Edit-style settings not set yet: the setter switches the style.
    for (const char* style : {"checkbox.", "radiobuttons.", "dddw.", "ddlb.", "ddrz.", "edit.", "editmask."}) {
      for (const char* name : {"nilisnull", "required", "showlist", "useasborder", "vscrollbar", "hscrollbar",
                               "hsplitscroll", "sorted", "readonly", "spin", "scale", "threed"})
        m[std::string(style) + name] = {"yes", "yes"};
      for (const char* name : {"imemode", "lines", "percentwidth", "limit", "spinincr"})
        m[std::string(style) + name] = {"2", "2"};
      for (const char* name : {"on", "off", "other", "text", "spinrange"})
        m[std::string(style) + name] = {"'A \"b\" ~~c'", "A \"b\" ~c"};
    }
    // Texts answered escaped.
    for (const char* name : {"keyclause", "table", "editmask.spinrange", "print.filename", "print.page.range",
                             "print.documentname", "message.title", "label.name", "ole.client.name",
                             "ole.client.class", "table.procedure", "table.updatetable", "table.language"})
      m[name] = {"'A \"b\" ~~c'", "A ~\"b~\" ~~c"};
    for (const char* name : {"table.crosstabdata"})
      m[name] = {"'A \"b\" ~~c'", "A \"b\" ~c"};
    m["expression"] = {"'n*3'", "n*3"};
    m["edit.name"] = {"'A \"b\" ~~c'", "A \"b\" ~c"};
    m["html.linkargs"] = {"\"x='1'|y='n + 1'\"", "x='1'|y='n + 1'"};
    m["validationmsg"] = {kText, kTextAnswer};
    // A code table: display and data texts, tab between, "/" between entries.
    m["a.values"] = {"'A~t1/B~t2'", "A\t1/B\t2"};
    // The column count of radio buttons shows once the column has them.
    m["a.radiobuttons.columns"] = {"2 a.radiobuttons.scale=no", "2"};
    m["htmlgen.selflinkargs"] = {"\"x='1'|y='n + 1'\"", "x='1'|y='n + 1'"};
    // The graph's text statements.
    for (const char* axis : {"category.", "values.", "series."})
      for (const char* name : {"label", "maxvaldatetime", "minvaldatetime"})
        m[std::string(axis) + name] = {"'A \"b\" ~~c'", "A \"b\" ~c"};
    for (const char* part : {"title.", "legend.", "pie.", "category.", "category.label", "values.", "values.label",
                             "series.", "series.label"})
      for (const char* name : {"dispattr.displayexpression", "dispattr.font.face", "dispattr.format"})
        m[std::string(part) + name] = {"'A \"b\" ~~c'", "A \"b\" ~c"};
    m["font.face"] = {"'Arial'", "Arial"};
    m["table.data.storage"] = {"disk", "disk"};
    m["label.shape"] = {"oval", "oval"};
    m["table.filter"] = {"'n > 1'", "n > 1"};
    m["storagepagesize"] = {"medium", "Storage Pagesize = 32767"};
    for (const char* name : {"table.delete.type", "table.insert.type", "table.update.type"}) m[name] = {"sp", "SP"};
    m["edit.format"] = {"'##-##'", "##-##"};
    m["editmask.mask"] = {"'##-##'", "##-##"};
    m["accelerator"] = {"'k'", "k"};
    m["validation"] = {"'len(a) > 0'", "len(a) > 0"};
    m["slideup"] = {"allabove", "allabove"};
    // Switches that answer as numbers.
    m["defaultpicture"] = {"yes", "1"};
    m["suppresseventprocessing"] = {"yes", "1"};
    m["criteria"] = {"'n > 1'", "n > 1"};
    m["nest_arguments"] = {"((\"a\"),(\"1+1\"))", "((\"a\"),(\"1+1\"))"};
    m["contentsallowed"] = {"1", "1"};
    m["activation"] = {"0", "0"};
    m["displaytype"] = {"0", "0"};
    m["table.sort"] = {"'a D, n A'", "a D, n A"};
    m["table.select"] = {"'select a, n, b from t where n > ~'1~''", "select a, n, b from t where n > '1'"};
    return m;
  }();
  return forms;
}

// One object kind: the object's name in the fixture, its table, the
// prefix of its names (the graph's display attributes), and the names of
// the table that have no setter or no answer.
struct Kind {
  const char* object;
  const RZ_KEYWORD* table;
  const uint32_t* count;
  std::vector<std::string> prefixes;
  std::set<std::string> no_answer;  // Describe answers "!"
  std::set<std::string> no_setter;  // Modify fails and nothing changes
};

struct Entry {
  std::string name, before, after, expected;
  bool modified;
};

std::string Source(const char* object);

// Each name on a control of its own, so that no sample sees another's.
std::vector<Entry> Walk(const Kind& kind) {
  std::vector<Entry> entries;
  for (const std::string& prefix : kind.prefixes) {
    for (uint32_t i = 0; i < *kind.count; ++i) {
      Control control(Source(kind.object));
      Entry e;
      e.name = prefix + Lower(kind.table[i].text);
      const std::string path = std::string(kind.object) + "." + e.name;
      e.before = AnswerOf(control.window, path);
      auto given = Forms().find(path);
      if (given == Forms().end()) given = Forms().find(e.name);
      const Sample sample = given != Forms().end() ? given->second : SampleOf(e.before);
      e.expected = sample.answer;
      e.modified = Modifies(control.window, path + "=" + sample.write);
      e.after = AnswerOf(control.window, path);
      entries.push_back(e);
    }
  }
  return entries;
}

std::string Source(const char* object) {
  const char* const columns =
      "column=(type=char(10) update=yes key=yes name=a dbname=\"t.a\") "
      "column=(type=number update=yes name=n dbname=\"t.n\") column=(type=blob name=b dbname=\"t.b\")";
  if (!strcmp(object, "rowscriber"))
    return rowstest::Source(columns, "\"r1\", 1, \"r2\", 2",
                            "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=a)\r\n",
                            "retrieve=\"select a, n, b from t\" update=\"t\" updatewhere=1");
  if (!strcmp(object, "rp"))
    return rowstest::Source(columns, "",
                            "report(band=detail name=rp x=\"1\" y=\"1\" height=\"5\" width=\"5\" dataobject=\"d_x\")\r\n");
  return rowstest::Source(
      columns, "\"r1\", 1, \"r2\", 2",
      "text(band=detail text=\"T\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=tx)\r\n"
      "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=a)\r\n"
      "compute(band=detail expression=\"n*2\" x=\"60\" y=\"1\" height=\"10\" width=\"20\" name=cp)\r\n"
      "line(band=detail x1=\"0\" y1=\"18\" x2=\"100\" y2=\"18\" name=ln)\r\n"
      "rectangle(band=detail x=\"0\" y=\"0\" height=\"5\" width=\"5\" name=rc)\r\n"
      "ellipse(band=detail x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=el)\r\n"
      "roundrectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=rr)\r\n"
      "bitmap(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" filename=\"logo.bmp\" name=bm)\r\n"
      "groupbox(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"Box\" name=gb)\r\n"
      "button(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" text=\"OK\" action=\"2\" name=bt)\r\n"
      "graph(band=detail x=\"1\" y=\"2\" height=\"30\" width=\"40\" name=gr title=\"T\")\r\n"
      "ole(band=detail name=ol x=\"10\" y=\"5\" height=\"40\" width=\"80\" clientname=\"Sheet\")\r\n"
      "tableblob(band=detail id=3 x=\"1\" y=\"2\" height=\"30\" width=\"40\" table=\"t_doc\" "
      "keyclause=\"id = :a\" oleclass=\"Word.Document\" clientname=\"'c'\" name=tb)\r\n");
}

// The names each kind's table holds that Describe does not answer, and
// those Modify does not change (the ones every object kind refuses, then
// each kind's own).
const std::set<std::string> kFixed = {"attributes", "band", "name", "type"};

std::set<std::string> With(std::set<std::string> own) {
  own.insert(kFixed.begin(), kFixed.end());
  return own;
}

std::vector<Kind> Kinds() {
  const std::vector<std::string> plain = {""};
  // Only a rich-text presentation answers these of columns and computes.
  const std::set<std::string> rich_text = {"lineremove", "multiline", "width.autosize"};
  std::set<std::string> column_failures = rich_text, compute_failures = rich_text;
  column_failures.insert({"crosstab.repeat", "row_in_detail"});
  compute_failures.insert("crosstab.repeat");
  std::set<std::string> control_failures = {
      // Accepted names without an answer.
      "grid.color", "crosstab.dynamic", "crosstab.ignorenew", "richtext.initialfile", "queryclear", "hidegrayline",
      // Group bands answer only by number.
      "header", "trailer",
      // Without a crosstab definition, without a rich-text presentation.
      "crosstab.columns", "crosstab.rows", "crosstab.values", "crosstab.sourcenames", "crosstab.staticmode",
      // Not applying to a table without update methods.
      "table.delete.method", "table.delete.arguments", "table.insert.method", "table.insert.arguments",
      "table.update.method", "table.update.arguments"};
  for (uint32_t i = 0; i < rzRowscriberKeywordsCount; ++i)
    if (!strncmp(rzRowscriberKeywords[i].text, "RICHTEXT.", 9)) control_failures.insert(Lower(rzRowscriberKeywords[i].text));
  const std::set<std::string> control_read_only = {
      "attributes", "column.count", "data", "units", "rows_per_detail", "table.arguments", "firstrowonpage",
      "lastrowonpage", "nested", "objects", "printer", "bands", "storage", "selected.data", "verticalscrollmaximum",
      "horizontalscrollmaximum", "horizontalscrollmaximum2", "type", "name", "table.gridcolumns", "syntax",
      "syntax.data", "table.select.attribute", "table.sqlselect", "storagefull",
      // The generated HTML table and its style sheet.
      "data.html", "data.htmltable", "htmltable.stylesheet",
      // The rich-text document's area texts, outside that presentation.
      "detail.text", "header.text", "footer.text",
      // A grid selection on a free-form control selects nothing.
      "selected"};
  return {
      {"tx", rzTextKeywords, &rzTextKeywordsCount, plain, {}, kFixed},
      {"a", rzColumnKeywords, &rzColumnKeywordsCount, plain, column_failures,
       With({"coltype", "compute", "id", "edit.style"})},
      {"cp", rzComputeKeywords, &rzComputeKeywordsCount, plain, compute_failures, With({"coltype"})},
      {"ln", rzLineKeywords, &rzLineKeywordsCount, plain, {}, kFixed},
      {"rc", rzRectangleKeywords, &rzRectangleKeywordsCount, plain, {}, kFixed},
      {"el", rzEllipseKeywords, &rzEllipseKeywordsCount, plain, {}, kFixed},
      {"rr", rzRoundRectangleKeywords, &rzRoundRectangleKeywordsCount, plain, {}, kFixed},
      {"bm", rzBitmapKeywords, &rzBitmapKeywordsCount, plain, {"stretch"}, kFixed},
      {"gb", rzGroupboxKeywords, &rzGroupboxKeywordsCount, plain, {"righttoleft"}, kFixed},
      {"bt", rzButtonKeywords, &rzButtonKeywordsCount, plain, {"border"}, kFixed},
      {"gr", rzGraphKeywords, &rzGraphKeywordsCount, plain, {}, kFixed},
      {"gr", rzGraphDispAttrKeywords, &rzGraphDispAttrKeywordsCount,
       {"title.dispattr.", "legend.dispattr.", "pie.dispattr.", "category.dispattr.", "category.labeldispattr.",
        "values.dispattr.", "values.labeldispattr.", "series.dispattr.", "series.labeldispattr."},
       {}, {}},
      // The data object names a description the control's libraries do
      // not hold: it is refused and kept.
      {"rp", rzReportKeywords, &rzReportKeywordsCount, plain, {"hidesnaked"},
       With({"moveable", "resizeable", "dataobject"})},
      {"ol", rzOleKeywords, &rzOleKeywordsCount, plain, {"border", "sizetodisplay", "isdragtarget"},
       With({"binaryindex"})},
      {"tb", rzTableblobKeywords, &rzTableblobKeywordsCount, plain, {"hidesnaked"}, With({"id"})},
      {"tx", rzFontKeywords, &rzFontKeywordsCount, plain, {}, {}},
      {"tx", rzBackgroundKeywords, &rzBackgroundKeywordsCount, plain, {}, {}},
      {"rc", rzBrushKeywords, &rzBrushKeywordsCount, plain, {}, {}},
      {"rc", rzPenKeywords, &rzPenKeywordsCount, plain, {}, {}},
      {"rowscriber", rzRowscriberKeywords, &rzRowscriberKeywordsCount, plain, control_failures, control_read_only},
  };
}

bool InTable(const Kind& kind, const std::string& name) {
  for (const std::string& prefix : kind.prefixes)
    for (uint32_t i = 0; i < *kind.count; ++i)
      if (prefix + Lower(kind.table[i].text) == name) return true;
  return false;
}

// Runtime state that a sample on a control without a scrolled extent
// cannot move: the positions stay at 0.
const std::set<std::string> kState = {"horizontalscrollposition", "horizontalscrollposition2",
                                      "horizontalscrollsplit", "verticalscrollposition"};

TEST(RoundTrip, EveryNameOfEveryTable) {
  size_t checked = 0;
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.object);
    // The lists name entries of the table.
    for (const std::string& name : kind.no_answer) EXPECT_TRUE(InTable(kind, name)) << name;
    for (const std::string& name : kind.no_setter) EXPECT_TRUE(InTable(kind, name)) << name;
    for (const Entry& e : Walk(kind)) {
      const std::string path = std::string(kind.object) + "." + e.name;
      if (kind.no_answer.count(e.name)) {
        EXPECT_EQ(e.before, "!") << path;
        EXPECT_EQ(e.after, "!") << path;
      } else if (kind.no_setter.count(e.name)) {
        EXPECT_FALSE(e.modified) << path;
        EXPECT_NE(e.before, "!") << path;
        EXPECT_EQ(e.after, e.before) << path;
      } else if (kState.count(e.name)) {
        EXPECT_TRUE(e.modified) << path;
      } else {
        EXPECT_TRUE(e.modified) << path << " was " << e.before;
        EXPECT_EQ(e.after, e.expected) << path << " was " << e.before;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 700u);
}

// What a control holds while it runs and its source does not: storage,
// selection, scroll and zoom state, the printer, the change flag.
const std::set<std::string> kRuntime = {
    "storage", "storagefull", "printer", "syntax.modified", "zoom", "print.preview.zoom", "selected",
    "horizontalscrollposition", "horizontalscrollposition2", "horizontalscrollsplit", "verticalscrollposition",
    "horizontalscrollmaximum", "horizontalscrollmaximum2", "verticalscrollmaximum", "firstrowonpage",
    "lastrowonpage", "querymode", "querysort",
    // The grid's column list, made when a grid is compiled.
    "table.gridcolumns",
    // The rows: the syntax holds the definition only.
    "data", "syntax.data", "data.html", "data.htmltable"};

// The control's settings the head entry does not write (the grid settings
// only for a grid, the label layout only for a label presentation, the
// rest never), and the report's
// trail-footer switch, which the reader sets again outside the label
// presentations.
const std::set<std::string> kUnwritten = {
    "font.bias", "grid.columnmove", "grid.lines", "help.command", "help.file", "htmlgen.commonjsfile", "htmlgen.datejsfile", "htmlgen.numberjsfile",
    "htmlgen.resourcebase", "htmlgen.stringjsfile", "htmlgen.userjsfile", "htmlgen.netscapelayers",
    "htmlgen.tabindexbase", "htmlrz", "label.columns", "label.columns.spacing", "label.ellipse_height",
    "label.ellipse_width", "label.height", "label.name", "label.rows", "label.rows.spacing", "label.shape",
    "label.sheet", "label.topdown", "label.width", "message.title", "nouserprompt", "ole.client.class",
    "ole.client.name", "print.cliptext", "print.collate", "print.color", "print.copies", "print.duplex",
    "print.filename", "print.page.range", "print.page.rangeinclude", "print.preview", "print.preview.rulers",
    "print.quality", "print.scale", "readonly", "showdefinition", "storagepagesize", "table.crosstabdata",
    "trail_footer"};

TEST(RoundTrip, SyntaxCompiledAgainAnswersTheSame) {
  for (const char* group : {"tx", "rowscriber", "rp"}) {
    SCOPED_TRACE(group);
    Control control(Source(group));
    ASSERT_TRUE(control.window);
    std::vector<std::pair<const Kind*, std::string>> paths;
    const std::vector<Kind> kinds = Kinds();
    for (const Kind& kind : kinds) {
      if (Source(kind.object) != Source(group)) continue;
      for (const std::string& prefix : kind.prefixes)
        for (uint32_t i = 0; i < *kind.count; ++i) {
          const std::string name = prefix + Lower(kind.table[i].text);
          if (kind.no_answer.count(name) || kRuntime.count(name) || kUnwritten.count(name) ||
              !strncmp(name.c_str(), "help.typeid", 11))
            continue;
          const std::string path = std::string(kind.object) + "." + name;
          paths.emplace_back(&kind, path);
          // A presentation changed by Modify keeps the objects where they
          // were; compiled, a grid places its columns itself.
          if (kind.no_setter.count(name) || path == "rowscriber.processing") continue;
          auto given = Forms().find(path);
          if (given == Forms().end()) given = Forms().find(name);
          const Sample sample =
              given != Forms().end() ? given->second : SampleOf(AnswerOf(control.window, path));
          // Later samples may undo earlier ones (an edit style switched):
          // what counts is that the source keeps what is there.
          Modifies(control.window, path + "=" + sample.write);
        }
    }
    const std::string syntax = AnswerOf(control.window, "rowscriber.syntax");
    Control again(syntax);
    ASSERT_TRUE(again.window) << syntax;
    for (const auto& [kind, path] : paths)
      EXPECT_EQ(AnswerOf(again.window, path), AnswerOf(control.window, path)) << path;
    // The independent reader sees one object in both texts.
    char dir[] = "/tmp/rt_syntaxXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string first = std::string(dir) + "/first.srz", second = std::string(dir) + "/second.srz";
    std::ofstream(first, std::ios::binary) << syntax;
    std::ofstream(second, std::ios::binary) << AnswerOf(again.window, "rowscriber.syntax");
    const std::string reader = "/usr/bin/python3 " KV_TOOLS_DIR "/rzsyntax/rzsyntax.py '";
    const std::string form = mailtest::output_of(reader + first + "'");
    EXPECT_EQ(form.find("<exit"), std::string::npos) << form;
    EXPECT_NE(form.find("rowscriber/units=1"), std::string::npos) << form;
    EXPECT_EQ(mailtest::output_of(reader + second + "'"), form);
    std::filesystem::remove_all(dir);
  }
}

// The listed names of a table in its stored order, lower-cased, a tab
// between two.
std::string Listed(const RZ_KEYWORD* table, uint32_t count) {
  std::string names;
  for (uint32_t i = 0; i < count; ++i)
    if (table[i].listed) names += (names.empty() ? "" : "\t") + Lower(table[i].text);
  return names;
}

// "attributes" answers the kind's listed names in order, then those of
// the sets the kind has: background, brush, pen, font.
TEST(RoundTrip, AttributesListTheTablesInOrder) {
  const std::string background = Listed(rzBackgroundKeywords, rzBackgroundKeywordsCount);
  const std::string brush = Listed(rzBrushKeywords, rzBrushKeywordsCount);
  const std::string pen = Listed(rzPenKeywords, rzPenKeywordsCount);
  const std::string font = Listed(rzFontKeywords, rzFontKeywordsCount);
  const struct {
    const char* object;
    std::string names;
  } cases[] = {
      {"tx", Listed(rzTextKeywords, rzTextKeywordsCount) + "\t" + background + "\t" + font},
      {"a", Listed(rzColumnKeywords, rzColumnKeywordsCount) + "\t" + background + "\t" + font},
      {"cp", Listed(rzComputeKeywords, rzComputeKeywordsCount) + "\t" + background + "\t" + font},
      {"ln", Listed(rzLineKeywords, rzLineKeywordsCount) + "\t" + background + "\t" + pen},
      {"rc", Listed(rzRectangleKeywords, rzRectangleKeywordsCount) + "\t" + background + "\t" + brush + "\t" + pen},
      {"el", Listed(rzEllipseKeywords, rzEllipseKeywordsCount) + "\t" + background + "\t" + brush + "\t" + pen},
      {"rr", Listed(rzRoundRectangleKeywords, rzRoundRectangleKeywordsCount) + "\t" + background + "\t" + brush +
                 "\t" + pen},
      {"bm", Listed(rzBitmapKeywords, rzBitmapKeywordsCount)},
      {"gb", Listed(rzGroupboxKeywords, rzGroupboxKeywordsCount) + "\t" + background + "\t" + font},
      {"bt", Listed(rzButtonKeywords, rzButtonKeywordsCount) + "\t" + background + "\t" + font},
      {"ol", Listed(rzOleKeywords, rzOleKeywordsCount)},
      {"tb", Listed(rzTableblobKeywords, rzTableblobKeywordsCount)},
  };
  Control control(Source("tx"));
  ASSERT_TRUE(control.window);
  for (const auto& c : cases) EXPECT_EQ(AnswerOf(control.window, std::string(c.object) + ".attributes"), c.names) << c.object;
  Control report(Source("rp"));
  EXPECT_EQ(AnswerOf(report.window, "rp.attributes"), Listed(rzReportKeywords, rzReportKeywordsCount));
  Control head(Source("rowscriber"));
  EXPECT_EQ(AnswerOf(head.window, "rowscriber.attributes"), Listed(rzRowscriberKeywords, rzRowscriberKeywordsCount));
  // The graph's line holds its own table with "hidesnaked" (not listed),
  // then the display attributes behind each of the nine prefixes.
  std::string graph;
  for (uint32_t i = 0; i < rzGraphKeywordsCount; ++i)
    if (rzGraphKeywords[i].listed || !strcmp(rzGraphKeywords[i].text, "HIDESNAKED"))
      graph += (graph.empty() ? "" : "\t") + Lower(rzGraphKeywords[i].text);
  size_t prefixed = 0;
  for (const char* prefix : {"category.dispattr.", "category.labeldispattr.", "values.dispattr.",
                             "values.labeldispattr.", "series.dispattr.", "series.labeldispattr.", "title.dispattr.",
                             "legend.dispattr.", "pie.dispattr."})
    for (uint32_t i = 0; i < rzGraphDispAttrKeywordsCount; ++i)
      if (rzGraphDispAttrKeywords[i].listed) {
        graph += "\t" + std::string(prefix) + Lower(rzGraphDispAttrKeywords[i].text);
        ++prefixed;
      }
  EXPECT_EQ(prefixed, 162u);
  EXPECT_EQ(AnswerOf(control.window, "gr.attributes"), graph);
}

}  // namespace
