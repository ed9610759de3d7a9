// The tag writer's exact tag texts, its escapes, the style sheet and layer
// positions; and pages of every writer kind read back by html5lib, with
// hostile texts in every place a text can land.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "command_output.h"
#include "html/api/rzhtmlwriter.h"
#include "rows_fixture.h"

namespace {

using WriteFn = std::function<void(RZ_HTML_WRITER*)>;

// The buffer starts zeroed and belongs to this helper, so it is freed here once its text is copied
// into the returned string. What comes back is what the writer's kind copies out: for the style
// and layer kinds the style sheet stands ahead of the page.
std::string Page(RZ_HTML_WRITER* w) {
  RZ_HTML_BUFFER out{};
  rzHtmlCopyOut(w, &out);
  // A buffer that received nothing may still have a null text, and constructing a std::string from
  // null is undefined, so null is turned into an empty string first.
  std::string text = out.text ? out.text : "";
  rzHtmlBufferFree(&out);
  return text;
}

// Runs one write function on a fresh plain writer, so no text carries over between calls. With the
// defaults the writer is set up as msie 1, netscape 0, version 0.
std::string Plain(const WriteFn& write, int netscape = 0, int version = 0) {
  RZ_HTML_WRITER w;
  rzHtmlWriterInit(&w, !netscape, netscape, 0);
  // Init takes no version, so it is set afterwards, and before the write function runs, because
  // tags may choose their output by it.
  w.browser_version = version;
  write(&w);
  std::string text = Page(&w);
  rzHtmlWriterDestroy(&w);
  return text;
}

// The template lets both plain function pointers and capturing lambdas be passed as the escape.
// The result is read as a C string, so it would end at the first zero byte.
template <typename Escape>
std::string Escaped(Escape escape, const std::string& text) {
  RZ_HTML_BUFFER b{};
  escape(&b, text.c_str());
  std::string out = b.text ? b.text : "";
  rzHtmlBufferFree(&b);
  return out;
}

// Gives an item that asks for nothing: -1 leaves a position or size out of the output,
// RZ_HTML_NO_TAB leaves out TABINDEX, and weight 400 comes out as a normal font weight. Tests then
// change just the fields they are about. Alignment 0 is left, 1 right and 2 centre.
RZ_HTML_ITEM Item(uint16_t alignment = 0) {
  RZ_HTML_ITEM item{};
  item.left = item.top = item.width = item.height = -1;
  item.tab_index = RZ_HTML_NO_TAB;
  item.alignment = alignment;
  item.weight = 400;
  return item;
}

// One tag call and the whole page it must give. The comparison is exact, so blanks, attribute
// order and line ends are part of what is held fixed.
struct TagCase {
  const char* what;
  WriteFn write;
  const char* expected;
};

TEST(HtmlTagWriter, WritesEachTagInItsAttributeOrder) {
  // These items are captured by reference in the cases below, so they must outlive the loop that
  // runs them. A cell leaves out ALIGN for alignment 0 while a heading leaves it out for 2, so the
  // same item gives different text in TD and TH.
  RZ_HTML_ITEM left = Item(0), right = Item(1), centre = Item(2), read_only = Item();
  read_only.read_only = 1;
  // Pairs worth knowing: a span of 0 or 1 is not written, while 2 and 3 give COLSPAN=2 ROWSPAN=3;
  // width 50 with a last argument of 1 becomes WIDTH=50%. A wanted table border of 0 or -1 gives a
  // bare BORDER, an unwanted 0 gives BORDER=0, and an unwanted -1 gives nothing. A checkbox with
  // tab index -1, or a read-only radio button, loses the caller's handler to a fixed one that
  // refuses the click.
  const std::vector<TagCase> cases = {
      {"anchor", [](auto w) { rzHtmlTagA(w, "n", "a.htm?x=1&y=2", "_top", " X"); },
       "<A HREF=\"a.htm?x=1&amp;y=2\" NAME=\"n\" TARGET= \"_top\" X>"},
      {"anchor without name", [](auto w) { rzHtmlTagA(w, nullptr, "h", nullptr, nullptr); },
       "<A HREF=\"h\" NAME=\"\" >"},
      {"div", [](auto w) { rzHtmlTagDIV(w, " ALIGN=center", nullptr), rzHtmlTagDIVEnd(w); },
       "<DIV ALIGN=center>\r\n</DIV>\r\n"},
      {"form", [](auto w) { rzHtmlTagFORM(w, "f", "POST", "/post?a=\"b\"", nullptr), rzHtmlTagFORMEnd(w); },
       "<FORM  NAME=\"f\" METHOD=POST ACTION=\"/post?a=&quot;b&quot;\">\r\n</FORM>\r\n"},
      {"form with a method that is no word", [](auto w) { rzHtmlTagFORM(w, "f", "a b", "x", nullptr); },
       "<FORM  NAME=\"f\" METHOD=\"a b\" ACTION=\"x\">\r\n"},
      {"layer", [](auto w) { rzHtmlTagILAYER(w, "#ff0000"), rzHtmlTagILAYER(w, ""); },
       "<ILAYER BGCOLOR=\"#ff0000\">\r\n<ILAYER>\r\n"},
      {"image", [](auto w) { rzHtmlTagIMG(w, "p.gif", "a \"b\"", 10, -1, nullptr, nullptr); },
       "<IMG SRC=\"p.gif\" ALT=\"a &quot;b&quot;\" HEIGHT=10>"},
      {"button", [](auto w) { rzHtmlTagButton(w, "b", "OK", " onClick=\"go()\"", nullptr); },
       "<INPUT TYPE=\"button\" NAME=\"b\" VALUE=\"OK\" onClick=\"go()\">"},
      {"checkbox out of the tab order",
       [](auto w) { rzHtmlTagCheckbox(w, "c", "Y", 1, " onClick=\"h()\"", -1, 0, nullptr); },
       "<INPUT TYPE=\"checkbox\" NAME=\"c\" CHECKED VALUE=\"Y\""
       " onClick=\"{if (HTRZ_RowscriberClass.isNav4 == false) return false;}\">"},
      {"checkbox in the tab order", [](auto w) { rzHtmlTagCheckbox(w, "c", "Y", 0, " onClick=\"h()\"", 3, 0, ""); },
       "<INPUT TYPE=\"checkbox\" NAME=\"c\" VALUE=\"Y\" TABINDEX=3 onClick=\"h()\">"},
      {"read-only radio button", [](auto w) { rzHtmlTagRadio(w, "r", "1", 0, " H", 2, 1, nullptr); },
       "<INPUT TYPE=\"radio\" NAME=\"r\" VALUE=\"1\" TABINDEX=2"
       " onClick=\"{if (HTRZ_RowscriberClass.isNav4 == false) return false;}\">"},
      {"hidden", [](auto w) { rzHtmlTagHidden(w, "h", "a\"b", nullptr, nullptr); },
       "<INPUT TYPE=\"hidden\" NAME=\"h\" VALUE=\"a&quot;b\">"},
      {"password", [](auto w) { rzHtmlTagPassword(w, "p", 8, 0, nullptr, " H", nullptr, " E"); },
       "<INPUT TYPE=\"password\" NAME=\"p\" SIZE=8 H E>"},
      {"reset and submit", [](auto w) { rzHtmlTagReset(w, "r", "R", nullptr), rzHtmlTagSubmit(w, "s", "S", nullptr); },
       "<INPUT TYPE=\"reset\" NAME=\"r\" VALUE=\"R\"><INPUT TYPE=\"submit\" NAME=\"s\" VALUE=\"S\">"},
      {"read-only text", [&](auto w) { rzHtmlTagText(w, "t", 10, 20, "<v>", nullptr, &read_only, nullptr); },
       "<INPUT TYPE=\"text\" NAME=\"t\" SIZE=10 MAXLENGTH=20 VALUE=\"&lt;v&gt;\" DISABLED=true>"},
      {"options", [](auto w) { rzHtmlTagOPTION(w, "1", 1), rzHtmlTagOPTION(w, "2", 0); },
       "<OPTION VALUE=\"1\" SELECTED><OPTION VALUE=\"2\">"},
      {"script block", [](auto w) { rzHtmlTagSCRIPT(w, "JavaScript", ""), rzHtmlTagSCRIPTEnd(w); },
       "<SCRIPT LANGUAGE=\"JavaScript\">\r\n</SCRIPT>\r\n"},
      {"script source", [](auto w) { rzHtmlTagSCRIPT(w, "JavaScript", "s.js?a&b"); },
       "<SCRIPT LANGUAGE=\"JavaScript\" SRC=\"s.js?a&amp;b\">"},
      {"select", [](auto w) { rzHtmlTagSELECT(w, "s", " A", nullptr, " B"), rzHtmlTagSELECTEnd(w); },
       "<SELECT NAME=\"s\" A B></SELECT>"},
      {"span", [](auto w) { rzHtmlTagSPAN(w, " A", nullptr, nullptr), rzHtmlTagSPANEnd(w); }, "<SPAN A></SPAN>"},
      {"table, border 0 wanted", [](auto w) { rzHtmlTagTABLE(w, 1, nullptr, 0, -1, -1, -1); }, "<TABLE BORDER>\r\n"},
      {"table, border 0 not wanted", [](auto w) { rzHtmlTagTABLE(w, 0, nullptr, 0, 2, 3, 100); },
       "<TABLE CELLSPACING=2 CELLPADDING=3 BORDER=0 WIDTH=100>\r\n"},
      {"table, no border", [](auto w) { rzHtmlTagTABLE(w, 0, nullptr, -1, -1, -1, -1), rzHtmlTagTABLEEnd(w); },
       "<TABLE>\r\n</TABLE>\r\n"},
      {"table, border -1 wanted", [](auto w) { rzHtmlTagTABLE(w, 1, nullptr, -1, -1, -1, -1); }, "<TABLE BORDER>\r\n"},
      {"table, border 2", [](auto w) { rzHtmlTagTABLE(w, 1, nullptr, 2, -1, -1, -1); }, "<TABLE BORDER=2>\r\n"},
      {"cell, span 1 and width 0", [&](auto w) { rzHtmlTagTD(w, nullptr, &left, 1, 1, 0, 0), rzHtmlTagTDEnd(w); },
       "<TD></TD>"},
      {"cell, right, spans, width", [&](auto w) { rzHtmlTagTD(w, " X", &right, 2, 3, 50, 1); },
       "<TD NOWRAP ALIGN=right COLSPAN=2 ROWSPAN=3 WIDTH=50% X>"},
      {"cell, centred", [&](auto w) { rzHtmlTagTD(w, nullptr, &centre, 0, 0, 0, 0); }, "<TD ALIGN=center>"},
      {"heading, alignment 0", [&](auto w) { rzHtmlTagTH(w, nullptr, &left, 1, 1, 0), rzHtmlTagTHEnd(w); },
       "<TH ALIGN=left></TH>"},
      {"heading, alignment 2", [&](auto w) { rzHtmlTagTH(w, nullptr, &centre, 1, 1, 0); }, "<TH>"},
      {"heading, alignment 1", [&](auto w) { rzHtmlTagTH(w, nullptr, &right, 1, 1, 0); }, "<TH ALIGN=right>"},
      {"text area", [](auto w) { rzHtmlTagTEXTAREA(w, "m", 3, 40, 0, nullptr, nullptr, nullptr), rzHtmlTagTEXTAREAEnd(w); },
       "    <TEXTAREA NAME=\"m\" ROWS=3 COLS=40 WRAP=\"off\"></TEXTAREA>"},
      {"wrapping text area", [](auto w) { rzHtmlTagTEXTAREA(w, "m", 0, 0, 1, nullptr, nullptr, nullptr); },
       "    <TEXTAREA NAME=\"m\" WRAP>"},
      {"row, break, anchor end", [](auto w) { rzHtmlTagTR(w, nullptr, nullptr), rzHtmlTagBR(w), rzHtmlTagAEnd(w), rzHtmlTagTREnd(w); },
       "<TR><BR></A></TR>"},
      {"comment", [](auto w) { rzHtmlComment(w, "a --> b"); }, "<!-- a - -> b -->"},
      {"raw and escaped text", [](auto w) { rzHtmlWriteRaw(w, "<b>"), rzHtmlWriteEscaped(w, "x\r\ny", 0), rzHtmlNewLine(w); },
       "<b>x<BR>y\r\n"},
      {"escaped text keeping newlines", [](auto w) { rzHtmlWriteEscaped(w, "x\r\ny", 1), rzHtmlWriteEscaped(w, nullptr, 0); },
       "x\ny"},
  };
  // The case's name is added to a failure, since the compared texts alone may not tell which call
  // produced them.
  for (const TagCase& c : cases) EXPECT_EQ(Plain(c.write), c.expected) << c.what;
}

TEST(HtmlTagWriter, OldLayerBrowsersGetNoItemAttributesOnFormFields) {
  // Through a style writer the item would add a CLASS; Netscape before 6
  // places its form fields itself.
  rowstest::Control control(rowstest::Source(rowstest::kTextNumber, ""));
  // The style writer is started on this instance, so the test stops here if the control did not
  // come up.
  ASSERT_TRUE(control.in());
  RZ_HTML_ITEM item = Item();
  // A font gives the item a look, so that there is something for a class to describe.
  strcpy(item.font, "10pt Arial");
  for (int version : {4, 6}) {
    RZ_HTML_STYLE_WRITER w;
    ASSERT_TRUE(rzHtmlStyleWriterInit(&w, control.in(), "d", 0, 1, 0));
    w.base.browser_version = version;
    rzHtmlTagButton(&w.base, "b", "v", nullptr, &item);
    // The page buffer is read directly, without copying out, so that only the button's own tag is
    // searched and not the style sheet.
    const std::string page = w.base.page.text;
    // Two truth values are compared, so both directions are checked: version 4 must have no CLASS
    // and version 6 must have one.
    EXPECT_EQ(page.find("CLASS=") != std::string::npos, version >= 6) << page;
    rzHtmlWriterDestroy(&w.base);
  }
}

// Each escape is checked against the characters that could end or change the place its text stands
// in. The double-byte cases matter because a trail byte can equal a backslash or a tilde: the pair
// 83 5C must stay as it is, while a single 5C after it is doubled.
TEST(HtmlEscapes, EscapeEachTextForWhereItStands) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> escape;
    std::string in, out;
  };
  // The outer lambda returns the function that is run later, so keep is captured by value; a
  // reference would point to an argument that is already gone.
  auto text = [](int keep) { return [keep](const std::string& s) {
    return Escaped([keep](RZ_HTML_BUFFER* b, const char* t) { rzHtmlTextEscapeTo(b, t, keep); }, s); }; };
  // Adapts the escapes that take only a buffer and a text to the one signature the table uses. The
  // function pointer is captured by value for the same reason as above.
  auto with = [](void (*f)(RZ_HTML_BUFFER*, const char*)) { return [f](const std::string& s) { return Escaped(f, s); }; };
  const std::string so = "\x83\x5C", hyo = "\x95\x5C", times = "\x81\x7E";  // ソ 表 ×: trail bytes \ and ~
  // Entities already in the text are kept, so a&amp;b is not escaped twice, while a lone ampersand
  // becomes &amp;. In a script, the less-than sign becomes \x3C so that a closing script tag
  // cannot end the block. A lead byte followed by a quote is not a pair, so the quote is still
  // escaped. The font escape drops the bytes that could leave the declaration instead of encoding
  // them: quotes, angle brackets, semicolon, braces and backslash.
  const std::vector<Case> cases = {
      {"url", with(rzHtmlUrlEncodeTo), "a b&c", "a%20b%26c"},
      {"url, every reserved byte", with(rzHtmlUrlEncodeTo), " \"#%&/:;<=>?@[\\]^`{|}~",
       "%20%22%23%25%26%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7E"},
      {"url keeps double-byte pairs", with(rzHtmlUrlEncodeTo), so + "~", so + "%7E"},
      {"text", text(0), "a&amp;b<c>", "a&amp;b&lt;c&gt;"},
      {"text, nbsp and quotes", text(0), "&nbsp;&\"", "&nbsp;&amp;&quot;"},
      {"text, line end", text(0), "x\r\ny", "x<BR>y"},
      {"text, kept line end", text(1), "x\r\ny", "x\ny"},
      {"attribute", with(rzHtmlAttrEscapeTo), "\"><script>x</script>", "&quot;&gt;&lt;script&gt;x&lt;/script&gt;"},
      {"attribute, line end", with(rzHtmlAttrEscapeTo), "a\r\nb&amp;", "a&#13;&#10;b&amp;"},
      {"script", with(rzHtmlScriptEscapeTo), "a\"b'c\\d\r\n</SCRIPT>", "a\\\"b\\'c\\\\d\\r\\n\\x3C/SCRIPT>"},
      {"script keeps a trail byte 0x5C single", with(rzHtmlScriptEscapeTo), so + hyo + times + "\\",
       so + hyo + times + "\\\\"},
      {"script, lead byte without trail", with(rzHtmlScriptEscapeTo), "\x83\"", "\x83\\\""},
      {"script comment", with(rzHtmlScriptCommentEscapeTo), "a */ b </script> <!-- c", "a *\\/ b <\\/script> <\\!-- c"},
      {"script comment keeps pairs", with(rzHtmlScriptCommentEscapeTo), so + "/", so + "/"},
      {"css font family", with(rzHtmlCssFontEscapeTo), "12px \"A\"</style>{x;}\\", "12px A/stylex"},
      {"css keeps pairs", with(rzHtmlCssFontEscapeTo), "10pt " + hyo, "10pt " + hyo},
  };
  for (const Case& c : cases) EXPECT_EQ(c.escape(c.in), c.out) << c.what;
  EXPECT_EQ(Escaped(rzHtmlScriptEscapeTo, ""), "");
  // An identifier starts with a letter or underscore and goes on with letters, digits or
  // underscores. A hyphen, a blank, a quote or a double-byte character makes the text unfit.
  for (const char* id : {"a", "_x1", "Ab_9"}) EXPECT_TRUE(rzHtmlIsIdentifier(id)) << id;
  for (const char* no : {"", "1a", "a-b", "a b", "a\"", "\x83\x5C"}) EXPECT_FALSE(rzHtmlIsIdentifier(no)) << no;
}

