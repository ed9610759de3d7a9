// The moves of the current row as the host sees them, and the areas the
// row indicator repaints.
#include "notify_fixture.h"

#include "present/api/rzrecovery.h"
#include "rowindicator.h"

namespace {

using notifytest::NotifyTest;

class CurrentRow : public NotifyTest {
 protected:
  void SetUp() override {
    NotifyTest::SetUp();
    // Ten rows in the primary buffer, the fifth current.
    RZ_ROW_STORE* store = in_->row_store;
    for (int32_t r = 0; r < 10; ++r) {
      auto* id = static_cast<double*>(kvstg_alc(in_->pool, sizeof(double), in_->sub));
      *id = r;
      ASSERT_EQ(rzLoadItem(store, in_->pool, in_->sub, r, 1, id), 1);
    }
    store->currentRow = 4;
  }
  // What a caller of the two helpers does: ask, then move when allowed.
  void move_to(int32_t row) {
    const int32_t old = in_->row_store->currentRow;
    if (rzNotifyRowChanging(in_, old, row) == 0) rzCurrentRowChange(in_, row, old);
  }
};

TEST_F(CurrentRow, ARefusedRowChangingKeepsTheRowAndAnAllowedOneIsTold) {
  const struct {
    bool refuse;
    int32_t to, current_after;
    std::vector<uint16_t> heard;
  } cases[] = {
      {true, 2, 4, {0x0802}},
      {false, 2, 2, {0x0802, 0x0800}},
      {false, 7, 7, {0x0802, 0x0800}},
  };
  for (const auto& c : cases) {
    host_.heard.clear();
    host_.set_rc.clear();
    if (c.refuse) host_.set_rc[0x0802] = 1;
    const int32_t before = in_->row_store->currentRow;
    move_to(c.to);
    EXPECT_EQ(in_->row_store->currentRow, c.current_after);
    ASSERT_EQ(codes(), c.heard);
    // rowchanging carries the current and the new row, rowchange the new
    // one, counted from 1.
    EXPECT_EQ(host_.heard[0].words[0], before + 1);
    EXPECT_EQ(host_.heard[0].words[1], c.to + 1);
    if (c.heard.size() > 1) {
      EXPECT_EQ(host_.heard[1].words[0], c.to + 1);
    }
  }
}

TEST_F(CurrentRow, TheEventFlagsAndANestedChildDecideWhatIsTold) {
  const struct {
    uint32_t b;          // event-flag word B
    bool nested, switching;
    std::vector<uint16_t> heard;
  } cases[] = {
      {RZ_EVENT_B_ALWAYS, false, false, {}},
      {RZ_EVENT_B_ALWAYS | RZ_EVENT_B_ROWCHANGING, false, false, {0x0802}},
      {RZ_EVENT_B_ALWAYS | RZ_EVENT_B_ROWCHANGE, false, false, {0x0800}},
      {0xFFFFFFFFu, true, false, {}},
      {0xFFFFFFFFu, true, true, {0x0802, 0x0800}},
  };
  int32_t to = 0;
  for (const auto& c : cases) {
    host_.heard.clear();
    ASSERT_EQ(rzSetEventFlags(control_, 0xFFFFFFFFu, c.b), 0);
    in_->state2 = c.nested ? (in_->state2 | RZ_SF2_NESTED) : (in_->state2 & ~RZ_SF2_NESTED);
    in_->state1 = c.switching ? (in_->state1 | RZ_SF1_QUERY_SWITCHING) : (in_->state1 & ~RZ_SF1_QUERY_SWITCHING);
    // During a buffer switch the notification reaches the callback only.
    rzSetNotifyCallback(in_, notifytest::callback_proc);
    to = (to + 3) % 10;
    move_to(to);
    EXPECT_EQ(codes(), c.heard) << c.b << c.nested << c.switching;
    // A nested child outside a switch leaves its row alone.
    EXPECT_EQ(in_->row_store->currentRow == to, !(c.nested && !c.switching));
    in_->row_store->currentRow = to;
  }
  in_->state2 &= ~RZ_SF2_NESTED;
  in_->state1 &= ~RZ_SF1_QUERY_SWITCHING;
  rzSetNotifyCallback(in_, nullptr);
}

TEST_F(CurrentRow, ARowChangeMadeInsideTheRowchangeEventIsNotToldAgain) {
  RZ_INSTANCE* in = in_;
  host_.act = [in](HWND, uint16_t code) {
    if (code == 0x0800) rzCurrentRowChange(in, 9, in->row_store->currentRow);
  };
  move_to(1);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{0x0802, 0x0800}));
  EXPECT_EQ(in_->row_store->currentRow, 9);
  EXPECT_EQ(in_->state2 & RZ_SF2_ROW_CHANGE_NOTIFYING, 0u);
  // The next change is told again.
  host_.act = nullptr;
  move_to(3);
  EXPECT_EQ(codes().back(), 0x0800);
}

TEST_F(CurrentRow, DestroyingTheControlInRowchangingAbandonsTheMove) {
  // The operation stands for a message of the control's that moves the
  // current row; the host destroys the control in rowchanging.
  host_.act = [](HWND control, uint16_t code) {
    if (code == 0x0802) DestroyWindow(control);
  };
  RZ_INSTANCE* in = in_;
  bool moved = false;
  const LRESULT answer = rzRecoveryRun(in_, control_, [&]() -> LRESULT {
    if (rzNotifyRowChanging(in, 4, 6) == 0) {
      moved = true;
      rzCurrentRowChange(in, 6, 4);
    }
    return 0;
  });
  EXPECT_EQ(answer, -1);
  EXPECT_FALSE(moved);
  EXPECT_FALSE(IsWindow(control_));
  EXPECT_EQ(codes(), std::vector<uint16_t>{0x0802});
}

TEST(RowIndicator, TheAreasOfAFocusRectangleAndOfABitmap) {
  const RECT row{0, 40, 200, 60};
  RECT areas[kRowIndicatorAreas];
  RZ_ROW_INDICATOR none{RZ_ROW_INDICATOR_NONE, 0, 0, 0, 0, nullptr};
  EXPECT_EQ(rzRowIndicatorAreas(&none, row, 0, areas), 0);
  RZ_ROW_INDICATOR focus{RZ_ROW_INDICATOR_FOCUS, 0, 0, 0, 0, nullptr};
  ASSERT_EQ(rzRowIndicatorAreas(&focus, row, 30, areas), 4);
  const RECT strips[] = {{-1, 40, 1, 60}, {199, 40, 201, 60}, {0, 39, 200, 41}, {0, 59, 200, 61}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(areas[i].left, strips[i].left) << i;
    EXPECT_EQ(areas[i].top, strips[i].top) << i;
    EXPECT_EQ(areas[i].right, strips[i].right) << i;
    EXPECT_EQ(areas[i].bottom, strips[i].bottom) << i;
  }
  // A bitmap at its offsets, moved with the horizontal scroll.
  RZ_ROW_INDICATOR hand{RZ_ROW_INDICATOR_HAND, 5, 3, 16, 12, nullptr};
  ASSERT_EQ(rzRowIndicatorAreas(&hand, row, 30, areas), 1);
  EXPECT_EQ(areas[0].left, -25);
  EXPECT_EQ(areas[0].top, 43);
  EXPECT_EQ(areas[0].right, -9);
  EXPECT_EQ(areas[0].bottom, 55);
}

}  // namespace
