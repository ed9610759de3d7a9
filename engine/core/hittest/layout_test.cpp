// The row layout as the hit tests see it, and the rows shown.
#include <gtest/gtest.h>

#include <vector>

#include "core/api/rzhittest.h"
#include "present/api/rzpresent.h"
#include "hittest_fixture.h"
#include "rows/api/rzitem.h"

namespace {

using hittest::Control;

std::vector<int32_t> tops(Control& c) {
  std::vector<int32_t> v;
  for (int32_t r = 0; r < c.in->row_store->primaryCount; ++r) v.push_back(c.level(r)->top);
  return v;
}

TEST(Layout, PlacesTheBandsAndStacksTheRows) {
  Control c(hittest::kBands, 4);
  RZ_INSTANCE* in = c.in;
  EXPECT_EQ(0, in->header_bands->top);
  EXPECT_EQ(21, in->header_bands->next->top);
  EXPECT_EQ(52, in->detail_band->top);
  EXPECT_EQ(285, in->footer_band->top);
  // 233 pixels are left for rows: nine whole rows of 25.
  EXPECT_EQ(225, in->detail_area_height);
  EXPECT_EQ((std::vector<int32_t>{0, 25, 50, 75}), tops(c));
  for (int32_t r = 0; r < 4; ++r) {
    EXPECT_EQ(25, c.level(r)->height) << r;
    EXPECT_EQ(static_cast<uint32_t>(r), c.level(r)->line) << r;
  }
  EXPECT_EQ(100, in->document_height);
  EXPECT_EQ(-1, in->autosize_margin);
  EXPECT_EQ(25, in->row_store->rowShape.height);
}

TEST(Layout, GroupBandsBetweenTheRows) {
  hittest::Grouped c;
  EXPECT_EQ((std::vector<int32_t>{18, 38, 68, 88}), tops(c));
  // A summary without objects is left out of the document's height.
  EXPECT_EQ(120, c.in->document_height);
  // Groups keep the whole height left for rows, below the header's line.
  EXPECT_EQ(289, c.in->detail_area_height);
}

TEST(Layout, WithoutBreakRecordsOnlyTheFirstRowIsUnderTheHeaders) {
  Control c(hittest::kGroups, 3);
  EXPECT_EQ((std::vector<int32_t>{18, 38, 58}), tops(c));
  EXPECT_EQ(78, c.in->document_height);
}

TEST(Layout, RowsAcrossShareALine) {
  Control c(
      "release 7;\n"
      "rowscriber(units=1 processing=0 rows_per_detail=3)\n"
      "detail(height=20)\n"
      "table(column=(type=number name=n dbname=\"n\"))\n",
      7);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 20, 20, 20, 40}), tops(c));
  EXPECT_EQ(2u, c.level(6)->line);
  EXPECT_EQ(1u, c.level(5)->line);
  EXPECT_EQ(60, c.in->document_height);
}

TEST(Layout, RowsWithHeightsOfTheirOwn) {
  Control c(hittest::kBands, 3);
  c.in->state2 |= RZ_SF2_ROW_HEIGHTS;
  c.level(1)->fixedHeight = 40;
  c.level(1)->layout[5] |= RZ_LEVEL_FIXED_HEIGHT;
  c.lay_out();
  EXPECT_EQ((std::vector<int32_t>{0, 25, 65}), tops(c));
  EXPECT_EQ(40, c.level(1)->height);
  EXPECT_EQ(90, c.in->document_height);
  // The extent placed the bands before the rows had heights of their own:
  // whole rows of the band's height only. Placed again, rows of their own
  // heights keep the whole height left for them.
  EXPECT_EQ(225, c.in->detail_area_height);
  rzSetExtent(c.in, 400, 300);
  EXPECT_EQ(233, c.in->detail_area_height);
}

