// Items set from outside on controls that share rows: a set through a
// sharing control changes the owner's row, and every control that shows
// the column draws it again.
#include <gtest/gtest.h>

#include <string>

#include "kvrzentries.h"
#include "rows/api/rzshare.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;
using rowstest::Source;
using rowstest::Texts;

// Whether the window waits for a paint; it waits no more afterwards.
bool Pending(HWND window) {
  RECT update;
  const bool pending = GetUpdateRect(window, &update, FALSE) != 0;
  ValidateRect(window, nullptr);
  return pending;
}

const std::string kShowsA = "column(band=detail id=1 name=a x=\"1\" y=\"1\" height=\"10\" width=\"40\")\r\n";

TEST(SharedItems, ASetThroughAnyControlChangesTheOwnersRowAndRedrawsTheOthers) {
  Control owner(Source(rowstest::kTextNumber, rowstest::Numbered(3), kShowsA)),
      b(Source(rowstest::kTextNumber, "", kShowsA)), c(Source(rowstest::kTextNumber, "", kShowsA));
  ASSERT_EQ(rzShareData(owner.window, b.window), 0);
  ASSERT_EQ(rzShareData(owner.window, c.window), 0);
  const Control* controls[] = {&owner, &b, &c};
  for (const Control* k : controls) ShowWindow(k->window, SW_SHOWNA);
  for (const Control* k : controls) ValidateRect(k->window, nullptr);
  ASSERT_EQ(rzSetItemString(b.window, 2, 1, "via b"), 0);
  EXPECT_EQ(owner.Texts(), (Texts{"r1", "via b", "r3"}));
  EXPECT_EQ(owner.store()->primaryRows[1], b.store()->primaryRows[1]) << "one row, shown by both";
  for (const Control* k : controls) EXPECT_TRUE(Pending(k->window)) << (k == &owner ? "owner" : "sharing");
  const double n = 42;
  ASSERT_EQ(rzSetItemDouble(c.window, 3, 2, &n), 0);
  double read = 0;
  ASSERT_EQ(rzGetItemDouble(owner.window, 3, 2, &read, RZ_PRIMARY, 0), 0);
  EXPECT_EQ(read, 42);
  // No control shows n: nothing to draw.
  for (const Control* k : controls) EXPECT_FALSE(Pending(k->window));
  // A refused set changes nothing anywhere.
  EXPECT_EQ(rzSetItemString(c.window, 9, 1, "x"), -1);
  EXPECT_EQ(owner.Texts(), (Texts{"r1", "via b", "r3"}));
}

}  // namespace
