// Scrolling: the bar model's ends, row and pixel mode through ScrollDC
// checked against a full repaint of the same state after each code, the
// row-aligned last position, live and deferred thumbs, the split view, the
// scroll attributes, and print preview's page moves over a page table set
// up by hand.
#include <string.h>

#include "core/api/rzlayoutops.h"
#include "core/api/rzservices.h"
#include "kvplat_input.h"
#include "present/api/rzinput.h"
#include "scroll_fixture.h"

namespace {

using scrolltest::Control;
using scrolltest::source;

// The thumb travels from 0 to the range less its own page, so room stands for the far end. The
// cases include a maximum smaller than the visible length (37 over 5) and one so large that its
// product with the range no longer fits 32 bits (999999).
TEST(ScrollModel, ThumbEndsAreExactlyZeroAndTheMaximum) {
  struct Case {
    int32_t visible, maximum;
  };
  for (const Case& c : {Case{400, 1600}, Case{200, 19800}, Case{37, 5}, Case{1, 999999}, Case{300, 1}}) {
    const int32_t page = rzScrollPage(c.visible, c.maximum);
    const int32_t room = RZ_SB_RANGE - page;
    // Without room the two ends would be the same thumb value and could not stand for both 0 and
    // the maximum. The case 300 over 1 comes closest, its page being 300 of 301 parts.
    EXPECT_GT(room, 0) << c.visible << "/" << c.maximum;
    EXPECT_EQ(c.maximum, rzScrollFromThumb(page, room, c.maximum)) << c.visible << "/" << c.maximum;
    EXPECT_EQ(0, rzScrollFromThumb(page, 0, c.maximum));
    EXPECT_EQ(room, rzScrollThumb(page, c.maximum, c.maximum));
    EXPECT_EQ(0, rzScrollThumb(page, 0, c.maximum));
    // Every thumb value lands inside the range, rising with the thumb.
    int32_t last = -1;
    // The stride is more than a seventh of the room and at least 1, so the loop ends after at most
    // seven samples. Starting last at -1 lets the first position be 0.
    for (int32_t t = 0; t <= room; t += room / 7 + 1) {
      const int32_t p = rzScrollFromThumb(page, t, c.maximum);
      EXPECT_GE(p, last);
      EXPECT_LE(p, c.maximum);
      last = p;
    }
  }
  // A quarter of the whole is visible: the page is a quarter of the range.
  EXPECT_EQ(2500, rzScrollPage(400, 1200));
}

// With nothing to scroll the page is the whole range if something is visible and 0 if not. Thumb
// and position come out as 0 even for a position of 50 or a thumb of 5000.
TEST(ScrollModel, NothingDividesByAZeroMaximum) {
  EXPECT_EQ(RZ_SB_RANGE, rzScrollPage(300, 0));
  EXPECT_EQ(0, rzScrollPage(0, 0));
  EXPECT_EQ(0, rzScrollThumb(RZ_SB_RANGE, 50, 0));
  EXPECT_EQ(0, rzScrollFromThumb(RZ_SB_RANGE, 0, 0));
  EXPECT_EQ(0, rzScrollFromThumb(0, 5000, 0));
}

class RowMode : public Control {};

TEST_F(RowMode, EveryCodeGivesThePixelsOfAFullRepaint) {
  // Sixty rows of 20 pixels make 1200; the window's 224 less the header's 24 leave room for ten of
  // them, so there is a long way to scroll.
  make(source(60, 20), 300, 224, WS_VSCROLL);
  ASSERT_FALSE(in_->state1 & RZ_SF1_PIXEL_MODE);
  ASSERT_GT(in_->vscroll_max, 0);
  const int32_t page = vpage();
  struct Step {
    int code, thumb;
  };
  // The order matters: a step must start where its code can still move the view, so SB_LINEUP
  // follows SB_BOTTOM and SB_TOP comes before the last thumb. That thumb is the far end of its
  // travel, which the check after the loop relies on.
  const Step steps[] = {{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_PAGEDOWN, 0},         {SB_LINEUP, 0},
                        {SB_PAGEUP, 0},   {SB_PAGEDOWN, 0}, {SB_THUMBPOSITION, 3333}, {SB_BOTTOM, 0},
                        {SB_LINEUP, 0},   {SB_TOP, 0},      {SB_THUMBPOSITION, RZ_SB_RANGE - page}};
  std::vector<uint32_t> before = pixels();
  for (const Step& s : steps) {
    const int32_t position = in_->vscroll[0];
    vscroll(s.code, s.thumb);
    std::vector<uint32_t> now;
    // The result is the index of the first differing pixel, so -1 means that what the scroll moved
    // and what it left to paint add up to the full picture. The full repaint goes to now for the
    // comparison with the step before.
    EXPECT_EQ(-1, differs_from_full_repaint(&now)) << "code " << s.code << " at " << position;
    // Each step moved the view, so the comparison saw moved pixels.
    EXPECT_NE(position, in_->vscroll[0]) << "code " << s.code;
    EXPECT_NE(before, now) << "code " << s.code;
    before = now;
  }
  EXPECT_EQ(in_->vscroll_max, in_->vscroll[0]);
}

TEST_F(RowMode, ThumbReachesExactlyTheTopAndTheMaximum) {
  make(source(57, 20), 300, 224, WS_VSCROLL);
  const int32_t page = vpage();
  vscroll(SB_THUMBPOSITION, RZ_SB_RANGE - page);
  EXPECT_EQ(in_->vscroll_max, in_->vscroll[0]);
  // One thumb step from the top may round to a row further down, but has to stay short of the
  // second row's end at 40.
  vscroll(SB_THUMBPOSITION, 1);
  EXPECT_LT(in_->vscroll[0], 40);
  vscroll(SB_THUMBPOSITION, 0);
  EXPECT_EQ(0, in_->vscroll[0]);
}

TEST_F(RowMode, TheLastPositionIsTheTopOfARow) {
  // A summary band below the rows makes the report end off the row grid.
  make(source(40, 20, "text(band=summary name=s x=\"4\" y=\"1\" width=\"40\" height=\"5\" text=\"end\"" +
                          std::string(scrolltest::kFont) + ")\r\n",
              24, 90, "summary(height=7)\r\nfooter(height=0)\r\n"),
       300, 224, WS_VSCROLL);
  ASSERT_GT(in_->vscroll_max, 0);
  // Forty rows and the summary make 807 pixels; less a view of 200 that would be 607, between the
  // row tops 600 and 620. The bottom has to be a row's top all the same, and vscroll_max has to
  // agree with it.
  vscroll(SB_BOTTOM);
  bool row_top = false;
  for (int32_t r = 0; r < rows(); ++r) row_top |= top(r) == in_->vscroll[0];
  EXPECT_TRUE(row_top) << in_->vscroll[0];
  EXPECT_EQ(in_->vscroll_max, in_->vscroll[0]);
  EXPECT_EQ(-1, differs_from_full_repaint());
}

TEST_F(RowMode, RowsOfTheirOwnHeightsScrollByWholeRows) {
  make(source(40, 20), 300, 224, WS_VSCROLL);
  // Rows 3 to 10 (1-based) twice as high.
  ASSERT_EQ(0, rzSetDetailHeight(window_, 3, 10, 40));
  ASSERT_TRUE(in_->state2 & RZ_SF2_ROW_HEIGHTS);
  repaint();
  // The first two rows are 20 high and the third starts at 40, so three lines down lead to 20, 40
  // and 80. A fixed step of 20 would stop at 60, inside the third row.
  for (int code : {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_PAGEDOWN, SB_LINEUP, SB_PAGEUP, SB_BOTTOM, SB_PAGEUP}) {
    const int32_t position = in_->vscroll[0];
    vscroll(code);
    EXPECT_NE(position, in_->vscroll[0]) << code;
    // Every position is the top of a row.
    bool row_top = false;
    for (int32_t r = 0; r < rows(); ++r) row_top |= top(r) == in_->vscroll[0];
    EXPECT_TRUE(row_top) << code << " at " << in_->vscroll[0];
    // The store's first visible row has to follow the position, since its top is where the view
    // begins.
    EXPECT_EQ(in_->vscroll[0], top(in_->row_store->firstVisible)) << code;
    EXPECT_EQ(-1, differs_from_full_repaint()) << code;
  }
}

// A row whose value is suppressed has no text among the pixels that scroll moves. Once it becomes
// the top row its value is shown, so moved pixels alone would differ from the full repaint there.
TEST_F(RowMode, SuppressedRepeatingValuesShowAtTheTopAfterAScroll) {
  // The text repeats over three rows and is shown only on the first.
  std::string text = source(60, 20, "sparse(names=\"a\")\r\n");
  std::string data = "data(";
  for (int i = 0; i < 60; ++i)
    data += (i ? ", \"g" : "\"g") + std::to_string(i / 3) + "\", " + std::to_string(i);
  // The span replaced ends before the closing parenthesis, which stays in the source; that is why
  // data opens one and does not close it.
  const size_t from = text.find("data("), to = text.find(")\r\n", from);
  text.replace(from, to - from, data);
  make(text, 300, 224, WS_VSCROLL);
  rzResolveColumnList(in_);
  ASSERT_EQ(1, in_->sparse_count);
  repaint();
  // Four lines down bring rows 1, 2, 3 and 4 (from 0) to the top. Row 3 starts the value g1 and
  // shows it anyway, the other three repeat a value, so both kinds of top row are compared.
  for (int code : {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP, SB_LINEUP, SB_PAGEDOWN, SB_LINEUP}) {
    const int32_t position = in_->vscroll[0];
    vscroll(code);
    EXPECT_NE(position, in_->vscroll[0]) << code;
    EXPECT_EQ(-1, differs_from_full_repaint()) << code << " at " << position;
  }
}

TEST_F(RowMode, WithGroupsTheViewMovesByItsHeight) {
  // A group of every ten rows, with a header and a trailer band.
  std::string text = source(60, 20,
                            "group(level=1 header.height=16 header.color=\"14737632\" trailer.height=12 "
                            "trailer.color=\"12648384\" by=(\"g\"))\r\n"
                            "compute(band=header.1 name=gh x=\"4\" y=\"1\" width=\"60\" height=\"14\" "
                            "expression=\"g\" format=\"0\"" + std::string(scrolltest::kFont) + ")\r\n");
  const std::string table = "column=(type=number name=n dbname=\"n\"))";
  // The group needs a column g to break on, so the table gets a third column and the rows below
  // get a third value, i / 10, which makes six groups of ten.
  text.replace(text.find(table), table.size(), "column=(type=number name=n dbname=\"n\") column=(type=number name=g dbname=\"g\"))");
  std::string data = "data(";
  for (int i = 0; i < 60; ++i)
    data += (i ? ", \"r" : "\"r") + std::to_string(i) + "\", " + std::to_string(i) + ", " + std::to_string(i / 10);
  const size_t from = text.find("data("), to = text.find(")\r\n", from);
  text.replace(from, to - from, data);
  make(text, 300, 224, WS_VSCROLL);
  ASSERT_TRUE(in_->groups);
  // With groups a line is a whole view, so SB_LINEDOWN moves as far as SB_PAGEDOWN would. Rows and
  // bands add up to 1200 + 6 * 28 = 1368 pixels, which take seven views of 200.
  EXPECT_EQ(in_->detail_area_height, in_->vline_step);
  // The maximum is a whole number of views.
  EXPECT_EQ(0, (in_->vscroll_max + in_->detail_area_height) % in_->detail_area_height);
  for (int code : {SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP, SB_BOTTOM, SB_PAGEUP, SB_TOP}) {
    const int32_t position = in_->vscroll[0];
    vscroll(code);
    EXPECT_NE(position, in_->vscroll[0]) << code;
    EXPECT_EQ(-1, differs_from_full_repaint()) << code << " at " << position;
  }
}

// Without live scrolling a dragged thumb leaves the position at 0 and the release alone moves the
// view; with it the drag has moved the view already.
TEST_F(RowMode, AThumbDraggedMovesOnlyWithLiveScrolling) {
  for (const bool live : {false, true}) {
    make(source(60, 20), 300, 224, WS_VSCROLL | (live ? RZ_WS_LIVE_SCROLL : 0));
    vscroll(SB_THUMBTRACK, 5000);
    if (live) {
      EXPECT_GT(in_->vscroll[0], 0);
      EXPECT_EQ(-1, differs_from_full_repaint());
    } else {
      EXPECT_EQ(0, in_->vscroll[0]);
    }
    vscroll(SB_THUMBPOSITION, 5000);
    EXPECT_GT(in_->vscroll[0], 0);
    // The test makes two controls, so the first is taken down by hand. The handles are cleared
    // because the framework calls TearDown again at the end and would otherwise meet windows
    // already destroyed.
    TearDown();
    window_ = host_ = nullptr;
  }
}

TEST_F(RowMode, ScrollingAcrossGivesThePixelsOfAFullRepaint) {
  // The number column at 500 with a width of 60 ends at 560, well outside the window of 300, which
  // gives the range to scroll across.
  make(source(30, 20, "", 24, 500), 300, 224, WS_VSCROLL | WS_HSCROLL);
  ASSERT_GT(in_->hscroll_max[0], 0);
  for (int code : {SB_LINERIGHT, SB_LINERIGHT, SB_PAGERIGHT, SB_LINELEFT, SB_PAGELEFT}) {
    const int32_t position = in_->hscroll[0];
    hscroll(code);
    EXPECT_NE(position, in_->hscroll[0]) << code;
    EXPECT_EQ(-1, differs_from_full_repaint()) << code;
  }
}

TEST_F(RowMode, AGridScrollsToColumnEdgesWithThePixelsOfAFullRepaint) {
  std::string text = source(40, 20, "", 24, 400);
  text.replace(text.find("processing=0"), strlen("processing=0"), "processing=1");
  // The grid lays its columns side by side: a wide first one.
  const std::string narrow = "width=\"80\" height=\"16\" tabsequence=10";
  // The search text includes tabsequence=10 so that it meets the first column and nothing else. At
  // 250 beside the 60 of the second, the columns need 310 pixels and no longer fit the window's
  // 300.
  text.replace(text.find(narrow), narrow.size(), "width=\"250\" height=\"16\" tabsequence=10");
  make(text, 300, 224, WS_VSCROLL | WS_HSCROLL);
  ASSERT_EQ(RZ_STYLE_GRID, in_->presentation_style);
  ASSERT_GT(in_->hscroll_max[0], 0);
  for (int code : {SB_LINERIGHT, SB_LINELEFT, SB_PAGERIGHT, SB_LINELEFT}) {
    const int32_t position = in_->hscroll[0];
    hscroll(code);
    EXPECT_NE(position, in_->hscroll[0]) << code;
    EXPECT_EQ(-1, differs_from_full_repaint()) << code << " at " << position;
  }
  for (int code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_LINEUP}) {
    vscroll(code);
    EXPECT_EQ(-1, differs_from_full_repaint()) << code;
  }
}

