// Posted actions and contexts applied to a control with inline rows: paging,
// changes found by key values or by row, the safety of a posted form (the
// whole context checked before anything changes: unknown entries, columns
// out of range or not editable, missing rows, values that do not convert or
// break the column's rule, expression sorts), the carried list skipped for
// the page's own generation, and the host's notification.
#include <gtest/gtest.h>

#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "html/api/rzhtmlpost.h"
#include "kvrzentries.h"
#include "answering_host.h"
#include "core/api/rzwindow.h"
#include "kvrznotify.h"
#include "rows_fixture.h"
#include "shdt.h"

namespace {

using rowstest::Control;
using rowstest::Texts;

const char kColumns[] =
    "column=(type=number name=id dbname=\"id\" key=yes update=yes) "
    "column=(type=char(20) name=name dbname=\"name\" update=yes validation=\"gettext() <> 'bad'\") "
    "column=(type=number name=qty dbname=\"qty\" update=yes) "
    "column=(type=char(20) name=note dbname=\"note\" update=yes) "
    "column=(type=date name=d dbname=\"d\" update=yes)";

const char kObjects[] =
    "htmlgen(pagesize=\"10\")\r\n"
    "column(band=detail id=1 name=id tabsequence=0 x=\"0\" y=\"0\" height=\"18\" width=\"40\")\r\n"
    "column(band=detail id=2 name=name tabsequence=10 x=\"40\" y=\"0\" height=\"18\" width=\"60\")\r\n"
    "column(band=detail id=3 name=qty tabsequence=20 x=\"100\" y=\"0\" height=\"18\" width=\"40\")\r\n"
    "column(band=detail id=4 name=note tabsequence=30 x=\"140\" y=\"0\" height=\"18\" width=\"40\" protect=\"1\")\r\n"
    "column(band=detail id=5 name=d tabsequence=40 x=\"180\" y=\"0\" height=\"18\" width=\"60\")\r\n";

// Rows 1 to n: id i, name "r<i>", qty 10 i, note "n<i>", 5 March 2001.
std::string rows(int n) {
  std::string data;
  for (int i = 1; i <= n; ++i)
    data += (i > 1 ? ", " : "") + std::to_string(i) + ", \"r" + std::to_string(i) + "\", " + std::to_string(10 * i) +
            ", \"n" + std::to_string(i) + "\", 2001-03-05";
  return data;
}

class Posted : public ::testing::Test {
 protected:
  void make(int n) {
    control_ = std::make_unique<Control>(rowstest::Source(kColumns, rows(n), kObjects));
    ASSERT_NE(control_->window, nullptr);
  }
  RZ_INSTANCE* in() { return control_->in(); }
  RZ_HTMLGEN* gen() { return static_cast<RZ_HTMLGEN*>(in()->html_gen); }
  int16_t post(const char* action, const std::string& context) {
    return rzSetHTMLAction(control_->window, action, context.c_str());
  }
  // The items of column c ("-" for a null): texts as they are, numbers
  // with %g, dates as yyyy-mm-dd.
  Texts column(int16_t c) {
    RZ_ROW_STORE* s = control_->store();
    const uint8_t type = s->column[c].type;
    if (type == RZ_TYPE_CHAR) return control_->Texts(RZ_PRIMARY, c);
    Texts out;
    for (int32_t r = 0; r < s->primaryCount; ++r) {
      union {
        double number;
        SH_TIME time;
      } v;
      char text[64];
      if (rzItemGet(s, in()->pool, in()->sub, RZ_PRIMARY, r, c, &v, sizeof v) == RZ_ITEM_NULL)
        snprintf(text, sizeof text, "-");
      else if (type == RZ_TYPE_NUMBER)
        snprintf(text, sizeof text, "%g", v.number);
      else
        snprintf(text, sizeof text, "%04d-%02d-%02d", v.time.year + 1900, v.time.month + 1, v.time.day);
      out.push_back(text);
    }
    return out;
  }
  // Every item of every row, to see that nothing changed.
  std::vector<Texts> all() {
    std::vector<Texts> out;
    for (int16_t c = 1; c <= 5; ++c) out.push_back(column(c));
    return out;
  }
  std::unique_ptr<Control> control_;
};

TEST_F(Posted, PagingMovesTheFirstRowByThePageSize) {
  make(25);
  struct Step {
    const char* action;
    int32_t first;
  };
  const Step steps[] = {{"PAGENEXT", 10}, {"pagenext", 20}, {"PageNext", 20}, {"PAGEPRIOR", 10},
                        {"PAGELAST", 15}, {"PAGEFIRST", 0},  {"PAGEPRIOR", 0}};
  ASSERT_NE(gen(), nullptr);
  // The page's header says where the page stood; the action moves on
  // from there.
  int32_t first = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(post(s.action, "(x " + std::to_string(first) + ")"), 0) << s.action;
    EXPECT_EQ(gen()->page_first_row, s.first) << s.action;
    first = s.first;
  }
  EXPECT_EQ(gen()->rows_per_page, 10);
  EXPECT_EQ(post("PAGEPRIOR", "(x 5)"), 0);
  EXPECT_EQ(gen()->page_first_row, 0);
  // An appended row: the last page of the 25 rows before it, and the new
  // row at its end.
  EXPECT_EQ(post("APPENDROW", "(x 0)"), 26);
  EXPECT_EQ(gen()->page_first_row, 16);
}

