// The row under a client y, over the controls of the hit tests.
#include <gtest/gtest.h>

#include "core/api/rzhittest.h"
#include "hittest_fixture.h"

namespace {

using hittest::Control;

struct Case {
  const char* what;
  int32_t y;
  int32_t row;
};

// A failed case is reported with its text and the loop goes on to the next.
void expect_rows(RZ_INSTANCE* in, const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(cases[i].row, rzRowAtY(in, cases[i].y)) << cases[i].what;
}

TEST(RowAtY, RowsOfThePlainBands) {
  // Rows 0 to 3 at 52 to 152, the summary to 162, the footer from 285;
  // scrolled by 49 with ten rows, rows 1 to 9 are shown, row r at 3 + 25r.
  Control c(hittest::kBands, 4);
  const Case plain[] = {
      {"above the client area", -1, 0},
      {"below the client area", 301, 3},
      {"in the header bands", 30, 0},
      {"row 1", 80, 1},
      {"row 3", 149, 3},
      {"the summary below the last row", 155, 3},
      {"below everything: the last row shown", 200, 3},
      {"the footer", 290, 3},
  };
  expect_rows(c.in, plain, sizeof plain / sizeof plain[0]);
  c.add_rows(6);
  c.in->vscroll[0] = 49;
  c.lay_out();
  // The cases below hold only for this range of rows, so a different one ends the test here.
  ASSERT_EQ(1, c.in->row_store->firstVisible);
  ASSERT_EQ(9, c.in->row_store->lastVisible);
  // Row 1 runs from 28 to 53 and row 2 from 53 to 78: 52 still counts as header and gives the
  // first row shown, while 53, the edge both rows share, goes to the lower one.
  const Case scrolled[] = {
      {"above the client area: the first row shown", -5, 1},
      {"in the header bands", 30, 1},
      {"the header bands count a pixel each", 52, 1},
      {"row 2 below them", 53, 2},
      {"row 5 after the scroll", 130, 5},
      {"the footer: the last row shown", 290, 9},
  };
  expect_rows(c.in, scrolled, sizeof scrolled / sizeof scrolled[0]);
}

// Both 70 and 75 lie below row 1, but a trailer gives the row it ends at and a header the row it
// starts.
TEST(RowAtY, GroupBandsBelongToTheirRows) {
  hittest::Grouped c;
  const Case cases[] = {
      {"the group headers above the first row", 15, 0},
      {"the inner trailer of row 1", 70, 1},
      {"the inner header of row 2", 75, 2},
      {"the trailers of the last row", 125, 3},
      {"the summary", 135, 3},
  };
  expect_rows(c.in, cases, sizeof cases / sizeof cases[0]);
}

// The row count is tested before y, so even points outside the rows give -1.
TEST(RowAtY, NoRows) {
  Control c(hittest::kBands);
  for (int32_t y : {-1, 10, 60, 290}) EXPECT_EQ(-1, rzRowAtY(c.in, y)) << y;
}

}  // namespace
