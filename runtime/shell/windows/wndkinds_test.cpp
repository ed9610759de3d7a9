// The kinds of windows: MDI frames with their client and sheets placed by
// their arrangement, response windows that run their own loop while the
// other windows wait, a child window's close that hands the focus back, and
// the scroll bars and background of a window.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/objcontrols/fnctlclass.h"
#include "shell/api/fnmsgloop.h"
#include "kvplat_base.h"
#include "wndcontrols_fixture.h"
#include "shell/attributes/wndfields_local.h"
#include "fnctl_fields.h"

namespace {

using wndtest::Control;
using wndtest::Plan;

class WindowKinds : public WindowControlsTest {
 protected:
  // An MDI frame with its client.
  HWND open_frame() {
    return open(window_object(FN_WND_MDI, 500, 400),
                Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 340, 0}}});
  }
  HWND window_of(OB_OBJECT* object) {
    const FN_CTLDATA* rec = FN_CtlFromObj(C, object);
    return rec ? rec->window : nullptr;
  }
  int state_of(OB_OBJECT* object) { return (int)(ob_get_ulong_field(C, object, kWindowStateField) & 0xFFFF); }
};

TEST_F(WindowKinds, AnMdiFrameGetsItsClientAtId2000AndSheetsFrom200) {
  HWND frame = open_frame();
  ASSERT_NE(frame, nullptr);
  HWND client = control(0);
  EXPECT_EQ(GetDlgCtrlID(client), FN_MDI_CLIENT_ID);
  EXPECT_EQ(data(frame)->kind, FN_WND_MDI);
  EXPECT_EQ(rt_->frame_window, frame);
  FN_WndActivated(frame);
  EXPECT_EQ(rt_->mdi_client, client);

  // Layered: the client's whole area, and a maximized object becomes normal.
  // A sheet without a menu of its own shares the frame's menu, accelerators
  // and toolbars.
  HMENU bar = CreateMenu();
  void* toolbars = data(frame)->toolbar;
  EXPECT_NE(toolbars, nullptr) << "the frame's toolbar manager";
  data(frame)->menu = bar;
  data(frame)->accelerators = (HACCEL)(uintptr_t)0x5A5A;
  OB_OBJECT* layered = window_object(FN_WND_MAIN, 100, 80, 2);
  ASSERT_EQ(FN_WndOpenSheet(C, layered, frame, -1, FN_SHEET_LAYERED), 1);
  HWND sheet = window_of(layered);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(data(sheet)->menu, bar);
  EXPECT_EQ(data(sheet)->accelerators, data(frame)->accelerators);
  EXPECT_EQ(data(sheet)->toolbar, toolbars);
  data(frame)->menu = nullptr;
  DestroyMenu(bar);
  EXPECT_EQ(GetParent(sheet), client);
  EXPECT_EQ(GetDlgCtrlID(sheet), FN_MDI_FIRST_SHEET_ID);
  EXPECT_EQ(data(sheet)->kind, FN_WND_SHEET);
  EXPECT_EQ(data(sheet)->opened, 1u);
  EXPECT_EQ(FN_CtlFromWnd(sheet)->owner_window, frame);
  EXPECT_EQ(rt_->frame_window, frame) << "a sheet does not become the frame window";
  EXPECT_EQ(state_of(layered), 0);
  EXPECT_FALSE(IsZoomed(sheet));
  RECT area, placed;
  GetClientRect(client, &area);
  GetWindowRect(sheet, &placed);
  MapWindowPoints(nullptr, client, (POINT*)&placed, 2);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(placed.right, area.right);
  EXPECT_EQ(placed.bottom, area.bottom);

  // Given a sheet, the next one opens in the same frame; cascaded it is
  // normal too.
  OB_OBJECT* cascaded = window_object(FN_WND_MAIN, 100, 80, 1);
  ASSERT_EQ(FN_WndOpenSheet(C, cascaded, sheet, -1, FN_SHEET_CASCADED), 1);
  EXPECT_EQ(GetParent(window_of(cascaded)), client);
  EXPECT_EQ(GetDlgCtrlID(window_of(cascaded)), FN_MDI_FIRST_SHEET_ID + 1);
  EXPECT_EQ(state_of(cascaded), 0);

  // Original: the object's own size and state.
  OB_OBJECT* original = window_object(FN_WND_MAIN, 120, 90, 2);
  ASSERT_EQ(FN_WndOpenSheet(C, original, frame, -1, FN_SHEET_ORIGINAL), 1);
  EXPECT_TRUE(IsZoomed(window_of(original)));
}

