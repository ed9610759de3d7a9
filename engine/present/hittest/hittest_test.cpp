// Hit testing: the row and cell object under a point (both ends of a row
// count, the topmost object wins, only cells are hit), the cell that can
// take the edit (outside the tab order, beyond the rows, protected unless
// current), the layers' OLE objects and a band object's rectangle.
#include <gtest/gtest.h>

#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

// A header 20 high, rows 25 high below it; two cells side by side, a third
// drawn over the first one's right part, a protected one, one outside the
// tab order, and a text.
const char kSource[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=20)\n"
    "summary(height=0)\n"
    "footer(height=0)\n"
    "detail(height=25)\n"
    "table(column=(type=number name=n dbname=\"n\") column=(type=number name=m dbname=\"m\"))\n"
    "column(name=a band=detail id=1 x=\"10\" y=\"0\" height=\"25\" width=\"100\" tabsequence=10)\n"
    "column(name=over band=detail id=2 x=\"80\" y=\"5\" height=\"10\" width=\"50\" tabsequence=20)\n"
    "column(name=locked band=detail id=2 x=\"150\" y=\"0\" height=\"20\" width=\"40\" tabsequence=30 "
    "protect=\"1\")\n"
    "column(name=untabbed band=detail id=1 x=\"200\" y=\"0\" height=\"20\" width=\"40\" tabsequence=0)\n"
    "text(name=label band=detail x=\"250\" y=\"0\" height=\"20\" width=\"40\" text=\"x\")\n";

// Compiles kSource and builds the state the hit tests read: extent, rows, layout, visible rows and
// tab order. The rows are appended before rzLayout, and the visible range is computed after it,
// because both depend on what came before.
struct Control {
  rztest::Compiled compiled;
  RZ_INSTANCE* in;
  explicit Control(int32_t rows) : compiled(kSource), in(compiled.instance) {
    EXPECT_NE(nullptr, in) << compiled.error;
    if (!in) return;
    rzSetExtent(in, 400, 300);
    for (int32_t r = 0; r < rows; ++r) rzBufferRowAppend(in->row_store, in->pool, nullptr, RZ_PRIMARY);
    rzLayout(in, 0);
    rzVisibleRowsCompute(in);
    // The tab order the in-place edit keeps, by tab sequence.
    for (const char* name : {"a", "over", "locked"}) tabs.push_back(named(name));
    // The row store borrows the vector's memory, so tabs must not grow after this line.
    in->row_store->tabOrder = tabs.data();
    in->row_store->tabOrderCount = static_cast<int16_t>(tabs.size());
  }
  // Members are destroyed in reverse order, so tabs goes before compiled. Without this reset the
  // instance would be torn down while its store still pointed into freed memory.
  ~Control() {
    if (in) {
      in->row_store->tabOrder = nullptr;
      in->row_store->tabOrderCount = 0;
    }
  }
  std::vector<RZ_OBJECT*> tabs;
  RZ_OBJECT* named(const char* name) { return rztest::Named(in, name); }
  // Gives the index that rzPointInEditCell reports for a cell, or -1 for an object outside the tab
  // order.
  int32_t tab_index(const char* name) {
    RZ_ROW_STORE* s = in->row_store;
    for (int32_t i = 0; i < s->tabOrderCount; ++i)
      if (s->tabOrder[i] == named(name)) return i;
    return -1;
  }
};

TEST(RowColFromPoint, FindsTheRowAndTheTopmostCell) {
  Control c(4);
  ASSERT_NE(nullptr, c.in);
  // At y 30 "over" spans x 80 to 130 and lies on top of "a", which ends at 110, so x 90 is in both
  // and expects "over". At y 46 row 0 still counts, but its cell no longer holds the point. The
  // text at x 265 gives a row without an object. The header, the area below the last row and x
  // 400, the width of the extent, give no row.
  struct Case {
    int32_t x, y;
    int32_t row;
    const char* object;
  } cases[] = {
      {50, 30, 0, "a"},     {90, 30, 0, "over"}, {120, 30, 0, "over"}, {50, 46, 0, nullptr},
      {50, 47, 1, "a"},     {50, 100, 3, "a"},    {265, 30, 0, nullptr}, {395, 30, 0, nullptr},
      {50, 10, -1, nullptr}, {50, 140, -1, nullptr}, {400, 30, -1, nullptr},
  };
  for (const Case& k : cases) {
    rzRowColFromPoint(c.in, k.x, k.y);
    EXPECT_EQ(k.row, c.in->drag_row) << k.x << "," << k.y;
    EXPECT_EQ(k.object ? c.named(k.object) : nullptr, c.in->drag_object) << k.x << "," << k.y;
  }
}

TEST(RowColFromPoint, TheLineBetweenTwoRowsHitsTheUpperRow) {
  Control c(3);
  // Row 0 covers 21 to 46 and row 1 46 to 71: y 46 lies on both.
  for (int32_t y : {21, 46}) {
    rzRowColFromPoint(c.in, 20, y);
    EXPECT_EQ(0, c.in->drag_row) << y;
  }
  // The same rule one row down: 71 ends row 1 and begins row 2, and the upper row wins.
  for (int32_t y : {47, 71}) {
    rzRowColFromPoint(c.in, 20, y);
    EXPECT_EQ(1, c.in->drag_row) << y;
  }
}

