// The generation context: browser detection and its capabilities, the
// options read from the instance with their defaults, the script-file
// references of a page; the template's argument provider and the template
// resource itself.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "html/api/rzhtmlcontext.h"
#include "rows_fixture.h"

namespace {

// One row of the detection table: the agent text and the layers option go in, and the other fields
// hold the values detection must leave. The rows are initialised by position, so the field order
// is part of the table: the MSIE 5.5 row reads as no option, msie 1, version 5 and all four
// capabilities on.
struct BrowserCase {
  const char* agent;
  int32_t netscape_layers;
  int32_t msie, netscape, opera, version;
  int32_t script4, css, layers, script;
};

// A context as the options left it before detection: script on, the rest
// off.
RZ_HTML_CONTEXT Detected(const BrowserCase& c) {
  RZ_HTML_CONTEXT context{};
  // The context only borrows the agent's literal, and the copy returned still points at it; no
  // context made here is handed to rzHtmlContextFree.
  context.browser = const_cast<char*>(c.agent);
  context.netscape_layers = c.netscape_layers;
  // Script starts on, so an expected 0 in the last column means that detection switched it off, as
  // for MSIE 2.0.
  context.generate_script = 1;
  rzHtmlDetectBrowser(&context);
  return context;
}

TEST(HtmlContext, BrowsersAndWhatEachMayUse) {
  // The Netscape 4.7 agent stands here twice because only the layers option separates the two
  // results: layers is 0 without it and 1 with it. Netscape 3.01 is given the option as well and
  // still gets no layers.
  const BrowserCase cases[] = {
      {"Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)", 0, 1, 0, 0, 5, 1, 1, 1, 1},
      {"Mozilla/4.0 (compatible; MSIE 3.02; Windows 95)", 0, 1, 0, 0, 3, 0, 1, 0, 1},
      {"Mozilla/4.0 (compatible; MSIE 2.0; Windows 95)", 0, 1, 0, 0, 2, 0, 0, 0, 0},
      {"Mozilla/4.7 [en] (Win98; I)", 0, 0, 1, 0, 4, 1, 1, 0, 1},
      {"Mozilla/4.7 [en] (Win98; I)", 1, 0, 1, 0, 4, 1, 1, 1, 1},
      {"Mozilla/3.01 (Win95; I)", 1, 0, 1, 0, 3, 0, 0, 0, 1},
      {"Mozilla/5.0 (Windows; U; Win98; en-US) Netscape6/6.01", 0, 0, 1, 0, 6, 1, 1, 0, 1},
      {"Mozilla/4.0 (compatible; Opera/3.62; Windows 98)", 0, 0, 0, 1, 3, 0, 0, 0, 1},
      // Without "(" nothing is recognised; another product is no browser.
      {"Mozilla/4.0", 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {"Lynx/2.8", 0, 0, 0, 0, 0, 0, 0, 0, 1},
      // A version that starts with no digit changes no capability.
      {"Mozilla/4.0 (compatible; MSIE x; Windows)", 0, 1, 0, 0, 0, 0, 0, 0, 1},
  };
  for (const BrowserCase& c : cases) {
    const RZ_HTML_CONTEXT d = Detected(c);
    // The suffix tells apart the two rows that have the same agent text when one of them fails.
    SCOPED_TRACE(std::string(c.agent) + (c.netscape_layers ? " (layers option)" : ""));
    EXPECT_EQ(d.msie, c.msie);
    EXPECT_EQ(d.netscape, c.netscape);
    EXPECT_EQ(d.opera, c.opera);
    EXPECT_EQ(d.browser_version, c.version);
    EXPECT_EQ(d.script_level4, c.script4);
    EXPECT_EQ(d.generate_css, c.css);
    EXPECT_EQ(d.layers, c.layers);
    EXPECT_EQ(d.generate_script, c.script);
  }
}

const char kColumns[] = "column=(type=char(10) update=yes name=a dbname=\"a\")";
// The tab sequence is what makes the default context an input form; without it that expectation of
// the defaults test would not hold.
const char kObjects[] = "column(band=detail id=1 name=a x=\"10\" y=\"2\" height=\"18\" width=\"60\" tabsequence=10)\r\n";

// A context of a control built from the entries given after its objects.
struct ContextOf {
  // Declared before the context, so the control is still there while the destructor frees the
  // context, and goes only afterwards.
  rowstest::Control control;
  RZ_HTML_CONTEXT context{};
  RZ_HTML_CONTEXT* made = nullptr;
  explicit ContextOf(const std::string& entries)
      : control(rowstest::Source(kColumns, "\"x\"", kObjects + entries)) {
    // made stays null when the control has no window or the context fails to initialise, so a test
    // asserts on it before it reads the context.
    if (control.window) made = rzHtmlContextInit(&context, control.in());
  }
  // The context is a member, so only what it holds is released here; a context taken from the heap
  // also needs a free of its own block.
  ~ContextOf() {
    if (made) rzHtmlContextFree(&context);
  }
};

TEST(HtmlContext, OptionsTakeTheirDefaultsAndTheEntriesValues) {
  ContextOf plain("");
  ASSERT_NE(plain.made, nullptr);
  const RZ_HTML_CONTEXT& d = plain.context;
  EXPECT_STREQ(d.object_name, "htmlrz");
  // Adding the flags checks six defaults at once: with values of 0 and 1, the sum is 6 only when
  // each of them is on.
  EXPECT_EQ(d.generate_script + d.client_events + d.client_validation + d.client_computed_fields +
                d.client_formatting + d.first_on_page,
            6);
  EXPECT_EQ(d.client_scriptable + d.generate_css + d.layers + d.script_level4 + d.htmlrz, 0);
  // -1 is the value of an option that was not given, which keeps it apart from a real 0 such as a
  // border of no width or the first row.
  EXPECT_EQ(d.border, -1);
  EXPECT_EQ(d.cell_spacing, -1);
  EXPECT_EQ(d.start_row, -1);
  EXPECT_EQ(d.end_row, -1);
  EXPECT_EQ(d.positioned, 1);
  EXPECT_EQ(d.input_form, 1) << "a column in the tab order";
  EXPECT_EQ(d.sequence, plain.control.in()->html_sequence);
  EXPECT_NE(d.writer, nullptr);

  ContextOf given("htmlgen(pagesize=\"10\" objectname=\"orders\" clientscriptable=\"1\" clientevents=\"0\")\r\n"
                  "htmltable(border=\"2\" cellpadding=\"3\" generatecss=\"1\")\r\n");
  ASSERT_NE(given.made, nullptr);
  const RZ_HTML_CONTEXT& g = given.context;
  EXPECT_STREQ(g.object_name, "orders");
  EXPECT_EQ(g.page_size, 10);
  EXPECT_EQ(g.client_scriptable, 1);
  EXPECT_EQ(g.client_events, 0);
  EXPECT_EQ(g.border, 2);
  EXPECT_EQ(g.cell_padding, 3);
  EXPECT_EQ(g.generate_css, 1);
  EXPECT_EQ(g.page_first_row, 0) << "the unset first row is stored back as 0";
  // One entry is seen from both sides: pagesize 10 arrives as page_size in the context and as
  // rows_per_page in the settings the instance keeps.
  auto* settings = static_cast<RZ_HTMLGEN*>(given.control.in()->html_gen);
  EXPECT_EQ(settings->rows_per_page, 10);
  EXPECT_EQ(settings->page_first_row, 0);
  // Each context draws a new sequence number.
  EXPECT_GT(g.sequence, d.sequence);
}

TEST(HtmlContext, HtmlVersionFourWithoutAKnownBrowserTurnsEverythingOn) {
  // This agent has no parenthesis, so no browser is recognised and the HTML version alone decides
  // the capabilities.
  ContextOf c("htmlgen(browser=\"Mozilla/4.0\" htmlversion=\"4.0\")\r\n");
  ASSERT_NE(c.made, nullptr);
  EXPECT_EQ(c.context.script_level4 + c.context.generate_script + c.context.layers + c.context.generate_css, 4);
  // The same agent as in the detection table, with the same outcome of no layers but a style
  // sheet: version 4.0 adds nothing once a browser is known.
  ContextOf known("htmlgen(browser=\"Mozilla/4.0 (compatible; MSIE 3.02; Windows 95)\" htmlversion=\"4.0\")\r\n");
  ASSERT_NE(known.made, nullptr);
  EXPECT_EQ(known.context.layers, 0) << "a known browser's own capabilities hold";
  EXPECT_EQ(known.context.generate_css, 1);
}

// Copies what the writer holds so far. A page to which nothing was written has a null text, which
// is read here as the empty string.
std::string Page(RZ_HTML_CONTEXT* c) {
  return c->writer->page.text ? std::string(c->writer->page.text) : std::string();
}

TEST(HtmlContext, ScriptFilesAreJoinedToTheBaseAndReferencedOnce) {
  ContextOf c("");
  ASSERT_NE(c.made, nullptr);
  RZ_HTML_CONTEXT* x = &c.context;
  // No script name is set yet, so the call answers with its own code and leaves the page
  // untouched.
  EXPECT_EQ(rzHtmlIncludeCommonScript(x, 0), RZ_HTML_NO_SCRIPT_FILE);
  EXPECT_EQ(Page(x), "");
  // Three forms of file name: common.js is joined to the base with a slash between, /abs.js is
  // joined without doubling its slash, and a name that begins with two slashes is written as it
  // stands, without the base.
  char base[] = "http://h/js", common[] = "common.js", date[] = "//cdn/date.js", slash[] = "/abs.js";
  x->resource_base = base;
  x->common_script = common;
  x->date_script = date;
  x->number_script = slash;
  EXPECT_EQ(rzHtmlIncludeCommonScript(x, 0), 0);
  // The repeat answers 0 like the first call although it writes nothing, so 0 does not tell
  // whether a reference was added.
  EXPECT_EQ(rzHtmlIncludeCommonScript(x, 1), 0) << "the same file a second time";
  EXPECT_EQ(rzHtmlIncludeDateScript(x, 1), 0);
  EXPECT_EQ(rzHtmlIncludeNumberScript(x, 0), 0);
  const std::string page = Page(x);
  EXPECT_NE(page.find("SRC=\"http://h/js/common.js\""), std::string::npos) << page;
  // The first and the last match being at one position means a single occurrence; the check before
  // it has ruled out that there is none.
  EXPECT_EQ(page.find("common.js"), page.rfind("common.js")) << page;
  EXPECT_NE(page.find("SRC=\"//cdn/date.js\""), std::string::npos) << page;
  EXPECT_NE(page.find("SRC=\"http://h/js/abs.js\""), std::string::npos) << page;
  // Inside a script block the reference closes it first and reopens it.
  const size_t date_at = page.find("//cdn/date.js");
  const size_t before = page.rfind("</SCRIPT>", date_at);
  EXPECT_NE(before, std::string::npos);
  EXPECT_GT(page.find("<SCRIPT", page.find("</SCRIPT>", date_at)), date_at);
}

// ---- The template's arguments and expansion ----

struct Expanded {
  // A writer, template arguments and a context set up by hand, with no control behind them. The
  // arguments refer to the context, so a flag a test changes in it takes effect at the next
  // expansion.
  RZ_HTML_WRITER writer;
  RZ_TEMPLATE_ARGS args;
  RZ_HTML_CONTEXT context{};
  Expanded() {
    rzHtmlWriterInit(&writer, 0, 0, 0);
    context.object_name = const_cast<char*>("htmlrz");
    context.client_events = 1;
    rzTemplateArgsInit(&args, &context);
  }
  // Only the writer owns memory here; the context's object name is a literal, and the context was
  // never initialised from an instance.
  ~Expanded() { rzHtmlWriterDestroy(&writer); }
  // Expands one section into a text of its own. An unknown section also counts as success and
  // gives an empty text, so a test has to look at the text to learn whether a section exists.
  std::string Section(const char* templ, const char* name) {
    RZ_HTML_BUFFER out{};
    EXPECT_TRUE(rzHtmlExpandSection(&writer, templ, name, &args, &out));
    std::string text = out.text ? out.text : "";
    rzHtmlBufferFree(&out);
    return text;
  }
};

TEST(HtmlTemplate, ArgumentsAndConditions) {
  Expanded e;
  // A section runs from directly after its name to its end mark, so the blanks and line ends
  // around its text are part of the result.
  const char templ[] =
      "head\n#s one $N $$ $# $5 $0 $G $R,$C #es\n"
      "#s flags\n#if INPUTFORMX yes#eif#if AUTOSELECT auto#eif#if NOTJAVASCRIPT40 old#eif#if WHATEVER x#eif\n#es\n"
      "#s texts $A|$B|$D|$E|$S|$1|$9|$Z #es\n";
  // Before any reset, $N gives the object name, $$ and $# the bare signs, $5 an unset flag as
  // false, $0 an unset number as -1, $G no_name, and $R and $C -1 each.
  EXPECT_EQ(e.Section(templ, "one"), " htmlrz $ # false -1 no_name -1,-1 ");
  // The template's LF comes out as CR LF. Only the NOTJAVASCRIPT40 text appears, because
  // script_level4 is still 0, and a condition with an unknown name counts as false.
  EXPECT_EQ(e.Section(templ, "flags"), "\r\n old\r\n") << "the input-form flag is off";
  e.context.input_form = 1;
  e.args.autoselect = 1;
  e.context.script_level4 = 1;
  EXPECT_EQ(e.Section(templ, "flags"), "\r\n yes auto\r\n");
  // The reset comes before the assignments below because it clears the texts and autoselect. It
  // sets row 3, column 7 and the name total, which $R, $C and $G then show.
  rzTemplateArgsReset(&e.args, 3, 7, "total");
  e.args.a = "a", e.args.b = "b", e.args.d = "d", e.args.e = "e", e.args.s = "s";
  // The digits are split between two arrays: $1 reads number[1] and gives 42, while $9 reads
  // flag[4] and gives true. The unknown $Z gives nothing.
  e.args.number[1] = 42;
  e.args.flag[4] = 1;
  EXPECT_EQ(e.Section(templ, "texts"), " a|b|d|e|s|42|true| ");
  EXPECT_EQ(e.Section(templ, "one"), " htmlrz $ # false -1 total 3,7 ");
  rzTemplateArgsReset(&e.args, -1, -1, nullptr);
  EXPECT_EQ(e.args.a, nullptr);
  EXPECT_EQ(e.args.autoselect, 0);
  EXPECT_EQ(e.Section(templ, "nothing"), "");
}

TEST(HtmlTemplate, TheResourceHoldsTheSectionsInTheJapaneseCodePage) {
  const char* templ = rzHtmlFindTemplate(RZ_HTML_TEMPLATE_ID);
  ASSERT_NE(templ, nullptr);
  EXPECT_EQ(rzHtmlFindTemplate(401), nullptr);
  const std::string text(templ);
  EXPECT_EQ(text.find('\n') > 0 && text[text.find('\n') - 1] == '\r', true) << "CR LF line ends";
  EXPECT_EQ(text.find("\r\r"), std::string::npos);
  // The sixty sections.
  const char* const sections[] = {
      "ControlCreation", "ControlCompletion", "NSLayerFormCtrl", "AssignContext", "RowCreation", "ColumnCreation",
      "InputEvents", "InputEventsWithAcceptText", "InputEventsRadio", "InputEventsCheckbox", "TextEvents",
      "AnchorEvents", "ButtonEvents", "ComputeEvents", "RegionEvents", "DependentCompute", "DependentColumn",
      "DefineColumnGob", "ColumnClassDisplayAndDataValues", "CodeTableFunctions", "RZ_ShowCodeTableDisplayValue",
      "DefineComputeGob", "ExprFunction", "DatetimeManagement", "RZ_FormatDate", "NumberManagement",
      "RZ_FormatNumber", "StringManagement", "RZ_FormatString",
      "RZ_LeftTrim", "RZ_RightTrim", "RZ_DaysAfter", "RZ_SecondsAfter", "RZ_Fact", "RZ_LogTen", "RZ_Sign",
      "RZ_Truncate", "RZ_Between", "RZ_BetweenByFunc", "RZ_In", "RZ_InByFunc", "RZ_ConvertLike", "RZ_Fill",
      "RZ_Mid", "RZ_Replace", "RZ_Right", "RZ_Space", "RZ_WordCap", "RZ_DatetimeToDate", "RZ_DatetimeToTime",
      "RZ_RelativeDate", "RZ_RelativeTime", "RZ_DatetimeCompare", "RZ_DateCompare", "RZ_TimeCompare",
      "RZ_DayNumber", "RZ_DayName", "IntlDateFormats", "IntlNumberFormats", "CommonClass"};
  // Keeps the list complete: a name dropped or added by mistake stops the test here.
  ASSERT_EQ(sizeof sections / sizeof sections[0], 60u);
  Expanded e;
  // Success alone would not show a missing section, so each text must also be non-empty.
  for (const char* name : sections) EXPECT_NE(e.Section(templ, name), "") << name;
  // Section names are compared without regard to case.
  EXPECT_EQ(e.Section(templ, "regionevents"), e.Section(templ, "RegionEvents"));
  // The region's click is a client event.
  EXPECT_NE(e.Section(templ, "RegionEvents").find("onClick="), std::string::npos);
  e.context.client_events = 0;
  EXPECT_EQ(e.Section(templ, "RegionEvents").find("onClick="), std::string::npos);
  // A one-line section: the text between the name and its end.
  rzTemplateArgsReset(&e.args, 4, -1, nullptr);
  // Row 4 takes the place of the row argument, and the blanks on both sides belong to the section.
  EXPECT_EQ(e.Section(templ, "RowCreation"), " htmlrz.addRow(4, ");
  // The library's messages are code page 932 texts.
  const std::string required = rowstest::Cp932("' には値を入力してください。");
  // The search compares bytes, so the message is converted to the template's code page first.
  EXPECT_NE(e.Section(templ, "CommonClass").find(required), std::string::npos);
  // The library's "$" and "#" stand for themselves.
  EXPECT_NE(e.Section(templ, "NumberManagement").find("\\d+)?$/.test"), std::string::npos);
}

}  // namespace
