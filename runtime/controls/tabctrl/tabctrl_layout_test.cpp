// The tab control's geometry: tab rectangles on each side, rows with and
// without ragged right, fixed widths, scrolling arrows, band sizes and the
// rectangle adjustment, each expected value worked out from the measured
// text extents.
#include <numeric>
#include <vector>

#include "tabctrl_fixture.h"

namespace {

constexpr int kWidth = 300, kHeight = 200;

// A rectangle given along and across the row, measured from the tab side,
// turned to that side of a kWidth x kHeight client area.
RECT on_side(int position, int a0, int a1, int c0, int c1) {
  switch (position) {
    case 0:
    case 4: return RECT{c0, a0, c1, a1};
    case 2: return RECT{kWidth - c1, a0, kWidth - c0, a1};
    case 3: return RECT{a0, kHeight - c1, a1, kHeight - c0};
    default: return RECT{a0, c0, a1, c1};
  }
}

// Lengths of one row stretched to end at 2 + row_length: the spare length
// shared out, the last tab taking the rest.
std::vector<int> justified(std::vector<int> lengths, int row_length) {
  const int total = std::accumulate(lengths.begin(), lengths.end(), 0);
  const int share = (row_length - total) / (int)lengths.size();
  for (int& l : lengths) l += share;
  lengths.back() += row_length - std::accumulate(lengths.begin(), lengths.end(), 0);
  return lengths;
}

TEST_F(TabTest, TabsOnEachSideFillTheirRowAndSetTheBands) {
  static const char* const kLabels[] = {"Alpha", "Be", "Gamma"};
  struct Case {
    DWORD style;
    int position;
    int escapement;
    int far_from;  // two-sided: the first tab on the opposite side (tab 1 is selected)
  } cases[] = {
      {KVTCS_LEFT, 0, 900, 3},       {0, 1, 0, 3},
      {KVTCS_RIGHT, 2, 2700, 3},     {KVTCS_BOTTOM, 3, 0, 3},
      {KVTCS_LEFTRIGHT, 4, 900, 2},  {KVTCS_TOPBOTTOM, 5, 0, 2},
      {KVTCS_TOPBOTTOM | KVTCS_SELECTEDFAR, 5, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ASSERT_NE(nullptr, make(c.style, kWidth, kHeight, kLabels, 3));
    SendMessageA(tab_, TCM_SETCURSEL, 1, 0);
    ASSERT_EQ(1, selected());
    const bool down = c.position == 0 || c.position == 2 || c.position == 4;
    const int row_length = (down ? kHeight : kWidth) - 4, cross = down ? kWidth : kHeight;
    const int h = extent("Alpha", c.escapement).cy + 8;
    std::vector<int> lengths;
    for (const char* l : kLabels) lengths.push_back(length_of(l, c.escapement));
    lengths = justified(lengths, row_length);
    int a = 2;
    for (int i = 0; i < 3; ++i) {
      const bool far = i >= c.far_from;
      const int c0 = far ? cross - h - 2 : 2;
      EXPECT_EQ(on_side(c.position, a, a + lengths[i], c0, c0 + h), rect_of(i)) << "tab " << i;
      a += lengths[i];
    }
    EXPECT_EQ(row_length + 2, a) << "the row ends 2 pixels short of the far end";
    EXPECT_EQ(1, SendMessageA(tab_, TCM_GETROWCOUNT, 0, 0));
    int band[4] = {4, 4, 4, 4};
    band[c.position % 4] = h + 4;
    if (c.position == 4) band[2] = h + 4;
    if (c.position == 5) band[3] = h + 4;
    const RECT window = {0, 0, kWidth, kHeight};
    const RECT page = {band[0], band[1], kWidth - band[2], kHeight - band[3]};
    EXPECT_EQ(page, adjusted(FALSE, window));
    EXPECT_EQ(window, adjusted(TRUE, page));
  }
}

TEST_F(TabTest, AControlWithoutTabsHasNoRowsAndBandsOfFour) {
  ASSERT_NE(nullptr, make(KVTCS_LEFTRIGHT, kWidth, kHeight));
  EXPECT_EQ(0, SendMessageA(tab_, TCM_GETROWCOUNT, 0, 0));
  EXPECT_EQ((RECT{4, 4, kWidth - 4, kHeight - 4}), adjusted(FALSE, RECT{0, 0, kWidth, kHeight}));
  insert(0, "One");
  EXPECT_EQ(1, SendMessageA(tab_, TCM_GETROWCOUNT, 0, 0));
  SendMessageA(tab_, TCM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(0, SendMessageA(tab_, TCM_GETROWCOUNT, 0, 0));
  EXPECT_EQ((RECT{4, 4, kWidth - 4, kHeight - 4}), adjusted(FALSE, RECT{0, 0, kWidth, kHeight}));
}

// Seven tabs whose greedy rows hold 4, 1 and 2: with ragged right they stay
// so, left-aligned; without it they are evened out to 3, 3, 1 and each row
// is stretched to the row length. Rows stack from the outside in.
TEST_F(TabTest, MultiLineRowsAreFilledGreedilyOrEvenedOutByCount) {
  static const char* const kLabels[] = {"ab", "ab", "ab", "ab", "abababababab", "abababab", "ab"};
  make(TCS_MULTILINE, 100, kHeight);
  std::vector<int> lengths;
  for (const char* l : kLabels) lengths.push_back(length_of(l));
  const int row_length = 4 * lengths[0];
  ASSERT_LE(lengths[4], row_length);
  ASSERT_GT(lengths[4] + lengths[5], row_length);
  ASSERT_LE(lengths[5] + lengths[6], row_length);
  const int h = row_height();
  struct Case {
    DWORD style;
    std::vector<int> rows;
  } cases[] = {
      {TCS_MULTILINE | TCS_RAGGEDRIGHT, {0, 0, 0, 0, 1, 2, 2}},
      {TCS_MULTILINE, {0, 0, 0, 1, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    make(c.style, row_length + 4, kHeight, kLabels, 7);
    EXPECT_EQ(3, SendMessageA(tab_, TCM_GETROWCOUNT, 0, 0));
    const bool ragged = (c.style & TCS_RAGGEDRIGHT) != 0;
    for (int row = 0; row < 3; ++row) {
      std::vector<int> members, row_lengths;
      for (int i = 0; i < 7; ++i)
        if (c.rows[i] == row) members.push_back(i), row_lengths.push_back(lengths[i]);
      if (!ragged) row_lengths = justified(row_lengths, row_length);
      int a = 2;
      const int top = (2 - row) * h + 2;
      for (size_t k = 0; k < members.size(); ++k) {
        EXPECT_EQ((RECT{a, top, a + row_lengths[k], top + h}), rect_of(members[k])) << "tab " << members[k];
        a += row_lengths[k];
      }
    }
    EXPECT_EQ((RECT{4, 3 * h + 4, row_length, kHeight - 4}), adjusted(FALSE, RECT{0, 0, row_length + 4, kHeight}));
  }
}

// Selecting a tab of another row brings its row next to the body; the rows
// before it go behind.
TEST_F(TabTest, TheSelectedRowMovesNextToTheBody) {
  static const char* const kLabels[] = {"one", "two", "three", "four", "five", "six", "seven"};
  make(TCS_MULTILINE | TCS_RAGGEDRIGHT, 4 + length_of("three") + length_of("four"), kHeight, kLabels, 7);
  const int rows = (int)SendMessageA(tab_, TCM_GETROWCOUNT, 0, 0);
  ASSERT_GE(rows, 3);
  const int h = row_height();
  SendMessageA(tab_, TCM_SETCURSEL, 3, 0);
  const int selected_top = rect_of(3).top;
  EXPECT_EQ((rows - 1) * h + 2, selected_top) << "the selected row is the front row";
  for (int i = 0; i < 7; ++i) {
    const int row = (rect_of(i).top - 2) / h;  // slot from the outside
    EXPECT_EQ(0, (rect_of(i).top - 2) % h);
    EXPECT_LT(row, rows);
  }
  EXPECT_LT(rect_of(0).top, rect_of(6).top) << "an earlier row lies behind a later one";
}

TEST_F(TabTest, FixedWidthTabsShareTheLongestOrTheFirstRowsLength) {
  static const char* const kLabels[] = {"a", "bbbbbb", "cc", "d", "e"};
  make(0, kWidth, kHeight);
  const int longest = length_of("bbbbbb"), h = row_height();
  // Single line with room: every tab the longest length.
  make(TCS_FIXEDWIDTH, 4 + 6 * longest, kHeight, kLabels, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ((RECT{2 + i * longest, 2, 2 + (i + 1) * longest, 2 + h}), rect_of(i));
  // Multi-line, two rows of three and two: the row length shared by the
  // three tabs of the first row.
  const int row_length = 3 * longest + 5;
  make(TCS_FIXEDWIDTH | TCS_MULTILINE, row_length + 4, kHeight, kLabels, 5);
  ASSERT_EQ(2, SendMessageA(tab_, TCM_GETROWCOUNT, 0, 0));
  const int share = row_length / 3;
  for (int i = 0; i < 5; ++i) {
    const int k = i % 3, top = i < 3 ? h + 2 : 2;
    EXPECT_EQ((RECT{2 + k * share, top, 2 + (k + 1) * share, top + h}), rect_of(i)) << "tab " << i;
  }
}

TEST_F(TabTest, SingleLineTabsThatDoNotFitScrollBehindTwoArrows) {
  static const char* const kLabels[] = {"First tab", "Second tab", "Third tab", "Fourth tab", "Fifth tab"};
  constexpr int kNarrow = 200;
  make(0, kNarrow, kHeight, kLabels, 5);
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYVSCROLL);
  const int end = kNarrow;  // the row length plus 4
  UINT flags = 0;
  struct Probe {
    int x, y;
    UINT arrow;
  } probes[] = {{end - 1, 0, 0x8000}, {end - cx, cy - 1, 0x8000}, {end - cx - 1, 0, 0x4000},
                {end - 2 * cx, cy - 1, 0x4000}, {end - 2 * cx - 1, 0, 0}, {end - 1, cy, 0}};
  for (const Probe& p : probes) {
    hit(p.x, p.y, &flags);
    EXPECT_EQ(p.arrow, flags & 0xC000) << p.x << ", " << p.y;
  }
  // Not stretched: each its measured length from 2.
  const int h = row_height();
  int a = 2;
  for (int i = 0; i < 5; ++i) {
    const int l = length_of(kLabels[i]);
    EXPECT_EQ((RECT{a, 2, a + l, 2 + h}), rect_of(i)) << "tab " << i;
    a += l;
  }
  // A press scrolls on button up; the first tab then lies before the row.
  click(end - cx / 2, cy / 2);
  EXPECT_EQ((RECT{2, 2, 2 + length_of(kLabels[1]), 2 + h}), rect_of(1));
  EXPECT_TRUE(IsRectEmpty(&(const RECT&)rect_of(0)));
  // The back arrow scrolls back.
  click(end - cx - cx / 2, cy / 2);
  EXPECT_EQ(2, rect_of(0).left);
}

TEST_F(TabTest, HoldingAnArrowScrollsEvery125MillisecondsAfterOneSkippedTick) {
  static const char* const kLabels[] = {"First tab", "Second tab", "Third tab", "Fourth tab", "Fifth tab",
                                        "Sixth tab"};
  make(0, 200, kHeight, kLabels, 6);
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYVSCROLL);
  auto first_shown = [&] {
    for (int i = 0; i < 6; ++i)
      if (rect_of(i).left == 2) return i;
    return -1;
  };
  move_to(200 - cx / 2, cy / 2);
  button(KVPLAT_MOUSE_LEFT, true);
  struct Step {
    DWORD ms;
    int first;
  } steps[] = {{124, 0}, {1, 0}, {125, 1}, {125, 2}};
  for (const Step& s : steps) {
    advance(s.ms);
    EXPECT_EQ(s.first, first_shown()) << "after " << s.ms;
  }
  // Off the arrow the ticks do nothing; back on they go on.
  move_to(10, 100);
  advance(250);
  EXPECT_EQ(2, first_shown());
  move_to(200 - cx / 2, cy / 2);
  advance(125);
  EXPECT_EQ(3, first_shown());
  button(KVPLAT_MOUSE_LEFT, false);
  EXPECT_EQ(4, first_shown()) << "the button up scrolls once more";
  advance(500);
  EXPECT_EQ(4, first_shown()) << "the timer ends with the press";
  EXPECT_EQ(nullptr, GetCapture());
}

}  // namespace

namespace {

// One ragged tab with a 10 x 8 picture and a label: its length and
// thickness on top and on the left, along or across the row, with label or
// picture left out, bold when the selected label is bold.
TEST_F(TabTest, ATabMeasuresItsPictureAndLabelTurnedWithTheRow) {
  make(0, kWidth, kHeight);
  HDC screen = GetDC(nullptr);
  HBITMAP picture = CreateCompatibleBitmap(screen, 10, 8);
  ReleaseDC(nullptr, screen);
  const SIZE label = extent("Ab"), bold = extent("Ab", 0, FW_BOLD);
  struct Case {
    const char* what;
    DWORD style;
    int position;
    int length, thickness;
  } cases[] = {
      {"top", 0, 1, 10 + 2 + label.cx + 12, std::max(8, (int)label.cy) + 8},
      {"left, turned", KVTCS_LEFT, 0, 8 + 2 + label.cx + 12, std::max(10, (int)label.cy) + 8},
      {"top, across", KVTCS_PERPENDICULAR, 1, std::max(10, (int)label.cy) + 8, 8 + 2 + label.cx + 12},
      {"left, across", KVTCS_LEFT | KVTCS_PERPENDICULAR, 0, std::max(8, (int)label.cy) + 8, 10 + 2 + label.cx + 12},
      {"no text", KVTCS_NOTEXT, 1, 10 + 12, 8 + 8},
      {"no picture", KVTCS_NOPICTURE, 1, label.cx + 12, label.cy + 8},
      {"bold", KVTCS_BOLDSELECTED | KVTCS_NOPICTURE, 1, bold.cx + 12, bold.cy + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(TCS_RAGGEDRIGHT | c.style, kWidth, kHeight);
    KVTCITEM it = {};
    it.item.mask = TCIF_TEXT | KVTCIF_BITMAP;
    it.item.pszText = (LPSTR) "Ab";
    it.bitmap = picture;
    ASSERT_EQ(0, SendMessageA(tab_, TCM_INSERTITEMA, 0, (LPARAM)&it));
    EXPECT_EQ(on_side(c.position, 2, 2 + c.length, 2, 2 + c.thickness), rect_of(0));
  }
  DestroyWindow(tab_);
  tab_ = nullptr;
  DeleteObject(picture);
}

// Padding: along and across the row for tabs on top, the two values
// exchanged for tabs on a side; lines of a label stack up.
TEST_F(TabTest, PaddingFollowsTheRowAndLabelLinesStack) {
  make(0, kWidth, kHeight);
  const SIZE one = extent("Wide line"), two = extent("x");
  struct Case {
    DWORD style;
    int position;
    const char* label;
    int length, thickness;
  } cases[] = {
      {0, 1, "Wide line", one.cx + 20, one.cy + 2},
      {KVTCS_LEFT, 0, "Wide line", one.cx + 2, one.cy + 20},
      {0, 1, "Wide line\r\n\nx", one.cx + 20, one.cy + two.cy + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    make(TCS_RAGGEDRIGHT | c.style, kWidth, kHeight);
    SendMessageA(tab_, TCM_SETPADDING, 0, MAKELPARAM(10, 1));
    insert(0, c.label);
    EXPECT_EQ(on_side(c.position, 2, 2 + c.length, 2, 2 + c.thickness), rect_of(0));
  }
}

// Selecting a tab while the row scrolls brings it into view: one before
// the first shown becomes the first, one under the back arrow moves the
// row on until it ends before the arrow.
TEST_F(TabTest, SelectingWhileScrollingBringsTheTabIntoView) {
  static const char* const kLabels[] = {"First tab", "Second tab", "Third tab", "Fourth tab", "Fifth tab"};
  make(0, 200, kHeight, kLabels, 5);
  const int back = 200 - 2 * GetSystemMetrics(SM_CXVSCROLL);
  SendMessageA(tab_, TCM_SETCURSEL, 4, 0);
  int first = 0;
  while (first < 5 && IsRectEmpty(&(const RECT&)rect_of(first))) ++first;
  ASSERT_GT(first, 0);
  EXPECT_LE(rect_of(4).right, back);
  int from_one_before = 2;
  for (int i = first - 1; i <= 4; ++i) from_one_before += length_of(kLabels[i]);
  EXPECT_GT(from_one_before, back) << "the row moved no further than needed";
  SendMessageA(tab_, TCM_SETCURSEL, 0, 0);
  EXPECT_EQ(2, rect_of(0).left);
}

}  // namespace