// Activation: a frame takes the accelerators of its active sheet; a sheet's
// activation asks the client for a menu refresh when it shows the frame's
// menu bar, else for its own menu and window list, and the frame redraws
// its menu bar.
TEST_F(WindowKinds, SheetActivationChoosesMenusAndAccelerators) {
  HWND frame = open_frame();
  ASSERT_NE(frame, nullptr);
  HWND client = control(0);
  OB_OBJECT* object = window_object(FN_WND_MAIN, 100, 80);
  ASSERT_EQ(FN_WndOpenSheet(C, object, frame, -1, FN_SHEET_CASCADED), 1);
  HWND sheet = window_of(object);
  FN_WNDDATA* own = data(sheet);
  own->accelerators = (HACCEL)(uintptr_t)0x5A5A;
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)sheet, 0);
  FN_WndActivated(frame);
  EXPECT_EQ(rt_->accelerators, own->accelerators);
  EXPECT_EQ(rt_->frame_window, frame);
  pump();

  const struct {
    bool own_menu;
    UINT expected;
  } cases[] = {{false, WM_MDIREFRESHMENU}, {true, WM_MDISETMENU}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.own_menu);
    HMENU menu = c.own_menu ? CreateMenu() : data(frame)->menu;
    HMENU list = CreatePopupMenu();
    own->menu = menu;
    own->window_list_menu = list;
    rt_->accelerators = nullptr;
    FN_WndMdiActivate(sheet, nullptr, sheet);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, client, c.expected, c.expected, PM_REMOVE));
    if (c.expected == WM_MDISETMENU) {
      EXPECT_EQ((HMENU)m.wParam, menu);
      EXPECT_EQ((HMENU)m.lParam, list);
    }
    EXPECT_TRUE(PeekMessageA(&m, frame, 2058, 2058, PM_REMOVE));
    EXPECT_EQ(rt_->accelerators, own->accelerators);
    pump();
    own->menu = nullptr;
    if (c.own_menu) DestroyMenu(menu);
    DestroyMenu(list);
  }
}

// A sheet needs an MDI frame and may not be of a frame type itself (mdi,
// mdihelp or one beyond them).
TEST_F(WindowKinds, SheetsOfMdiTypesOrOutsideMdiFramesAreRefused) {
  HWND frame = open_frame();
  HWND plain = open(Plan{});
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(plain, nullptr);
  const int32_t before = FN_ActiveWindowCount(C);
  const struct {
    int type;
    HWND into;
  } cases[] = {{FN_WND_MDI, frame}, {5, frame}, {6, frame}, {FN_WND_MAIN, plain}, {FN_WND_MAIN, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    OB_OBJECT* object = window_object(c.type);
    EXPECT_EQ(FN_WndOpenSheet(C, object, c.into, -1, FN_SHEET_CASCADED), -1);
    EXPECT_EQ(FN_ActiveWindowCount(C), before);
    ob_destroy_obinst(C, object);
  }
}

// While a response window is open its loop runs inside the open, the count
// of response windows is 1 and the other windows are disabled; its system
// menu keeps move and close. Its close ends the loop and enables them again.
struct ResponseSeen {
  int32_t count = -1;
  bool frame_enabled = true;
  int menu_items = -1;
  bool can_move = false, can_close = false;
  HWND window = nullptr;
};
ResponseSeen g_seen;
FN_RTCONTEXT* g_rt = nullptr;
HWND g_frame = nullptr;

void CALLBACK look_and_close(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND response = GetActiveWindow();
  g_seen.window = response;
  g_seen.count = g_rt->response_windows;
  g_seen.frame_enabled = IsWindowEnabled(g_frame) != FALSE;
  HMENU menu = GetSystemMenu(response, FALSE);
  g_seen.menu_items = GetMenuItemCount(menu);
  g_seen.can_move = GetMenuState(menu, SC_MOVE, MF_BYCOMMAND) != (UINT)-1;
  g_seen.can_close = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) != (UINT)-1;
  PostMessageA(response, WM_CLOSE, 0, 0);
}