TEST(Layout, AnAutosizingDetailBandMeasuresEachRow) {
  Control c(
      "release 7;\n"
      "rowscriber(units=1 processing=0)\n"
      "detail(height=10 height.autosize=yes)\n"
      "table(column=(type=char(40) name=s dbname=\"s\"))\n"
      "column(name=s band=detail id=1 height.autosize=yes x=\"0\" y=\"0\" height=\"10\" width=\"200\" "
      "format=\"[general]\")\n",
      3);
  const char* texts[] = {"one", "one\r\ntwo\r\nthree", "one"};
  for (int32_t r = 0; r < 3; ++r)
    ASSERT_EQ(1, rzItemSet(c.in->row_store, c.in->pool, nullptr, RZ_PRIMARY, r, 1, texts[r]));
  c.lay_out();
  const int32_t line = c.level(0)->height;
  EXPECT_GT(line, 10);
  EXPECT_GT(c.level(1)->height, 2 * line);
  EXPECT_EQ(line, c.level(2)->height);
  EXPECT_EQ((std::vector<int32_t>{0, line, line + c.level(1)->height}), tops(c));
  EXPECT_EQ(2 * line + c.level(1)->height, c.in->document_height);
  // Rows of their own heights keep the whole client area below the line of
  // the empty header band.
  EXPECT_EQ(299, c.in->detail_area_height);
}

TEST(Layout, WaitsWhileRedrawIsOff) {
  Control c(hittest::kBands, 3);
  c.in->state1 |= RZ_SF1_REDRAW_OFF;
  c.level(2)->top = 999;
  rzLayout(c.in, 0);
  EXPECT_TRUE(c.in->state1 & RZ_SF1_LAYOUT_PENDING);
  EXPECT_EQ(0, c.in->document_height);
  EXPECT_EQ(999, c.level(2)->top);
  c.in->state1 &= ~RZ_SF1_REDRAW_OFF;
  rzLayout(c.in, 0);
  EXPECT_FALSE(c.in->state1 & RZ_SF1_LAYOUT_PENDING);
  EXPECT_EQ(50, c.level(2)->top);
  EXPECT_EQ(75, c.in->document_height);
}

TEST(VisibleRows, FromTheScrollPositionAndTheDetailArea) {
  // Rows of 25 in 225 pixels of detail area.
  Control c(hittest::kBands, 20);
  struct Case {
    const char* what;
    int32_t scroll;
    int32_t first, last;
  } cases[] = {
      {"at the top: nine rows", 0, 0, 8},
      {"scrolled into row 1", 30, 1, 9},
      {"scrolled to a row's top", 50, 2, 10},
      {"near the end", 480, 19, 19},
      {"above the top the rows move down", -10, 0, 7},
  };
  for (const Case& k : cases) {
    c.in->vscroll[0] = k.scroll;
    rzVisibleRowsCompute(c.in);
    EXPECT_EQ(k.first, c.in->row_store->firstVisible) << k.what;
    EXPECT_EQ(k.last, c.in->row_store->lastVisible) << k.what;
  }
}

TEST(VisibleRows, OwnHeightsEmptyNestedAndPreview) {
  Control c(hittest::kBands, 6);
  c.in->state2 |= RZ_SF2_ROW_HEIGHTS;
  for (int32_t r = 0; r < 6; ++r) {
    c.level(r)->fixedHeight = 100;
    c.level(r)->layout[5] |= RZ_LEVEL_FIXED_HEIGHT;
  }
  rzSetExtent(c.in, 400, 300);
  c.lay_out();
  // Rows of 100 in 233 pixels: two whole rows.
  EXPECT_EQ(0, c.in->row_store->firstVisible);
  EXPECT_EQ(1, c.in->row_store->lastVisible);

  c.in->state2 |= RZ_SF2_NESTED;
  c.in->vscroll[0] = 300;
  rzVisibleRowsCompute(c.in);
  EXPECT_EQ(0, c.in->row_store->firstVisible);
  c.in->state2 &= ~RZ_SF2_NESTED;

  c.in->state1 |= RZ_SF1_PRINT_PREVIEW;
  c.in->row_store->firstVisible = -1;
  c.in->preview_offset_y = 40;
  rzVisibleRowsCompute(c.in);
  EXPECT_EQ(0, c.in->row_store->firstVisible);
  EXPECT_EQ(0, c.in->row_store->lastVisible);
  EXPECT_EQ(0, c.in->vscroll[0]);
  EXPECT_EQ(0, c.in->preview_offset_y);

  Control empty(hittest::kBands);
  empty.in->row_store->firstVisible = empty.in->row_store->lastVisible = 3;
  rzVisibleRowsCompute(empty.in);
  EXPECT_EQ(-1, empty.in->row_store->firstVisible);
  EXPECT_EQ(-1, empty.in->row_store->lastVisible);
}

}  // namespace