class PixelMode : public Control {};

// A row of 500 pixels does not fit the view, which puts the control in pixel mode; the position is
// then read from vscroll[1], not vscroll[0]. The column at y 460 gives the lower part of the row
// something to draw, so a wrong move there shows up.
TEST_F(PixelMode, EveryCodeGivesThePixelsOfAFullRepaintAndTheEndsAreExact) {
  // A form taller than the window: the position moves inside the row.
  make(source(3, 500, "column(band=detail id=1 name=low x=\"4\" y=\"460\" width=\"80\" height=\"16\"" +
                          std::string(scrolltest::kFont) + ")\r\n"),
       300, 224, WS_VSCROLL);
  ASSERT_TRUE(in_->state1 & RZ_SF1_PIXEL_MODE);
  ASSERT_GT(in_->vscroll_max, 0);
  for (int code : {SB_LINEDOWN, SB_PAGEDOWN, SB_LINEUP, SB_BOTTOM, SB_PAGEUP, SB_TOP}) {
    const int32_t offset = in_->vscroll[1];
    vscroll(code);
    EXPECT_NE(offset, in_->vscroll[1]) << code;
    EXPECT_EQ(-1, differs_from_full_repaint()) << code;
  }
  const int32_t page = vpage();
  vscroll(SB_THUMBPOSITION, RZ_SB_RANGE - page);
  EXPECT_EQ(in_->vscroll_max, in_->vscroll[1]);
  vscroll(SB_THUMBPOSITION, 0);
  EXPECT_EQ(0, in_->vscroll[1]);
}