// A text made only of an escape's longest replacement, appended to a
// buffer of any fill: every replacement is written whole and the buffer
// keeps room for its end.
TEST(HtmlEscapes, ATextOfItsLongestReplacementFitsInAnyBuffer) {
  // Unit is the input that is repeated and replacement is what one unit must become. The growth is
  // largest for a quote, where one byte turns into the six of &quot;, so 3000 of them need 18000
  // bytes.
  struct Case {
    const char* what;
    void (*escape)(RZ_HTML_BUFFER*, const char*);
    std::string unit, replacement;
  };
  // Only the text escape takes a third argument, so it is wrapped in a lambda; having no captures,
  // the lambda still converts to the plain function pointer the struct holds.
  const std::vector<Case> cases = {
      {"url", rzHtmlUrlEncodeTo, "~", "%7E"},
      {"script", rzHtmlScriptEscapeTo, "<", "\\x3C"},
      {"text", [](RZ_HTML_BUFFER* b, const char* t) { rzHtmlTextEscapeTo(b, t, 0); }, "\"", "&quot;"},
      {"attribute", rzHtmlAttrEscapeTo, "\"", "&quot;"},
      {"script comment", rzHtmlScriptCommentEscapeTo, "*/", "*\\/"},
  };
  // Different fills and counts move the point where the buffer runs out, so that it can fall
  // inside a replacement as well as between two. An escape that reserved too little would then cut
  // a replacement short or leave no room for the terminator.
  for (const Case& c : cases)
    for (size_t before : {0u, 1u, 511u, 2000u}) {
      for (size_t count : {1u, 100u, 3000u}) {
        RZ_HTML_BUFFER b{};
        const std::string head(before, 'h');
        // With a fill of 0 this appends nothing, and that must count as success too.
        ASSERT_TRUE(rzHtmlBufferAppend(&b, head.c_str(), static_cast<uint32_t>(before)));
        std::string units;
        for (size_t i = 0; i < count; ++i) units += c.unit;
        c.escape(&b, units.c_str());
        std::string expected = head;
        for (size_t i = 0; i < count; ++i) expected += c.replacement;
        ASSERT_NE(b.text, nullptr);
        EXPECT_EQ(std::string(b.text), expected) << c.what << " " << before << " " << count;
        // The text comparison stops at the first zero byte, so the recorded length is checked on
        // its own; a wrong length would send the next append to the wrong place.
        EXPECT_EQ(b.length, expected.size()) << c.what;
        // The comparison is strict because the terminating zero lies at text[length], which must
        // be inside the capacity.
        EXPECT_LT(b.length, b.capacity) << c.what;
        rzHtmlBufferFree(&b);
      }
    }
}

