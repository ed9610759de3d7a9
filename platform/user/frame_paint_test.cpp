// What the default window procedure draws: the frame (border, caption,
// client edge, scroll bars, menu bar place) and the background fill.
#include "wm_fixture.h"

#include "wingdi.h"
#include "wm_paint.h"
// After winuser.h, which declares the types it uses.
#include "gdi_window.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kTrack = RGB(200, 30, 90);

// 0x00RRGGBB of a COLORREF, as the surface holds pixels.
unsigned int surface_colour(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

unsigned int pixel(HWND top, int x, int y) {
  int w = 0, h = 0;
  const unsigned int* px = gdi_surface_pixels(top, &w, &h);
  if (!px || x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;
  return px[y * w + x];
}

// A procedure that takes a menu bar's height from the client area.
LRESULT CALLBACK with_menu_bar(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = DefWindowProcA(w, m, wp, lp);
  if (m == WM_NCCALCSIZE && wp) ((NCCALCSIZE_PARAMS*)lp)->rgrc[0].top += GetSystemMetrics(SM_CYMENU);
  return r;
}

class FramePaintTest : public WmTest {
 protected:
  static void SetUpTestSuite() {
    WmTest::SetUpTestSuite();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KvGreen";
    wc.hbrBackground = green() = CreateSolidBrush(kGreen);
    RegisterClassA(&wc);
  }
  static void TearDownTestSuite() {
    UnregisterClassA("KvGreen", nullptr);
    DeleteObject(green());
  }
  static HBRUSH& green() {
    static HBRUSH b = nullptr;
    return b;
  }
  void SetUp() override {
    WmTest::SetUp();
    int which = COLOR_SCROLLBAR;
    old_track_ = GetSysColor(COLOR_SCROLLBAR);
    COLORREF track = kTrack;
    SetSysColors(1, &which, &track);
  }
  void TearDown() override {
    int which = COLOR_SCROLLBAR;
    SetSysColors(1, &which, &old_track_);
    WmTest::TearDown();
  }
  COLORREF old_track_ = 0;
};

TEST_F(FramePaintTest, FrameAndBackgroundOfAnOverlappedWindow) {
  HWND h = make_at(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, nullptr, 0, 0, 220, 160, 0, nullptr,
                   "KvGreen", WS_EX_CLIENTEDGE);
  ASSERT_TRUE(h);
  SetActiveWindow(h);
  UpdateWindow(h);
  POINT o = {0, 0};
  ClientToScreen(h, &o);
  RECT c;
  GetClientRect(h, &c);
  int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  int edge = GetSystemMetrics(SM_CXEDGE), bar = GetSystemMetrics(SM_CXVSCROLL);
  ASSERT_EQ(frame + edge, o.x);
  ASSERT_EQ(frame + caption + edge, o.y);
  int right = o.x + c.right, bottom = o.y + c.bottom;
  struct Case {
    const char* what;
    int x, y;
    unsigned int colour;
  } cases[] = {
      {"client filled with the class brush", o.x + c.right / 2, o.y + c.bottom / 2, surface_colour(kGreen)},
      {"client's first pixel", o.x, o.y, surface_colour(kGreen)},
      {"raised border, dark outer bottom right", 219, 159, surface_colour(GetSysColor(COLOR_3DDKSHADOW))},
      {"raised border, light inner top left", 1, 1, surface_colour(GetSysColor(COLOR_BTNHIGHLIGHT))},
      {"sizing border between", frame - 1, 80, surface_colour(GetSysColor(COLOR_ACTIVEBORDER))},
      {"active caption", 120, frame + 2, surface_colour(GetSysColor(COLOR_ACTIVECAPTION))},
      {"line under the caption", 120, frame + caption - 1, surface_colour(GetSysColor(COLOR_BTNFACE))},
      {"client edge, dark inner line", o.x - 1, o.y + 10, surface_colour(GetSysColor(COLOR_3DDKSHADOW))},
      {"client edge, shadow outer line", o.x - 2, o.y + 10, surface_colour(GetSysColor(COLOR_BTNSHADOW))},
      {"vertical track above its end arrow", right + bar / 2, bottom - bar - 3, surface_colour(kTrack)},
      {"horizontal track before its end arrow", right - bar - 3, bottom + bar / 2, surface_colour(kTrack)},
      {"thumb's dark outer corner", right + bar - 1, o.y + bar + GetSystemMetrics(SM_CYVTHUMB) - 1,
       surface_colour(GetSysColor(COLOR_3DDKSHADOW))},
      {"size box", right + bar / 2, bottom + bar / 2, surface_colour(GetSysColor(COLOR_BTNFACE))},
  };
  for (const Case& k : cases) EXPECT_EQ(k.colour, pixel(h, k.x, k.y)) << k.what << " at " << k.x << "," << k.y;
}

TEST_F(FramePaintTest, CaptionColourFollowsActivationAndBordersByStyle) {
  struct Case {
    const char* what;
    DWORD style;
    bool active;
    int x, y;  // window coordinates
    int colour;
  } cases[] = {
      {"inactive caption", WS_OVERLAPPEDWINDOW, false, 120, 6, COLOR_INACTIVECAPTION},
      {"active caption", WS_OVERLAPPEDWINDOW, true, 120, 6, COLOR_ACTIVECAPTION},
      {"dialog frame between its edge and the client", WS_POPUP | WS_CAPTION | WS_DLGFRAME, true, 2, 80, COLOR_BTNFACE},
      {"thin border", WS_POPUP | WS_BORDER, true, 0, 40, COLOR_WINDOWFRAME},
  };
  for (const Case& k : cases) {
    HWND other = make_at(WS_POPUP | WS_VISIBLE, nullptr, 300, 0, 20, 20);
    HWND h = make_at(k.style | WS_VISIBLE, nullptr, 0, 0, 220, 160, 0, nullptr, "KvGreen");
    ASSERT_TRUE(h);
    UpdateWindow(h);
    // The caption follows activation at once, without a repaint.
    SetActiveWindow(k.active ? h : other);
    EXPECT_EQ(surface_colour(GetSysColor(k.colour)), pixel(h, k.x, k.y)) << k.what;
    DestroyWindow(h);
    DestroyWindow(other);
  }
}

TEST_F(FramePaintTest, MenuBarPlaceIsHandedToThePainter) {
  // A window whose frame leaves room above the client area for a menu bar.
  struct Painted {
    HWND hwnd = nullptr;
    RECT bar = {};
  };
  static Painted painted;
  painted = Painted{};
  HWND h = make_at(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, 0, 220, 160, 0, nullptr, "KvGreen");
  ASSERT_TRUE(h);
  int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  SetWindowLongA(h, GWL_WNDPROC, (LONG)(ULONG_PTR)&with_menu_bar);
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  auto menus_painter = wm_menu_bar_painter;
  wm_menu_bar_painter = [](HWND w, HDC, const RECT* bar) {
    painted.hwnd = w;
    painted.bar = *bar;
  };
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  wm_menu_bar_painter = menus_painter;
  EXPECT_EQ(h, painted.hwnd);
  RECT want = {frame, frame + caption, 220 - frame, frame + caption + GetSystemMetrics(SM_CYMENU)};
  EXPECT_EQ(std::vector<LONG>({want.left, want.top, want.right, want.bottom}),
            std::vector<LONG>({painted.bar.left, painted.bar.top, painted.bar.right, painted.bar.bottom}));
  // A place without a menu is filled with the menu colour.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  EXPECT_EQ(surface_colour(GetSysColor(COLOR_MENU)), pixel(h, 100, frame + caption + 3));
}

TEST_F(FramePaintTest, AParentPaintingOverItsChildrenHasThemPaintAgain) {
  struct Case {
    const char* what;
    DWORD parent_style;
    int child_paints;  // after the child painted itself once
  } cases[] = {
      {"parent draws over the child", 0, 2},
      {"parent clips its children", WS_CLIPCHILDREN, 1},
  };
  for (const Case& k : cases) {
    HWND parent = make_at(WS_POPUP | WS_VISIBLE | k.parent_style, nullptr, 0, 0, 200, 100);
    HWND child = make_at(WS_CHILD | WS_VISIBLE, parent, 10, 10, 50, 30);
    ASSERT_TRUE(parent && child);
    UpdateWindow(child);
    UpdateWindow(parent);
    int paints = 0;
    for (const Seen& s : Recorder::get().seen_of({WM_PAINT})) paints += s.hwnd == child;
    EXPECT_EQ(k.child_paints, paints) << k.what;
    forget();
  }
}

TEST_F(FramePaintTest, ControlColourMessagesSetTheDcsColours) {
  struct Case {
    UINT msg;
    int background;
  } cases[] = {
      {WM_CTLCOLOREDIT, COLOR_WINDOW},       {WM_CTLCOLORLISTBOX, COLOR_WINDOW},
      {WM_CTLCOLORBTN, COLOR_BTNFACE},       {WM_CTLCOLORSTATIC, COLOR_BTNFACE},
      {WM_CTLCOLORDLG, COLOR_BTNFACE},       {WM_CTLCOLORMSGBOX, COLOR_BTNFACE},
      {WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR},
  };
  HWND h = make_at(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 50, 50);
  ASSERT_TRUE(h);
  for (const Case& k : cases) {
    HDC dc = GetDC(h);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    LRESULT brush = DefWindowProcA(h, k.msg, (WPARAM)dc, (LPARAM)h);
    EXPECT_EQ((LRESULT)GetSysColorBrush(k.background), brush) << wm_message_name(k.msg);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), GetTextColor(dc)) << wm_message_name(k.msg);
    EXPECT_EQ(GetSysColor(k.background), GetBkColor(dc)) << wm_message_name(k.msg);
    ReleaseDC(h, dc);
  }
}