class Split : public Control {};

TEST_F(Split, ScrollingTheRightPaneLeavesTheLeftPanesPixels) {
  // The number column lies in the right pane's view.
  make(source(30, 20, "", 24, 200), 360, 224, WS_VSCROLL | RZ_WS_HSCROLL_ASKED);
  // Bars 0 and 1 belong to the left and the right pane, bar 3 is the split box between them.
  ASSERT_TRUE(in_->own_bars[0] && in_->own_bars[1] && in_->own_bars[3]);
  rzHSplitSet(in_, 150);
  UpdateWindow(window_);
  ASSERT_EQ(149, in_->split_position);
  // The split box sits between the two pane bars.
  RECT left{}, box{}, right{};
  GetWindowRect(in_->own_bars[0], &left);
  GetWindowRect(in_->own_bars[3], &box);
  GetWindowRect(in_->own_bars[1], &right);
  EXPECT_EQ(left.right, box.left);
  EXPECT_EQ(box.right, right.left);
  EXPECT_TRUE(IsWindowVisible(in_->own_bars[1]));
  RECT client{};
  GetClientRect(window_, &client);
  const std::vector<uint32_t> before = pixels();
  const int32_t left_position = in_->hscroll[0], right_position = in_->hscroll[1];
  // The bar's handle travels in the message and picks the pane; the left position has to stay as
  // it was.
  hscroll(SB_LINELEFT, in_->own_bars[1]);
  UpdateWindow(window_);
  EXPECT_EQ(left_position, in_->hscroll[0]);
  EXPECT_LT(in_->hscroll[1], right_position);
  const std::vector<uint32_t> after = pixels();
  ASSERT_EQ(before.size(), after.size());
  // The pixels lie row after row, so the width is their count over the client height; the fallback
  // of 1 avoids a division by zero.
  const int32_t width = static_cast<int32_t>(before.size()) / (client.bottom ? client.bottom : 1);
  bool right_changed = false;
  for (int32_t y = 0; y < in_->client_height; ++y) {
    // Left of the split not one pixel may change. To the right the comparison starts after the
    // split box's width, so that the gray bar does not count as pane content, and one changed
    // pixel is enough.
    for (int32_t x = 0; x < in_->split_position; ++x)
      ASSERT_EQ(before[y * width + x], after[y * width + x]) << x << "," << y;
    for (int32_t x = in_->split_position + rzSplitBoxWidth(); x < in_->usable_width; ++x)
      right_changed |= before[y * width + x] != after[y * width + x];
  }
  EXPECT_TRUE(right_changed);
  // The split bar is painted gray between the panes.
  EXPECT_EQ(0x808080u, after[50 * width + in_->split_position + 1]);
  EXPECT_EQ(-1, differs_from_full_repaint());
}

