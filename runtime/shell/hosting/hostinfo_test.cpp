// What a host asks of the running application: its flags and frame, a
// window object's menu, accelerators and selected item's micro-help, none
// of which other windows give.
#include "shell/api/fnrtstate.h"
#include "shell/menus/menu_fixture.h"
#include "shell/windows/wndcontrols_fixture.h"

namespace {

// Opens a window object with a one-item menu and checks the host queries against the window and
// the session's runtime context. Flags and handles are compared with the context's fields
// directly, so a setter and getter that agree only with each other would not pass.
class HostInfo : public WindowControlsTest {};

TEST_F(HostInfo, AWindowObjectGivesItsMenuAcceleratorsAndMicroHelp) {
  OB_OBJECT* object = window_object(FN_WND_MAIN, 400, 300);
  OB_OBJECT* item = menutest::give_one_item_menu(C, object, "File", "Save\tCtrl+S", "Saves the file");
  // The object exists but is not open yet, so no window counts as active.
  EXPECT_EQ(FN_RtActiveWnd(C), nullptr);
  HWND window = open(object, wndtest::Plan{});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FN_RtActiveWnd(C), window);
  EXPECT_EQ(FN_RtHandle(C, window), 1);
  EXPECT_EQ(FN_RtWndMenu(C, window), GetMenu(window));
  EXPECT_EQ(FN_RtWndAccel(C, window), data(window)->accelerators);
  // This window is given the same menu handle but has no control record, so a lookup through
  // GetMenu would wrongly succeed here.
  HWND bare = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, GetMenu(window), nullptr, nullptr);
  EXPECT_EQ(FN_RtWndMenu(C, bare), nullptr);
  EXPECT_EQ(FN_RtWndAccel(C, bare), nullptr);
  DestroyWindow(bare);
  const FN_MENUITEM* rec = FN_MenuFromHandle(C, item);
  ASSERT_NE(rec, nullptr);
  HMENU popup = GetSubMenu(GetMenu(window), 0);
  EXPECT_STREQ(FN_RtWndMenuSelect(C, window, MAKEWPARAM(rec->item_id, MF_STRING), (LPARAM)popup), "Saves the file");
  // Flags 0xFFFF with a null menu are what Windows sends when a menu closes.
  EXPECT_EQ(FN_RtWndMenuSelect(C, window, MAKEWPARAM(0, 0xFFFF), 0), nullptr);
  // The id is valid, but the separator flag alone must suppress the text.
  EXPECT_EQ(FN_RtWndMenuSelect(C, window, MAKEWPARAM(rec->item_id, MF_SEPARATOR), (LPARAM)popup), nullptr);
}

TEST_F(HostInfo, FlagsAndTheHelperWindowAreTheSessions) {
  EXPECT_EQ(FN_RtSuspended(C), 0);
  FN_RtSuspend(C, 1);
  EXPECT_EQ(FN_RtSuspended(C), 1);
  EXPECT_EQ(rt_->events_suppressed, 1);
  FN_RtSuspend(C, 0);
  rt_->active = 1;
  EXPECT_EQ(FN_RtActive(C), 1);
  // Not a real window: the setter stores the handle without checking it.
  HWND helper = (HWND)(uintptr_t)0x1234;
  FN_RunSetHelperWindow(C, helper);
  EXPECT_EQ(rt_->helper_window, helper);
  FN_RunSetHelperWindow(C, nullptr);
  EXPECT_EQ(FN_GetApplicationObInst(C), rt_->application_object);
}

}  // namespace