// Traces the capacity through two growths. Each adds the new bytes plus a reserve, and the reserve
// is 512 here because a quarter of so small a buffer is less: a quarter of 515 is only 128.
TEST(HtmlBuffer, GrowsByAQuarterOrAtLeast512) {
  RZ_HTML_BUFFER b{};
  ASSERT_TRUE(rzHtmlBufferAppendText(&b, "abc"));
  // From an empty buffer: 0 + 512 + 3 bytes for "abc" gives 515.
  EXPECT_EQ(b.capacity, 512u + 3);
  EXPECT_STREQ(b.text, "abc");
  const std::string big(4000, 'x');
  ASSERT_TRUE(rzHtmlBufferAppendText(&b, big.c_str()));
  // 515 + 512 + 4000 gives 5027. The length is now 4003, so the single character that follows fits
  // without growing.
  EXPECT_EQ(b.capacity, 515u + 512 + 4000);
  ASSERT_TRUE(rzHtmlBufferAppendChar(&b, 'y'));
  EXPECT_EQ(b.length, 4004u);
  // The 4003 earlier bytes fill positions 0 to 4002, so the new one lies at 4003 and the
  // terminator at 4004.
  EXPECT_EQ(b.text[4003], 'y');
  EXPECT_EQ(b.text[4004], 0);
  rzHtmlBufferFree(&b);
  // Freeing also clears the pointer, so a freed buffer reads as an empty one and not as a dangling
  // text.
  EXPECT_EQ(b.text, nullptr);
}