TEST(PointInEditCell, OnlyCellsInTheTabOrderWithinTheRowsAndUnprotected) {
  Control c(3);
  RZ_ROW_STORE* s = c.in->row_store;
  ASSERT_GE(c.tab_index("locked"), 0);
  // At x 90 both "a" and "over" hold the point; here "a" is expected, the first object the walk
  // hits, unlike the topmost one in the test above. The refusals are, in order, the protected
  // cell, the cell with tab sequence 0, the text, a point in the header and y 100, which is below
  // the three rows ending at 96.
  struct Case {
    int32_t x, y;
    int answer;
    int32_t row;
    const char* column;
  } cases[] = {
      {20, 30, 1, 0, "a"},      {20, 60, 1, 1, "a"},         {90, 30, 1, 0, "a"},
      {160, 30, 0, 0, nullptr}, {210, 30, 0, 0, nullptr},    {260, 30, 0, 0, nullptr},
      {20, 10, 0, 0, nullptr},  {20, 100, 0, 0, nullptr},
  };
  for (const Case& k : cases) {
    // Neither a row nor a tab index can be -9, so an output that was not written cannot pass for a
    // result.
    int32_t row = -9, column = -9;
    EXPECT_EQ(k.answer, rzPointInEditCell(c.in, k.x, k.y, &row, &column)) << k.x << "," << k.y;
    if (k.answer) {
      EXPECT_EQ(k.row, row);
      EXPECT_EQ(c.tab_index(k.column), column);
    }
  }
  // The protected cell takes the edit when it is the current cell itself.
  s->currentRow = 1;
  s->currentColumn = static_cast<int16_t>(c.tab_index("locked"));
  int32_t row = -9, column = -9;
  // Being the current column is not enough: y 30 lies in row 0, while the current cell is in row
  // 1. The same x at y 60 hits row 1 and is accepted.
  EXPECT_EQ(0, rzPointInEditCell(c.in, 160, 30, &row, &column));
  EXPECT_EQ(1, rzPointInEditCell(c.in, 160, 60, &row, &column));
  EXPECT_EQ(1, row);
  EXPECT_EQ(c.tab_index("locked"), column);
}

TEST(OleObjectAtPoint, OnlyActivatableLayerObjectsOfTheWholeRange) {
  const char source[] =
      "release 7;\n"
      "rowscriber(units=1 processing=0)\n"
      "header(height=20)\nsummary(height=0)\nfooter(height=0)\ndetail(height=25)\n"
      "table(column=(type=number name=n dbname=\"n\"))\n"
      "ole(name=front band=foreground x=\"10\" y=\"10\" height=\"30\" width=\"40\" activation=1)\n"
      "ole(name=back band=background x=\"100\" y=\"10\" height=\"30\" width=\"40\" activation=1)\n"
      "ole(name=detail band=detail x=\"200\" y=\"10\" height=\"30\" width=\"40\" activation=1)\n";
  rztest::Compiled compiled(source);
  RZ_INSTANCE* in = compiled.instance;
  ASSERT_NE(nullptr, in) << compiled.error;
  rzSetExtent(in, 400, 300);
  RZ_OBJECT* front = rztest::Named(in, "front");
  RZ_OBJECT* back = rztest::Named(in, "back");
  ASSERT_TRUE(front && back);
  // The cases take their heights from this rectangle, so the test does not fix where the layer
  // starts on screen. Width 40 from x 10 gives the right edge 50.
  RECT r{};
  rzBandObjectRect(in, front, &r);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(50, r.right);
  EXPECT_EQ(r.top + 30, r.bottom);
  // The right and bottom edges count as inside, so x 50 at the bottom hits and x 51 misses. The
  // object in the detail band is activatable too, but belongs to neither layer and is not hit.
  struct Case {
    int32_t x, y;
    RZ_OBJECT* hit;
  } cases[] = {{10, r.top, front}, {50, r.bottom, front}, {51, r.top, nullptr}, {120, r.top + 5, back},
               {210, r.top + 5, nullptr}};
  for (const Case& k : cases) {
    rzOleObjectAtPoint(in, k.x, k.y);
    EXPECT_EQ(k.hit, in->ole_hit) << k.x << "," << k.y;
  }
  // The same point hit this object in the cases above, so the null result comes from the
  // activation alone.
  reinterpret_cast<RZ_OLE_OBJ*>(back)->activation = 0;
  rzOleObjectAtPoint(in, 120, r.top + 5);
  EXPECT_EQ(nullptr, in->ole_hit);
}

}  // namespace

namespace {

TEST(RowColFromPoint, WithRowsLaidAcrossTheObjectHitGivesItsRow) {
  const char source[] =
      "release 7;\n"
      "rowscriber(units=1 processing=0 rows_per_detail=2)\n"
      "header(height=20)\nsummary(height=0)\nfooter(height=0)\ndetail(height=25)\n"
      "table(column=(type=number name=n dbname=\"n\"))\n"
      "column(name=first band=detail id=1 row_in_detail=1 x=\"10\" y=\"0\" height=\"20\" width=\"50\")\n"
      "column(name=second band=detail id=1 row_in_detail=2 x=\"100\" y=\"0\" height=\"20\" width=\"50\")\n";
  rztest::Compiled compiled(source);
  RZ_INSTANCE* in = compiled.instance;
  ASSERT_NE(nullptr, in) << compiled.error;
  rzSetExtent(in, 400, 300);
  // Five rows at two per detail fill two lines and half of a third; the cases use the first two
  // lines.
  for (int32_t r = 0; r < 5; ++r) rzBufferRowAppend(in->row_store, in->pool, nullptr, RZ_PRIMARY);
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  struct Case {
    int32_t x, y, row;
    const char* object;
  } cases[] = {{20, 30, 0, "first"}, {110, 30, 1, "second"}, {20, 55, 2, "first"}, {110, 55, 3, "second"}};
  for (const Case& k : cases) {
    rzRowColFromPoint(in, k.x, k.y);
    EXPECT_EQ(k.row, in->drag_row) << k.x << "," << k.y;
    EXPECT_EQ(rztest::Named(in, k.object), in->drag_object) << k.x << "," << k.y;
  }
}

}  // namespace
