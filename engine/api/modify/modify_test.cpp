// The Modify interpreter: its value grammar read straight off a tokenizer,
// and whole command texts on a small control, with the syntax message's
// line and column.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "api/api/rzmodify.h"
#include "kvrzentries.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;

std::string SmallSource() {
  return rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(2),
                          "text(band=detail text=\"A\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=label)\r\n"
                          "column(band=detail id=1 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=a)\r\n");
}

// The text rzModify answered (freed), "(null)" for none.
std::string Answer(HWND window, char* text) {
  if (!text) return "(null)";
  std::string out = text;
  rzStgFree(window, text);
  return out;
}

std::string Describe(HWND window, const char* request) { return Answer(window, rzDescribe(window, request)); }

std::string SyntaxMessage(int line, int column) {
  return std::to_string(line) + rowstest::Cp932(" 行 カラム ") + std::to_string(column) +
         rowstest::Cp932(": 不適切な構文です。");
}

// A context over a text, as rzModify makes one, for the readers alone.
struct Reader {
  RZ_MODIFY_CONTEXT c{};
  explicit Reader(RZ_INSTANCE* in, const char* text) {
    c.pool = in->pool;
    c.target = c.caller = in;
    c.tokens = shtokenInit(in->pool, in->sub, text);
  }
  ~Reader() { shtokenEnd(c.tokens); }
  bool at_end() { return shtokenCheck(c.tokens, SH_TOKEN_END) != 0; }
};

class Modify : public ::testing::Test {
 protected:
  Control control_{SmallSource()};
  HWND w() const { return control_.window; }
};

TEST_F(Modify, NumbersOfTheValueGrammar) {
  ASSERT_TRUE(w());
  const struct {
    const char* text;
    int ok;
    int32_t value;
  } cases[] = {
      {"5", 1, 5},       {"- 5", 1, -5},        {"-5", 1, -5},   {"'-5'", 1, -5},    {"\"+7\"", 1, 7},
      {"+5", 1, 5},      {"'5x'", 0, 0},        {"''", 0, 0},    {"'-'", 0, 0},      {"yes", 0, 0},
      {"'12 '", 0, 0},   {"4294967297", 1, 2147483647}, {"-0", 1, 0},    {"'0042'", 1, 42},  {"", 0, 0},      {"-'-2147483648'", 1, 2147483647},
      {"'-99999999999999999999'", 1, INT32_MIN}, {"-'-99999999999999999999'", 1, INT32_MAX},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    Reader r(control_.in(), k.text);
    int32_t value = -99;
    ASSERT_EQ(rzModifyReadInteger(&r.c, &value), k.ok);
    if (k.ok) {
      EXPECT_EQ(value, k.value);
      EXPECT_TRUE(r.at_end());
    } else {
      EXPECT_EQ(value, -99);
    }
  }
}