TEST_F(WindowKinds, AResponseWindowRunsItsLoopUntilItCloses) {
  HWND frame = open(Plan{});
  ASSERT_NE(frame, nullptr);
  g_seen = {};
  g_rt = rt_;
  g_frame = frame;
  SetTimer(nullptr, 0, 1, look_and_close);
  OB_OBJECT* object = window_object(FN_WND_RESPONSE, 200, 100);
  EXPECT_EQ(FN_WndOpen(C, object, nullptr), 1);
  EXPECT_EQ(g_seen.count, 1);
  EXPECT_FALSE(g_seen.frame_enabled);
  EXPECT_EQ(g_seen.menu_items, 2);
  EXPECT_TRUE(g_seen.can_move);
  EXPECT_TRUE(g_seen.can_close);
  EXPECT_FALSE(IsWindow(g_seen.window));
  EXPECT_EQ(rt_->response_windows, 0);
  EXPECT_TRUE(IsWindowEnabled(frame));
  EXPECT_EQ(rt_->frame_window, frame) << "the frame remembered before is the frame again";
}

// Closing a child window that holds the focus gives the focus to the first
// control of the frame's tab ring.
TEST_F(WindowKinds, AClosedChildWindowHandsTheFocusToTheFramesFirstControl) {
  Control b{KV_SYSCLASS_COMMANDBUTTON, "button", WS_VISIBLE | WS_TABSTOP, 10, 10, 60, 20, 1, "b"};
  HWND frame = open(Plan{{b}});
  ASSERT_NE(frame, nullptr);
  HWND first = control(0);
  HWND child = open(window_object(FN_WND_CHILD, 200, 100), Plan{{b}});
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), frame);
  SetFocus(control(0));
  ASSERT_TRUE(IsChild(child, GetFocus()));
  SendMessageA(child, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetFocus(), first);
}

// The launcher's minimized start shows the first window minimized whatever
// its state; a window opened beside it shows its own state.
TEST_F(WindowKinds, TheFirstWindowTakesTheShowCommandOfTheStart) {
  rt_->show_command = SW_SHOWMINIMIZED;
  const Control button{KV_SYSCLASS_COMMANDBUTTON, "button", WS_VISIBLE, 1, 1, 9, 9, 1};
  HWND first = open(window_object(FN_WND_MAIN), Plan{{button}});
  HWND second = open(window_object(FN_WND_MAIN), Plan{});
  HWND zoomed = open(window_object(FN_WND_MAIN, 400, 300, 2), Plan{});
  ASSERT_TRUE(first && second && zoomed);
  EXPECT_TRUE(IsIconic(first));
  EXPECT_FALSE(IsIconic(second));
  EXPECT_TRUE(IsZoomed(zoomed));
  rt_->show_command = -1;
}

