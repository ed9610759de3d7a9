// The default window procedure: hit testing, system keys and commands,
// mouse activation and cursor handed to the parent, control colours.
#include "wm_fixture.h"

#include "kvplat_input.h"

#include "wingdi.h"

namespace {

using DefProcTest = WmTest;

// WM_NCHITTEST carries a screen point in one LPARAM, x in the low word and y in the high word.
LPARAM at(int x, int y) { return MAKELONG(x, y); }

TEST_F(DefProcTest, HitTestingFindsThePartsOfTheFrame) {
  // At (100, 100), 300 x 200: sizing frame 4, caption 19, buttons 18 wide,
  // scroll bars 16; the client area is (104, 123)-(380, 280).
  HWND h = make_at(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, nullptr, 100, 100, 300, 200);
  ASSERT_TRUE(h);
  // Right and bottom edges are exclusive: the window spans x 100 to 399, so 399 is still the frame
  // and 99 is outside. The buttons are laid out leftwards from x = 396: close from 378, maximize
  // from 360, minimize from 342. Hence 390, 370 and 350 each fall in a different one. (385, 285)
  // lies beyond the client area both ways, in the corner between the scroll bars.
  struct Case {
    int x, y;
    LRESULT hit;
  } cases[] = {
      {200, 200, HTCLIENT},   {104, 123, HTCLIENT},    {99, 150, HTNOWHERE},   {100, 150, HTLEFT},
      {399, 150, HTRIGHT},    {200, 100, HTTOP},       {200, 299, HTBOTTOM},   {100, 100, HTTOPLEFT},
      {399, 299, HTBOTTOMRIGHT}, {200, 110, HTCAPTION}, {110, 110, HTSYSMENU}, {390, 110, HTCLOSE},
      {370, 110, HTMAXBUTTON}, {350, 110, HTMINBUTTON}, {385, 200, HTVSCROLL}, {200, 285, HTHSCROLL},
      {385, 285, HTGROWBOX},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hit, SendMessageA(h, WM_NCHITTEST, 0, at(c.x, c.y))) << c.x << "," << c.y;
  // A plain border is one pixel wide, so x = 0 is on it and x = 1 is already client area.
  HWND bordered = make_at(WS_POPUP | WS_BORDER, nullptr, 0, 0, 50, 50);
  EXPECT_EQ(HTBORDER, SendMessageA(bordered, WM_NCHITTEST, 0, at(0, 10)));
  EXPECT_EQ(HTCLIENT, SendMessageA(bordered, WM_NCHITTEST, 0, at(1, 10)));
}

TEST_F(DefProcTest, SystemCharacterAsksForTheMenuAndCloseDestroys) {
  HWND h = make();
  ASSERT_TRUE(h);
  forget();
  // Bit 29 of lParam is the context code, set while Alt is held.
  SendMessageA(h, WM_SYSCHAR, 'f', 1 << 29);
  std::vector<Seen> keymenu = Recorder::get().seen_of({WM_SYSCOMMAND});
  ASSERT_EQ(1u, keymenu.size());
  EXPECT_EQ((WPARAM)SC_KEYMENU, keymenu[0].wparam);
  forget();
  // The default handling nests: SC_CLOSE sends WM_CLOSE, whose default destroys the window, so the
  // window is gone by the time this call returns.
  SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ((std::vector<Seen>{{h, WM_SYSCOMMAND, SC_CLOSE}, {h, WM_CLOSE, 0}, {h, WM_DESTROY, 0},
                               {h, WM_NCDESTROY, 0}}),
            log());
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(DefProcTest, AltF4ClosesTheTopLevelWindow) {
  HWND top = make();
  HWND child = make(WS_CHILD, top);
  ASSERT_TRUE(top && child);
  forget();
  // KF_ALTDOWN is a flag of the high word, so the shift by 16 puts it at bit 29; the low word is a
  // repeat count of 1. The key goes to the child, yet it is the top-level window that must close.
  SendMessageA(child, WM_SYSKEYDOWN, VK_F4, (LPARAM)(1 | (KF_ALTDOWN << 16)));
  EXPECT_FALSE(IsWindow(top));
  HWND other = make();
  SendMessageA(other, WM_SYSKEYDOWN, VK_F4, 1);
  EXPECT_TRUE(IsWindow(other)) << "F4 without Alt";
}

TEST_F(DefProcTest, ControlColoursAnswerTheSystemBrushes) {
  HWND h = make();
  struct Case {
    UINT msg;
    int colour;
  } cases[] = {{WM_CTLCOLOREDIT, COLOR_WINDOW},      {WM_CTLCOLORLISTBOX, COLOR_WINDOW},
               {WM_CTLCOLORBTN, COLOR_BTNFACE},      {WM_CTLCOLORDLG, COLOR_BTNFACE},
               {WM_CTLCOLORSTATIC, COLOR_BTNFACE},   {WM_CTLCOLORMSGBOX, COLOR_BTNFACE},
               {WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR}};
  // No device context is passed, so the test covers just the brush returned. Comparing handles
  // works because GetSysColorBrush hands out the system's own brush for a colour index.
  for (const Case& c : cases)
    EXPECT_EQ((LRESULT)GetSysColorBrush(c.colour), DefWindowProcA(h, c.msg, 0, (LPARAM)h)) << c.msg;
}

TEST_F(DefProcTest, MouseActivationAndCursorAskTheParentFirst) {
  HWND top = make();
  HWND child = make(WS_CHILD, top);
  ASSERT_TRUE(top && child);
  // The tests below call DefWindowProcA directly, bypassing the child's own procedure, so a
  // prepared answer can only come from the parent's.
  Recorder::get().answer(WM_MOUSEACTIVATE, MA_NOACTIVATEANDEAT);
  EXPECT_EQ(MA_NOACTIVATEANDEAT,
            DefWindowProcA(child, WM_MOUSEACTIVATE, (WPARAM)top, MAKELONG(HTCLIENT, WM_LBUTTONDOWN)));
  // With the prepared answer gone, the parent falls back to its default too, and a press in the
  // client area activates.
  Recorder::get().clear();
  EXPECT_EQ(MA_ACTIVATE, DefWindowProcA(child, WM_MOUSEACTIVATE, (WPARAM)top, MAKELONG(HTCLIENT, WM_LBUTTONDOWN)));
  EXPECT_EQ(MA_NOACTIVATE, DefWindowProcA(top, WM_MOUSEACTIVATE, (WPARAM)top, MAKELONG(HTCAPTION, WM_LBUTTONDOWN)));
  // TRUE from the parent ends the search for a cursor; the class cursor is tried once this answer
  // is cleared.
  Recorder::get().answer(WM_SETCURSOR, TRUE);
  EXPECT_EQ(TRUE, DefWindowProcA(child, WM_SETCURSOR, (WPARAM)child, MAKELONG(HTCLIENT, WM_MOUSEMOVE)));
  Recorder::get().clear();
  HCURSOR before = GetCursor();
  // GCL_HCURSOR belongs to the class, so it affects every window of that class and is reset below.
  // The value is a mere marker, compared but never drawn.
  SetClassLongA(child, GCL_HCURSOR, 0x4321);
  EXPECT_EQ(TRUE, DefWindowProcA(child, WM_SETCURSOR, (WPARAM)child, MAKELONG(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ((HCURSOR)0x4321, GetCursor()) << "the class cursor in the client area";
  SetClassLongA(child, GCL_HCURSOR, 0);
  SetCursor(before);
  forget();
  // The wheel distance sits in the high word of wParam, key state in the low one. The child logs
  // nothing, as its procedure is bypassed.
  DefWindowProcA(child, WM_MOUSEWHEEL, MAKELONG(0, WHEEL_DELTA), 0);
  EXPECT_EQ((std::vector<Seen>{{top, WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, WHEEL_DELTA)}}), log())
      << "the wheel goes up to the parent";
}

// What the windows' procedures saw of WM_HELP: who, and the record's window,
// context, id and pointer position.
struct HelpSeen {
  HWND at;
  int context;
  HANDLE item;
  int id;
  POINT pointer;
};
// Entries stand in order of arrival, which is what shows the path from child to parent; the list
// is emptied before each case.
std::vector<HelpSeen> g_help;

LRESULT CALLBACK help_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_HELP) {
    const auto* h = (const HELPINFO*)lparam;
    g_help.push_back(HelpSeen{hwnd, h->iContextType, h->hItemHandle, h->iCtrlId, h->MousePos});
  }
  // Passing the message on lets a prepared answer stop it here, while an unanswered one reaches
  // the default handling that climbs to the parent.
  return Recorder::proc(hwnd, msg, wparam, lparam);
}

// F1 on the focused window asks for help on it: WM_HELP with the window, its
// id and the pointer goes to it and, unanswered, on to its parents; a
// top-level window hands it to nobody.
TEST_F(DefProcTest, FOneAsksForHelpOnTheFocusedWindowAndItsParentsHearItUnanswered) {
  HWND top = make_at(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, 0, 300, 200);
  HWND panel = make_at(WS_CHILD | WS_VISIBLE, top, 0, 0, 200, 100, 5);
  HWND child = make_at(WS_CHILD | WS_VISIBLE, panel, 10, 10, 50, 20, 7);
  ASSERT_TRUE(top && panel && child);
  for (HWND h : {top, panel, child}) SetWindowLongA(h, GWL_WNDPROC, (LONG)(uintptr_t)help_proc);
  // The pointer is placed before any key, since each help record must carry this position.
  kvplat_input_mouse_move(40, 60);
  pump();
  const struct {
    const char* what;
    HWND focus;
    bool answered;  // the first procedure answers it
    std::vector<HWND> heard;
  } cases[] = {{"unanswered", child, false, {child, panel, top}},
               {"answered by the first", child, true, {child}},
               {"a top-level window", top, false, {top}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetFocus(c.focus);
    // Messages caused by the focus change are drained first, so that what is recorded afterwards
    // stems from the key alone.
    pump();
    forget();
    g_help.clear();
    if (c.answered) Recorder::get().answer(WM_HELP, TRUE);
    kvplat_input_key(VK_F1, TRUE);
    kvplat_input_key(VK_F1, FALSE);
    pump();
    std::vector<HWND> heard;
    for (const HelpSeen& h : g_help) {
      heard.push_back(h.at);
      EXPECT_EQ(HELPINFO_WINDOW, h.context);
      EXPECT_EQ((HANDLE)c.focus, h.item) << "the record names the focused window";
      // The id stays that of the focused window whoever hears it: in the unanswered case child,
      // panel and top all see 7, not 5 for the panel.
      EXPECT_EQ(GetDlgCtrlID(c.focus), h.id);
      EXPECT_EQ(40, h.pointer.x);
      EXPECT_EQ(60, h.pointer.y);
    }
    EXPECT_EQ(c.heard, heard);
  }
  forget();
  g_help.clear();
  kvplat_input_key(VK_F2, TRUE);
  kvplat_input_key(VK_F2, FALSE);
  pump();
  EXPECT_TRUE(g_help.empty()) << "another key asks for nothing";
}

// A window keeps the small and the big icon WM_SETICON gives it, each
// answered by WM_GETICON and replaced by the next (answering the one before).
TEST_F(DefProcTest, AWindowKeepsItsSmallAndBigIcons) {
  HWND h = make(WS_OVERLAPPEDWINDOW);
  // Made-up handles suffice, as they are only stored and compared.
  HICON big = (HICON)0x1234, small = (HICON)0x5678, other = (HICON)0x9abc;
  EXPECT_EQ(0, SendMessageA(h, WM_SETICON, ICON_BIG, (LPARAM)big));
  EXPECT_EQ(0, SendMessageA(h, WM_SETICON, ICON_SMALL, (LPARAM)small));
  EXPECT_EQ((LRESULT)big, SendMessageA(h, WM_GETICON, ICON_BIG, 0));
  EXPECT_EQ((LRESULT)small, SendMessageA(h, WM_GETICON, ICON_SMALL, 0));
  // Setting returns the icon replaced: 0 for the first big icon above, 0x1234 here.
  EXPECT_EQ((LRESULT)big, SendMessageA(h, WM_SETICON, ICON_BIG, (LPARAM)other));
  EXPECT_EQ((LRESULT)other, SendMessageA(h, WM_GETICON, ICON_BIG, 0));
  EXPECT_EQ(0, SendMessageA(h, WM_SETICON, 7, (LPARAM)big)) << "no such kind";
  EXPECT_EQ(0, SendMessageA(h, WM_GETICON, 7, 0));
}

}  // namespace