TEST_F(Posted, ChangesFindTheirRowsByKeyOrByRow) {
  make(6);
  // Column 1 is the key; a page list after an empty carried list.
  EXPECT_EQ(post("NONE", "(x 0)(3)((ModifyRow 1 ((1 0 '3')) ((2 0 'new') (3 0 '7.5'))))"), 0);
  EXPECT_EQ(column(2), (Texts{"r1", "r2", "new", "r4", "r5", "r6"}));
  EXPECT_EQ(column(3), (Texts{"10", "20", "7.5", "40", "50", "60"}));
  // No key values: row 4 (0-based) is the fifth row; a null flag makes null.
  EXPECT_EQ(post("NONE", "(x 0)(3)((ModifyRow 4 () ((2 1) (5 0 '2002-01-31'))))"), 0);
  EXPECT_EQ(column(2), (Texts{"r1", "r2", "new", "r4", "-", "r6"}));
  EXPECT_EQ(column(5)[4], "2002-01-31");
  EXPECT_EQ(column(5)[3], "2001-03-05");
  // A delete moves the rows behind it up: the next change still finds its
  // own row, by key and by the row the page gave it.
  EXPECT_EQ(post("NONE", "(x 0)(3)((DeleteRow ((1 0 '1')))(ModifyRow -1 ((1 0 '4')) ((2 0 'four')))"
                         "(ModifyRow 0 ((1 1)) ((2 0 'first'))))"),
            0);
  EXPECT_EQ(column(1), (Texts{"2", "3", "4", "5", "6"}));
  EXPECT_EQ(column(2), (Texts{"first", "new", "four", "-", "r6"}));
  // An insert before the posted row takes the editable columns; the key
  // and the protected note keep the new row's initial values.
  EXPECT_EQ(post("NONE", "(x 0)(3)((InsertRow 1 ((1 0 '99') (2 0 'ins') (3 0 '1') (4 0 'hack') (5 1))))"), 0);
  EXPECT_EQ(column(1), (Texts{"2", "-", "3", "4", "5", "6"}));
  EXPECT_EQ(column(2), (Texts{"first", "ins", "new", "four", "-", "r6"}));
  EXPECT_EQ(column(4), (Texts{"n2", "-", "n3", "n4", "n5", "n6"}));
  // Keys compare as typed values: "4.0" is the number 4; a text with a
  // tilde escape and a double-byte character is the text itself.
  EXPECT_EQ(post("NONE", "(x 0)(3)((ModifyRow -1 ((1 0 '4.0')) ((2 0 'a~'b~~" + rowstest::Cp932("ソ表") + "'))))"), 0);
  EXPECT_EQ(column(2)[3], "a'b~" + rowstest::Cp932("ソ表"));
  // Numeric escapes, control escapes, and a tilde before any other
  // character kept as it is.
  EXPECT_EQ(post("NONE", "(x 0)(3)((ModifyRow 0 () ((2 0 \"~h41~066~o103~t~x\"))))"), 0);
  EXPECT_EQ(column(2)[0], "ABC\t~x");
}

