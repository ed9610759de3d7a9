// Deleting a row on screen through the control's DeleteRow message: the
// answers and the deletion counter, the rows after it moved up to exactly
// where a full layout puts them (and laid out again where their heights
// differ), the view corrected by a line when a row above it goes or by a
// band in pixel mode when the last row goes, and no current row left past
// the rows.
#include <gtest/gtest.h>

#include <vector>

#include "childwin_fixture.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr UINT kDeleteRow = 1307;
constexpr int32_t kBand = 25;  // the detail band, pixels

class DeleteRow : public childwintest::Children {
 protected:
  // The rows, laid out in a client area of the height.
  void rows(int32_t count, int16_t height = 300) {
    RZ_ROW_STORE* s = in_->row_store;
    for (int32_t r = 0; r < count; ++r) ASSERT_NE(nullptr, rzBufferRowAppend(s, in_->pool, in_->sub, RZ_PRIMARY));
    rzSetExtent(in_, 400, height);
    lay_out();
    // The one column is the tab order (the tab list is built by hand).
    s->tabOrder = static_cast<RZ_OBJECT**>(kvstg_alc(in_->pool, sizeof(RZ_OBJECT*), in_->sub));
    s->tabOrder[0] = rztest::Named(in_, "s");
    ASSERT_NE(s->tabOrder[0], nullptr);
    s->tabOrderCount = 1;
    s->currentRow = 0;
    s->currentColumn = 0;
  }
  void lay_out() {
    rzLayout(in_, nullptr);
    rzVisibleRowsCompute(in_);
  }
  RZ_ROW_LEVEL* level(int32_t row) {
    RZ_ROW_STORE* s = in_->row_store;
    return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
  }
  std::vector<int32_t> tops() {
    std::vector<int32_t> v;
    for (int32_t r = 0; r < in_->row_store->primaryCount; ++r) v.push_back(level(r)->top);
    return v;
  }
  LRESULT remove(int32_t row) { return SendMessageA(control_, kDeleteRow, 0, row); }
};

TEST_F(DeleteRow, AnswersAndCountsEveryCall) {
  // Without rows.
  EXPECT_EQ(remove(1), -1);
  EXPECT_EQ(in_->deletion_count, 1u);
  rows(3);
  struct Case {
    int32_t row;
    LRESULT answer;
    int32_t count_after;
  } cases[] = {{4, -1, 3}, {-1, -1, 3}, {3, 1, 2}, {0, 1, 1}, {1, 1, 0}, {1, -1, 0}};
  uint32_t calls = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(remove(c.row), c.answer) << c.row;
    EXPECT_EQ(in_->deletion_count, ++calls);
    EXPECT_EQ(in_->row_store->primaryCount, c.count_after);
  }
  // The only row gone: no current row is left.
  EXPECT_EQ(in_->row_store->currentRow, -1);
  EXPECT_EQ(in_->row_store->currentColumn, -1);
}

// Row 0 is the current row; without tab stops there is none to delete.
TEST_F(DeleteRow, RowZeroIsTheCurrentRow) {
  rows(4);
  RZ_ROW_STORE* s = in_->row_store;
  RZ_ROW* second = s->primaryRows[1];
  RZ_ROW* third = s->primaryRows[2];
  s->currentRow = 1;
  EXPECT_EQ(remove(0), 1);
  EXPECT_EQ(s->primaryRows[1], third);
  EXPECT_NE(s->primaryRows[0], second);
  const int16_t tabs = s->tabOrderCount;
  s->tabOrderCount = 0;
  EXPECT_EQ(remove(0), -1);
  EXPECT_EQ(s->primaryCount, 3);
  s->tabOrderCount = tabs;
}

// After the deletion the rows stand where a full layout puts them: moved
// up a band where every row is one band high, laid out again where a row
// has a height of its own.
TEST_F(DeleteRow, RowTopsEqualAFullLayout) {
  struct Case {
    const char* name;
    int32_t row;        // 1-based
    int32_t own_height; // of row 5 (0-based), 0 none
  } cases[] = {{"the first", 1, 0}, {"in the middle", 4, 0}, {"the last", 10, 0},
               {"before a row of its own height", 3, 40}, {"after a row of its own height", 8, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    rows(10);
    if (c.own_height) {
      in_->state2 |= RZ_SF2_ROW_HEIGHTS;
      level(5)->fixedHeight = c.own_height;
      level(5)->layout[5] |= RZ_LEVEL_FIXED_HEIGHT;
      lay_out();
    }
    ASSERT_EQ(remove(c.row), 1);
    const std::vector<int32_t> after = tops();
    const int32_t height = in_->document_height;
    ASSERT_EQ(after.size(), 9u);
    lay_out();
    EXPECT_EQ(after, tops());
    EXPECT_EQ(height, in_->document_height);
  }
}

// A row deleted above the rows shown moves the view up one line, so that
// the same rows stay in view; one deleted in view leaves the view.
TEST_F(DeleteRow, TheViewKeepsItsRows) {
  rows(40, 100);
  in_->vscroll[0] = 10 * kBand;
  in_->vscroll_max = 40 * kBand - 100;
  in_->vline_step = kBand;
  rzVisibleRowsCompute(in_);
  RZ_ROW_STORE* s = in_->row_store;
  ASSERT_EQ(s->firstVisible, 10);
  RZ_ROW* shown = s->primaryRows[10];
  s->currentRow = 12;
  ASSERT_EQ(remove(3), 1);
  EXPECT_EQ(in_->vscroll[0], 9 * kBand);
  EXPECT_EQ(s->firstVisible, 9);
  EXPECT_EQ(s->primaryRows[s->firstVisible], shown);

  shown = s->primaryRows[9];
  ASSERT_EQ(remove(11), 1);
  EXPECT_EQ(in_->vscroll[0], 9 * kBand);
  EXPECT_EQ(s->primaryRows[s->firstVisible], shown);
}

// In pixel mode the last row's deletion steps the view back one band.
TEST_F(DeleteRow, PixelModeStepsBackABandForTheLastRow) {
  // Rows taller than the window: the view scrolls by pixels.
  rows(5, 20);
  rzScrollBarsUpdate(in_);
  ASSERT_TRUE(in_->state1 & RZ_SF1_PIXEL_MODE);
  in_->vscroll[0] = 3 * kBand;
  ASSERT_EQ(remove(5), 1);
  EXPECT_EQ(in_->vscroll[0], 2 * kBand);
  ASSERT_EQ(remove(2), 1);
  EXPECT_EQ(in_->vscroll[0], 2 * kBand) << "not the last row";
  // The only row's deletion leaves nothing to scroll: the view is at the
  // top, not a band above it.
  for (int32_t n = in_->row_store->primaryCount; n > 1; --n) remove(1);
  in_->vscroll[0] = 3;
  ASSERT_EQ(remove(1), 1);
  EXPECT_EQ(in_->vscroll[0], 0) << "the only row";
}

}  // namespace