TEST_F(Modify, BooleansAndSymbolsOfTheValueGrammar) {
  ASSERT_TRUE(w());
  const struct {
    const char* text;
    int value;
  } cases[] = {{"yes", 1}, {"TRUE", 1}, {"'True'", 1}, {"No", 0},   {"\"false\"", 0},
               {"1", -1},  {"maybe", -1}, {"'y'", -1}, {"yess", -1}, {"", -1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    Reader r(control_.in(), k.text);
    EXPECT_EQ(rzModifyReadBoolean(&r.c), k.value);
  }
  // A symbol that is not the one asked for stays for the next reader.
  Reader r(control_.in(), "< =");
  EXPECT_EQ(rzModifyExpectEquals(&r.c), 0);
  EXPECT_EQ(rzModifyExpectSymbol(&r.c, "<"), 1);
  EXPECT_EQ(rzModifyExpectEquals(&r.c), 1);
  EXPECT_TRUE(r.at_end());
}

// Whole texts: what each answers and what the control shows afterwards.
TEST_F(Modify, CommandTextsAndTheSyntaxMessage) {
  ASSERT_TRUE(w());
  const std::string long_name(128, 'a');
  const struct {
    std::string command;
    int line, column;  // 0: the text succeeds
    const char* request;
    const char* answer;
  } cases[] = {
      {"", 0, 0, "rowscriber.zoom", "100"},  // a stored 0 answers 100
      {"rowscriber.zoom=150", 0, 0, "rowscriber.zoom", "150"},
      {"ROWSCRIBER.ZOOM=120  Rowscriber.Zoom = '130'", 0, 0, "rowscriber.zoom", "130"},
      {"rowscriber.zoom=140\r\nrowscriber.zoomx=1", 2, 17, "rowscriber.zoom", "140"},
      {"rowscriber.color=-", 1, 18, "rowscriber.zoom", "140"},
      {"rowscriber.zoom 150", 1, 19, "rowscriber.zoom", "140"},
      {"rowscriber", 1, 10, "rowscriber.zoom", "140"},
      {"#0.visible=0", 1, 4, "rowscriber.zoom", "140"},
      {"#3.visible=0", 1, 4, "rowscriber.zoom", "140"},
      {"#99999999999.visible=0", 1, 14, "rowscriber.zoom", "140"},
      {"#1 visible=0", 1, 11, "rowscriber.zoom", "140"},
      {"rowscriber." + long_name + "=1", 1, 0, "rowscriber.zoom", "140"},
      {"= 5", 1, 0, "rowscriber.zoom", "140"},
      {"*.visible=0", 0, 0, "rowscriber.zoom", "140"},
      {"rowscriber.zoom=160 *.nothing=1 rowscriber.zoom=170", 0, 0, "rowscriber.zoom", "160"},
      {"*", 1, 0, "rowscriber.zoom", "160"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.command);
    const std::string answer = Answer(w(), rzModify(w(), k.command.c_str()));
    if (!k.line) {
      EXPECT_EQ(answer, "(null)");
    } else if (k.column) {
      EXPECT_EQ(answer, SyntaxMessage(k.line, k.column));
    } else {
      EXPECT_EQ(answer.compare(0, 2, std::to_string(k.line) + " "), 0) << answer;
      EXPECT_NE(answer.find(rowstest::Cp932(": 不適切な構文です。")), std::string::npos) << answer;
    }
    EXPECT_EQ(Describe(w(), k.request), k.answer);
  }
}

// "*." runs the rest of the text once per named object, as that object's
// command: an object named like the control turns it into a control
// command, so the control shows that the rest arrived whole; the other
// objects' failures are ignored.
TEST(ModifyEveryObject, RunsTheRestOncePerNamedObject) {
  Control control(rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(1),
                                   "text(band=detail text=\"A\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=label)\r\n"
                                   "text(band=detail text=\"B\" x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=rowscriber)\r\n"));
  ASSERT_TRUE(control.window);
  EXPECT_EQ(Answer(control.window, rzModify(control.window, "*.zoom=175\r\n  rowscriber.syntax.modified=no")), "(null)");
  EXPECT_EQ(Describe(control.window, "rowscriber.zoom rowscriber.syntax.modified"), "175\nno");
  EXPECT_EQ(Answer(control.window, rzModify(control.window, "* .zoom=180")), SyntaxMessage(1, 2));
  EXPECT_EQ(Answer(control.window, rzModify(control.window, "*.")), "(null)");
  EXPECT_EQ(Describe(control.window, "rowscriber.zoom"), "175");
}

// A preview showing a page beyond its last goes back to the first page.
TEST_F(Modify, PreviewBeyondItsLastPageReturnsToTheFirst) {
  ASSERT_TRUE(w());
  ASSERT_EQ(rzModify(w(), "rowscriber.print.preview=yes"), nullptr);
  RZ_INSTANCE* in = control_.in();
  ASSERT_GE(in->page_last, 0);
  in->preview_record = in->page_last;
  ASSERT_EQ(rzModify(w(), ""), nullptr);
  EXPECT_EQ(in->preview_record, in->page_last);
  in->preview_record = in->page_last + 3;
  in->preview_sub_page = 1;
  in->preview_sheet_base = 2;
  ASSERT_EQ(rzModify(w(), ""), nullptr);
  EXPECT_EQ(in->preview_record, 0);
  EXPECT_EQ(in->preview_sub_page, 0);
  EXPECT_EQ(in->preview_sheet_base, 0);
}

// A text always marks the definition modified; a window without a control
// is left alone.
TEST_F(Modify, MarksTheDefinitionModified) {
  ASSERT_TRUE(w());
  ASSERT_EQ(rzModify(w(), "rowscriber.syntax.modified=no"), nullptr);
  EXPECT_EQ(Describe(w(), "rowscriber.syntax.modified"), "no");
  ASSERT_EQ(rzModify(w(), ""), nullptr);
  EXPECT_EQ(Describe(w(), "rowscriber.syntax.modified"), "yes");
  EXPECT_EQ(rzModify(nullptr, "rowscriber.zoom=1"), nullptr);
}

}  // namespace