TEST_F(Split, TheSplitBoxIsHitOnlyWithSplitScrolling) {
  make(source(30, 20, "", 24, 500), 360, 224, WS_VSCROLL | RZ_WS_HSCROLL_ASKED);
  rzHSplitSet(in_, 150);
  RECT box{};
  GetWindowRect(in_->own_bars[3], &box);
  // Mapping two points converts both corners of the rectangle from screen to client coordinates,
  // which the hit test takes.
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&box), 2);
  const int32_t y = (box.top + box.bottom) / 2;
  EXPECT_TRUE(rzHSplitHitTest(in_, (box.left + box.right) / 2, y));
  // The box's left edge does not count as a hit, and neither does a point 3 pixels outside it.
  EXPECT_FALSE(rzHSplitHitTest(in_, box.left, y));
  EXPECT_FALSE(rzHSplitHitTest(in_, box.left - 3, y));
  // Print preview has no split to drag, so the same middle point misses while the flag is set. The
  // flag is cleared again before the split is removed.
  in_->state1 |= RZ_SF1_PRINT_PREVIEW;
  EXPECT_FALSE(rzHSplitHitTest(in_, (box.left + box.right) / 2, y));
  in_->state1 &= ~RZ_SF1_PRINT_PREVIEW;
  // Removing the split leaves one pane.
  rzHSplitSet(in_, 0);
  EXPECT_EQ(0, in_->split_position);
  EXPECT_EQ(0, in_->hscroll[1]);
}