TEST_F(FramePaintTest, WindowScrollBarThumbMovesWhenSetScrollInfoRedraws) {
  HWND h = make_at(WS_POPUP | WS_VSCROLL | WS_VISIBLE, nullptr, 0, 0, 120, 200, 0, nullptr, "KvGreen");
  ASSERT_TRUE(h);
  UpdateWindow(h);
  RECT c;
  GetClientRect(h, &c);
  int bar = GetSystemMetrics(SM_CXVSCROLL), thumb = GetSystemMetrics(SM_CYVTHUMB);
  unsigned int dark = surface_colour(GetSysColor(COLOR_3DDKSHADOW));
  // The thumb's dark bottom right corner: below the top arrow at 0, above the bottom arrow at the end.
  POINT first = {c.right + bar - 1, bar + thumb - 1}, last = {c.right + bar - 1, c.bottom - bar - 1};
  EXPECT_EQ(dark, pixel(h, first.x, first.y));
  SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 100, 0};
  SetScrollInfo(h, SB_VERT, &si, FALSE);
  EXPECT_EQ(dark, pixel(h, first.x, first.y)) << "no redraw asked";
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_NE(dark, pixel(h, first.x, first.y));
  EXPECT_EQ(dark, pixel(h, last.x, last.y));
}

}  // namespace
