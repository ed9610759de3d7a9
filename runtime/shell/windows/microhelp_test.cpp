// The micro-help bar of MDI frames of type mdihelp: made along the bottom
// of the frame's client area with the client above it, showing a text set
// for the frame or its sheets (cut at 128 bytes, never inside a double-byte
// character) or "Ready", repainted only when the text changes, following a
// menu selection, and handing its mouse to the frame in the frame's
// coordinates.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "shell/menus/fnmenu.h"
#include "fnmicrohelp.h"
#include "shell/api/fnwndprocs.h"
#include "kvplat_input.h"
#include "kvplat_screenshot.h"
#include "shell/menus/menu_fixture.h"
#include "wndcontrols_fixture.h"

namespace {

using wndtest::Control;
using wndtest::Plan;

// What reached a window: its paints and its mouse presses.
struct Seen {
  int paints = 0;
  std::vector<LPARAM> presses;
};
Seen seen;
WNDPROC spied_proc = nullptr;

LRESULT CALLBACK spy(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) ++seen.paints;
  if (message == WM_LBUTTONDOWN) seen.presses.push_back(lparam);
  return CallWindowProcA(spied_proc, window, message, wparam, lparam);
}

class MicroHelp : public WindowControlsTest {
 protected:
  HWND frame(int type) {
    return open(window_object(type, 500, 400),
                Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 340, 0}}});
  }
  static std::string shown(HWND frame) {
    const char* text = data(frame)->help_text;
    return text ? text : "(none)";
  }
  static void watch(HWND window) {
    seen = Seen{};
    spied_proc = (WNDPROC)(uintptr_t)SetWindowLongA(window, GWL_WNDPROC, (LONG)(uintptr_t)spy);
  }
  static void unwatch(HWND window) { SetWindowLongA(window, GWL_WNDPROC, (LONG)(uintptr_t)spied_proc); }
};

// A frame of type mdi has no bar: setting a text on it or on its sheets
// answers -1; an mdihelp frame has one along the bottom, with the MDI client
// above it, showing "Ready".
TEST_F(MicroHelp, OnlyAnMdiHelpFrameHasABarAlongTheBottom) {
  HWND plain = frame(FN_WND_MDI);
  ASSERT_NE(plain, nullptr);
  OB_OBJECT* sheet_object = window_object(FN_WND_MAIN, 200, 150);
  ASSERT_EQ(FN_WndOpenSheet(C, sheet_object, plain, -1, FN_SHEET_CASCADED), 1);
  HWND plain_sheet = FN_CtlFromObj(C, sheet_object)->window;
  EXPECT_EQ(data(plain)->help_window, nullptr);
  EXPECT_EQ(FN_WndSetMicroHelp(plain, "text"), -1);
  EXPECT_EQ(FN_WndSetMicroHelp(plain_sheet, "text"), -1);

  HWND helped = frame(FN_WND_TYPE_MDIHELP);
  ASSERT_NE(helped, nullptr);
  HWND bar = data(helped)->help_window;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(shown(helped), "Ready");
  char text[32] = "";
  GetWindowTextA(bar, text, sizeof text);
  EXPECT_STREQ(text, "Ready");
  const int height = (int)data(helped)->help_height;
  EXPECT_GT(height, 5);
  RECT client, placed, mdi;
  GetClientRect(helped, &client);
  GetWindowRect(bar, &placed);
  MapWindowPoints(nullptr, helped, (POINT*)&placed, 2);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, client.bottom - height);
  EXPECT_EQ(placed.right, client.right);
  EXPECT_EQ(placed.bottom, client.bottom);
  GetWindowRect(GetDlgItem(helped, FN_MDI_CLIENT_ID), &mdi);
  MapWindowPoints(nullptr, helped, (POINT*)&mdi, 2);
  EXPECT_EQ(mdi.bottom, client.bottom - height);
  // A sheet's text shows in its frame's bar.
  OB_OBJECT* helped_sheet = window_object(FN_WND_MAIN, 200, 150);
  ASSERT_EQ(FN_WndOpenSheet(C, helped_sheet, helped, -1, FN_SHEET_CASCADED), 1);
  EXPECT_EQ(FN_WndSetMicroHelp(FN_CtlFromObj(C, helped_sheet)->window, "From the sheet"), 1);
  EXPECT_EQ(shown(helped), "From the sheet");

  const std::string dir = KV_BIN_DIR "/../test-output";
  mkdir(dir.c_str(), 0755);
  UpdateWindow(helped);
  ASSERT_TRUE(kvplat_screenshot(helped, (dir + "/microhelp_frame.png").c_str()));
}

