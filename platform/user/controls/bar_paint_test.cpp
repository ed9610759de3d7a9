// How the scroll-bar, progress and track-bar controls look after changes:
// where the thumb or the filled part is, read from the pixels.
#include "commctrl.h"
#include "paint_fixture.h"

namespace {

struct Probe {
  int x, y;
  unsigned int pixel;
  bool equal;  // the pixel is (else is not) that colour
};

class BarPaintTest : public PaintedControlTest {
 protected:
  void expect(HWND h, const char* what, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
      if (p.equal)
        EXPECT_EQ(p.pixel, at(h, p.x, p.y)) << what << " at " << p.x << "," << p.y;
      else
        EXPECT_NE(p.pixel, at(h, p.x, p.y)) << what << " at " << p.x << "," << p.y;
    }
  }
};

TEST_F(BarPaintTest, ScrollBarThumbFollowsThePositionWhenRedrawIsAsked) {
  HWND s = make("scrollbar", SBS_HORZ, 120, 16);
  ASSERT_TRUE(s);
  SendMessageA(s, SBM_SETRANGE, 0, 100);
  SendMessageA(s, SBM_SETPOS, 0, TRUE);
  unsigned int dark = sys_pixel(COLOR_3DDKSHADOW), track = sys_pixel(COLOR_SCROLLBAR);
  // The thumb is as long as the bar is thick, after the 16-pixel arrow.
  expect(s, "at 0", {{31, 15, dark, true}, {60, 8, track, true}, {120 - 17, 15, dark, false}});
  SendMessageA(s, SBM_SETPOS, 100, FALSE);
  expect(s, "moved without redraw", {{31, 15, dark, true}});
  SendMessageA(s, SBM_SETPOS, 100, TRUE);
  expect(s, "at 100", {{31, 15, dark, false}, {120 - 17, 15, dark, true}, {60, 8, track, true}});
  // The arrow is black inside its edges until it is greyed.
  RECT inside_arrow = {2, 2, 14, 14};
  int inside = (14 - 2) * (14 - 2);
  EXPECT_GT(inside - other_than(s, inside_arrow, sys_pixel(COLOR_BTNTEXT)), 0);
  SendMessageA(s, SBM_ENABLE_ARROWS, ESB_DISABLE_BOTH, 0);
  EXPECT_EQ(inside, other_than(s, inside_arrow, sys_pixel(COLOR_BTNTEXT)));
}

TEST_F(BarPaintTest, ProgressFillsAsFarAsThePosition) {
  struct Case {
    const char* what;
    DWORD style;
    int pos;
    RECT filled, empty;  // client boxes of a 100x20 bar, inside its edge
  } cases[] = {
      {"smooth half", PBS_SMOOTH, 50, {2, 2, 48, 18}, {52, 2, 98, 18}},
      {"smooth full", PBS_SMOOTH, 100, {2, 2, 98, 18}, {0, 0, 0, 0}},
      {"smooth empty", PBS_SMOOTH, 0, {0, 0, 0, 0}, {2, 2, 98, 18}},
      {"vertical half from the bottom", PBS_SMOOTH | PBS_VERTICAL, 50, {2, 11, 98, 18}, {2, 2, 98, 9}},
  };
  for (const Case& k : cases) {
    HWND p = make(PROGRESS_CLASSA, k.style, 100, 20);
    ASSERT_TRUE(p) << k.what;
    SendMessageA(p, PBM_SETPOS, k.pos, 0);
    EXPECT_EQ(0, other_than(p, k.filled, sys_pixel(COLOR_HIGHLIGHT))) << k.what;
    EXPECT_EQ(0, other_than(p, k.empty, sys_pixel(COLOR_BTNFACE))) << k.what;
    drop(p);
  }
  HWND blocks = make(PROGRESS_CLASSA, 0, 100, 20);
  SendMessageA(blocks, PBM_SETPOS, 100, 0);
  int lit = 96 - other_than(blocks, RECT{2, 10, 98, 11}, sys_pixel(COLOR_HIGHLIGHT));
  EXPECT_GT(lit, 60) << "blocks fill most of the row";
  EXPECT_LT(lit, 96) << "with gaps between them";
}