// Gives each test its own control, whose instance the style and layer writers are started on. The
// control is a member and the writers are locals of the test bodies, so the instance outlives
// them; the layer writer needs that, as destroying it puts values back into the instance.
class HtmlStyleWriter : public ::testing::Test {
 protected:
  rowstest::Control control{rowstest::Source(rowstest::kTextNumber, "")};
  // A fatal failure in SetUp keeps the test body from running, so the bodies can use control.in()
  // without checking it.
  void SetUp() override { ASSERT_TRUE(control.in()); }
  // An item with a complete look and a chosen class number. The font is copied without a length
  // check, so it must fit the item's fixed array.
  static RZ_HTML_ITEM Font(const char* font, uint32_t number) {
    RZ_HTML_ITEM item = Item();
    strcpy(item.font, font);
    item.class_number = number;
    // Colours hold red in the lowest byte and blue in the third, the reverse of the style sheet's
    // order: 0x00FF0000 is written as #0000ff.
    item.text_color = 0x00FF0000;  // blue
    item.back_color = 0x000000FF;  // red
    return item;
  }
};

// Two items with the same look but different numbers must end up with one rule. The class name is
// the object's name with its underscore turned into a hyphen, then the number in upper-case
// hexadecimal: my_obj and 26 give my-obj1A.
TEST_F(HtmlStyleWriter, ItemsOfOneLookShareOneClass) {
  RZ_HTML_STYLE_WRITER w;
  ASSERT_TRUE(rzHtmlStyleWriterInit(&w, control.in(), "my_obj", 1, 0, 0));
  // The numbers 26 and 27 differ on purpose; sharing must come from the look and not from the
  // number. The third item has no font or colours, so its rule holds a background only.
  RZ_HTML_ITEM a = Font("10pt Arial", 26), b = Font("10pt Arial", 27), plain = Item();
  plain.class_number = 28;
  plain.tab_index = 5;
  rzHtmlTagTD(&w.base, nullptr, &a, 0, 0, 0, 0);
  rzHtmlTagTD(&w.base, nullptr, &b, 0, 0, 0, 0);
  rzHtmlTagText(&w.base, "t", 0, 0, "v", nullptr, &plain, nullptr);
  // Writing the tag changes the item itself: the second item's 27 is replaced by the number of the
  // class that already existed.
  EXPECT_EQ(b.class_number, 26u);
  EXPECT_STREQ(b.class_name, "my-obj1A");
  // The closing of the style sheet appears only when the writer is copied out, which lets rules be
  // added for as long as tags are written.
  EXPECT_EQ(Page(&w.base),
            "<STYLE TYPE=\"text/css\">\r\n<!--\r\n"
            ".my-obj1A{;background-color:#ff0000; width:100%;COLOR:#0000ff;FONT:10pt Arial;FONT-STYLE:normal"
            ";FONT-WEIGHT:normal;TEXT-DECORATION:none;TEXT-ALIGN:left;BORDER-STYLE:none}\r\n"
            ".my-obj1C{;background-color:transparent}\r\n"
            "-->\r\n</STYLE>\r\n\r\n"
            "<TD CLASS=my-obj1A><TD CLASS=my-obj1A><INPUT TYPE=\"text\" NAME=\"t\" VALUE=\"v\" CLASS=my-obj1C TABINDEX=5>");
  rzHtmlWriterDestroy(&w.base);
}

