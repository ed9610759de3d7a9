// Painting: update regions, when WM_PAINT comes, UpdateWindow and
// RedrawWindow, BeginPaint, where DCs draw, WM_SETREDRAW and the caret.
#include "wm_fixture.h"

#include <string>

#include "wm_input.h"
#include "wm_paint.h"

namespace {

using PaintTest = WmTest;

constexpr DWORD kShownPopup = WS_POPUP | WS_VISIBLE;

// The window WM_PAINT is due for now, nullptr when none.
HWND paint_due() {
  // Peeking for WM_PAINT alone keeps posted messages and timers out of the answer, and PM_NOREMOVE
  // dispatches nothing, so a test can ask again without changing what is due. m is read only when
  // the peek succeeded.
  MSG m;
  return PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE) ? m.hwnd : nullptr;
}

// Joins the rectangles in list order, so the expected strings below fix the order of the clip list
// as well as its area. An empty clip gives an empty string.
std::string clip_of(const WmDcPlace& p) {
  std::string s;
  for (const RECT& r : p.clip) s += (s.empty() ? "" : " ") + str(r);
  return s;
}

TEST_F(PaintTest, UpdateRegionsGrowAndShrink) {
  HWND h = make_at(kShownPopup, nullptr, 0, 0, 100, 80);
  ASSERT_TRUE(h);
  EXPECT_EQ("0,0,100,80", update_of(h)) << "shown windows are painted whole";
  ValidateRect(h, nullptr);
  EXPECT_EQ("none", update_of(h));
  EXPECT_EQ(nullptr, paint_due());
  // The steps build on each other. The second adds a separate rectangle, so the bounds grow to
  // 10,5,60,20; validating the first then leaves just 50,5,60,15. The fourth is cut to
  // 90,70,100,80 before it joins.
  struct Step {
    bool invalidate;
    RECT r;
    const char* bounds;
  } steps[] = {
      {true, {10, 10, 20, 20}, "10,10,20,20"},
      {true, {50, 5, 60, 15}, "10,5,60,20"},
      {false, {10, 10, 20, 20}, "50,5,60,15"},
      {true, {90, 70, 200, 200}, "50,5,100,80"},  // cut to the client area
      {false, {0, 0, 100, 80}, "none"},
  };
  for (const Step& s : steps) {
    if (s.invalidate)
      InvalidateRect(h, &s.r, FALSE);
    else
      ValidateRect(h, &s.r);
    EXPECT_EQ(s.bounds, update_of(h)) << str(s.r);
  }
  HWND hidden = make_at(WS_POPUP, nullptr, 0, 0, 100, 80);
  InvalidateRect(hidden, nullptr, TRUE);
  EXPECT_EQ("none", update_of(hidden)) << "a hidden window has nothing to paint";
}

TEST_F(PaintTest, PaintComesAfterPostedMessagesAndTimers) {
  // With the virtual clock, advancing by 20 makes the timer of 10 due without any real waiting.
  kvplat_clock_set_virtual(1);
  HWND h = make_at(kShownPopup, nullptr, 0, 0, 100, 80);
  ASSERT_TRUE(h);
  SetTimer(h, 5, 10, nullptr);
  kvplat_clock_advance(20);
  PostMessageA(h, WM_USER, 0, 0);
  std::vector<UINT> order;
  MSG m;
  // Each message is dispatched because WM_PAINT stays due until BeginPaint empties the update
  // region. The limit of three ends the loop even if it never did.
  for (int i = 0; i < 3 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    order.push_back(m.message);
    DispatchMessageA(&m);
  }
  EXPECT_EQ((std::vector<UINT>{WM_USER, WM_TIMER, WM_PAINT}), order);
  EXPECT_EQ(nullptr, paint_due()) << "the default procedure's BeginPaint validated";
  KillTimer(h, 5);
}