// The split box dragged with the mouse places the split where the button
// is released.
TEST_F(Split, TheSplitBoxDraggedPlacesTheSplit) {
  make(source(30, 20, "", 24, 500), 360, 224, WS_VSCROLL | RZ_WS_HSCROLL_ASKED);
  rzHSplitSet(in_, 150);
  UpdateWindow(window_);
  RECT box{};
  GetWindowRect(in_->own_bars[3], &box);
  const int y = (box.top + box.bottom) / 2;
  // The mouse input reaches the control through the message queue, so the queue is emptied after a
  // step before the drag flag or the split is read.
  const auto pump = [] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  };
  kvplat_input_mouse_move((box.left + box.right) / 2, y);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  pump();
  EXPECT_TRUE(in_->state1 & RZ_SF1_SPLIT_DRAG);
  kvplat_input_mouse_move(box.left - 50, y);
  pump();
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  pump();
  EXPECT_FALSE(in_->state1 & RZ_SF1_SPLIT_DRAG);
  POINT released{box.left - 50, y};
  ScreenToClient(window_, &released);
  // The split lies one pixel left of the point given, as in the test above where 150 became 149.
  EXPECT_EQ(released.x - 1, in_->split_position);
}

class Attributes : public Control {};

TEST_F(Attributes, ScrollPositionsAreSetAndReadInTheObjectsUnits) {
  make(source(60, 20, "", 24, 500), 300, 224, WS_VSCROLL | WS_HSCROLL);
  // These limits make sure that 40 and 10 lie inside the ranges and come back unchanged; 40 is
  // also the top of a 20-pixel row. Values below 0 come back as 0, values past the end as the
  // maximum.
  const int32_t vmax = in_->vscroll_max, hmax = in_->hscroll_max[0];
  ASSERT_GT(vmax, 60);
  ASSERT_GT(hmax, 10);
  struct Case {
    const char* attribute;
    int32_t value, expected;
  };
  const Case cases[] = {
      {"verticalscrollposition", 40, 40},   {"verticalscrollposition", -5, 0},
      {"verticalscrollposition", 99999, vmax}, {"horizontalscrollposition", 10, 10},
      {"horizontalscrollposition", -1, 0},  {"horizontalscrollposition", 9999, hmax},
  };
  for (const Case& c : cases) {
    const std::string command = "rowscriber." + std::string(c.attribute) + "=" + std::to_string(c.value);
    // A null result means success; otherwise it is an error text that goes back through rzStgFree,
    // like the answer of rzDescribe below.
    char* error = rzModify(window_, command.c_str());
    EXPECT_EQ(nullptr, error) << command << ": " << (error ? error : "");
    if (error) rzStgFree(window_, error);
    const std::string request = "rowscriber." + std::string(c.attribute);
    char* answer = rzDescribe(window_, request.c_str());
    ASSERT_NE(nullptr, answer);
    EXPECT_STREQ(std::to_string(c.expected).c_str(), answer) << command;
    rzStgFree(window_, answer);
    EXPECT_EQ(-1, differs_from_full_repaint()) << command;
  }
}

