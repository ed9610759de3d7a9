// Modify of nested report objects, run on a control of orders showing each
// order's lines, then the report object's record read back.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzentries.h"
#include "nested_fixture.h"
#include "setters_fixture.h"

namespace {

using nestedtest::NestedTest;
using nestedtest::orders_source;

class ReportModify : public NestedTest {
 protected:
  // A null result from rzModify means success; otherwise the text it returned is released through
  // the control, so a case learns only whether the command was taken.
  bool Run(const std::string& text) {
    char* error = rzModify(control_, text.c_str());
    if (error) rzStgFree(control_, error);
    return error == nullptr;
  }
  // Finds the report only when the control was opened with kHeaderReport in its source, so the
  // caller asserts the result first.
  RZ_REPORT_OBJ* header_report() { return reinterpret_cast<RZ_REPORT_OBJ*>(rzObjectByName(in_, "hr", 127)); }
};

// A second report in the header band, of a definition without a select.
const char kHeaderReport[] =
    "report(band=header name=hr x=\"0\" y=\"0\" width=\"40\" height=\"14\" dataobject=\"d_inline\")\r\n";

// The commands run in order on one control, and the checks after the loop read the state they
// leave together.
TEST_F(ReportModify, TakesItsAttributesAndRefusesTheUnchangeable) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source("d_lines", "width=\"150\" height=\"14\" height.autosize=yes", "detail(height=20 height.autosize=yes)", "id", kHeaderReport)));
  RZ_REPORT_OBJ* r = report();
  ASSERT_TRUE(r);
  const struct {
    const char* command;
    bool ok;
  } cases[] = {
      {"lines.border=2 lines.height=20 lines.slideleft=yes lines.tag='t'", true},
      {"lines.resizeable=1", false},
      {"lines.moveable=1", false},
      {"lines.hidesnaked=1", false},
      {"lines.name=x", false},
      {"lines.attributes=1", false},
      {"lines.background.color=1", false},
      {"lines.font.face='Arial'", false},
      {"lines.nosuch=1", false},
      {"lines.newpage=yes lines.trail_footer=no", true},
      {"lines.newpage=maybe", false},
      // Outside the detail band the paging flags change nothing.
      {"hr.newpage=yes hr.trail_footer=no", true},
      {"lines.criteria='~r~n~tqty > 10'", true},
  };
  // EXPECT lets the remaining commands run after a mismatch, and the command text tells which one
  // failed.
  for (const auto& k : cases) EXPECT_EQ(Run(k.command), k.ok) << k.command;
  EXPECT_EQ(modifytest::Int(r->border), 2);
  EXPECT_EQ(modifytest::Int(r->height), 20);
  EXPECT_TRUE(r->h.flags & RZ_OBJF_SLIDE_LEFT);
  // newpage=yes sets its bit and trail_footer=no clears the other; the refused "maybe" returns
  // before the flags are written.
  EXPECT_EQ(r->report_flags & (RZ_REPORT_NEW_PAGE | RZ_REPORT_TRAIL_FOOTER), RZ_REPORT_NEW_PAGE);
  RZ_REPORT_OBJ* h = header_report();
  ASSERT_TRUE(h);
  // The header report keeps the flags it was opened with, because paging_flag skips the value of a
  // report outside the detail band.
  EXPECT_EQ(h->report_flags & (RZ_REPORT_NEW_PAGE | RZ_REPORT_TRAIL_FOOTER), RZ_REPORT_TRAIL_FOOTER);
  EXPECT_STREQ(r->criteria, "qty > 10") << "leading tab and line ends skipped";
  // No quoted text: nothing changes, no failure; an empty text clears.
  EXPECT_TRUE(Run("lines.criteria=none"));
  // An unquoted word gives no text, so criteria() skips the value and reports success.
  EXPECT_STREQ(r->criteria, "qty > 10");
  EXPECT_TRUE(Run("lines.criteria='~t'"));
  // The lone tab is skipped as leading space, which leaves an empty rest: the old criteria is
  // freed and the field becomes null.
  EXPECT_EQ(r->criteria, nullptr);
}

TEST_F(ReportModify, ADataObjectMustBeInTheLibrariesAndArgumentsMustCompile) {
  ASSERT_NO_FATAL_FAILURE(open(orders_source()));
  RZ_REPORT_OBJ* r = report();
  ASSERT_TRUE(r);
  EXPECT_FALSE(Run("lines.dataobject='d_missing'"));
  // The library check fails before the children are discarded or the name replaced.
  EXPECT_STREQ(r->data_object, "d_lines");
  EXPECT_TRUE(Run("lines.dataobject=none"));
  EXPECT_STREQ(r->data_object, "d_lines");
  EXPECT_TRUE(Run("lines.dataobject='d_columns'"));
  EXPECT_STREQ(r->data_object, "d_columns");
  ASSERT_TRUE(r->nest_args);
  // Changing the definition leaves the arguments alone, so the single one from opening is still
  // there.
  ASSERT_EQ(r->nest_args->count, 1);
  EXPECT_TRUE(Run("lines.nest_arguments=((\"id + 1\"),(\"customer\"))"));
  ASSERT_TRUE(r->nest_args);
  ASSERT_EQ(r->nest_args->count, 2);
  EXPECT_STREQ(r->nest_args->args[0]->source, "id + 1");
  EXPECT_STREQ(r->nest_args->args[1]->source, "customer");
  // A list that cannot be read keeps the old one.
  EXPECT_FALSE(Run("lines.nest_arguments=((\"id\")"));
  EXPECT_FALSE(Run("lines.nest_arguments=5"));
  ASSERT_TRUE(r->nest_args);
  // A compile error returns before the old arguments are freed, so both stay.
  EXPECT_EQ(r->nest_args->count, 2);
  EXPECT_TRUE(Run("lines.nest_arguments=()"));
  // An empty list compiles to null without an error; only the error word tells failure.
  EXPECT_EQ(r->nest_args, nullptr);
}

}  // namespace