// The same text twice repaints once; an empty or null text shows the
// default; a long text is cut at 128 bytes, before a double-byte character
// that would cross the limit.
TEST_F(MicroHelp, TextsAreShownCutAndRepaintedOnlyWhenTheyChange) {
  HWND helped = frame(FN_WND_TYPE_MDIHELP);
  ASSERT_NE(helped, nullptr);
  HWND bar = data(helped)->help_window;
  watch(bar);
  EXPECT_EQ(FN_WndSetMicroHelp(helped, "Opens a file"), 1);
  EXPECT_EQ(FN_WndSetMicroHelp(helped, "Opens a file"), 1);
  EXPECT_EQ(seen.paints, 1);
  unwatch(bar);
  const std::string wide = std::string(127, 'a') + "\x82\xa0" + "b";
  const struct {
    const char* what;
    std::string text;
    bool null;
    std::string want;
  } cases[] = {
      {"plain", "Saves the file", false, "Saves the file"},
      {"empty", "", false, "Ready"},
      {"null", "", true, "Ready"},
      {"long", std::string(200, 'x'), false, std::string(128, 'x')},
      {"exactly 128", std::string(128, 'y'), false, std::string(128, 'y')},
      {"double-byte at the limit", wide, false, std::string(127, 'a')},
      {"double-byte inside", "\x82\xa0\x82\xa2", false, "\x82\xa0\x82\xa2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FN_WndSetMicroHelp(helped, c.null ? nullptr : c.text.c_str()), 1) << c.what;
    EXPECT_EQ(shown(helped), c.want) << c.what;
  }
}

// A click on the bar is the frame's, at the frame's client coordinates.
TEST_F(MicroHelp, AClickOnTheBarReachesTheFrameInItsCoordinates) {
  HWND helped = frame(FN_WND_TYPE_MDIHELP);
  ASSERT_NE(helped, nullptr);
  HWND bar = data(helped)->help_window;
  watch(helped);
  RECT r;
  GetWindowRect(bar, &r);
  kvplat_input_mouse_move(r.left + 20, r.top + 4);
  kvplat_input_mouse_button(0, TRUE);
  kvplat_input_mouse_button(0, FALSE);
  pump();
  unwatch(helped);
  POINT want = {r.left + 20, r.top + 4};
  ScreenToClient(helped, &want);
  ASSERT_EQ(seen.presses.size(), 1u);
  EXPECT_EQ((short)LOWORD(seen.presses[0]), want.x);
  EXPECT_EQ((short)HIWORD(seen.presses[0]), want.y);
}

// A menu selection shows the item's micro-help; closing the menu shows
// the default again.
TEST_F(MicroHelp, AMenuSelectionShowsItsItemsMicroHelp) {
  OB_OBJECT* frame_object = window_object(FN_WND_TYPE_MDIHELP, 500, 400);
  OB_OBJECT* item = menutest::give_one_item_menu(C, frame_object, "File", "Open", "Opens a file");
  HWND helped = open(frame_object, Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN,
                                                 0, 0, 480, 340, 0}}});
  ASSERT_NE(helped, nullptr);
  const FN_MENUITEM* rec = FN_MenuFromHandle(C, item);
  ASSERT_NE(rec, nullptr);
  SendMessageA(helped, WM_MENUSELECT, MAKEWPARAM(rec->item_id, MF_STRING), (LPARAM)GetSubMenu(GetMenu(helped), 0));
  EXPECT_EQ(shown(helped), "Opens a file");
  SendMessageA(helped, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(shown(helped), "Ready");
}

// A hyperlink shows its address on the frame's bar while the pointer is
// over it: the link's timer gives the bar its default back once the pointer
// has left, and so does the link's end, unless the bar shows something
// else by then.
TEST_F(MicroHelp, AHyperlinkShowsItsAddressWhileThePointerIsOverIt) {
  const struct {
    uint32_t class_id;
    const char* window_class;
    uint32_t url_field;
    WNDPROC procedure;
  } kinds[] = {{KV_SYSCLASS_STATICHYPERLINK, "button", 32, FN_StaticTextWnd},
               {KV_SYSCLASS_PICTUREHYPERLINK, "button", 19, FN_PictureWnd}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.class_id);
    HWND frame_window = open(window_object(FN_WND_TYPE_MDIHELP, 500, 400),
                             Plan{{Control{k.class_id, k.window_class, WS_VISIBLE, 20, 20, 100, 20, 0, "link"}}});
    ASSERT_NE(frame_window, nullptr);
    HWND link = control(0);
    menutest::set_text(C, record(0)->object, k.url_field, "https://example.org/a");
    ASSERT_EQ((WNDPROC)(uintptr_t)GetWindowLongA(link, GWL_WNDPROC), k.procedure);
    RECT r;
    GetWindowRect(link, &r);
    auto tick = [&](int x, int y) {
      SetCursorPos(x, y);
      SendMessageA(link, WM_TIMER, 20, 0);
    };
    SendMessageA(link, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(shown(frame_window), "https://example.org/a");
    tick(r.left + 5, r.top + 5);
    EXPECT_EQ(shown(frame_window), "https://example.org/a") << "still over the link";
    tick(r.right + 50, r.bottom + 50);
    EXPECT_EQ(shown(frame_window), "Ready");
    SendMessageA(link, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    FN_WndSetMicroHelp(frame_window, "menu text");
    tick(r.right + 50, r.bottom + 50);
    EXPECT_EQ(shown(frame_window), "menu text") << "a text shown since then stays";
    SendMessageA(link, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    DestroyWindow(link);
    EXPECT_EQ(shown(frame_window), "Ready");
    DestroyWindow(frame_window);
  }
}

}  // namespace