// Print preview over a page table made by hand: three records of one page
// each, a page taller than the window.
class Preview : public Control {
 protected:
  void preview(int16_t columns, int32_t records) {
    make(source(30, 20), 300, 224, WS_VSCROLL);
    table_.assign(static_cast<size_t>(records), RZ_PAGE_RECORD{});
    // The 30 rows are shared out evenly: three records hold rows 0 to 9, 10 to 19 and 20 to 29,
    // five records hold six rows each. With one page to a record, its index serves as page_base
    // too.
    for (int32_t i = 0; i < records; ++i) {
      table_[i].first_row = i * 30 / records;
      table_[i].last_row = (i + 1) * 30 / records - 1;
      table_[i].page_count = 1;
      table_[i].top = i * 500;
      table_[i].page_base = i;
      table_[i].absolute_base = i;
    }
    in_->pages = table_.data();
    in_->page_last = records - 1;
    in_->page_height = 500;
    in_->page_width = 280;
    in_->print.columns = static_cast<uint16_t>(columns);
    in_->device_dpi_y = in_->screen_dpi_y;
    in_->preview_zoom = 0;
    in_->state1 |= RZ_SF1_PRINT_PREVIEW;
    // The bars are worked out only after the page table, page size and preview flag are in place,
    // since the scroll maximum depends on them; the position then starts at the first page's top.
    rzScrollBarsUpdate(in_);
    in_->preview_record = 0;
    in_->vscroll[0] = in_->vscroll[2] = 0;
  }
  void TearDown() override {
    // The control points into table_, which belongs to the fixture, so the table is detached
    // before the window is destroyed. The test for null covers a source that did not compile.
    if (in_) {
      in_->pages = nullptr;
      in_->page_last = -1;
      in_->state1 &= ~RZ_SF1_PRINT_PREVIEW;
    }
    Control::TearDown();
  }
  // Must not grow or shrink while the control holds its data pointer.
  std::vector<RZ_PAGE_RECORD> table_;
};