TEST_F(PaintTest, UpdateWindowPaintsTheWindowAndItsChildrenAtOnce) {
  HWND top = make_at(kShownPopup, nullptr, 0, 0, 100, 80);
  HWND child = make_at(WS_CHILD | WS_VISIBLE, top, 10, 10, 20, 20);
  ASSERT_TRUE(top && child);
  // Drops what was logged while the windows were made, so the log holds just what UpdateWindow
  // sends.
  forget();
  EXPECT_TRUE(UpdateWindow(top));
  // update_now() sends WM_PAINT to the parent first, and BeginPaint sends WM_NCPAINT and
  // WM_ERASEBKGND from inside it. The parent does not clip its children, so its BeginPaint
  // invalidates the child again; the child still paints once, because its turn comes afterwards.
  std::vector<Seen> expected = {{top, WM_PAINT, 0},         {top, WM_NCPAINT, 1},   {top, WM_ERASEBKGND, 0},
                                {child, WM_PAINT, 0},       {child, WM_NCPAINT, 1}, {child, WM_ERASEBKGND, 0}};
  std::vector<Seen> got = log();
  for (Seen& s : got)
    if (s.msg == WM_ERASEBKGND) s.wparam = 0;  // the DC
  EXPECT_EQ(expected, got);
  EXPECT_EQ(nullptr, paint_due());
  forget();
  EXPECT_TRUE(UpdateWindow(top));
  EXPECT_TRUE(log().empty()) << "nothing left to paint";
}