// More looks than the writer keeps at hand, each differing from the first
// in one field its class is chosen by, taken in turn three times: each
// look keeps the class it got first, and the sheet has one rule per look.
TEST_F(HtmlStyleWriter, LooksTakenInTurnKeepTheirClasses) {
  const std::vector<std::function<void(RZ_HTML_ITEM&)>> looks = {
      [](RZ_HTML_ITEM&) {},
      [](RZ_HTML_ITEM& i) { strcpy(i.font, "10pt Arial2"); },
      [](RZ_HTML_ITEM& i) { strcpy(i.font, "10pt Aria"); },
      [](RZ_HTML_ITEM& i) { i.weight = 700; },
      [](RZ_HTML_ITEM& i) { i.text_color = 0x00FF0001; },
      [](RZ_HTML_ITEM& i) { i.back_color = 0x000000FE; },
      [](RZ_HTML_ITEM& i) { i.alignment = 1; },
      [](RZ_HTML_ITEM& i) { i.border = 2; },
      [](RZ_HTML_ITEM& i) { i.italic = 1; },
      [](RZ_HTML_ITEM& i) { i.underline = 1; },
      [](RZ_HTML_ITEM& i) { i.strike_out = 1; },
      [](RZ_HTML_ITEM& i) { i.transparent = 1; },
  };
  // Guards the test's purpose: if the store of recent looks grew to hold the whole list, no look
  // would ever drop out of it, and finding an older class again would go untested.
  ASSERT_GT(looks.size(), static_cast<size_t>(RZ_HTML_RECENT_LOOKS));
  RZ_HTML_STYLE_WRITER w;
  ASSERT_TRUE(rzHtmlStyleWriterInit(&w, control.in(), "t", 1, 0, 0));
  // Each item gets a number of its own, from 0x100 up to 0x12F for the 48 items of the three
  // passes. A repeated class name can therefore only come from recognising the look.
  uint32_t number = 0x100;
  std::vector<std::string> first(looks.size());
  for (int pass = 0; pass < 3; ++pass)
    for (size_t i = 0; i < looks.size(); ++i) {
      // The second pass repeats each look at once, the third goes backwards.
      const size_t look = pass == 2 ? looks.size() - 1 - i : i;
      // The immediate repeat in the second pass meets a look that was just used, while moving on
      // to the next look meets one last used many looks ago.
      for (int repeat = 0; repeat < (pass == 1 ? 2 : 1); ++repeat) {
        RZ_HTML_ITEM item = Font("10pt Arial", number++);
        looks[look](item);
        rzHtmlStyleClass(&w, &item);
        if (pass == 0) {
          // The number was already advanced when the item was made, so number - 1 is the item's
          // own. Keeping it shows that a new class was made for a look not seen before.
          EXPECT_EQ(item.class_number, number - 1) << look;
          first[look] = item.class_name;
        } else {
          EXPECT_EQ(item.class_name, first[look]) << "look " << look << " pass " << pass;
        }
      }
    }
  const std::string sheet = w.style_sheet.text;
  size_t rules = 0;
  // Rules begin with a dot and the object name "t", so counting ".t" counts rules. The search
  // resumes one byte further on, or it would find the same place forever.
  for (size_t at = sheet.find(".t"); at != std::string::npos; at = sheet.find(".t", at + 1)) ++rules;
  EXPECT_EQ(rules, looks.size()) << sheet;
  rzHtmlWriterDestroy(&w.base);
}