TEST_F(Preview, LineDownAtAPagesBottomShowsTheNextPageFromItsTop) {
  preview(1, 3);
  ASSERT_GT(in_->vscroll_max, 0);
  const int32_t last_fill = in_->page_height - in_->client_height;
  // Down the first page: the offset stops where the page's end fills the
  // window, then the next code leaves the page.
  for (int i = 0; i < 100 && in_->vscroll[2] < last_fill && in_->preview_record == 0; ++i) vscroll(SB_LINEDOWN);
  EXPECT_EQ(last_fill, in_->vscroll[2]);
  EXPECT_EQ(0, in_->preview_record);
  vscroll(SB_LINEDOWN);
  EXPECT_EQ(1, in_->preview_record);
  EXPECT_EQ(0, in_->vscroll[2]);
  // Record 1 starts at row 10, so the page message has moved the visible rows along with the page.
  EXPECT_EQ(10, in_->row_store->firstVisible);
  // Up from the top of a page: the prior page's bottom.
  vscroll(SB_LINEUP);
  EXPECT_EQ(0, in_->preview_record);
  EXPECT_EQ(in_->page_height - in_->client_height, in_->vscroll[2]);
}

TEST_F(Preview, ADraggedThumbShowsThePageItPassesInATip) {
  preview(1, 3);
  const int32_t shown = in_->client_height < in_->page_height ? in_->client_height : in_->page_height;
  const int32_t page = rzScrollPage(shown, in_->vscroll_max);
  // Four fifths down: the third page.
  vscroll(SB_THUMBTRACK, (RZ_SB_RANGE - page) * 4 / 5);
  ASSERT_TRUE(in_->page_tip && IsWindow(in_->page_tip));
  char text[32] = {};
  GetWindowTextA(in_->page_tip, text, sizeof text);
  // Record 2 has page_base 2 and sub page 0, so with one column the text is (0 + 2) / 1 + 1, page
  // 3.
  EXPECT_STREQ("Page: 3", text);
  EXPECT_EQ(2, in_->preview_record);
  // Kept because the instance's own handle is cleared on release, and the window itself has to be
  // gone as well.
  HWND tip = in_->page_tip;
  vscroll(SB_THUMBPOSITION, (RZ_SB_RANGE - page) * 4 / 5);
  EXPECT_EQ(nullptr, in_->page_tip);
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(20, in_->row_store->firstVisible);
}

