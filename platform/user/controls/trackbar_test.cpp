// Track bars: range, position, line and page sizes, ticks, selection, and
// what keys, clicks and drags move and tell the parent.
#include "control_fixture.h"
#include "kvplat_clock.h"

namespace {

using TrackBarTest = ParentedControlTest;

TEST_F(TrackBarTest, StartsWithRangeHundredLineOnePageTwenty) {
  HWND t = make(TRACKBAR_CLASSA, 0, 217, 30);
  ASSERT_TRUE(t);
  EXPECT_EQ(0, SendMessageA(t, TBM_GETRANGEMIN, 0, 0));
  EXPECT_EQ(100, SendMessageA(t, TBM_GETRANGEMAX, 0, 0));
  EXPECT_EQ(0, SendMessageA(t, TBM_GETPOS, 0, 0));
  EXPECT_EQ(1, SendMessageA(t, TBM_GETLINESIZE, 0, 0));
  EXPECT_EQ(20, SendMessageA(t, TBM_GETPAGESIZE, 0, 0));
  EXPECT_EQ(DLGC_WANTARROWS, SendMessageA(t, WM_GETDLGCODE, 0, 0));
  // Both setters swap in the new value and return the one before it.
  EXPECT_EQ(1, SendMessageA(t, TBM_SETLINESIZE, 0, 4)) << "the old size";
  EXPECT_EQ(20, SendMessageA(t, TBM_SETPAGESIZE, 0, 30));
  EXPECT_EQ(4, SendMessageA(t, TBM_GETLINESIZE, 0, 0));
  EXPECT_EQ(30, SendMessageA(t, TBM_GETPAGESIZE, 0, 0));
  SendMessageA(t, TBM_SETTHUMBLENGTH, 14, 0);
  EXPECT_EQ(14, SendMessageA(t, TBM_GETTHUMBLENGTH, 0, 0));
}

// Each row on one bar in sequence: a message, then range, position and page.
TEST_F(TrackBarTest, RangeKeepsThePositionInsideAndSetsThePage) {
  HWND t = make(TRACKBAR_CLASSA, 0, 217, 30);
  // Each row starts from the state the one before left. The range 0 to 50 pulls position 70 down
  // to 50 and makes the page 50 / 5 = 10; the span from -20 to 100000 gives 100020 / 5 = 20004.
  struct Row {
    UINT msg;
    LPARAM lparam;
    int min, max, pos, page;
  } rows[] = {
      {TBM_SETPOS, 70, 0, 100, 70, 20},
      {TBM_SETRANGE, MAKELONG(0, 50), 0, 50, 50, 10},
      {TBM_SETRANGE, MAKELONG(-20, -10), -20, -10, -10, 2},  // signed 16-bit words
      {TBM_SETPOS, -30, -20, -10, -20, 2},
      {TBM_SETRANGEMAX, 100000, -20, 100000, -20, 20004},
      {TBM_SETRANGEMIN, 99999, 99999, 100000, 99999, 1},  // a page of at least 1
      {TBM_SETPOS, 200000, 99999, 100000, 100000, 1},
  };
  for (const Row& r : rows) {
    // For all three messages wParam is the redraw flag and the value travels in lParam.
    SendMessageA(t, r.msg, TRUE, r.lparam);
    EXPECT_EQ(r.min, SendMessageA(t, TBM_GETRANGEMIN, 0, 0)) << r.lparam;
    EXPECT_EQ(r.max, SendMessageA(t, TBM_GETRANGEMAX, 0, 0)) << r.lparam;
    EXPECT_EQ(r.pos, SendMessageA(t, TBM_GETPOS, 0, 0)) << r.lparam;
    EXPECT_EQ(r.page, SendMessageA(t, TBM_GETPAGESIZE, 0, 0)) << r.lparam;
  }
  // TBM_SETPOS and the range messages assign the position directly instead of going through move,
  // which is what tells the parent.
  EXPECT_TRUE(told().empty()) << "messages tell nobody";
}

TEST_F(TrackBarTest, KeysMoveFirstAndThenTell) {
  // The steps are 3 for a line and 25 for a page, as set below. A step that overshoots is cut to
  // the end and still told: 99 + 3 becomes 100. Only a key that leaves the position as it was is
  // silent.
  struct Case {
    WPARAM key;
    int from;
    WORD code;
    int to;  // == from: at the end, nothing told
  } cases[] = {
      {VK_LEFT, 50, TB_LINEUP, 47},   {VK_UP, 50, TB_LINEUP, 47},      {VK_RIGHT, 50, TB_LINEDOWN, 53},
      {VK_DOWN, 99, TB_LINEDOWN, 100}, {VK_PRIOR, 50, TB_PAGEUP, 25},   {VK_PRIOR, 10, TB_PAGEUP, 0},
      {VK_NEXT, 50, TB_PAGEDOWN, 75},  {VK_HOME, 50, TB_TOP, 0},        {VK_END, 50, TB_BOTTOM, 100},
      {VK_LEFT, 0, TB_LINEUP, 0},      {VK_END, 100, TB_BOTTOM, 100},
  };
  // The orientation changes only which scroll message is sent; the left and up keys lead towards
  // the minimum on both bars.
  for (DWORD style : {TBS_HORZ, TBS_VERT}) {
    UINT msg = style == TBS_VERT ? WM_VSCROLL : WM_HSCROLL;
    HWND t = make(TRACKBAR_CLASSA, style, 217, 30);
    // Sizes other than the defaults of 1 and 20 show that the keys use the stored values.
    SendMessageA(t, TBM_SETLINESIZE, 0, 3);
    SendMessageA(t, TBM_SETPAGESIZE, 0, 25);
    for (const Case& c : cases) {
      SendMessageA(t, TBM_SETPOS, TRUE, c.from);
      forget();
      SendMessageA(t, WM_KEYDOWN, c.key, 0);
      EXPECT_EQ(c.to, SendMessageA(t, TBM_GETPOS, 0, 0)) << c.key << " from " << c.from;
      std::vector<Told> want;
      if (c.to != c.from) want.push_back(scroll(msg, t, c.code));
      EXPECT_EQ(want, told()) << c.key << " from " << c.from;
      if (!told().empty()) {
        // A parent that asks for the position while handling the message must already get the new
        // one.
        EXPECT_EQ(c.to, told()[0].then) << "moved before telling";
      }
      forget();
      SendMessageA(t, WM_KEYUP, c.key, 0);
      // The release of a movement key reports the end of tracking even when the press moved
      // nothing, because WM_KEYUP checks only the key's code.
      EXPECT_EQ(std::vector<Told>{scroll(msg, t, TB_ENDTRACK)}, told());
    }
    forget();
    // VK_SPACE lies just below VK_PRIOR, the first key of the accepted range, so it tests that
    // lower bound.
    SendMessageA(t, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(t, WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(told().empty());
    DestroyWindow(t);
  }
}

TEST_F(TrackBarTest, TicksBetweenTheEnds) {
  HWND autotics = make(TRACKBAR_CLASSA, TBS_AUTOTICKS, 217, 30);
  // The 99 ticks from 1 to 99 are made during WM_CREATE, and the count adds the two ends, which
  // are not stored.
  EXPECT_EQ(101, SendMessageA(autotics, TBM_GETNUMTICS, 0, 0)) << "every 1 from 0 to 100";
  SendMessageA(autotics, TBM_SETTICFREQ, 10, 0);
  EXPECT_EQ(11, SendMessageA(autotics, TBM_GETNUMTICS, 0, 0));
  // The pointer leads into the bar's own tick list, so it must be read before any message that
  // rebuilds that list, such as the range change below.
  const LONG* tics = (const LONG*)SendMessageA(autotics, TBM_GETPTICS, 0, 0);
  ASSERT_TRUE(tics);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(10 * (i + 1), tics[i]);
    EXPECT_EQ(10 * (i + 1), SendMessageA(autotics, TBM_GETTIC, i, 0));
  }
  EXPECT_EQ(-1, SendMessageA(autotics, TBM_GETTIC, 9, 0));
  SendMessageA(autotics, TBM_SETRANGE, TRUE, MAKELONG(0, 35));
  EXPECT_EQ(5, SendMessageA(autotics, TBM_GETNUMTICS, 0, 0)) << "10, 20, 30 and the ends";

  HWND own = make(TRACKBAR_CLASSA, 0, 217, 30);
  EXPECT_EQ(2, SendMessageA(own, TBM_GETNUMTICS, 0, 0)) << "the ends only";
  EXPECT_EQ(0, SendMessageA(own, TBM_GETPTICS, 0, 0));
  // The larger tick goes in first; insertion keeps the list ascending, so index 0 later gives 15.
  EXPECT_TRUE(SendMessageA(own, TBM_SETTIC, 0, 60));
  EXPECT_TRUE(SendMessageA(own, TBM_SETTIC, 0, 15));
  EXPECT_FALSE(SendMessageA(own, TBM_SETTIC, 0, 101));
  EXPECT_FALSE(SendMessageA(own, TBM_SETTIC, 0, -1));
  EXPECT_EQ(4, SendMessageA(own, TBM_GETNUMTICS, 0, 0));
  EXPECT_EQ(15, SendMessageA(own, TBM_GETTIC, 0, 0));
  EXPECT_EQ(60, SendMessageA(own, TBM_GETTIC, 1, 0));
  SendMessageA(own, TBM_SETTICFREQ, 10, 0);
  // Without the style the recount returns before clearing anything, so the ticks set by hand
  // survive.
  EXPECT_EQ(4, SendMessageA(own, TBM_GETNUMTICS, 0, 0)) << "a frequency needs TBS_AUTOTICKS";
  SendMessageA(own, TBM_CLEARTICS, TRUE, 0);
  EXPECT_EQ(2, SendMessageA(own, TBM_GETNUMTICS, 0, 0));

  HWND none = make(TRACKBAR_CLASSA, TBS_NOTICKS | TBS_AUTOTICKS, 217, 30);
  // TBS_NOTICKS decides the count whatever ticks the other style has produced.
  EXPECT_EQ(0, SendMessageA(none, TBM_GETNUMTICS, 0, 0));
}

TEST_F(TrackBarTest, SelectionStaysInTheRange) {
  HWND t = make(TRACKBAR_CLASSA, TBS_ENABLESELRANGE, 217, 30);
  SendMessageA(t, TBM_SETSEL, TRUE, MAKELONG(10, 40));
  EXPECT_EQ(10, SendMessageA(t, TBM_GETSELSTART, 0, 0));
  EXPECT_EQ(40, SendMessageA(t, TBM_GETSELEND, 0, 0));
  SendMessageA(t, TBM_SETSELSTART, TRUE, -5);
  SendMessageA(t, TBM_SETSELEND, TRUE, 300);
  EXPECT_EQ(0, SendMessageA(t, TBM_GETSELSTART, 0, 0));
  EXPECT_EQ(100, SendMessageA(t, TBM_GETSELEND, 0, 0));
  // Narrowing the range moves the selection's ends too: 0 rises to 20 and 100 falls to 50.
  SendMessageA(t, TBM_SETRANGE, TRUE, MAKELONG(20, 50));
  EXPECT_EQ(20, SendMessageA(t, TBM_GETSELSTART, 0, 0));
  EXPECT_EQ(50, SendMessageA(t, TBM_GETSELEND, 0, 0));
  SendMessageA(t, TBM_CLEARSEL, TRUE, 0);
  // Clearing sets both ends to the minimum, so an empty selection is one whose ends are equal.
  EXPECT_EQ(SendMessageA(t, TBM_GETSELSTART, 0, 0), SendMessageA(t, TBM_GETSELEND, 0, 0));
}

// A bar 217 pixels long: the channel's 200 pixels from 8 hold 0..100, two a step.
TEST_F(TrackBarTest, ClickBesideTheThumbPagesAndDraggingTracks) {
  HWND t = make(TRACKBAR_CLASSA, 0, 217, 30);
  // At position 0 the thumb is centred on pixel 8 and reaches to 13, so this press falls beside it
  // and pages up to 20.
  SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, at(150, 15));
  EXPECT_EQ(20, SendMessageA(t, TBM_GETPOS, 0, 0));
  SendMessageA(t, WM_LBUTTONUP, 0, at(150, 15));
  EXPECT_EQ((std::vector<Told>{scroll(WM_HSCROLL, t, TB_PAGEDOWN), scroll(WM_HSCROLL, t, TB_ENDTRACK)}), told());
  forget();
  SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 15));  // the thumb of 20 is at 48
  EXPECT_TRUE(told().empty()) << "taking the thumb moves nothing";
  // The thumb was taken 2 pixels right of its centre, and that offset is subtracted first: pixel
  // 108 is 100 into the channel, which is position 50.
  SendMessageA(t, WM_MOUSEMOVE, MK_LBUTTON, at(110, 15));
  EXPECT_EQ(50, SendMessageA(t, TBM_GETPOS, 0, 0));
  SendMessageA(t, WM_MOUSEMOVE, MK_LBUTTON, at(110, 3));   // same place: nothing
  SendMessageA(t, WM_MOUSEMOVE, MK_LBUTTON, at(500, 15));  // beyond the end
  SendMessageA(t, WM_LBUTTONUP, 0, at(500, 15));
  // The move at the same x tells nothing, and the one past the end is cut to 100. Only a drag
  // reports TB_THUMBPOSITION, ahead of the TB_ENDTRACK that closes a click as well.
  std::vector<Told> want = {scroll(WM_HSCROLL, t, TB_THUMBTRACK, 50), scroll(WM_HSCROLL, t, TB_THUMBTRACK, 100),
                            scroll(WM_HSCROLL, t, TB_THUMBPOSITION, 100), scroll(WM_HSCROLL, t, TB_ENDTRACK)};
  EXPECT_EQ(want, told());
  EXPECT_EQ(50, told()[0].then) << "moved before telling";
  forget();
  SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 15));
  SendMessageA(t, WM_LBUTTONUP, 0, at(20, 15));
  EXPECT_EQ(80, SendMessageA(t, TBM_GETPOS, 0, 0));
  EXPECT_EQ((std::vector<Told>{scroll(WM_HSCROLL, t, TB_PAGEUP), scroll(WM_HSCROLL, t, TB_ENDTRACK)}), told());
}