TEST_F(PaintTest, AChildThatHidesOrMovesLeavesItsPlaceToThePainter) {
  // WS_CLIPCHILDREN keeps the parent's painting and invalidation from spreading to the child, so
  // the two update regions can be checked separately.
  HWND top = make_at(kShownPopup | WS_CLIPCHILDREN, nullptr, 0, 0, 100, 80);
  HWND child = make_at(WS_CHILD | WS_VISIBLE, top, 10, 10, 20, 20);
  ASSERT_TRUE(UpdateWindow(top));
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ("10,10,30,30", update_of(top));
  ValidateRect(top, nullptr);
  ShowWindow(child, SW_SHOWNA);
  EXPECT_EQ("0,0,20,20", update_of(child));
  UpdateWindow(top);
  // The old place is given in the parent's client coordinates, 10,10,30,30. The child's region is
  // in its own, so it reads 0,0,20,20 wherever the child stands.
  SetWindowPos(child, nullptr, 50, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ("10,10,30,30", update_of(top));
  EXPECT_EQ("0,0,20,20", update_of(child)) << "painted again where it is now";
  // Empties both regions first, so that "none" below shows the move itself added nothing.
  UpdateWindow(top);
  SetWindowPos(child, nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  EXPECT_EQ("none", update_of(top)) << "SWP_NOREDRAW";
  EXPECT_EQ("none", update_of(child)) << "SWP_NOREDRAW";
}

TEST_F(PaintTest, RedrawWindowChoosesTheWindowsItReaches) {
  // By default the parent's style decides whether its children are reached; RDW_ALLCHILDREN
  // overrides WS_CLIPCHILDREN, and RDW_NOCHILDREN stops at the parent even without that style.
  struct Case {
    DWORD parent_style;
    UINT flags;
    bool child_invalid;
  } cases[] = {
      {0, RDW_INVALIDATE, true},
      {WS_CLIPCHILDREN, RDW_INVALIDATE, false},
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, true},
      {0, RDW_INVALIDATE | RDW_NOCHILDREN, false},
  };
  for (const Case& c : cases) {
    HWND top = make_at(kShownPopup | c.parent_style, nullptr, 0, 0, 100, 80);
    HWND child = make_at(WS_CHILD | WS_VISIBLE, top, 10, 10, 20, 20);
    ASSERT_TRUE(UpdateWindow(top));
    // The child covers 10,10,30,30 of the parent. The part meets it in 10,10,15,15, which is
    // 0,0,5,5 in the child's coordinates.
    RECT part = {0, 0, 15, 15};
    EXPECT_TRUE(RedrawWindow(top, &part, nullptr, c.flags));
    EXPECT_EQ("0,0,15,15", update_of(top));
    EXPECT_EQ(c.child_invalid ? "0,0,5,5" : "none", update_of(child)) << std::hex << c.flags;
    // This window still has an update region. Left alive, it would be found by wm_paint_due() and
    // break the nullptr expected at the end of the test.
    DestroyWindow(top);
  }
  HWND h = make_at(kShownPopup, nullptr, 0, 0, 100, 80);
  UpdateWindow(h);
  forget();
  EXPECT_TRUE(RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
  EXPECT_EQ(1u, Recorder::get().seen_of({WM_PAINT}).size()) << "painted before the answer";
  // Sets only the internal flag, which is enough for paints() while the region stays empty.
  // RDW_NOINTERNALPAINT clears it again.
  EXPECT_TRUE(RedrawWindow(h, nullptr, nullptr, RDW_INTERNALPAINT));
  EXPECT_EQ(h, paint_due()) << "an internal paint without an update region";
  EXPECT_EQ("none", update_of(h));
  EXPECT_TRUE(RedrawWindow(h, nullptr, nullptr, RDW_NOINTERNALPAINT));
  EXPECT_EQ(nullptr, paint_due());
}

TEST_F(PaintTest, SetRedrawOffStopsInvalidationAndOnPaintsNothingByItself) {
  HWND h = make_at(kShownPopup, nullptr, 0, 0, 100, 80);
  ASSERT_TRUE(h);
  SendMessageA(h, WM_SETREDRAW, FALSE, 0);
  EXPECT_EQ(nullptr, paint_due()) << "off drops what was due";
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_EQ("none", update_of(h));
  forget();
  // update_now() also checks no_redraw, so nothing is sent while redraw is off.
  UpdateWindow(h);
  // The InvalidateRect made while redraw was off was dropped, not kept for later, so turning it on
  // finds nothing due until the next invalidation.
  SendMessageA(h, WM_SETREDRAW, TRUE, 0);
  EXPECT_EQ(nullptr, paint_due());
  EXPECT_EQ(0u, Recorder::get().seen_of({WM_PAINT}).size());
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_EQ(h, paint_due());
}

// Records whether the caret is shown while its window paints.
bool g_caret_in_paint = true;
// Reads the caret state between BeginPaint, which hides the caret, and EndPaint, which shows it
// again.
LRESULT CALLBACK caret_painter(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return DefWindowProcA(h, msg, wp, lp);
  PAINTSTRUCT ps;
  BeginPaint(h, &ps);
  g_caret_in_paint = wm_caret_shown();
  EndPaint(h, &ps);
  return 0;
}

TEST_F(PaintTest, BeginPaintHidesTheCaretUntilEndPaint) {
  ASSERT_TRUE(register_plain_class("KvCaretPainter", caret_painter));
  HWND h = make_at(kShownPopup, nullptr, 0, 0, 100, 80, 0, nullptr, "KvCaretPainter");
  ASSERT_TRUE(h);
  ASSERT_TRUE(CreateCaret(h, nullptr, 2, 12));
  // A new caret starts hidden, so it must be shown first for BeginPaint's HideCaret to make a
  // difference.
  ASSERT_TRUE(ShowCaret(h));
  ASSERT_TRUE(wm_caret_shown());
  UpdateWindow(h);
  // The flag starts as true, so a WM_PAINT that never arrived would fail here too.
  EXPECT_FALSE(g_caret_in_paint);
  EXPECT_TRUE(wm_caret_shown());
  // The window goes first, since a class cannot be unregistered while a window of it exists.
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassA("KvCaretPainter", nullptr));
}

TEST_F(PaintTest, DcsDrawOverChildrenUnlessTheyClipThem) {
  HWND top = make_at(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 100, 100, 200, 150);
  HWND child = make_at(WS_CHILD | WS_VISIBLE, top, 0, 0, 50, 30);
  ASSERT_TRUE(top && child);
  // The client area of top is (4, 23)-(196, 146) on its surface.
  struct Case {
    HWND hwnd;
    DWORD flags;
    // Where the DC's point 0,0 lies on the surface of top, not on the screen: a whole-window DC
    // starts at 0,0 although the window stands at 100,100.
    POINT origin;
    // In surface coordinates. The child covers 4,23,54,53; cutting it out leaves the full-width
    // band below it and the strip to its right.
    const char* clip;
  } cases[] = {
      {top, 0, {4, 23}, "4,23,196,146"},
      {top, DCX_CLIPCHILDREN, {4, 23}, "4,53,196,146 54,23,196,53"},
      {top, DCX_WINDOW, {0, 0}, "0,0,200,150"},
      {child, 0, {4, 23}, "4,23,54,53"},
  };
  for (const Case& c : cases) {
    WmDcPlace p = wm_dc_place(c.hwnd, c.flags, nullptr);
    EXPECT_EQ(top, p.top);
    EXPECT_EQ(c.origin.x, p.origin.x) << std::hex << c.flags;
    EXPECT_EQ(c.origin.y, p.origin.y) << std::hex << c.flags;
    EXPECT_EQ(c.clip, clip_of(p)) << std::hex << c.flags;
  }
  // In client coordinates; on the surface it is 44,43,104,63. The child takes the corner
  // 44,43,54,53 out of it, which leaves two rectangles.
  RectList update = {{40, 20, 100, 40}};
  EXPECT_EQ("44,53,104,63 54,43,104,53", clip_of(wm_dc_place(top, DCX_CLIPCHILDREN, &update)))
      << "narrowed to the update region, as BeginPaint does";
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ("", clip_of(wm_dc_place(child, 0, nullptr))) << "a hidden window draws nothing";
  // A grandchild is clipped to the client area of each window above it: its
  // bordered parent's, which starts a pixel in, and top's, which ends at 146.
  HWND framed = make_at(WS_CHILD | WS_VISIBLE | WS_BORDER, top, 30, 100, 60, 40);
  HWND inner = make_at(WS_CHILD | WS_VISIBLE, framed, 10, 5, 100, 100);
  ASSERT_TRUE(framed && inner);
  WmDcPlace p = wm_dc_place(inner, 0, nullptr);
  EXPECT_EQ(45, p.origin.x);
  EXPECT_EQ(129, p.origin.y);
  // The client area of framed is 35,124,93,162, so inner starts at 45,129 and would reach 145,229.
  // The right edge is cut at 93 by framed and the bottom at 146 by top.
  EXPECT_EQ("45,129,93,146", clip_of(p));
}

TEST_F(PaintTest, CaretBelongsToOneWindowOfTheThread) {
  HWND a = make_at(kShownPopup, nullptr, 0, 0, 100, 80);
  HWND b = make_at(kShownPopup, nullptr, 0, 0, 100, 80);
  ASSERT_TRUE(CreateCaret(a, nullptr, 0, 10));
  EXPECT_FALSE(wm_caret_shown()) << "made hidden";
  EXPECT_FALSE(ShowCaret(b));
  EXPECT_TRUE(ShowCaret(a));
  EXPECT_FALSE(ShowCaret(a)) << "shown once";
  // A null window stands for whichever one owns the caret. This hide counts as the first of two,
  // so two shows are needed to undo them.
  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_TRUE(HideCaret(a));
  EXPECT_TRUE(ShowCaret(a));
  EXPECT_FALSE(wm_caret_shown()) << "hidden twice, shown once";
  EXPECT_TRUE(ShowCaret(a));
  EXPECT_TRUE(wm_caret_shown());
  EXPECT_TRUE(SetCaretPos(7, 9));
  POINT p = {};
  EXPECT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(7, p.x);
  EXPECT_EQ(9, p.y);
  ASSERT_TRUE(CreateCaret(b, nullptr, 1, 1));
  EXPECT_FALSE(HideCaret(a)) << "a new caret replaces the old";
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(DestroyCaret());
}

}  // namespace