// Fixes the exact rule for one item under different browsers and looks. The class is made
// directly, without a tag, so the page itself plays no part.
TEST_F(HtmlStyleWriter, RulesFollowTheBrowserAndTheItemsLook) {
  struct Case {
    const char* what;
    int msie, netscape;
    std::function<void(RZ_HTML_ITEM&)> change;
    const char* rule;
  };
  // Weight turns bold above 500, so 500 is normal and 501 bold. Underline wins when an item is
  // also struck out. Netscape gets the font split at the blank into size and family, so "10pt"
  // alone leaves the family empty. A transparent item has no background at all for the neutral
  // browser, while a back colour of 0 under MSIE is written as transparent. Border 9 has no style
  // and is left out.
  const std::vector<Case> cases = {
      {"netscape splits the font", 0, 1, [](RZ_HTML_ITEM&) {},
       "{;background-color:#ff0000; width:100%;COLOR:#0000ff;font-size:10pt;font-family:Arial;FONT-STYLE:normal"
       ";FONT-WEIGHT:normal;TEXT-DECORATION:none;TEXT-ALIGN:left;BORDER-STYLE:none}"},
      {"weight 501, italic, underline, right, groove", 0, 0,
       [](RZ_HTML_ITEM& i) { i.weight = 501, i.italic = 1, i.underline = 1, i.strike_out = 1, i.alignment = 1, i.border = 1; },
       "{;background-color:#ff0000; width:100%;COLOR:#0000ff;FONT:10pt Arial;FONT-STYLE:italic;FONT-WEIGHT:bold"
       ";TEXT-DECORATION:underline;TEXT-ALIGN:right;BORDER-STYLE:groove}"},
      {"weight 500, struck out, centred, border 4", 0, 0,
       [](RZ_HTML_ITEM& i) { i.weight = 500, i.strike_out = 1, i.alignment = 2, i.border = 4; },
       "{;background-color:#ff0000; width:100%;COLOR:#0000ff;FONT:10pt Arial;FONT-STYLE:normal;FONT-WEIGHT:normal"
       ";TEXT-DECORATION:line-through;TEXT-ALIGN:center;BORDER-STYLE:none none solid}"},
      {"transparent, border 8, other browser", 0, 0, [](RZ_HTML_ITEM& i) { i.transparent = 1, i.border = 8; },
       "{;COLOR:#0000ff;FONT:10pt Arial;FONT-STYLE:normal;FONT-WEIGHT:normal;TEXT-DECORATION:none;TEXT-ALIGN:left"
       ";BORDER-STYLE:inset}"},
      {"border 9 and a family that tries to leave", 1, 0,
       [](RZ_HTML_ITEM& i) { i.border = 9, i.back_color = 0, strcpy(i.font, "10pt \"A\";}</style><b>{"); },
       "{;background-color:transparent;COLOR:#0000ff;FONT:10pt A/styleb;FONT-STYLE:normal;FONT-WEIGHT:normal"
       ";TEXT-DECORATION:none;TEXT-ALIGN:left}"},
      {"netscape, a font without blank", 0, 1, [](RZ_HTML_ITEM& i) { strcpy(i.font, "10pt"), i.border = 6; },
       "{;background-color:#ff0000; width:100%;COLOR:#0000ff;font-size:10pt;font-family:;FONT-STYLE:normal"
       ";FONT-WEIGHT:normal;TEXT-DECORATION:none;TEXT-ALIGN:left;BORDER-STYLE:outset}"},
  };
  for (const Case& c : cases) {
    RZ_HTML_STYLE_WRITER w;
    ASSERT_TRUE(rzHtmlStyleWriterInit(&w, control.in(), "d", c.msie, c.netscape, 0));
    RZ_HTML_ITEM item = Font("10pt Arial", 1);
    c.change(item);
    rzHtmlStyleClass(&w, &item);
    // The sheet is read before it is copied out, so the expected text has the opening lines and
    // one rule but no closing. Object name d and number 1 give the class d1.
    EXPECT_EQ(std::string(w.style_sheet.text), std::string("<STYLE TYPE=\"text/css\">\r\n<!--\r\n.d1") + c.rule + "\r\n")
        << c.what;
    rzHtmlWriterDestroy(&w.base);
  }
}

