// rzClientToObject over a compiled control: the row clamped into the rows,
// the object's rectangle taken in that row (expression positions too), the
// split view's panes, scrolling bands, names matched without case and by
// their first 49 bytes, and the refusals that leave the point alone.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzlayoutops.h"
#include "layout_fixture.h"

namespace {

using layouttest::Control;

const std::string kLongName(49, 'q');

// A header text, a second header text with a name of 49 bytes, and a
// column whose y is 4 in the first two rows and 10 from the third on; five
// rows, laid out 24 pixels apart under a header of 20 pixels.
std::string Source() {
  return layouttest::Head(1) +
         "header(height=20 )\r\nsummary(height=0 )\r\nfooter(height=0 )\r\ndetail(height=24 )\r\n"
         "table(column=(type=char(20) name=label dbname=\"t.label\" ) column=(type=long name=n dbname=\"t.n\" ) )\r\n"
         "column(band=detail id=1 x=\"30\" y=\"4\tif(n > 2, 10, 4)\" height=\"16\" width=\"80\" name=label "
         "format=\"[general]\" )\r\n"
         "text(band=header x=\"5\" y=\"2\" height=\"16\" width=\"60\" text=\"Label\" name=label_t )\r\n"
         "text(band=header x=\"70\" y=\"3\" height=\"16\" width=\"60\" text=\"Long\" name=" +
         kLongName + " )\r\n" + layouttest::Rows(5, [](int k) { return "row" + std::to_string(k); });
}

class ClientToObject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, control_.instance()) << control_.error();
    ASSERT_NE(nullptr, control_.window());
    ASSERT_EQ(5, control_.store()->primaryCount);
    // The positions a layout gives: the header at the top, the detail band
    // under it, each row 24 pixels under the one before.
    RZ_INSTANCE* in = control_.instance();
    in->header_bands->top = 0;
    in->detail_band->top = 21;
    for (int32_t r = 0; r < 5; ++r) control_.level(r)->top = 24 * r;
  }

  int16_t convert(const char* name, POINT* point, int32_t row) {
    return rzClientToObject(control_.window(), name, point, row);
  }

  Control control_{Source()};
};

// The column in the row asked for, the row kept within 1 ... 5: its top
// is its y in that row (4 or 10) below the row's position.
TEST_F(ClientToObject, TakesTheObjectInTheClampedRow) {
  struct Case {
    int32_t row;
    int32_t client_top;
  } cases[] = {
      {-7, 21 + 4},      {0, 21 + 4},       {1, 21 + 4},        {2, 21 + 24 + 4},
      {3, 21 + 48 + 10}, {5, 21 + 96 + 10}, {6, 21 + 96 + 10}, {1000, 21 + 96 + 10},
  };
  for (const Case& c : cases) {
    POINT p = {100, 150};
    EXPECT_EQ(0, convert("label", &p, c.row)) << c.row;
    EXPECT_EQ(100 - 30, p.x) << c.row;
    EXPECT_EQ(150 - c.client_top, p.y) << c.row;
  }
}

// The instance's evaluation row is the row only while the rectangle is
// taken.
TEST_F(ClientToObject, LeavesTheEvaluationRowAsItWas) {
  control_.instance()->eval_row = 3;
  POINT p = {0, 0};
  ASSERT_EQ(0, convert("label", &p, 1));
  EXPECT_EQ(-25, p.y);
  EXPECT_EQ(3, control_.instance()->eval_row);
}

// Only scrolling bands move with the vertical scroll position; names match
// without regard to case and by their first 49 bytes.
TEST_F(ClientToObject, ScrollsTheDetailBandAndNotTheHeader) {
  control_.instance()->vscroll[0] = 30;
  struct Case {
    std::string name;
    int32_t row;
    POINT expected;
  } cases[] = {
      {"LABEL", 2, {100 - 30, 150 - (21 + 24 + 4 - 30)}},
      {"Label_T", 2, {100 - 5, 150 - 2}},
      {kLongName, 4, {100 - 70, 150 - 3}},
      {kLongName + "tail", 1, {100 - 70, 150 - 3}},
      {std::string(49, 'Q'), 1, {100 - 70, 150 - 3}},
  };
  for (const Case& c : cases) {
    POINT p = {100, 150};
    EXPECT_EQ(0, convert(c.name.c_str(), &p, c.row)) << c.name;
    EXPECT_EQ(c.expected.x, p.x) << c.name;
    EXPECT_EQ(c.expected.y, p.y) << c.name;
  }
}

// In a split view a point at or right of the split bar lies in the right
// pane, which starts after the bar with its own scroll position.
TEST_F(ClientToObject, ChoosesThePaneByTheSplitBar) {
  RZ_INSTANCE* in = control_.instance();
  in->split_position = 150;
  in->hscroll[0] = 10;
  in->hscroll[1] = 40;
  const int32_t right_pane_left = 30 - 40 + 150 + GetSystemMetrics(SM_CXFRAME) * 5 / 4;
  struct Case {
    int32_t x;
    int32_t left;
  } cases[] = {{100, 30 - 10}, {149, 30 - 10}, {150, right_pane_left}, {260, right_pane_left}};
  for (const Case& c : cases) {
    POINT p = {c.x, 50};
    EXPECT_EQ(0, convert("label", &p, 1)) << c.x;
    EXPECT_EQ(c.x - c.left, p.x) << c.x;
    EXPECT_EQ(50 - 25, p.y) << c.x;
  }
}

// Refusals answer without touching the point.
TEST_F(ClientToObject, RefusesWithoutChangingThePoint) {
  POINT p = {100, 150};
  EXPECT_EQ(-6, convert("nosuch", &p, 1));
  EXPECT_EQ(-6, convert("", &p, 1));
  EXPECT_EQ(-6, convert(kLongName.substr(0, 48).c_str(), &p, 1));
  EXPECT_EQ(-5, convert(nullptr, &p, 1));
  EXPECT_EQ(-5, rzClientToObject(nullptr, "label", &p, 1));
  EXPECT_EQ(100, p.x);
  EXPECT_EQ(150, p.y);
  EXPECT_EQ(-5, convert("label", nullptr, 1));
}

// A control without rows still converts: objects of the detail band keep
// their design position.
TEST(ClientToObjectEmpty, UsesTheDesignPositionWithoutRows) {
  Control control(layouttest::Head(1) +
                  "header(height=20 )\r\nsummary(height=0 )\r\nfooter(height=0 )\r\ndetail(height=24 )\r\n"
                  "table(column=(type=char(20) name=label dbname=\"t.label\" ) )\r\n"
                  "column(band=detail id=1 x=\"30\" y=\"4\" height=\"16\" width=\"80\" name=label "
                  "format=\"[general]\" )\r\n");
  ASSERT_NE(nullptr, control.instance()) << control.error();
  control.instance()->detail_band->top = 21;
  POINT p = {40, 40};
  EXPECT_EQ(0, rzClientToObject(control.window(), "label", &p, 3));
  EXPECT_EQ(10, p.x);
  EXPECT_EQ(40 - 25, p.y);
}

}  // namespace