// While a loop runs, the end of the session's last window quits the help
// for it; the end of one of two windows does not.
TEST_F(WindowKinds, TheLastWindowsEndQuitsItsHelp) {
  const std::string log = std::string(kvplat_root()) + "/requests.log";
  auto help_quits = [&] {
    std::ifstream in(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string quit = "WinHelp\t\t2\t0\n";
    size_t n = 0;
    for (size_t at = text.find(quit); at != std::string::npos; at = text.find(quit, at + 1)) ++n;
    return n;
  };
  HWND one = open(Plan{});
  HWND two = open(Plan{});
  ASSERT_TRUE(one && two);
  const size_t before = help_quits();
  rt_->loop_nesting = 1;
  DestroyWindow(one);
  EXPECT_EQ(help_quits(), before);
  DestroyWindow(two);
  EXPECT_EQ(help_quits(), before + 1);
  rt_->loop_nesting = 0;
  rt_->pending_loop_exits = 0;
  pump();
}

// A sheet takes its record's extended style after the MDI client made it
// with its own, and its client area follows the frame that style draws:
// the client edge narrows it on each side.
TEST_F(WindowKinds, ASheetTakesItsRecordsExtendedStyleWithItsFrame) {
  constexpr uint32_t kClientEdgeField = FNF_WINDOW_CLIENTEDGE;
  HWND frame = open_frame();
  ASSERT_NE(frame, nullptr);
  int widths[2] = {};
  for (int edged : {0, 1}) {
    SCOPED_TRACE(edged);
    OB_OBJECT* object = window_object(FN_WND_MAIN, 200, 150);
    set_enum(object, kClientEdgeField, edged);
    ASSERT_EQ(FN_WndOpenSheet(C, object, frame, -1, FN_SHEET_ORIGINAL), 1);
    HWND sheet = window_of(object);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ((GetWindowLongA(sheet, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0, edged != 0);
    RECT client;
    GetClientRect(sheet, &client);
    widths[edged] = client.right;
    DestroyWindow(sheet);
  }
  EXPECT_EQ(widths[0] - widths[1], 2 * GetSystemMetrics(SM_CXEDGE));
}

// Line, page and range from the object's attributes; each scroll code moves
// the position within 0 and the range, and the controls move with it.
TEST_F(WindowKinds, ScrollCodesStepWithinTheRange) {
  constexpr uint32_t kVScrollField = FNF_WINDOW_VSCROLLBAR, kUnitsPerLineField = FNF_WINDOW_UNITSPERLINE,
                     kLinesPerPageField = FNF_WINDOW_LINESPERPAGE;
  const struct {
    int units_per_line, lines_per_page;
    int line, page, range;  // pixels; 0: from the client height
  } setups[] = {{FN_ConvertUnits(8, 2), 5, 8, 40, 800}, {FN_ConvertUnits(8, 2), 0, 8, 80, 800},
                {FN_ConvertUnits(8, 2), 101, 8, 80, 800}, {0, 3, 0, 0, 0}};
  for (const auto& s : setups) {
    SCOPED_TRACE(s.units_per_line * 1000 + s.lines_per_page);
    OB_OBJECT* object = window_object(FN_WND_MAIN, 300, 240);
    OT_DATA_NODE on{1, 0x0500, ob_get_field_type(C, object, kVScrollField)};
    ASSERT_GE(ob_set_field(C, object, kVScrollField, &on), 0);
    ob_set_int_field(C, object, kUnitsPerLineField, (int16_t)s.units_per_line);
    ob_set_int_field(C, object, kLinesPerPageField, (int16_t)s.lines_per_page);
    HWND window = open(object, Plan{{Control{KV_SYSCLASS_COMMANDBUTTON, "button", WS_VISIBLE, 10, 100, 60, 20, 1}}});
    ASSERT_NE(window, nullptr);
    FN_WndScrollSetup(window);
    RECT client;
    GetClientRect(window, &client);
    const int line = s.line ? s.line : std::max(1, (int)client.bottom / 100);
    const int page = s.page ? s.page : 3 * line;
    const FN_WNDDATA* d = data(window);
    EXPECT_EQ(d->vstep, (uint32_t)page | ((uint32_t)line << 16));
    int low = -1, high = -1;
    GetScrollRange(window, SB_VERT, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, s.range);
    if (!s.range) continue;
    const struct {
      uint32_t code;
      int position;
    } steps[] = {{SB_LINEDOWN, line},
                 {SB_PAGEDOWN, line + page},
                 {MAKELONG(SB_THUMBTRACK, 333), 333},
                 {MAKELONG(SB_THUMBPOSITION, 10), 333},
                 {SB_BOTTOM, s.range},
                 {SB_PAGEDOWN, s.range},
                 {SB_LINEUP, s.range - line},
                 {SB_TOP, 0},
                 {SB_PAGEUP, 0}};
    for (const auto& step : steps) {
      FN_WndVScroll(window, step.code);
      EXPECT_EQ(GetScrollPos(window, SB_VERT), step.position) << "code " << (step.code & 0xFFFF);
      EXPECT_EQ((int)(d->vscroll >> 16), step.position);
      RECT placed;
      GetWindowRect(control(0), &placed);
      MapWindowPoints(nullptr, window, (POINT*)&placed, 2);
      EXPECT_EQ(placed.top, 100 - step.position) << "the control moves with the contents";
    }
  }
}

// A window's bars are those its record asks for and its kind keeps: a
// response window or an MDI frame (mdi, mdihelp or a type beyond them)
// whose record keeps the vertical bar gets no range at its size, nor the
// bar in its style; main and popup windows keep it.
TEST_F(WindowKinds, ScrollBarsOnlyForKindsThatKeepThem) {
  constexpr uint32_t kVScrollField = FNF_WINDOW_VSCROLLBAR, kUnitsPerLineField = FNF_WINDOW_UNITSPERLINE;
  const struct {
    uint32_t type;
    bool keeps;
  } kinds[] = {{FN_WND_MAIN, true},           {FN_WND_POPUP, true}, {FN_WND_RESPONSE, false},
               {FN_WND_MDI, false},           {FN_WND_TYPE_MDIHELP, false},
               {FN_WND_TYPE_MDIHELP + 1, false}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    OB_OBJECT* object = window_object(FN_WND_MAIN, 300, 240);
    OT_DATA_NODE on{1, 0x0500, ob_get_field_type(C, object, kVScrollField)};
    ASSERT_GE(ob_set_field(C, object, kVScrollField, &on), 0);
    ob_set_int_field(C, object, kUnitsPerLineField, (int16_t)FN_ConvertUnits(8, 2));
    HWND window = open(object, Plan{{Control{KV_SYSCLASS_COMMANDBUTTON, "button", WS_VISIBLE, 10, 100, 60, 20, 1}}});
    ASSERT_NE(window, nullptr);
    FN_CTLDATA* rec = FN_CtlFromWnd(window);
    ASSERT_NE(rec, nullptr);
    ASSERT_TRUE(rec->style & WS_VSCROLL);
    ((FN_WNDCLASSDATA*)rec->class_data)->window_type = k.type;
    SetScrollRange(window, SB_VERT, 0, 0, FALSE);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 240));
    int low = -1, high = -1;
    GetScrollRange(window, SB_VERT, &low, &high);
    EXPECT_EQ(high > 0, k.keeps);
    EXPECT_EQ((GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL) != 0, k.keeps);
    ((FN_WNDCLASSDATA*)rec->class_data)->window_type = FN_WND_MAIN;
    DestroyWindow(window);
  }
}

// A user object of the application's own drawing sets its scroll bar up
// when it is sized, keeps the state in its run-time data, scrolls by its
// bar's codes and is erased with its record's brush.
TEST_F(WindowKinds, AUserObjectScrollsByItsOwnBarAndIsErased) {
  HWND window = open(Plan{{Control{KV_SYSCLASS_USEROBJECT, "FNUDO370", WS_VISIBLE | WS_VSCROLL, 10, 10, 200, 150, 1}}});
  ASSERT_NE(window, nullptr);
  HWND user = control(0);
  FN_CTLDATA* rec = record(0);
  auto* d = (FN_USEROBJECTDATA*)rec->class_data;
  d->object_type = 0;
  d->units_per_line = FN_ConvertUnits(8, 2);
  d->lines_per_page = 5;
  // The bar that an empty range took away at activation comes back at the
  // next size: the record still asks for it.
  EXPECT_EQ(0, GetWindowLongA(user, GWL_STYLE) & WS_VSCROLL) << "hidden";
  SendMessageA(user, WM_SIZE, 0, MAKELPARAM(200, 150));
  EXPECT_NE(0, GetWindowLongA(user, GWL_STYLE) & WS_VSCROLL) << "shown again";
  int low = -1, high = -1;
  GetScrollRange(user, SB_VERT, &low, &high);
  EXPECT_EQ(high, 800);
  const uint32_t* words = (const uint32_t*)rec->runtime_data;
  EXPECT_EQ(words[7], 40u | (8u << 16)) << "page and line";
  const struct {
    uint32_t code;
    int position;
  } steps[] = {{SB_PAGEDOWN, 40}, {SB_LINEDOWN, 48}, {SB_BOTTOM, 800}, {SB_LINEDOWN, 800}, {SB_TOP, 0}};
  for (const auto& step : steps) {
    SendMessageA(user, WM_VSCROLL, step.code, 0);
    EXPECT_EQ(GetScrollPos(user, SB_VERT), step.position) << step.code;
    EXPECT_EQ(words[6], 800u | ((uint32_t)step.position << 16)) << step.code;
  }
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HBRUSH own = rec->background;
  rec->background = blue;
  HDC dc = GetDC(user);
  EXPECT_EQ(SendMessageA(user, WM_ERASEBKGND, (WPARAM)dc, 0), 1);
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 255));
  ReleaseDC(user, dc);
  rec->background = own;
  DeleteObject(blue);
}