// A layer writer changes the resolution held in the shared instance while it works, so both its
// output and the return to the old values are checked.
TEST_F(HtmlStyleWriter, LayersPlaceItemsAndKeepTheResolutionUntilDestroyed) {
  RZ_INSTANCE* in = control.in();
  // One field of the screen and one of the device stand in for the resolution; they are read
  // before the writer starts, since its start overwrites them.
  const int16_t screen = in->screen_dpi_x, device = in->device_dpi_y;
  const uint16_t units = in->units;
  in->units = 2;  // thousandths of an inch
  RZ_HTML_LAYER_WRITER w;
  ASSERT_TRUE(rzHtmlLayerWriterInit(&w, in, "d", 1, 0, 0));
  // At 1000 dots per inch one unit is a thousandth of an inch, so lengths can be written as inches
  // with three decimals.
  EXPECT_EQ(in->screen_dpi_x, 1000);
  EXPECT_EQ(in->device_dpi_y, 1000);
  RZ_HTML_ITEM a = Item(), b = Item();
  // With these units 1500 becomes 1.500in and 5 becomes 0.005in. The absolute flag selects the
  // position keyword; the second item lacks it and sets only its top, so it gets position:relative
  // and a single length.
  a.absolute = 1, a.left = 1500, a.top = 5, a.width = 100, a.height = 20, a.read_only = 1;
  b.top = 7;
  rzHtmlTagText(&w.style.base, "t", 0, 0, nullptr, nullptr, &a, nullptr);
  rzHtmlTagSPAN(&w.style.base, nullptr, &b, nullptr);
  rzHtmlRestoreMetrics(&w.style.base);
  EXPECT_EQ(in->screen_dpi_x, screen);
  // The changed resolution is put in force again so that the checks after the destroy mean
  // something; without this call the old values would already be back.
  rzHtmlUseInchMetrics(&w.style.base);
  // The page is copied out twice here, so copying out must leave the writer unchanged. The
  // comparison starts at the end of the style sheet, which keeps the rules out of this test.
  EXPECT_EQ(Page(&w.style.base).substr(Page(&w.style.base).find("</STYLE>")),
            "</STYLE>\r\n\r\n<INPUT TYPE=\"text\" NAME=\"t\" DISABLED=true CLASS=d0"
            " STYLE=\"position:absolute; left:1.500in; top:0.005in; width:0.100in; height:0.020in\" READONLY>"
            "<SPAN CLASS=d0 STYLE=\"position:relative; top:0.007in\">");
  rzHtmlWriterDestroy(&w.style.base);
  EXPECT_EQ(in->screen_dpi_x, screen);
  EXPECT_EQ(in->device_dpi_y, device);

  // Netscape gets its positions in the style sheet by identifier; a grid
  // style only sizes; pixels are plain numbers.
  in->units = 1;
  RZ_HTML_LAYER_WRITER n;
  ASSERT_TRUE(rzHtmlLayerWriterInit(&n, in, "d", 0, 1, 1));
  // The first item is used again with its left and top still set, so their absence from the
  // expected rule shows that the grid style leaves positions alone.
  rzHtmlTagSPAN(&n.style.base, nullptr, &a, nullptr);
  const std::string page = Page(&n.style.base);
  const size_t id = page.find(" ID=layer");
  ASSERT_NE(id, std::string::npos) << page;
  // Skips the four bytes of " ID=" and takes the name up to the end of the tag. For " ID=layer1>"
  // the bracket lies 10 bytes after the start, and 10 - 4 leaves the six letters of layer1.
  const std::string name = page.substr(id + 4, page.find('>', id) - id - 4);
  EXPECT_NE(page.find("#" + name + " {; width:100; height:20}\r\n"), std::string::npos) << page;
  // The name is used both in the tag and in the sheet, so its first occurrence must lie before the
  // sheet closes; a rule placed after that would be page text.
  EXPECT_LT(page.find("#" + name), page.find("</STYLE>"));
  rzHtmlWriterDestroy(&n.style.base);
  in->units = units;
}

// Of the unit codes tried, 1 gives plain pixels and 0, 2 and 3 give inches. The value -20 guards
// the sign: its whole part is 0, which has no sign of its own, so the minus must be written
// separately.
TEST(HtmlLength, InchesOrPixels) {
  const struct {
    int32_t value;
    uint16_t units;
    const char* text;
  } cases[] = {{1500, 2, "1.500in"}, {5, 2, "0.005in"}, {0, 3, "0.000in"}, {12345, 0, "12.345in"},
               {1500, 1, "1500"},    {-20, 2, "-0.020in"}};
  for (const auto& c : cases) {
    RZ_HTML_BUFFER b{};
    rzHtmlFormatLength(&b, c.value, c.units);
    EXPECT_STREQ(b.text, c.text) << c.value;
    rzHtmlBufferFree(&b);
  }
}

// Hostile texts, as the control holds them (code page 932).
std::vector<std::string> Corpus() {
  std::vector<std::string> texts;
  // The texts try to close a tag, an attribute, a script, a comment or a string. The Japanese
  // characters and the multiplication sign are there for their trail bytes, and one text mixes
  // them with a real backslash, tilde and quote.
  for (const char* utf8 : {"\"><script>x</script>", "' onmouseover=alert(1) x='", "</SCRIPT>", "*/", "\\", "~", "&",
                           "a\r\nb", "ソ", "表", "×", "ソ\\表~×\"", "<!--", "-->"})
    texts.push_back(rowstest::Cp932(utf8));
  return texts;
}

// Two digits per byte let a text with quotes, line ends or double-byte characters pass through a
// shell command unchanged.
std::string Hex(const std::string& s) {
  std::string out;
  char two[3];
  // Reading the bytes as unsigned matters: a signed 0x83 would widen to ffffff83, and the
  // three-byte buffer would keep only "ff".
  for (unsigned char c : s) snprintf(two, sizeof two, "%02x", c), out += two;
  return out;
}

