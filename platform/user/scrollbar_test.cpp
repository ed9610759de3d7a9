// Window scroll bars: the position's limits, bars that come and go with
// their range, and clicks and drags on them.
#include "wm_fixture.h"

#include "kvplat_input.h"

namespace {

using ScrollBarTest = WmTest;

// Only the fields named by the mask count, so callers leave the others at zero.
SCROLLINFO info(UINT mask, int min = 0, int max = 0, UINT page = 0, int pos = 0) {
  return SCROLLINFO{sizeof(SCROLLINFO), mask, min, max, page, pos, 0};
}

TEST_F(ScrollBarTest, PositionStaysWithinTheRangeLessThePage) {
  HWND h = make(WS_OVERLAPPEDWINDOW | WS_VSCROLL);
  ASSERT_TRUE(h);
  // The rows build on one another, as each changes only what its mask names. 0..10000 with page
  // 2000 ends at 10000 - 2000 + 1 = 8001; page 0 then frees the whole range. The range 10..20
  // pulls the position from 10000 to 20, and page 50 is cut to the 11 positions there are, which
  // leaves 10 as the only place.
  struct Case {
    SCROLLINFO set;
    int pos;
  } cases[] = {
      {info(SIF_ALL, 0, 10000, 2000, 9000), 8001},
      {info(SIF_POS, 0, 0, 0, 8001), 8001},
      {info(SIF_POS, 0, 0, 0, -5), 0},
      {info(SIF_PAGE | SIF_POS, 0, 0, 0, 20000), 10000},
      {info(SIF_RANGE, 10, 20), 20},
      {info(SIF_PAGE, 0, 0, 50), 10},  // a page larger than the range is cut to it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pos, SetScrollInfo(h, SB_VERT, &c.set, FALSE)) << c.set.fMask << " " << c.set.nPos;
    EXPECT_EQ(c.pos, GetScrollPos(h, SB_VERT));
  }
  SCROLLINFO got = info(SIF_ALL);
  ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &got));
  EXPECT_EQ(10, got.nMin);
  EXPECT_EQ(20, got.nMax);
  EXPECT_EQ(11u, got.nPage);
  // The page still fills the range, so the 15 asked for is pulled back to 10 as well.
  EXPECT_EQ(10, SetScrollPos(h, SB_VERT, 15, FALSE)) << "answers the position before";
  int lo = -1, hi = -1;
  EXPECT_TRUE(SetScrollRange(h, SB_VERT, 0, 40, FALSE));
  EXPECT_TRUE(GetScrollRange(h, SB_VERT, &lo, &hi));
  EXPECT_EQ(0, lo);
  EXPECT_EQ(40, hi);
  // The widest range spans 2^31 - 1 positions past its minimum; the
  // position stops a page before its end.
  SCROLLINFO widest = info(SIF_ALL, -1, 0x7FFFFFFE, 0x80000000u, 0x7FFFFFFE);
  // The page of 2^31 is the whole range, so the last position is 0x7FFFFFFE - 2^31 + 1 = -1, the
  // minimum itself.
  EXPECT_EQ(-1, SetScrollInfo(h, SB_VERT, &widest, FALSE));
  // Ranges that cannot be are emptied to 0..0, as the scroll-bar control
  // does with them: a maximum below the minimum, a range past 2^31 - 1.
  struct Bad {
    int min, max;
  } bad[] = {{30, 20}, {5, -5}, {-0x7FFFFFFF - 1, 0x7FFFFFFF}, {-2000000000, 2000000000}};
  for (const Bad& b : bad) {
    SCROLLINFO set = info(SIF_ALL, b.min, b.max, 0, 25);
    // In 0..0 the only position is 0, so the 25 asked for is not kept.
    EXPECT_EQ(0, SetScrollInfo(h, SB_VERT, &set, FALSE)) << b.min << ".." << b.max;
    EXPECT_TRUE(GetScrollRange(h, SB_VERT, &lo, &hi));
    EXPECT_EQ(0, lo) << b.min << ".." << b.max;
    EXPECT_EQ(0, hi) << b.min << ".." << b.max;
  }
  HWND plain = make(WS_OVERLAPPEDWINDOW);
  SCROLLINFO none = info(SIF_ALL);
  EXPECT_FALSE(GetScrollInfo(plain, SB_HORZ, &none)) << "no bar and never set";
}