TEST_F(Posted, AnyBadChangeRefusesTheWholePost) {
  // Each context starts with a good change, so that a partial replay shows.
  const std::string good = "(ModifyRow -1 ((1 0 '1')) ((2 0 'changed')))";
  struct Case {
    const char* name;
    std::string entries;
  };
  const Case cases[] = {
      {"column out of range", "(ModifyRow -1 ((1 0 '2')) ((9 0 'x')))"},
      {"column zero", "(ModifyRow -1 ((1 0 '2')) ((0 0 'x')))"},
      {"protected column", "(ModifyRow -1 ((1 0 '2')) ((4 0 'x')))"},
      {"column outside the tab order", "(ModifyRow -1 ((1 0 '2')) ((1 0 '77')))"},
      {"missing key row", "(ModifyRow -1 ((1 0 '42')) ((2 0 'x')))"},
      {"key that is no number", "(DeleteRow ((1 0 'one')))"},
      {"row deleted before", "(DeleteRow ((1 0 '2')))(ModifyRow -1 ((1 0 '2')) ((2 0 'x')))"},
      {"row out of range", "(ModifyRow 3 () ((2 0 'x')))"},
      {"negative row", "(ModifyRow -2 () ((2 0 'x')))"},
      {"insert past the end", "(InsertRow 4 ((2 0 'x')))"},
      {"validation rule", "(ModifyRow -1 ((1 0 '2')) ((2 0 'bad')))"},
      {"text too long", "(ModifyRow -1 ((1 0 '2')) ((2 0 'abcdefghijklmnopqrstu')))"},
      {"number that is no number", "(ModifyRow -1 ((1 0 '2')) ((3 0 '1+1')))"},
      {"date that is no date", "(ModifyRow -1 ((1 0 '2')) ((5 0 '2001-13-45')))"},
      {"unknown entry", "(Frobnicate)"},
      {"expression as a value flag", "(ModifyRow -1 ((1 0 '2')) ((2 2 'x')))"},
      {"missing close", "(ModifyRow -1 ((1 0 '2')) ((2 0 'x'))"},
  };
  for (const Case& c : cases) {
    make(3);
    const std::vector<Texts> before = all();
    EXPECT_EQ(post("NONE", "(x 0)(3)(" + good + c.entries + ")"), -5) << c.name;
    EXPECT_EQ(all(), before) << c.name;
    // The good change alone goes through.
    EXPECT_EQ(post("NONE", "(x 0)(3)(" + good + ")"), 0) << c.name;
    EXPECT_EQ(column(2)[0], "changed") << c.name;
  }
}

TEST_F(Posted, ContextsThatDoNotParseChangeNothing) {
  make(3);
  const std::vector<Texts> before = all();
  const char* const texts[] = {"", "x 0", "(x)", "(x 0", "(x 0) trailing", "(x 0)(3)((ModifyRow 1 ((1 0 '1')))))",
                               "(x 0)((ModifyRow 0 () ((2 0 'x'))))", "(x 0)(3)((ModifyRow 0 () ((2 0 \"open))))",
                               "(x 0)(3)((ModifyRow 0 () ((2 0 'a~h4'))))", "(x 0)(3)((ModifyRow 0 () ((2 0 '~000'))))",
                               "(x 0)(3)((ModifyRow 99999999999 () ((2 0 'x'))))"};
  for (const char* text : texts) {
    EXPECT_EQ(post("NONE", text), -5) << text;
    EXPECT_EQ(post("PAGENEXT", text), -5) << text;
  }
  EXPECT_EQ(rzSetHTMLAction(control_->window, "NONE", nullptr), -5);
  EXPECT_EQ(all(), before);
  EXPECT_EQ(rzSetHTMLAction(nullptr, "NONE", "(x 0)"), -5);
}

TEST_F(Posted, TheCarriedListOfThisGenerationIsSkipped) {
  make(3);
  in()->html_sequence = 7;
  const std::string carried = "((ModifyRow -1 ((1 0 '1')) ((2 0 'carried'))))";
  const std::string page = "((ModifyRow -1 ((1 0 '2')) ((2 0 'page'))))";
  EXPECT_EQ(post("NONE", "(x 0)(7" + carried.substr(1) + page), 0);
  EXPECT_EQ(column(2), (Texts{"r1", "page", "r3"}));
  // From another generation the carried changes come first.
  EXPECT_EQ(post("NONE", "(x 0)(6" + carried.substr(1) + page), 0);
  EXPECT_EQ(column(2), (Texts{"carried", "page", "r3"}));
}

