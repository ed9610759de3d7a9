// The argument values a nested report computes for its child's retrieval
// arguments from a parent row, and the box that refuses arguments that do
// not fit.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "box_watch.h"
#include "core/api/rzentries.h"
#include "core/api/rzeval.h"
#include "core/api/rzservices.h"
#include "core/api/rzstatement.h"
#include "core/api/rzwindow.h"
#include "kvplat_base.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

// Checks rzNestArgValues end to end: a parent control is compiled with a nested report whose
// argument expressions vary by test, and a child supplies the declared argument types. The
// fixture's compile builds and attaches the parent, the test picks the row through eval_row, and
// the returned list is read through value_at. Refusals return null and are observed through a
// BoxWatch, which has to exist before the call. The parent's data holds two rows, one with values
// and one all null.
const char kParent[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=char(10) name=s dbname=\"s\") column=(type=number name=n dbname=\"n\") "
    "column=(type=date name=dt dbname=\"dt\") column=(type=time name=tm dbname=\"tm\") "
    "column=(type=datetime name=ts dbname=\"ts\") unbound=\"yes\")\r\n"
    "data(\"abc\", 21, 1999-12-31, 23:59:58, 2000-01-02 03:04:05, null null null null null)\r\n";

// A child declaring one retrieval argument per type.
const char kChild[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "table(column=(type=char(10) name=x dbname=\"x\") retrieve=\"select x from t\" "
    "arguments=((\"a\", string), (\"b\", number), (\"c\", datetime), (\"d\", date), (\"e\", time)))\r\n";

// The expected box texts are converted because the boxes carry code page 932 bytes. A failed
// conversion gives an empty string, as does a result over 256 bytes.
std::string cp932(const char* utf8) {
  char out[256];
  return kvplat_utf8_to_cp932(utf8, -1, out, sizeof out) > 0 ? std::string(out) : std::string();
}

// The value pointer of an entry (the entries are packed).
const void* value_at(const RZ_NEST_ARG_VALUES* list, uint16_t i) {
  void* value;
  // Copied bytewise, since a packed entry may hold the pointer at an unaligned address.
  memcpy(&value, reinterpret_cast<const char*>(&list->arg[i]) + offsetof(RZ_NEST_ARG_VALUE, value), sizeof value);
  return value;
}

// The child is only compiled and its declarations read, while the parent also gets a window,
// because its rows are needed for evaluation. The parent is released through that window, so each
// compile needs a matching DestroyWindow.
class NestArgs : public ::testing::Test {
 protected:
  // The parent with a report whose arguments are the given expressions,
  // attached so that its row is loaded.
  void compile(const std::string& arguments) {
    // The arguments go in as a ready list of parenthesised, quoted expressions, such as
    // ("s"),("n"), and are closed by the outer parentheses here.
    const std::string source = std::string(kParent) +
                               "report(band=detail name=r x=\"1\" y=\"1\" height=\"10\" width=\"10\" "
                               "dataobject=\"d_child\" nest_arguments=(" +
                               arguments + "))\r\n";
    parent_ = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
    ASSERT_NE(parent_, nullptr) << source;
    window_ = rzCreateWindow(nullptr, "control", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, parent_);
    ASSERT_NE(window_, nullptr);
    // Ten data values over five columns make two rows: row 0 with values, row 1 all null.
    ASSERT_EQ(parent_->row_store->primaryCount, 2);
    // The report is the only object the source puts in the detail band, so it is the first one.
    report_ = reinterpret_cast<RZ_REPORT_OBJ*>(parent_->detail_band->first_object);
    ASSERT_EQ(report_->h.kind, RZ_OBJ_REPORT);
  }
  // The window is null when a test has already destroyed it or never compiled a parent.
  void TearDown() override {
    if (window_) DestroyWindow(window_);
  }
  // Reads through the child's instance, so a test asserts that the instance exists first.
  const RZ_ARG_DEF_LIST* declared() { return child_.instance->row_store->argDefs; }

  rztest::Compiled child_{kChild};
  RZ_INSTANCE* parent_ = nullptr;
  HWND window_ = nullptr;
  RZ_REPORT_OBJ* report_ = nullptr;
};

// Follows one value of each type from expression to stored form, in the order the child declares
// them.
TEST_F(NestArgs, EachArgumentTakesTheFormOfItsType) {
  ASSERT_NE(child_.instance, nullptr) << child_.error;
  ASSERT_EQ(declared()->count, 5);
  compile("(\"s + 'd'\"),(\"n * 2\"),(\"ts\"),(\"dt\"),(\"tm\")");
  rztest::BoxWatch boxes;
  parent_->eval_row = 0;
  RZ_NEST_ARG_VALUES* list = rzNestArgValues(parent_, declared(), report_->nest_args);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(boxes.count, 0);
  ASSERT_EQ(list->count, 5);
  for (uint16_t i = 0; i < 5; ++i) {
    // Holds because the type codes run from 1 for a string to 5 for a time, in the child's
    // declaration order.
    EXPECT_EQ(list->arg[i].type, i + 1);
    EXPECT_EQ(list->arg[i].unused[0], 0xFF);
    EXPECT_EQ(list->arg[i].unused[1], 0xFF);
    ASSERT_NE(value_at(list, i), nullptr) << i;
  }
  EXPECT_STREQ(static_cast<const char*>(value_at(list, 0)), "abcd");
  double n;
  memcpy(&n, value_at(list, 1), sizeof n);
  // 21 * 2 is turned into display text and parsed back, then stored as a double.
  EXPECT_EQ(n, 42.0);
  // Whole records: the date has no time, the time no date.
  SH_TIME ts, dt, tm;
  shdtBuildTime(&ts, 2000, 1, 2, 3, 4, 5, 0);
  shdtBuildTime(&dt, 1999, 12, 31, 0, 0, 0, 0);
  dt.hour = SH_NO_TIME;
  shdtBuildTime(&tm, 1900, 1, 1, 23, 59, 58, 0);
  // Built with a valid date first, then the date part is replaced by the no-date mark.
  tm.year = SH_NO_DATE;
  tm.month = 0, tm.day = 0;
  EXPECT_EQ(rzCompareDateTime(&ts, static_cast<const SH_TIME*>(value_at(list, 2))), 0);
  EXPECT_EQ(rzCompareDate(&dt, static_cast<const SH_TIME*>(value_at(list, 3))), 0);
  EXPECT_EQ(static_cast<const SH_TIME*>(value_at(list, 3))->hour, SH_NO_TIME);
  EXPECT_EQ(rzCompareTime(&tm, static_cast<const SH_TIME*>(value_at(list, 4))), 0);
  EXPECT_EQ(static_cast<const SH_TIME*>(value_at(list, 4))->year, SH_NO_DATE);
  // The date argument's date-time expression became a date statement.
  EXPECT_EQ(report_->nest_args->args[3]->kind, RZX_STMT_DATE);
  // Only a declared date changes its statement's kind; the same kind of expression for a date-time
  // argument stays as it was.
  EXPECT_EQ(report_->nest_args->args[2]->kind, RZX_STMT_DATETIME);
}

// Null values are no refusal: the list comes back complete, and an expression giving no text or an
// empty one leaves its entry's value at null.
TEST_F(NestArgs, NullValuesHaveNoValue) {
  ASSERT_NE(child_.instance, nullptr) << child_.error;
  compile("(\"s\"),(\"n\"),(\"ts\"),(\"dt\"),(\"tm\")");
  parent_->eval_row = 1;
  RZ_NEST_ARG_VALUES* list = rzNestArgValues(parent_, declared(), report_->nest_args);
  ASSERT_NE(list, nullptr);
  for (uint16_t i = 0; i < list->count; ++i) EXPECT_EQ(value_at(list, i), nullptr) << i;
}

// The first four cases fail on the kind of one statement, the last two on the count, which is
// compared before a list is allocated.
TEST_F(NestArgs, ArgumentsThatDoNotFitAreRefusedInABox) {
  ASSERT_NE(child_.instance, nullptr) << child_.error;
  const struct {
    const char* arguments;
    const char* why;
  } cases[] = {
      {"(\"s\"),(\"s\"),(\"ts\"),(\"dt\"),(\"tm\")", "a string for a number"},
      {"(\"n\"),(\"n\"),(\"ts\"),(\"dt\"),(\"tm\")", "a number for a string"},
      {"(\"s\"),(\"n\"),(\"tm\"),(\"dt\"),(\"tm\")", "a time for a date-time"},
      {"(\"s\"),(\"n\"),(\"ts\"),(\"dt\"),(\"ts\")", "a date-time for a time"},
      {"(\"s\"),(\"n\"),(\"ts\"),(\"dt\")", "one argument less than declared"},
      {"(\"s\"),(\"n\"),(\"ts\"),(\"dt\"),(\"tm\"),(\"s\")", "one more"},
  };
  for (const auto& c : cases) {
    // The arguments are part of the source, so each case needs a newly compiled parent.
    compile(c.arguments);
    rztest::BoxWatch boxes;
    EXPECT_EQ(rzNestArgValues(parent_, declared(), report_->nest_args), nullptr) << c.why;
    ASSERT_EQ(boxes.count, 1) << c.why;
    EXPECT_EQ(boxes.text, cp932("ネストの引数の指定が不適切です。")) << c.why;
    EXPECT_EQ(boxes.caption, cp932("ロウスクライバ エラー")) << c.why;
    EXPECT_EQ(boxes.style, static_cast<UINT>(MB_ICONEXCLAMATION | MB_TASKMODAL)) << c.why;
    DestroyWindow(window_);
    // Cleared so that TearDown does not destroy the last case's window a second time.
    window_ = nullptr;
  }
}

// The same misfit, a string for a number, is refused twice: once with a title set, once with the
// user interface switched off.
TEST_F(NestArgs, TheRefusalTakesTheMessageTitleAndKeepsQuietWithoutUserInterface) {
  ASSERT_NE(child_.instance, nullptr) << child_.error;
  compile("(\"s\"),(\"s\"),(\"ts\"),(\"dt\"),(\"tm\")");
  char title[] = "Orders";
  parent_->message_title = title;
  {
    rztest::BoxWatch boxes;
    EXPECT_EQ(rzNestArgValues(parent_, declared(), report_->nest_args), nullptr);
    EXPECT_EQ(boxes.caption, "Orders");
  }
  // The title is a local array, so the instance must let go of it before TearDown destroys the
  // window.
  parent_->message_title = nullptr;
  parent_->state2 |= RZ_SF2_NO_USER_INTERFACE;
  rztest::BoxWatch boxes;
  // The refusal itself still happens; only the box is left out.
  EXPECT_EQ(rzNestArgValues(parent_, declared(), report_->nest_args), nullptr);
  EXPECT_EQ(boxes.count, 0);
}

}  // namespace