TEST_F(TrackBarTest, WithoutThumbAPressOnItPages) {
  HWND t = make(TRACKBAR_CLASSA, TBS_NOTHUMB | TBS_VERT, 30, 217);
  SendMessageA(t, TBM_SETPOS, TRUE, 50);
  // Position 50 lies at pixel 108, exactly where the press lands. With no thumb to take, a press
  // that is not before that pixel counts as beyond it and pages from 50 to 70; the later move
  // drags nothing.
  SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, at(15, 108));
  SendMessageA(t, WM_MOUSEMOVE, MK_LBUTTON, at(15, 200));
  SendMessageA(t, WM_LBUTTONUP, 0, at(15, 200));
  EXPECT_EQ(70, SendMessageA(t, TBM_GETPOS, 0, 0));
  EXPECT_EQ((std::vector<Told>{scroll(WM_VSCROLL, t, TB_PAGEDOWN), scroll(WM_VSCROLL, t, TB_ENDTRACK)}), told());
}

// Held beside the thumb at pixel 150 (position 71): pages of 20 after 200 ms and
// every 50 ms while the thumb has not reached the pointer; moving the pointer
// to the other side stops it, back again goes on.
TEST_F(TrackBarTest, HeldPressPagesOnUntilTheThumbReachesThePointer) {
  // With the virtual clock the repeat timer advances only by the steps given here, so the delays
  // can be checked to the millisecond.
  kvplat_clock_set_virtual(1);
  HWND t = make(TRACKBAR_CLASSA, 0, 217, 30);
  SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, at(150, 15));
  // At position 60 the thumb's centre is at pixel 128 and its edge at 133. A pointer at 10 is not
  // beyond that edge in the direction of the press, so the page is skipped; at 200 paging resumes
  // until position 100, whose edge at 213 has passed the pointer.
  struct Step {
    DWORD advance;
    LPARAM move;  // 0: the pointer stays
    int pos;
  } steps[] = {{199, 0, 20}, {1, 0, 40}, {50, 0, 60}, {50, at(10, 15), 60}, {50, at(200, 15), 80}, {50, 0, 100},
               {50, 0, 100}};
  for (const Step& s : steps) {
    // The pointer moves before the clock does, so the tick that follows already sees its new
    // place.
    if (s.move) SendMessageA(t, WM_MOUSEMOVE, MK_LBUTTON, s.move);
    kvplat_clock_advance(s.advance);
    pump();
    EXPECT_EQ(s.pos, SendMessageA(t, TBM_GETPOS, 0, 0)) << s.advance;
  }
  SendMessageA(t, WM_LBUTTONUP, 0, at(200, 15));
  // This is long enough for several repeats, so a timer that outlived the release could not go
  // unnoticed if it still paged.
  kvplat_clock_advance(500);
  pump();
  // One page comes from the press itself and four from the timer; the ticks that moved nothing
  // told nothing.
  std::vector<Told> want(5, scroll(WM_HSCROLL, t, TB_PAGEDOWN));
  want.push_back(scroll(WM_HSCROLL, t, TB_ENDTRACK));
  EXPECT_EQ(want, told());
  kvplat_clock_set_virtual(0);
}

}  // namespace