TEST_F(Preview, PageDownAdvancesOneSheetOfNewspaperColumns) {
  // Two columns over five records make the sheets 0 and 1, 2 and 3, and 4 alone, so a page down
  // goes from record 0 to 2 and then to 4.
  preview(2, 5);
  EXPECT_EQ(0, rzScrollToCell(in_, RZ_MOVE_NEXT_PAGE, 0));
  EXPECT_EQ(2, in_->preview_record);
  // Record 3 holds row 18, but the search gives the record its sheet begins with, which is record
  // 2.
  EXPECT_EQ(&table_[2], rzPageListFind(in_, table_[3].first_row));
  EXPECT_EQ(&table_[0], rzPageListFind(in_, 0));
  // The last sheet holds one record: the move beyond it gives none and
  // undoes the page it passed.
  EXPECT_EQ(0, rzScrollToCell(in_, RZ_MOVE_NEXT_PAGE, 0));
  EXPECT_EQ(4, in_->preview_record);
  EXPECT_EQ(nullptr, rzPreviewNextSheet(in_));
  EXPECT_EQ(4, in_->preview_record);
  EXPECT_EQ(0, in_->preview_sub_page);
  EXPECT_EQ(0, rzScrollToCell(in_, RZ_MOVE_PRIOR_PAGE, 0));
  EXPECT_EQ(2, in_->preview_record);
  EXPECT_EQ(0, rzScrollToCell(in_, RZ_MOVE_FIRST, 0));
  EXPECT_EQ(0, in_->preview_record);
  // Before the first sheet there is none either: the result is null and the record stays 0.
  EXPECT_EQ(nullptr, rzPreviewPriorSheet(in_));
  EXPECT_EQ(0, in_->preview_record);
}

TEST(PreviewPages, TheSheetOfACount) {
  RZ_INSTANCE in{};
  struct Case {
    uint16_t columns;
    int32_t count, sheet;
  };
  // A started sheet counts as a whole one: 5 pages in 2 columns take 3 sheets, 7 in 3 columns also
  // 3. A count of 0 still gives sheet 1.
  for (const Case& c : {Case{1, 0, 1}, Case{1, 5, 5}, Case{2, 1, 1}, Case{2, 4, 2}, Case{2, 5, 3}, Case{3, 7, 3}}) {
    in.print.columns = c.columns;
    EXPECT_EQ(c.sheet, rzPhysicalPageOf(&in, c.count)) << c.columns << " " << c.count;
  }
  // The zeroed instance has no page table, and the search then finds nothing.
  EXPECT_EQ(nullptr, rzPageListFind(&in, 0));
}

}  // namespace
