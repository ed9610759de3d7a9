// Geometry and z-order: creation of visible windows, SetWindowPos and its
// messages, client areas, coordinates, finding and enumerating windows,
// showing, enabling and reparenting.
#include "wm_fixture.h"

#include <string.h>

#include <string>

namespace {

using WinPosTest = WmTest;

// Drives the window functions through the public API and checks return values, rectangles and the
// exact order of messages. Windows come from make_at, and those of the recorder class write what
// they receive to a log; a test calls forget() after its setup so that log() holds only the
// messages of the step under test. Two window procedures further down edit a message's structure
// instead, to show that the callers use the edited values. Most expected numbers follow from frame
// widths and parent offsets and can be worked out by hand.
constexpr DWORD kVisibleTop = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr DWORD kVisibleChild = WS_CHILD | WS_VISIBLE;

// The rectangle starts at zero, so a failed call shows up as 0,0,0,0 and not as stray values.
RECT window_rect(HWND h) {
  RECT r = {};
  GetWindowRect(h, &r);
  return r;
}

RECT client_rect(HWND h) {
  RECT r = {};
  GetClientRect(h, &r);
  return r;
}

// RECT has no comparison operator, so the tests compare with this and print the rectangle
// themselves on failure.
bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WinPosTest, VisibleCreationShowsAndActivates) {
  HWND top = make_at(kVisibleTop, nullptr, 10, 20, 200, 100);
  ASSERT_TRUE(top);
  // Creation sends its own WM_SIZE and WM_MOVE before the window is shown. Showing changes neither
  // place nor size, so no second WM_NCCALCSIZE appears, and the activation messages fall between
  // CHANGING and CHANGED because SetWindowPos activates before it reports.
  std::vector<Seen> expected = {
      {top, WM_GETMINMAXINFO, 0},     {top, WM_NCCREATE, 0},    {top, WM_NCCALCSIZE, 0},
      {top, WM_CREATE, 0},            {top, WM_SIZE, 0},        {top, WM_MOVE, 0},
      {top, WM_SHOWWINDOW, 1},        {top, WM_WINDOWPOSCHANGING, 0}, {top, WM_ACTIVATEAPP, 1},
      {top, WM_NCACTIVATE, 1},        {top, WM_ACTIVATE, WA_ACTIVE}, {top, WM_SETFOCUS, 0},
      {top, WM_WINDOWPOSCHANGED, 0},
  };
  EXPECT_EQ(expected, log());
  EXPECT_EQ(top, GetActiveWindow());
  EXPECT_EQ(top, GetForegroundWindow());
  EXPECT_EQ(top, GetFocus());
  EXPECT_TRUE(IsWindowVisible(top));

  // Drops the messages of the parent, so that the next comparison starts with the child's own
  // creation.
  forget();
  HWND child = make_at(kVisibleChild, top, 5, 5, 50, 20, 33);
  ASSERT_TRUE(child);
  // The parent hears of the new child after WM_MOVE and before the child is shown, with the
  // child's id 33 in the high word. The activation messages are absent here.
  std::vector<Seen> child_expected = {
      {child, WM_NCCREATE, 0},          {child, WM_NCCALCSIZE, 0},
      {child, WM_CREATE, 0},            {child, WM_SIZE, 0},
      {child, WM_MOVE, 0},              {top, WM_PARENTNOTIFY, MAKELONG(WM_CREATE, 33)},
      {child, WM_SHOWWINDOW, 1},        {child, WM_WINDOWPOSCHANGING, 0},
      {child, WM_WINDOWPOSCHANGED, 0},
  };
  EXPECT_EQ(child_expected, log());
  EXPECT_EQ(top, GetFocus()) << "a child shown takes neither activation nor focus";
}

