// Row rectangles in the client window, clamped to 16 bits, and how far
// borders reach on the screen and at the printer.
#include <gtest/gtest.h>

#include "layout_fixture.h"

namespace {

using layouttest::Control;

// No column object is declared here, so these rows have a height and no cells. At 300 a row, 200
// rows are enough to run well past the 16-bit limit.
const char kPixels[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=20)\n"
    "detail(height=300)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n";

// The scroll offset and visible range are set by hand after the layout, so a row's expected top is
// 300 * row - 600 + 20: row 2 gives 20, row 111 gives 32720 with its bottom cut from 33020 to
// 32767.
TEST(RowRect, ClampsFarRowsAndRefusesRowsNotShown) {
  Control c(kPixels, 200);
  c.lay_out();
  c.in->detail_band->top = 20;
  c.in->row_store->firstVisible = 2;
  c.in->row_store->lastVisible = 150;
  c.in->vscroll[0] = 600;
  // From row 150 on both edges clamp to 32767, so the rectangle is empty although the call still
  // returns 1; success alone does not mean there is something to paint.
  struct Case {
    int32_t row;
    int result;
    RECT rect;
  } cases[] = {
      {2, 1, {0, 20, 400, 320}},
      {3, 1, {0, 320, 400, 620}},
      // Row 110 starts at 33000 - 600 + 20: clamped, not wrapped.
      {110, 1, {0, 32420, 400, 32720}},
      {111, 1, {0, 32720, 400, 32767}},
      {150, 1, {0, 32767, 400, 32767}},
      {151, 1, {0, 32767, 400, 32767}},  // one past the last shown
      {152, 0, {}},
      {1, 0, {}},
      {200, 0, {}},
  };
  for (const Case& k : cases) {
    // The -9 edges match no expected value, so an edge left unwritten by a successful call shows
    // up as a failure.
    RECT r{-9, -9, -9, -9};
    EXPECT_EQ(k.result, rzRowRect(c.in, &r, k.row)) << k.row;
    if (!k.result) continue;
    EXPECT_EQ(k.rect.left, r.left) << k.row;
    EXPECT_EQ(k.rect.top, r.top) << k.row;
    EXPECT_EQ(k.rect.right, r.right) << k.row;
    EXPECT_EQ(k.rect.bottom, r.bottom) << k.row;
  }
}

// Row 1 starts at 21 + 100 and ends after its own 50. Taking the detail band's declared 300
// instead would put the bottom at 421.
TEST(RowRect, OwnHeightsStopAtTheNextLine) {
  Control c(kPixels, 3);
  c.own_height(0, 100);
  c.own_height(1, 50);
  c.lay_out();
  c.in->row_store->firstVisible = 0;
  c.in->row_store->lastVisible = 2;
  // The rows start at 21, below the header and its line.
  RECT r;
  ASSERT_EQ(1, rzRowRect(c.in, &r, 1));
  EXPECT_EQ(121, r.top);
  EXPECT_EQ(171, r.bottom);
}

// Styles 2 and 4 stay at one pixel on the printer too, while 1 and 5 to 8 scale and lose the
// fraction: 4 * 3.125 = 12.5 gives 12, 2 * 3.125 = 6.25 gives 6.
TEST(BorderExtents, ByStyleOnTheScreenAndAtThePrinter) {
  Control c(kPixels);
  struct Case {
    int32_t border;
    RECT screen, printer;  // at 300 over 96 dots per inch: 3.125 times
  } cases[] = {
      {0, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {1, {1, 1, 4, 4}, {1, 1, 12, 12}},
      {2, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {4, {0, 0, 0, 1}, {0, 0, 0, 1}},
      {5, {2, 2, 2, 2}, {6, 6, 6, 6}},
      {8, {2, 2, 2, 2}, {6, 6, 6, 6}},
      {9, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  c.in->screen_dpi_x = c.in->screen_dpi_y = 96;
  for (const Case& k : cases) {
    for (bool printer : {false, true}) {
      // The device resolution is 300 in both passes, which shows that it counts only while the
      // printer flag is set.
      c.in->device_dpi_x = c.in->device_dpi_y = 300;
      if (printer)
        c.in->state1 |= RZ_SF1_PRINTER_DC;
      else
        c.in->state1 &= ~RZ_SF1_PRINTER_DC;
      RECT e;
      rzBorderExtents(c.in, k.border, &e, nullptr);
      const RECT& want = printer ? k.printer : k.screen;
      EXPECT_EQ(want.left, e.left) << k.border << " printer " << printer;
      EXPECT_EQ(want.top, e.top) << k.border << " printer " << printer;
      EXPECT_EQ(want.right, e.right) << k.border << " printer " << printer;
      EXPECT_EQ(want.bottom, e.bottom) << k.border << " printer " << printer;
    }
  }
  // The resize frame follows the system's frame width.
  c.in->state1 &= ~RZ_SF1_PRINTER_DC;
  RECT e;
  rzBorderExtents(c.in, 3, &e, nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), e.left);
}

TEST(ObjectRectClamp, WidensByTheBorderWithin16Bits) {
  Control c(kPixels);
  RECT out;
  // Border 1 moves the left edge to -32769 and the clamp brings it back to -32768; the top is in
  // range and simply moves up by one.
  const RECT far{-32768, 32000, 40000, 70000};
  rzObjectRectClamp(c.in, 1, &far, &out);
  EXPECT_EQ(-32768, out.left);
  EXPECT_EQ(31999, out.top);
  EXPECT_EQ(32767, out.right);
  EXPECT_EQ(32767, out.bottom);
  const RECT near{10, 20, 30, 40};
  rzObjectRectClamp(c.in, 2, &near, &out);
  EXPECT_EQ(9, out.left);
  EXPECT_EQ(19, out.top);
  EXPECT_EQ(31, out.right);
  EXPECT_EQ(41, out.bottom);
}

}  // namespace

namespace {

const char kCells[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=20)\n"
    "detail(height=40)\n"
    "table(column=(type=char(20) name=s dbname=\"s\"))\n"
    "text(name=label band=detail x=\"0\" y=\"2\" height=\"16\" width=\"30\" text=\"l\")\n"
    "column(name=s band=detail id=1 x=\"50\" y=\"4\" height=\"16\" width=\"70\")\n";

// Row 1's cell is the band top 20, one row of 40 and the object's own y of 4, so 64; its height of
// 16 ends it at 80.
TEST(ItemRect, ColumnsInTheirRowAndNothingElse) {
  Control c(kCells, 3);
  c.lay_out();
  c.in->detail_band->top = 20;
  c.in->row_store->firstVisible = 0;
  c.in->row_store->lastVisible = 2;
  RZ_OBJECT* column = rztest::Named(c.in, "s");
  RECT r{};
  ASSERT_EQ(1, rzItemRect(c.in, &r, 1, column, 0));
  EXPECT_EQ(50, r.left);
  EXPECT_EQ(20 + 40 + 4, r.top);
  EXPECT_EQ(120, r.right);
  EXPECT_EQ(20 + 40 + 20, r.bottom);
  // The label is refused for its kind before its row is looked at, so row 1 being shown does not
  // help it.
  EXPECT_EQ(0, rzItemRect(c.in, &r, 1, rztest::Named(c.in, "label"), 0)) << "a text is no cell";
  EXPECT_EQ(0, rzItemRect(c.in, &r, 5, column, 0)) << "outside the rows";
  // Without an object: the row's rectangle.
  ASSERT_EQ(1, rzItemRect(c.in, &r, 2, nullptr, 0));
  EXPECT_EQ(100, r.top);
  EXPECT_EQ(400, r.right);
}

}  // namespace