TEST_F(ScrollBarTest, BarsComeAndGoWithTheirRange) {
  HWND h = make_at(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, 0, 300, 200);
  ASSERT_TRUE(h);
  // Each row starts from the bar the row before left. WM_SIZE is expected only where the bar
  // appears or goes: the second row changes the page but keeps the bar, and the fifth brings it
  // back because SIF_DISABLENOSCROLL shows it even when it is not needed.
  struct Case {
    SCROLLINFO set;
    bool shown;
    bool size_sent;
  } cases[] = {
      {info(SIF_RANGE | SIF_PAGE, 0, 100, 10), true, true},
      {info(SIF_RANGE | SIF_PAGE, 0, 100, 50), true, false},
      {info(SIF_POS, 0, 0, 0, 3), true, false},
      {info(SIF_RANGE | SIF_PAGE, 0, 9, 10), false, true},
      {info(SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 10), true, true},
      {info(SIF_RANGE | SIF_PAGE, 0, 0, 0), false, true},
  };
  for (const Case& c : cases) {
    forget();
    SetScrollInfo(h, SB_VERT, &c.set, TRUE);
    EXPECT_EQ(c.shown, (GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL) != 0) << c.set.fMask << " " << c.set.nMax;
    RECT client;
    GetClientRect(h, &client);
    // The window is 300 wide; two frame edges of 4 leave 292, and a bar of 16 leaves 276.
    EXPECT_EQ(c.shown ? 276 : 292, client.right);
    EXPECT_EQ(c.size_sent, !Recorder::get().seen_of({WM_SIZE}).empty()) << c.set.fMask << " " << c.set.nMax;
  }
  EXPECT_TRUE(ShowScrollBar(h, SB_BOTH, TRUE));
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(276, client.right);
  // Off the height go two frame edges, the caption of 19 and the horizontal bar of 16.
  EXPECT_EQ(200 - 8 - 19 - 16, client.bottom);
  // The last row hid the bar without SIF_DISABLENOSCROLL and so did not enable it again, which
  // makes this call a change.
  EXPECT_TRUE(EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH)) << "SIF_DISABLENOSCROLL disabled it";
  EXPECT_TRUE(EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH));
  EXPECT_FALSE(EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH)) << "no change";
}

TEST_F(ScrollBarTest, ClicksScrollAndTheThumbDragCarriesSixteenBits) {
  // Client (4, 23)-(280, 196); the bar runs down x 280..296 with its arrows
  // 16 high at each end and a thumb 16 high.
  HWND h = make_at(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, nullptr, 0, 0, 300, 200);
  ASSERT_TRUE(h);
  SCROLLINFO range = info(SIF_RANGE | SIF_POS, 0, 100000, 0, 0);
  SetScrollInfo(h, SB_VERT, &range, TRUE);
  pump();
  // The upper arrow covers y 23..39 and the lower one 180..196. With the position at 0 the thumb
  // stands at 39..55, so 120 hits the bar below it and scrolls by a page.
  struct Click {
    int y;
    std::vector<WPARAM> sent;
  } clicks[] = {
      {30, {SB_LINEUP, SB_ENDSCROLL}},
      {190, {SB_LINEDOWN, SB_ENDSCROLL}},
      {120, {SB_PAGEDOWN, SB_ENDSCROLL}},
  };
  for (const Click& c : clicks) {
    kvplat_input_mouse_move(288, c.y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    // The input is handled in pump(), so clearing the record here leaves just the messages of this
    // click.
    forget();
    pump();
    std::vector<WPARAM> sent;
    for (const Seen& s : Recorder::get().seen_of({WM_VSCROLL})) sent.push_back(s.wparam);
    EXPECT_EQ(c.sent, sent) << c.y;
  }
  // Grab the thumb (39..55) and pull it to the end of the bar.
  kvplat_input_mouse_move(288, 45);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  // Held 6 below its top, the thumb would start at 184. It fits only down to 164 above the lower
  // arrow, so the drag ends at the last position, 100000.
  kvplat_input_mouse_move(288, 190);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  forget();
  pump();
  std::vector<Seen> sent = Recorder::get().seen_of({WM_VSCROLL});
  ASSERT_EQ(3u, sent.size());
  // The message has room for the low 16 bits only, 34464 of 100000; the full value has to be read
  // through SIF_TRACKPOS, as below.
  EXPECT_EQ((WPARAM)MAKELONG(SB_THUMBTRACK, 100000 & 0xFFFF), sent[0].wparam);
  EXPECT_EQ((WPARAM)MAKELONG(SB_THUMBPOSITION, 100000 & 0xFFFF), sent[1].wparam);
  EXPECT_EQ((WPARAM)SB_ENDSCROLL, sent[2].wparam);
  SCROLLINFO track = info(SIF_TRACKPOS | SIF_POS);
  ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &track));
  EXPECT_EQ(100000, track.nTrackPos) << "all the bits";
  EXPECT_EQ(0, track.nPos) << "the procedure sets the position";
  // Letting go of the button must also give up the mouse.
  EXPECT_EQ(nullptr, GetCapture());
}

}  // namespace
