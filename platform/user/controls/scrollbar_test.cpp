// Scroll-bar controls: the range, page and position rules, scroll
// information, and what clicks, drags, held presses and keys tell the parent.
#include "control_fixture.h"
#include "kvplat_clock.h"

namespace {

using ScrollBarTest = ParentedControlTest;

SCROLLINFO info(UINT mask, int min = 0, int max = 0, UINT page = 0, int pos = 0) {
  return SCROLLINFO{sizeof(SCROLLINFO), mask, min, max, page, pos, 0};
}

SCROLLINFO read(HWND sb) {
  SCROLLINFO si = info(SIF_ALL);
  EXPECT_TRUE(SendMessageA(sb, SBM_GETSCROLLINFO, 0, (LPARAM)&si));
  return si;
}

TEST_F(ScrollBarTest, PositionStaysWithinRangeLessPage) {
  struct Case {
    const char* what;
    SCROLLINFO set;
    int min, max;
    UINT page;
    int pos;
  } cases[] = {
      {"page 2000 of 0..10000 caps at 8001", info(SIF_ALL, 0, 10000, 2000, 9999), 0, 10000, 2000, 8001},
      {"without a page the maximum", info(SIF_RANGE | SIF_POS, 0, 10000, 0, 20000), 0, 10000, 0, 10000},
      {"page 1 is as no page", info(SIF_ALL, 0, 100, 1, 100), 0, 100, 1, 100},
      {"below the minimum", info(SIF_ALL, 10, 20, 0, 3), 10, 20, 0, 10},
      {"page larger than the range", info(SIF_ALL, 0, 9, 50, 5), 0, 9, 10, 0},
      {"minimum above maximum empties", info(SIF_ALL, 30, 20, 0, 25), 0, 0, 0, 0},
      {"negative range", info(SIF_ALL, -50, -10, 5, -1), -50, -10, 5, -14},
      {"range too wide empties", info(SIF_ALL, -2000000000, 2000000000, 0, 1), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    HWND sb = make("scrollbar", SBS_HORZ, 200, 20);
    EXPECT_EQ(c.pos, SendMessageA(sb, SBM_SETSCROLLINFO, TRUE, (LPARAM)&c.set)) << c.what;
    SCROLLINFO got = read(sb);
    EXPECT_EQ(c.min, got.nMin) << c.what;
    EXPECT_EQ(c.max, got.nMax) << c.what;
    EXPECT_EQ(c.page, got.nPage) << c.what;
    EXPECT_EQ(c.pos, got.nPos) << c.what;
    EXPECT_EQ(c.pos, got.nTrackPos) << c.what;
    EXPECT_EQ(c.pos, SendMessageA(sb, SBM_GETPOS, 0, 0)) << c.what;
    DestroyWindow(sb);
  }
}

TEST_F(ScrollBarTest, RangeAndPositionMessages) {
  HWND sb = make("scrollbar", SBS_VERT, 20, 200);
  int min = -1, max = -1;
  SendMessageA(sb, SBM_GETRANGE, (WPARAM)&min, (LPARAM)&max);
  EXPECT_EQ(0, min) << "a control's range starts empty";
  EXPECT_EQ(0, max);
  EXPECT_EQ(0, SendMessageA(sb, SBM_SETPOS, 5, TRUE)) << "the old position";
  EXPECT_EQ(0, SendMessageA(sb, SBM_GETPOS, 0, 0)) << "an empty range holds only 0";
  EXPECT_EQ(0, SendMessageA(sb, SBM_SETRANGE, 0, 100));
  EXPECT_EQ(0, SendMessageA(sb, SBM_SETPOS, 70, TRUE));
  EXPECT_EQ(70, SendMessageA(sb, SBM_SETPOS, 80, FALSE));
  EXPECT_EQ(0, SendMessageA(sb, SBM_SETRANGE, 0, 90)) << "position kept: answers 0";
  EXPECT_EQ(80, SendMessageA(sb, SBM_SETRANGEREDRAW, 0, 50)) << "position moved: answers the old one";
  EXPECT_EQ(50, SendMessageA(sb, SBM_GETPOS, 0, 0));
  SendMessageA(sb, SBM_GETRANGE, (WPARAM)&min, (LPARAM)&max);
  EXPECT_EQ(0, min);
  EXPECT_EQ(50, max);
  SCROLLINFO page = info(SIF_PAGE, 0, 0, 11);
  EXPECT_EQ(40, SendMessageA(sb, SBM_SETSCROLLINFO, TRUE, (LPARAM)&page)) << "a page alone moves the position too";
}

TEST_F(ScrollBarTest, ScrollInfoAnswersWhatItsMaskAsks) {
  HWND sb = make("scrollbar", SBS_HORZ, 200, 20);
  SCROLLINFO set = info(SIF_ALL, 5, 50, 10, 20);
  SendMessageA(sb, SBM_SETSCROLLINFO, TRUE, (LPARAM)&set);
  SCROLLINFO pos = {sizeof(SCROLLINFO), SIF_POS, -1, -1, 99, -1, -1};
  ASSERT_TRUE(SendMessageA(sb, SBM_GETSCROLLINFO, 0, (LPARAM)&pos));
  EXPECT_EQ(20, pos.nPos);
  EXPECT_EQ(-1, pos.nMin) << "not asked";
  EXPECT_EQ(99u, pos.nPage);
  EXPECT_EQ(-1, pos.nTrackPos);
  SCROLLINFO bad = info(SIF_ALL);
  bad.cbSize = 12;
  EXPECT_FALSE(SendMessageA(sb, SBM_GETSCROLLINFO, 0, (LPARAM)&bad));
  bad.nPos = 1;
  EXPECT_EQ(0, SendMessageA(sb, SBM_SETSCROLLINFO, TRUE, (LPARAM)&bad));
  EXPECT_EQ(20, SendMessageA(sb, SBM_GETPOS, 0, 0)) << "refused";
  SCROLLINFO none = info(0);
  EXPECT_FALSE(SendMessageA(sb, SBM_GETSCROLLINFO, 0, (LPARAM)&none));
}

// A bar of 200 by 20 pixels: arrows of 20, a thumb of 20 (no page) on a
// track of 160.
TEST_F(ScrollBarTest, ClickTellsTheParentThePartPressed) {
  struct Case {
    DWORD style;
    int pos;
    int along;
    WORD code;
  } cases[] = {
      {SBS_HORZ, 0, 0, SB_LINELEFT},    {SBS_HORZ, 0, 19, SB_LINELEFT},   {SBS_HORZ, 0, 199, SB_LINERIGHT},
      {SBS_HORZ, 0, 180, SB_LINERIGHT}, {SBS_HORZ, 0, 100, SB_PAGERIGHT}, {SBS_HORZ, 100, 100, SB_PAGELEFT},
      {SBS_HORZ, 50, 89, SB_PAGELEFT},  {SBS_HORZ, 50, 110, SB_PAGERIGHT}, {SBS_VERT, 0, 5, SB_LINEUP},
      {SBS_VERT, 0, 195, SB_LINEDOWN},  {SBS_VERT, 0, 120, SB_PAGEDOWN},  {SBS_VERT, 100, 30, SB_PAGEUP},
  };
  for (const Case& c : cases) {
    bool v = c.style == SBS_VERT;
    HWND sb = make("scrollbar", c.style, v ? 20 : 200, v ? 200 : 20);
    SendMessageA(sb, SBM_SETRANGE, 0, 100);
    SendMessageA(sb, SBM_SETPOS, c.pos, FALSE);
    forget();
    LPARAM pt = v ? at(10, c.along) : at(c.along, 10);
    SendMessageA(sb, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    SendMessageA(sb, WM_LBUTTONUP, 0, pt);
    UINT msg = v ? WM_VSCROLL : WM_HSCROLL;
    EXPECT_EQ((std::vector<Told>{scroll(msg, sb, c.code), scroll(msg, sb, SB_ENDSCROLL)}), told())
        << "pos " << c.pos << " at " << c.along;
    EXPECT_EQ(c.pos, SendMessageA(sb, SBM_GETPOS, 0, 0)) << "the parent moves it";
    DestroyWindow(sb);
  }
}

TEST_F(ScrollBarTest, ThumbDragTellsSixteenBitsAndKeepsTheFullTrackPosition) {
  HWND sb = make("scrollbar", SBS_HORZ, 200, 20);
  SCROLLINFO set = info(SIF_RANGE | SIF_POS, 0, 100000, 0, 0);
  SendMessageA(sb, SBM_SETSCROLLINFO, TRUE, (LPARAM)&set);
  SendMessageA(sb, WM_LBUTTONDOWN, MK_LBUTTON, at(30, 10));  // 10 pixels into the thumb
  EXPECT_TRUE(told().empty()) << "taking the thumb tells nothing";
  SendMessageA(sb, WM_MOUSEMOVE, MK_LBUTTON, at(100, 10));  // thumb start 90: half way
  EXPECT_EQ(50000, read(sb).nTrackPos);
  SendMessageA(sb, WM_MOUSEMOVE, MK_LBUTTON, at(100, 15));  // the same place: nothing new
  SendMessageA(sb, WM_MOUSEMOVE, MK_LBUTTON, at(400, 10));  // beyond the end
  SCROLLINFO during = read(sb);
  EXPECT_EQ(100000, during.nTrackPos);
  EXPECT_EQ(0, during.nPos);
  SendMessageA(sb, WM_LBUTTONUP, 0, at(400, 10));
  std::vector<Told> want = {scroll(WM_HSCROLL, sb, SB_THUMBTRACK, 50000), scroll(WM_HSCROLL, sb, SB_THUMBTRACK, 34464),
                            scroll(WM_HSCROLL, sb, SB_THUMBPOSITION, 34464), scroll(WM_HSCROLL, sb, SB_ENDSCROLL)};
  EXPECT_EQ(want, told()) << "100000 is 34464 in 16 bits";
  EXPECT_EQ(0, read(sb).nTrackPos) << "after the drag the track position is the position";
}

TEST_F(ScrollBarTest, HeldPressRepeatsWhileOverItsPart) {
  kvplat_clock_set_virtual(1);
  HWND sb = make("scrollbar", SBS_HORZ, 200, 20);
  SendMessageA(sb, SBM_SETRANGE, 0, 100);
  SendMessageA(sb, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 10));
  Told line = scroll(WM_HSCROLL, sb, SB_LINELEFT);
  struct Step {
    DWORD advance;
    LPARAM move;  // 0: the pointer stays
    size_t lines;
  } steps[] = {{199, 0, 1}, {1, 0, 2}, {49, 0, 2}, {1, 0, 3}, {50, 0, 4}, {50, at(100, 10), 4}, {50, at(6, 3), 5}};
  for (const Step& s : steps) {
    if (s.move) SendMessageA(sb, WM_MOUSEMOVE, MK_LBUTTON, s.move);
    kvplat_clock_advance(s.advance);
    pump();
    EXPECT_EQ(std::vector<Told>(s.lines, line), told()) << s.advance;
  }
  SendMessageA(sb, WM_LBUTTONUP, 0, at(6, 3));
  kvplat_clock_advance(500);
  pump();
  std::vector<Told> want(5, line);
  want.push_back(scroll(WM_HSCROLL, sb, SB_ENDSCROLL));
  EXPECT_EQ(want, told()) << "no repeat after the release";
  kvplat_clock_set_virtual(0);
}

TEST_F(ScrollBarTest, KeysTellTheirCodeAndTheKeyUpEnds) {
  struct Case {
    WPARAM key;
    WORD code;
  } cases[] = {{VK_LEFT, SB_LINEUP},   {VK_UP, SB_LINEUP},   {VK_RIGHT, SB_LINEDOWN}, {VK_DOWN, SB_LINEDOWN},
               {VK_PRIOR, SB_PAGEUP},  {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},     {VK_END, SB_BOTTOM}};
  HWND h = make("scrollbar", SBS_HORZ, 200, 20);
  HWND v = make("scrollbar", SBS_VERT, 20, 200);
  EXPECT_EQ(DLGC_WANTARROWS, SendMessageA(h, WM_GETDLGCODE, 0, 0));
  for (HWND sb : {h, v}) {
    UINT msg = sb == v ? WM_VSCROLL : WM_HSCROLL;
    for (const Case& c : cases) {
      forget();
      SendMessageA(sb, WM_KEYDOWN, c.key, 0);
      SendMessageA(sb, WM_KEYUP, c.key, 0);
      EXPECT_EQ((std::vector<Told>{scroll(msg, sb, c.code), scroll(msg, sb, SB_ENDSCROLL)}), told()) << c.key;
    }
    forget();
    SendMessageA(sb, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(sb, WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(told().empty());
  }
}

TEST_F(ScrollBarTest, DisabledArrowTakesNoPress) {
  HWND sb = make("scrollbar", SBS_HORZ, 200, 20);
  SendMessageA(sb, SBM_SETRANGE, 0, 100);
  EXPECT_TRUE(SendMessageA(sb, SBM_ENABLE_ARROWS, ESB_DISABLE_LEFT, 0));
  SendMessageA(sb, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 10));
  SendMessageA(sb, WM_LBUTTONUP, 0, at(5, 10));
  EXPECT_TRUE(told().empty());
  SendMessageA(sb, WM_LBUTTONDOWN, MK_LBUTTON, at(195, 10));
  SendMessageA(sb, WM_LBUTTONUP, 0, at(195, 10));
  EXPECT_EQ((std::vector<Told>{scroll(WM_HSCROLL, sb, SB_LINERIGHT), scroll(WM_HSCROLL, sb, SB_ENDSCROLL)}), told());
}

}  // namespace