TEST_F(BarPaintTest, TrackBarThumbAndTicksFollowTheState) {
  HWND t = make(TRACKBAR_CLASSA, TBS_AUTOTICKS, 120, 30);
  ASSERT_TRUE(t);
  SendMessageA(t, TBM_SETTICFREQ, 50, 0);
  unsigned int dark = sys_pixel(COLOR_3DDKSHADOW), ink = sys_pixel(COLOR_BTNTEXT);
  // 120 pixels: the channel runs from 8 to 111; the thumb is 20 thick from 2,
  // 11 long around its pixel; ticks 3 pixels long below it.
  expect(t, "at 0", {{13, 21, dark, true}, {116, 21, dark, false}, {8, 24, ink, true}, {59, 24, ink, true},
                           {111, 24, ink, true}, {30, 24, ink, false}});
  SendMessageA(t, TBM_SETPOS, FALSE, 100);
  expect(t, "moved without redraw", {{13, 21, dark, true}});
  SendMessageA(t, TBM_SETPOS, TRUE, 100);
  expect(t, "at 100", {{13, 21, dark, false}, {116, 21, dark, true}});
  SendMessageA(t, WM_KEYDOWN, VK_HOME, 0);
  expect(t, "home key", {{13, 21, dark, true}, {116, 21, dark, false}});
}

TEST_F(BarPaintTest, TrackBarTicksStandOnTheSidesTheStyleNames) {
  unsigned int ink = sys_pixel(COLOR_BTNTEXT);
  // The tick of 50 at pixel 59 of a 120-pixel bar 30 thick: 3 pixels long
  // from 2 on the top (left) side, 2 pixels past the thumb on the other.
  struct Case {
    const char* what;
    DWORD style;
    bool above, below;
    int below_at;  // where the lower (right) tick starts: past the thumb
  } cases[] = {
      {"below by default", TBS_AUTOTICKS, false, true, 24},
      {"above", TBS_AUTOTICKS | TBS_TOP, true, false, 26},
      {"both", TBS_AUTOTICKS | TBS_BOTH, true, true, 26},
      {"left of a vertical bar", TBS_AUTOTICKS | TBS_VERT | TBS_LEFT, true, false, 26},
      {"right of a vertical bar", TBS_AUTOTICKS | TBS_VERT, false, true, 24},
  };
  for (const Case& k : cases) {
    bool v = k.style & TBS_VERT;
    HWND t = make(TRACKBAR_CLASSA, k.style, v ? 30 : 120, v ? 120 : 30);
    ASSERT_TRUE(t) << k.what;
    SendMessageA(t, TBM_SETTICFREQ, 50, 0);
    SendMessageA(t, TBM_SETPOS, TRUE, 100);  // the thumb away from the tick
    auto px = [&](int across) { return v ? at(t, across, 59) : at(t, 59, across); };
    for (int across = 2; across < 5; ++across) EXPECT_EQ(k.above, px(across) == ink) << k.what << " at " << across;
    for (int across = k.below_at; across < k.below_at + 3; ++across)
      EXPECT_EQ(k.below, px(across) == ink) << k.what << " at " << across;
    drop(t);
  }
}

TEST_F(BarPaintTest, ADisabledScrollBarHasInactiveArrowsAndNoThumb) {
  unsigned int dark = sys_pixel(COLOR_3DDKSHADOW), ink = sys_pixel(COLOR_BTNTEXT);
  RECT inside_arrow = {2, 2, 14, 14};
  int inside = (14 - 2) * (14 - 2);
  struct Case {
    const char* what;
    DWORD style;
    bool disable_later;
    bool enabled;
  } cases[] = {
      {"enabled", 0, false, true},
      {"disabled when made", WS_DISABLED, false, false},
      {"disabled later", 0, true, false},
  };
  for (const Case& k : cases) {
    HWND s = make("scrollbar", SBS_HORZ | k.style, 120, 16);
    ASSERT_TRUE(s) << k.what;
    SendMessageA(s, SBM_SETRANGE, 0, 100);
    SendMessageA(s, SBM_SETPOS, 0, TRUE);
    if (k.disable_later) EnableWindow(s, FALSE);
    // The thumb's dark bottom edge right of the left arrow.
    EXPECT_EQ(k.enabled, at(s, 31, 15) == dark) << k.what;
    EXPECT_EQ(k.enabled, other_than(s, inside_arrow, ink) < inside) << k.what << ": the arrow's ink";
    if (k.disable_later) {
      EnableWindow(s, TRUE);
      EXPECT_EQ(dark, at(s, 31, 15)) << k.what << ": enabled again";
    }
    drop(s);
  }
}

}  // namespace