// A page with the text in every place the writer takes a text.
void WriteHostilePage(RZ_HTML_WRITER* w, const std::string& text, RZ_HTML_ITEM* item) {
  // Fixed markup goes in raw, while the text goes only through calls that escape it for its place.
  // The same item is handed to many tags, so its font, which holds the text too, reaches the style
  // sheet in the kinds that have one.
  const char* t = text.c_str();
  rzHtmlWriteRaw(w, "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>");
  rzHtmlTagFORM(w, t, "POST", t, nullptr);
  rzHtmlTagA(w, t, t, t, nullptr), rzHtmlWriteRaw(w, "a"), rzHtmlTagAEnd(w);
  rzHtmlTagIMG(w, t, t, 1, 1, nullptr, item);
  rzHtmlTagButton(w, t, t, nullptr, item);
  rzHtmlTagCheckbox(w, t, t, 1, nullptr, 1, 0, nullptr);
  rzHtmlTagRadio(w, t, t, 0, nullptr, -1, 0, nullptr);
  rzHtmlTagHidden(w, t, t, nullptr, item);
  rzHtmlTagPassword(w, t, 5, 5, t, nullptr, item, nullptr);
  rzHtmlTagText(w, t, 5, 5, t, nullptr, item, nullptr);
  rzHtmlTagReset(w, t, t, item);
  rzHtmlTagSubmit(w, t, t, item);
  rzHtmlTagSELECT(w, t, nullptr, item, nullptr), rzHtmlTagOPTION(w, t, 1), rzHtmlTagSELECTEnd(w);
  rzHtmlTagTEXTAREA(w, t, 2, 2, 1, nullptr, item, nullptr), rzHtmlTagTEXTAREAEnd(w);
  rzHtmlTagTABLE(w, 1, item, -1, -1, -1, -1);
  rzHtmlTagTR(w, nullptr, item), rzHtmlTagTD(w, nullptr, item, 1, 1, 0, 0);
  rzHtmlTagSPAN(w, " ID=t", nullptr, nullptr), rzHtmlWriteEscaped(w, t, 0), rzHtmlTagSPANEnd(w);
  rzHtmlTagTDEnd(w), rzHtmlTagTREnd(w), rzHtmlTagTABLEEnd(w);
  rzHtmlTagFORMEnd(w);
  rzHtmlComment(w, t);
  rzHtmlTagSCRIPT(w, "JavaScript", nullptr);
  rzHtmlWriteRaw(w, "var s = \"");
  // The escape appends straight to the writer's page buffer, so its bytes land between the raw
  // pieces around it. The text stands once inside a string and once inside a comment, and each
  // place needs its own escape.
  rzHtmlScriptEscapeTo(&w->page, t);
  rzHtmlWriteRaw(w, "\";\r\n/* ");
  rzHtmlScriptCommentEscapeTo(&w->page, t);
  rzHtmlWriteRaw(w, " */\r\n");
  rzHtmlTagSCRIPTEnd(w);
  rzHtmlWriteRaw(w, "</BODY></HTML>");
}

// Writes one page for each pairing of writer kind and text and lets a real HTML parser judge it,
// because a comparison with fixed strings could not show how a page is read.
TEST_F(HtmlStyleWriter, HostileTextsStayValuesInEveryWriterKind) {
  struct Kind {
    const char* what;
    int kind;  // 0 plain, 1 style, 2 layer
    int msie, netscape, version;
  };
  const Kind kinds[] = {{"no browser", 0, 0, 0, 0},     {"MSIE 5.5", 2, 1, 0, 5}, {"Netscape 4.7", 2, 0, 1, 4},
                        {"Netscape 6", 2, 0, 1, 6},     {"Opera", 1, 0, 0, 7},    {"style sheet only", 1, 1, 0, 5}};
  // The process number keeps test runs at the same time from overwriting each other's page. Within
  // one run the file is reused for each page.
  const std::string page_file = "/tmp/html_writer_page_" + std::to_string(getpid()) + ".htm";
  for (const Kind& k : kinds) {
    for (const std::string& text : Corpus()) {
      RZ_HTML_LAYER_WRITER layer;
      // The layer writer contains the style writer, which contains the plain one, so a single
      // object serves the three kinds. The later calls go through this base pointer, and the kind
      // started below decides what they do.
      RZ_HTML_WRITER* w = &layer.style.base;
      // The unbraced chain works because gtest's assertion macros are built so that they do not
      // capture a following else.
      if (k.kind == 2)
        ASSERT_TRUE(rzHtmlLayerWriterInit(&layer, control.in(), "d_1", k.msie, k.netscape, 0));
      else if (k.kind == 1)
        ASSERT_TRUE(rzHtmlStyleWriterInit(&layer.style, control.in(), "d_1", k.msie, k.netscape, 0));
      else
        rzHtmlWriterInit(w, k.msie, k.netscape, 0);
      w->browser_version = k.version;
      RZ_HTML_ITEM item = Item();
      // The hostile text becomes the font family. Unlike strcpy, snprintf cuts it to the size of
      // the field and ends it with a zero.
      snprintf(item.font, sizeof item.font, "10pt %s", text.c_str());
      item.left = 10, item.top = 20;
      item.tab_index = 3;
      WriteHostilePage(w, text, &item);
      // The page must be copied out before the writer is destroyed, since destroying it gives up
      // the buffers.
      const std::string page = Page(w);
      rzHtmlWriterDestroy(w);
      // Binary mode writes the bytes as they are, so line ends and double-byte characters reach
      // the checker unaltered.
      FILE* f = fopen(page_file.c_str(), "wb");
      ASSERT_TRUE(f);
      fwrite(page.data(), 1, page.size(), f);
      fclose(f);
      // The checker gets the page's path, the expected text in hexadecimal and the list of
      // attributes to look at. Error output is joined to the normal output, so a Python failure
      // shows up in the verdict.
      const std::string verdict = kvtest::CommandOutput(
          "/usr/bin/python3 " KV_SOURCE_DIR "/page_check.py " + page_file + " " + Hex(text) +
          " form.name form.action a.href a.name a.target img.src img.alt input.name input.value select.name"
          " option.value textarea.name 2>&1");
      // Only the exact answer passes, so an empty verdict from a command that did not run counts
      // as a failure. The message carries the kind, the text and the page, enough to repeat the
      // case by hand.
      EXPECT_EQ(verdict, "ok\n") << k.what << " / " << text << "\n" << page;
    }
  }
  unlink(page_file.c_str());
}

}  // namespace