TEST_F(WinPosTest, SetWindowPosSendsWmMoveAndSizeOnlyThroughTheDefaultProcedure) {
  struct Case {
    const char* what;
    int x, y, cx, cy;
    UINT flags;
    bool swallow_changed;
    std::vector<UINT> expected;
  } cases[] = {
      {"move and size", 30, 40, 150, 90, SWP_NOZORDER | SWP_NOACTIVATE, false,
       {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
      {"move and size, CHANGED swallowed", 30, 40, 150, 90, SWP_NOZORDER | SWP_NOACTIVATE, true,
       {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED}},
      {"move only", 30, 40, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE, false,
       {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
      {"size only", 0, 0, 150, 90, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE, false,
       {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}},
      {"the same place and size", 10, 20, 100, 50, SWP_NOZORDER | SWP_NOACTIVATE, false, {WM_WINDOWPOSCHANGING}},
      {"frame changed", 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED, false,
       {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED}},
  };
  // A new hidden window at (10, 20) of 100 x 50 for each case, so that no case starts from the
  // place another one left. The request for that same place and size gets as far as
  // WM_WINDOWPOSCHANGING and no further.
  for (const Case& c : cases) {
    HWND h = make_at(WS_OVERLAPPEDWINDOW, nullptr, 10, 20, 100, 50);
    ASSERT_TRUE(h);
    forget();
    // An answer of 0 stands in for a procedure that handles the message itself. WM_MOVE and
    // WM_SIZE then stay away, though the window has moved all the same.
    if (c.swallow_changed) Recorder::get().answer(WM_WINDOWPOSCHANGED, 0);
    EXPECT_TRUE(SetWindowPos(h, nullptr, c.x, c.y, c.cx, c.cy, c.flags)) << c.what;
    std::vector<UINT> got;
    for (const Seen& s : log()) got.push_back(s.msg);
    EXPECT_EQ(c.expected, got) << c.what;
    RECT r = window_rect(h);
    // Numbers under a set SWP_NOMOVE or SWP_NOSIZE are ignored, so the start values count there:
    // the frame case must stay at 10,20,110,70, while the first case ends at 30,40,180,130.
    int x = c.flags & SWP_NOMOVE ? 10 : c.x, y = c.flags & SWP_NOMOVE ? 20 : c.y;
    int cx = c.flags & SWP_NOSIZE ? 100 : c.cx, cy = c.flags & SWP_NOSIZE ? 50 : c.cy;
    EXPECT_TRUE(same(RECT{x, y, x + cx, y + cy}, r)) << c.what << ": " << str(r);
    DestroyWindow(h);
  }
}

// Changes the WINDOWPOS on its way: the width becomes 77 and the move is dropped.
LRESULT CALLBACK editing_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_WINDOWPOSCHANGING) {
    auto* pos = (WINDOWPOS*)lp;
    // The width takes effect because the request is a real resize. Had SWP_NOSIZE been set,
    // SetWindowPos would have put the old width back.
    pos->cx = 77;
    pos->flags |= SWP_NOMOVE;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(WinPosTest, WindowPosChangingMayEditThePosition) {
  ASSERT_TRUE(register_plain_class("KvEditPos", editing_proc));
  HWND h = make_at(WS_POPUP, nullptr, 10, 20, 100, 50, 0, nullptr, "KvEditPos");
  ASSERT_TRUE(h);
  EXPECT_TRUE(SetWindowPos(h, nullptr, 300, 300, 200, 60, SWP_NOZORDER | SWP_NOACTIVATE));
  // Left and top stay at 10 and 20 although 300 was asked for. The right edge is 10 + 77 from the
  // edited width, the bottom 20 + 60 from the height the handler left alone.
  EXPECT_EQ("10,20,87,80", str(window_rect(h)));
  DestroyWindow(h);
  // A class cannot be unregistered while a window of it exists, so the window is destroyed first.
  EXPECT_TRUE(UnregisterClassA("KvEditPos", nullptr));
}

// Each window is 100 x 50, and the expected client area is what the frame leaves. A sizing frame
// of 4 and a caption of 19 give 100 - 8 = 92 by 50 - 8 - 19 = 23; two scroll bars of 16 give 84 x
// 34; a client edge of 2 on each side gives 96 x 46.
TEST_F(WinPosTest, ClientAreaFollowsTheFrame) {
  HWND parent = make_at(WS_POPUP, nullptr, 0, 0, 400, 300);
  struct Case {
    DWORD style, exstyle;
    bool child;
    RECT client;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, false, {0, 0, 92, 23}},  // sizing frame 4, caption 19
      {WS_POPUP | WS_CAPTION, 0, false, {0, 0, 94, 25}},  // dialog frame 3
      {WS_POPUP | WS_BORDER, 0, false, {0, 0, 98, 48}},
      {WS_POPUP, 0, false, {0, 0, 100, 50}},
      {WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0, true, {0, 0, 84, 34}},
      {WS_CHILD, WS_EX_CLIENTEDGE, true, {0, 0, 96, 46}},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, false, {0, 0, 94, 29}},  // small caption 15
      {WS_CHILD | WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW, true, {0, 0, 92, 27}},  // sizing frame, small caption
  };
  for (const Case& c : cases) {
    HWND h = make_at(c.style, c.child ? parent : nullptr, 0, 0, 100, 50, 0, nullptr, kRecorderClass, c.exstyle);
    ASSERT_TRUE(h);
    EXPECT_TRUE(same(c.client, client_rect(h))) << std::hex << c.style << ": " << str(client_rect(h));
    // A resize keeps the frame.
    SetWindowPos(h, nullptr, 0, 0, 120, 70, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    // The window grows from 100 x 50 to 120 x 70, so a frame of constant width leaves the client
    // area exactly 20 larger both ways.
    RECT grown = c.client;
    grown.right += 20;
    grown.bottom += 20;
    EXPECT_TRUE(same(grown, client_rect(h))) << std::hex << c.style << ": " << str(client_rect(h));
    DestroyWindow(h);
  }
}

TEST_F(WinPosTest, CoordinatesMapBetweenWindows) {
  HWND top = make_at(WS_OVERLAPPEDWINDOW, nullptr, 100, 50, 300, 200);
  HWND child = make_at(WS_CHILD, top, 10, 20, 50, 40);
  ASSERT_TRUE(top && child);
  // The client area of top starts inside the frame and below the caption.
  POINT p = {0, 0};
  EXPECT_TRUE(ClientToScreen(top, &p));
  EXPECT_EQ(104, p.x);
  EXPECT_EQ(50 + 4 + 19, p.y);
  // The client origin of top is (104, 73). Adding the child's (10, 20) gives 114,93, and its size
  // of 50 x 40 the other corner.
  EXPECT_EQ("114,93,164,133", str(window_rect(child)));
  POINT q = {114, 93};
  EXPECT_TRUE(ScreenToClient(child, &q));
  EXPECT_EQ(0, q.x);
  EXPECT_EQ(0, q.y);
  // The child has no frame, so mapping to its parent just adds (10, 20). The second point lies
  // outside the child, which must not matter: (-5, -6) becomes (5, 14).
  POINT pts[2] = {{1, 2}, {-5, -6}};
  MapWindowPoints(child, top, pts, 2);
  EXPECT_EQ(11, pts[0].x);
  EXPECT_EQ(22, pts[0].y);
  EXPECT_EQ(5, pts[1].x);
  EXPECT_EQ(14, pts[1].y);
  POINT back[1] = {{11, 22}};
  // A null target means the screen: (11, 22) plus the client origin (104, 73) is (115, 95).
  MapWindowPoints(top, nullptr, back, 1);
  EXPECT_EQ(115, back[0].x);
  EXPECT_EQ(95, back[0].y);
}

// On the screen a covers 100 to 200 both ways and b 150 to 250, with a in front as the one made
// first. Right and bottom edges are outside: 199 still hits a, and x = 400 misses top, which ends
// there.
TEST_F(WinPosTest, FindingWindowsByPoint) {
  HWND top = make_at(WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 300, 200);
  HWND a = make_at(kVisibleChild, top, 0, 0, 100, 100, 1);
  HWND b = make_at(kVisibleChild, top, 50, 50, 100, 100, 2);  // below a where they overlap
  HWND hidden = make_at(WS_CHILD, top, 200, 0, 100, 100, 3);
  HWND disabled = make_at(kVisibleChild | WS_DISABLED, top, 0, 150, 50, 50, 4);
  HWND inner = make_at(kVisibleChild, a, 10, 10, 20, 20, 5);
  ASSERT_TRUE(top && a && b && hidden && disabled && inner);
  // WindowFromPoint goes down to the innermost window, so (115, 115) finds inner. It passes over
  // the hidden and the disabled child, and the point lands on top.
  struct Case {
    POINT screen;
    HWND expected;
  } cases[] = {
      {{175, 175}, a},  {{100, 100}, a},     {{115, 115}, inner}, {{199, 199}, a},     {{210, 210}, b}, {{249, 249}, b},
      {{350, 150}, top}, {{110, 260}, top},  {{99, 100}, nullptr}, {{400, 100}, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, WindowFromPoint(c.screen)) << c.screen.x << "," << c.screen.y;
  // These points are in the client area of top, and just its direct children count: (15, 15) gives
  // a, not inner. A skipped child leaves top itself as the answer, and a point outside top gives
  // nullptr.
  struct ChildCase {
    POINT client;
    UINT flags;
    HWND expected;
  } child_cases[] = {
      {{75, 75}, CWP_ALL, a},           {{15, 15}, CWP_ALL, a},           {{250, 50}, CWP_ALL, hidden},
      {{250, 50}, CWP_SKIPINVISIBLE, top}, {{10, 160}, CWP_ALL, disabled}, {{10, 160}, CWP_SKIPDISABLED, top},
      {{-1, 0}, CWP_ALL, nullptr},
  };
  for (const ChildCase& c : child_cases)
    EXPECT_EQ(c.expected, ChildWindowFromPointEx(top, c.client, c.flags)) << c.client.x << "," << c.client.y;
  EXPECT_EQ(a, ChildWindowFromPoint(top, POINT{75, 75}));
}

BOOL CALLBACK collect(HWND h, LPARAM lp) {
  auto* list = (std::vector<HWND>*)lp;
  list->push_back(h);
  // Returning FALSE ends an enumeration, so this limit stops one that would not end by itself.
  return list->size() < 100;
}

// Refuses to go on after the second window, which makes the enumeration itself return FALSE.
BOOL CALLBACK stop_at_second(HWND h, LPARAM lp) {
  auto* list = (std::vector<HWND>*)lp;
  list->push_back(h);
  return list->size() < 2;
}

TEST_F(WinPosTest, ZOrderOfSiblings) {
  HWND top = make_at(WS_POPUP, nullptr, 0, 0, 300, 200);
  HWND a = make_at(WS_CHILD, top, 0, 0, 10, 10, 1);
  HWND b = make_at(WS_CHILD, top, 0, 0, 10, 10, 2);
  HWND c = make_at(WS_CHILD, top, 0, 0, 10, 10, 3);
  HWND a1 = make_at(WS_CHILD, a, 0, 0, 5, 5, 4);
  ASSERT_TRUE(top && a && b && c && a1);
  // Children made later go below the earlier ones.
  EXPECT_EQ(a, GetWindow(top, GW_CHILD));
  EXPECT_EQ(a, GetTopWindow(top));
  EXPECT_EQ(b, GetWindow(a, GW_HWNDNEXT));
  EXPECT_EQ(c, GetWindow(a, GW_HWNDLAST));
  EXPECT_EQ(a, GetWindow(c, GW_HWNDFIRST));
  EXPECT_EQ(nullptr, GetWindow(c, GW_HWNDNEXT));
  EXPECT_EQ(nullptr, GetWindow(a, GW_HWNDPREV));
  std::vector<HWND> all;
  EXPECT_TRUE(EnumChildWindows(top, collect, (LPARAM)&all));
  // Grandchildren are listed too, each directly after its parent: a1 comes before b.
  EXPECT_EQ((std::vector<HWND>{a, a1, b, c}), all);
  std::vector<HWND> two;
  EXPECT_FALSE(EnumChildWindows(top, stop_at_second, (LPARAM)&two));
  EXPECT_EQ(2u, two.size());

  // The cases build on each other, since the same three windows are moved on. From a, b, c the
  // first leaves b, c, a, and the last turns b, a, c into c, b, a; reordering the table would need
  // new expectations.
  struct Case {
    HWND moved, after;
    std::vector<HWND> order;
  } cases[] = {
      {a, HWND_BOTTOM, {b, c, a}},
      {a, HWND_TOP, {a, b, c}},
      {a, b, {b, a, c}},
      {c, HWND_TOP, {c, b, a}},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(SetWindowPos(k.moved, k.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    std::vector<HWND> order;
    for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
    EXPECT_EQ(k.order, order);
  }
}

TEST_F(WinPosTest, TopLevelWindowsInZOrderAndByName) {
  HWND first = make_at(WS_POPUP, nullptr, 0, 0, 10, 10);
  HWND second = make_at(WS_POPUP, nullptr, 0, 0, 10, 10);
  HWND topmost = make_at(WS_POPUP, nullptr, 0, 0, 10, 10, 0, nullptr, kRecorderClass, WS_EX_TOPMOST);
  HWND third = make_at(WS_POPUP, nullptr, 0, 0, 10, 10);
  // For a window without WS_CHILD the parent argument names the owner. It is still top-level and
  // takes part in the order checked below.
  HWND owned = make_at(WS_POPUP, first, 0, 0, 10, 10);
  ASSERT_TRUE(first && second && topmost && third && owned);
  SetWindowTextA(second, "Second One");
  ASSERT_TRUE(make_at(WS_CHILD, first, 0, 0, 1, 1));  // no top-level window
  std::vector<HWND> all;
  EnumWindows(collect, (LPARAM)&all);
  // Keeps only the windows made here, so that other top-level windows do not disturb the
  // comparison.
  std::vector<HWND> ours;
  for (HWND h : all)
    if (h == first || h == second || h == topmost || h == third || h == owned) ours.push_back(h);
  // New top-level windows go on top, below the top-most ones.
  EXPECT_EQ((std::vector<HWND>{topmost, owned, third, second, first}), ours);
  std::vector<HWND> tops;
  EnumChildWindows(nullptr, collect, (LPARAM)&tops);
  EXPECT_EQ(all, tops) << "without a parent: the top-level windows";
  EXPECT_EQ(first, GetWindow(owned, GW_OWNER));
  // The title was set as "Second One": the search takes no notice of case.
  EXPECT_EQ(second, FindWindowA(kRecorderClass, "second one"));
  EXPECT_EQ(second, FindWindowA(nullptr, "Second One"));
  EXPECT_EQ(nullptr, FindWindowA("NoSuchClass", nullptr));
  HWND parent = make_at(WS_POPUP, nullptr, 0, 0, 10, 10);
  HWND k1 = make_at(WS_CHILD, parent, 0, 0, 1, 1, 1);
  HWND k2 = make_at(WS_CHILD, parent, 0, 0, 1, 1, 2);
  // The second argument is the child after which the search starts, null for the first. Passing
  // each result back in walks through all matches, and after k2 there is none left.
  EXPECT_EQ(k1, FindWindowExA(parent, nullptr, kRecorderClass, nullptr));
  EXPECT_EQ(k2, FindWindowExA(parent, k1, kRecorderClass, nullptr));
  EXPECT_EQ(nullptr, FindWindowExA(parent, k2, kRecorderClass, nullptr));
  // A class can be named by its atom as well as by its string.
  ATOM atom = (ATOM)GetClassLongA(k1, GCW_ATOM);
  EXPECT_EQ(k1, FindWindowExA(parent, nullptr, MAKEINTATOM(atom), nullptr));
}

TEST_F(WinPosTest, DesktopWindowIsTheScreen) {
  HWND desktop = GetDesktopWindow();
  ASSERT_TRUE(desktop);
  EXPECT_EQ("0,0,1024,768", str(window_rect(desktop)));
  char name[16] = {};
  // The length returned leaves out the terminating zero.
  EXPECT_EQ(6, GetClassNameA(desktop, name, sizeof name));
  EXPECT_STREQ("#32769", name);
  HWND top = make_at(WS_POPUP, nullptr, 0, 0, 10, 10);
  // A top-level window has no parent in its record, so SetParent reports the desktop as the old
  // one.
  EXPECT_EQ(desktop, SetParent(make_at(WS_POPUP, nullptr, 0, 0, 1, 1), top));
  // The desktop itself stays as it is.
  EXPECT_EQ(nullptr, SetParent(desktop, top));
  EXPECT_FALSE(ShowWindow(desktop, SW_MINIMIZE));
  EXPECT_FALSE(IsIconic(desktop));
  EXPECT_FALSE(SetWindowPos(desktop, nullptr, 5, 5, 10, 10, SWP_NOZORDER));
  // FALSE also means "was not disabled before", so the return value alone proves nothing; the
  // check that the desktop is still enabled does.
  EXPECT_FALSE(EnableWindow(desktop, FALSE));
  EXPECT_TRUE(IsWindowEnabled(desktop));
  EXPECT_EQ("0,0,1024,768", str(window_rect(desktop)));
}

TEST_F(WinPosTest, ShowingHidingAndStates) {
  HWND parent = make_at(WS_POPUP, nullptr, 0, 0, 300, 200);
  HWND child = make_at(WS_CHILD, parent, 0, 0, 10, 10);
  ASSERT_TRUE(parent && child);
  // The return value tells of the state before the call: FALSE here, and TRUE the second time
  // because the child's own style bit is set, although its hidden parent keeps it invisible.
  EXPECT_FALSE(ShowWindow(child, SW_SHOW));
  EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
  EXPECT_TRUE(ShowWindow(child, SW_SHOW));
  EXPECT_FALSE(ShowWindow(parent, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(child));
  forget();
  // Hiding leaves place and size alone, so WM_NCCALCSIZE is missing between the two position
  // messages.
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  EXPECT_EQ((std::vector<Seen>{{child, WM_SHOWWINDOW, 0}, {child, WM_WINDOWPOSCHANGING, 0},
                               {child, WM_WINDOWPOSCHANGED, 0}}),
            log());
  EXPECT_FALSE(ShowWindow(child, SW_HIDE));

  HWND top = make_at(WS_OVERLAPPEDWINDOW, nullptr, 10, 20, 200, 100);
  struct Case {
    int cmd;
    bool iconic, zoomed;
    WPARAM size_kind;
  } cases[] = {{SW_MINIMIZE, true, false, SIZE_MINIMIZED},
               {SW_RESTORE, false, false, SIZE_RESTORED},
               {SW_SHOWMAXIMIZED, false, true, SIZE_MAXIMIZED},
               {SW_RESTORE, false, false, SIZE_RESTORED}};
  // One window goes through all the states, each case starting where the last one ended. Each step
  // must send exactly one WM_SIZE whose kind matches the new style.
  for (const Case& c : cases) {
    forget();
    ShowWindow(top, c.cmd);
    EXPECT_EQ(c.iconic, (bool)IsIconic(top)) << c.cmd;
    EXPECT_EQ(c.zoomed, (bool)IsZoomed(top)) << c.cmd;
    std::vector<Seen> sizes = Recorder::get().seen_of({WM_SIZE});
    ASSERT_EQ(1u, sizes.size()) << c.cmd;
    EXPECT_EQ(c.size_kind, sizes[0].wparam) << c.cmd;
  }
  // The normal rectangle is saved on the way into the minimised and the maximised state, so
  // neither the icon's place nor the full screen may show up here.
  EXPECT_EQ("10,20,210,120", str(window_rect(top))) << "restored to where it was";
  ShowWindow(top, SW_SHOWMAXIMIZED);
  EXPECT_EQ("-4,-4,1028,772", str(window_rect(top))) << "the frame lies outside the screen";
}

// Keeps maximised windows to 500 x 400 at (10, 10).
LRESULT CALLBACK small_maximum(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_GETMINMAXINFO) {
    auto* info = (MINMAXINFO*)lp;
    info->ptMaxSize = {500, 400};
    info->ptMaxPosition = {10, 10};
    // Answered without the default procedure, so the two values set above are what wm_min_max
    // returns.
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(WinPosTest, MaximisingAsksForTheLargestSize) {
  ASSERT_TRUE(register_plain_class("KvSmallMaximum", small_maximum));
  HWND h = make_at(WS_OVERLAPPEDWINDOW, nullptr, 0, 0, 100, 50, 0, nullptr, "KvSmallMaximum");
  ASSERT_TRUE(h);
  ShowWindow(h, SW_SHOWMAXIMIZED);
  // The size is added to the position: 10 + 500 and 10 + 400.
  EXPECT_EQ("10,10,510,410", str(window_rect(h)));
  HWND parent = make_at(WS_POPUP, nullptr, 0, 0, 300, 200);
  HWND child = make_at(WS_CHILD | WS_CAPTION, parent, 0, 0, 50, 50);
  ShowWindow(child, SW_SHOWMAXIMIZED);
  // A child is measured against its parent's 300 x 200 client area: with a frame of 3 it becomes
  // 306 x 206 at (-3, -3).
  EXPECT_EQ("-3,-3,303,203", str(window_rect(child))) << "the parent's client area, the dialog frame outside";
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassA("KvSmallMaximum", nullptr));
}

TEST_F(WinPosTest, EnablingAWindow) {
  HWND top = make_at(kVisibleTop, nullptr, 0, 0, 200, 100);
  HWND child = make_at(kVisibleChild, top, 0, 0, 10, 10);
  ASSERT_TRUE(top && child);
  // The child must have the focus first, or there would be no WM_KILLFOCUS to see when it is
  // disabled.
  SetFocus(child);
  forget();
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(nullptr, GetFocus()) << "a disabled window loses the focus";
  // The focus is lost after the window is disabled but before it is told so with WM_ENABLE.
  EXPECT_EQ((std::vector<Seen>{{child, WM_CANCELMODE, 0}, {child, WM_KILLFOCUS, 0}, {child, WM_ENABLE, 0}}),
            log());
  EXPECT_TRUE(EnableWindow(child, FALSE)) << "already disabled: nothing more";
  forget();
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_TRUE(IsWindowEnabled(child));
  // Enabling sends this one message and does not give the focus back.
  EXPECT_EQ((std::vector<Seen>{{child, WM_ENABLE, 1}}), log());
}

TEST_F(WinPosTest, SetParentMovesTheWindowBetweenParents) {
  HWND one = make_at(WS_POPUP, nullptr, 0, 0, 100, 100);
  HWND two = make_at(WS_POPUP, nullptr, 200, 200, 100, 100);
  HWND child = make_at(WS_CHILD, one, 5, 6, 10, 10);
  ASSERT_TRUE(one && two && child);
  // The old parent is returned. The child must then be in the list of two and gone from that of
  // one, which the next checks look at from both ends.
  EXPECT_EQ(one, SetParent(child, two));
  EXPECT_EQ(two, GetParent(child));
  EXPECT_EQ(child, GetWindow(two, GW_CHILD));
  EXPECT_EQ(nullptr, GetWindow(one, GW_CHILD));
  // The child keeps its place of (5, 6) relative to the parent, and two starts at (200, 200).
  EXPECT_EQ("205,206,215,216", str(window_rect(child)));
  EXPECT_EQ(nullptr, SetParent(two, child)) << "a window cannot go under its own child";
}

}  // namespace