// The background brush fills the client area; without one nothing is
// painted.
TEST_F(WindowKinds, EraseFillsTheClientAreaWithTheRecordsBrush) {
  HWND window = open(Plan{});
  ASSERT_NE(window, nullptr);
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  HBRUSH own = rec->background;  // the record's colour resources made it
  rec->background = nullptr;
  HDC dc = GetDC(window);
  RECT all;
  GetClientRect(window, &all);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  EXPECT_EQ(FN_CtlEraseBkgnd(window, dc), 0);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  rec->background = blue;
  EXPECT_EQ(FN_CtlEraseBkgnd(window, dc), 1);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, all.right - 1, all.bottom - 1), RGB(0, 0, 255));
  rec->background = own;
  ReleaseDC(window, dc);
  DeleteObject(blue);
  DeleteObject(white);
}

// A hatch fills in its own colour over the record's background colour, a
// script colour resolved first: bit 26 stands for the button face.
TEST_F(WindowKinds, AHatchedBackgroundShowsTheRecordsResolvedColourBetweenItsLines) {
  HWND window = open(Plan{});
  ASSERT_NE(window, nullptr);
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  HBRUSH own = rec->background;
  const uint32_t own_colour = rec->back_colour;
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
  rec->background = hatch;
  rec->back_colour = 1u << 26;
  HDC dc = GetDC(window);
  EXPECT_EQ(FN_CtlEraseBkgnd(window, dc), 1);
  int lines = 0, gaps = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      lines += c == RGB(255, 0, 0);
      gaps += c == GetSysColor(COLOR_BTNFACE);
    }
  EXPECT_GT(lines, 0);
  EXPECT_GT(gaps, 0);
  EXPECT_EQ(lines + gaps, 256);
  ReleaseDC(window, dc);
  rec->background = own;
  rec->back_colour = own_colour;
  DeleteObject(hatch);
}

}  // namespace