TEST_F(Posted, RowActionsAndWordsThatAreNoActions) {
  make(3);
  // The posted current row (0-based) is where INSERTROW and DELETEROW act.
  EXPECT_EQ(post("INSERTROW", "(x 0)(3)((Row 1))"), 2);
  EXPECT_EQ(column(1), (Texts{"1", "-", "2", "3"}));
  EXPECT_EQ(post("DELETEROW", "(x 0)(3)((Row 2))"), 1);
  EXPECT_EQ(column(1), (Texts{"1", "-", "3"}));
  EXPECT_EQ(post("APPENDROW", "(x 0)"), 4);
  EXPECT_EQ(column(1).size(), 4u);
  // The page moves to show the new row: 3 rows before it, 10 a page.
  EXPECT_EQ(gen()->page_first_row, 0);
  // Context words, unknown words and MODIFYROW change nothing at all, not
  // even through the context.
  const std::vector<Texts> before = all();
  for (const char* word : {"MODIFYROW", "ROW", "SORTSTRING", "DROPTABLE"})
    EXPECT_EQ(post(word, "(x 0)(3)((ModifyRow 0 () ((2 0 'x'))))"), -5) << word;
  EXPECT_EQ(all(), before);
  // UPDATE without an update table.
  EXPECT_EQ(post("UPDATE", "(x 0)"), -2);
}

TEST_F(Posted, SortTakesOnlyColumnsWithDirections) {
  make(4);
  struct Case {
    const char* sort;
    int allowed;
  };
  const Case cases[] = {{"qty D", 1},         {"#3 d, name a", 1}, {"name A,qty D", 1},  {"", 1},
                        {"len(name) A", 0},   {"qty", 0},          {"qty D,", 0},        {"#9 A", 0},
                        {"#0 A", 0},          {"nosuch A", 0},     {"qty+1 D", 0},       {"f() A", 0},
                        {"qty D; drop", 0},   {"'qty' D", 0}};
  for (const Case& c : cases) EXPECT_EQ(rzHtmlSortStringAllowed(in(), c.sort), c.allowed) << c.sort;
  EXPECT_GE(post("SORT", "(x 0)(3)((SortString 'qty D'))"), 0);
  EXPECT_EQ(column(1), (Texts{"4", "3", "2", "1"}));
  EXPECT_EQ(post("SORT", "(x 0)(3)((SortString 'len(name) A'))"), -5);
  EXPECT_EQ(post("SORT", "(x 0)"), -5);
  EXPECT_EQ(column(1), (Texts{"4", "3", "2", "1"}));
}

// The host of the notification test: the action text it was told and its
// answer.
std::string g_told;
int32_t g_answer = 0;
RZ_INSTANCE* g_notified = nullptr;
LRESULT told(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND || !g_notified || HIWORD(wparam) != RZ_NOTIFY_HTMLCONTEXTAPPLIED)
    return DefWindowProcA(window, message, wparam, lparam);
  const auto* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(g_notified->notify_args.words[0]));
  g_told = text ? text : "";
  return g_answer;
}

TEST(PostedHost, TheHostHearsTheAppliedContextAndCanStopTheAction) {
  kvtest::RegisterAnsweringHost<told>("post_test_host");
  HWND host = CreateWindowExA(0, "post_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
  rztest::Compiled compiled(rowstest::Source(kColumns, rows(25), kObjects).c_str());
  ASSERT_NE(compiled.instance, nullptr);
  HWND control = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 100, 50, host, reinterpret_cast<HMENU>(7),
                                nullptr, compiled.instance);
  ASSERT_NE(control, nullptr);
  g_notified = compiled.instance;
  rzSetEventFlags(control, 0, RZ_EVENT_B_HTMLCONTEXTAPPLIED);
  auto* gen = static_cast<RZ_HTMLGEN*>(compiled.instance->html_gen);
  g_answer = 0;
  EXPECT_EQ(rzSetHTMLAction(control, "PageNext", "(x 0)"), 0);
  EXPECT_EQ(g_told, "PageNext");
  EXPECT_EQ(gen->page_first_row, 10);
  // Answer 1: the action does not run.
  g_answer = 1;
  g_told.clear();
  EXPECT_EQ(rzSetHTMLAction(control, "PAGENEXT", "(x 10)"), -4);
  EXPECT_EQ(g_told, "PAGENEXT");
  EXPECT_EQ(gen->page_first_row, 10);
  // A context that fails is not told.
  g_told.clear();
  EXPECT_EQ(rzSetHTMLAction(control, "PAGENEXT", "(x"), -5);
  EXPECT_EQ(g_told, "");
  g_notified = nullptr;
  DestroyWindow(control);
  DestroyWindow(host);
}

}  // namespace
