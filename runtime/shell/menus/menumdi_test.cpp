// The menus of MDI frames and sheets: the popup that receives the MDI
// client's window list, chosen by the position the sheet was opened with
// or else the second-last of the bar; a sheet without a menu of its own
// shows the frame's.
#include "shell/api/fnwndprocs.h"
#include "menu_fixture.h"
#include "shell/windows/wndcontrols_fixture.h"

namespace {

using wndtest::Control;
using wndtest::Plan;

class MdiMenus : public WindowControlsTest {
 protected:
  // A menu object whose items are popups of the given titles, each with
  // one command item.
  OB_OBJECT* bar_of(std::initializer_list<const char*> titles) {
    OB_OBJECT* bar = menu_object("");
    for (const char* title : titles) {
      OB_OBJECT* popup = menu_object(title);
      menutest::append(C, popup, menu_object("Item"));
      menutest::append(C, bar, popup);
    }
    return bar;
  }
  OB_OBJECT* menu_object(const char* text) {
    OB_OBJECT* object = nullptr;
    EXPECT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_MENU, &object), 1);
    menutest::set_text(C, object, FNF_MENU_TEXT, text);
    return object;
  }
  void give_menu(OB_OBJECT* window, OB_OBJECT* bar) {
    menutest::set_text(C, window, 10, "m_menu");
    ob_set_obinst_field(C, window, 11, bar);
  }
  HWND window_of(OB_OBJECT* object) { return FN_CtlFromObj(C, object)->window; }
};

TEST_F(MdiMenus, TheWindowListGoesToThePopupAtThePositionGivenElseTheSecondLast) {
  OB_OBJECT* frame_object = window_object(FN_WND_MDI, 500, 400);
  give_menu(frame_object, bar_of({"File", "Window", "Help"}));
  HWND frame = open(frame_object,
                    Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 340, 0}}});
  ASSERT_NE(frame, nullptr);
  HMENU frame_bar = GetMenu(frame);
  ASSERT_NE(frame_bar, nullptr);
  EXPECT_EQ(data(frame)->menu, frame_bar);
  EXPECT_EQ(data(frame)->window_list_menu, GetSubMenu(frame_bar, 1));

  struct Case {
    std::initializer_list<const char*> titles;
    int32_t position;
    int expected;  // the popup's position in the sheet's bar
  } cases[] = {{{"Edit", "View", "Window"}, 0, 0}, {{"Edit", "View", "Window"}, -1, 1}, {{"Only"}, -1, 0},
               {{"Edit", "View"}, 1, 1}, {{"Edit", "View"}, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    OB_OBJECT* sheet_object = window_object(FN_WND_MAIN, 200, 150);
    give_menu(sheet_object, bar_of(c.titles));
    ASSERT_EQ(FN_WndOpenSheet(C, sheet_object, frame, c.position, FN_SHEET_CASCADED), 1);
    HWND sheet = window_of(sheet_object);
    const FN_WNDDATA* own = data(sheet);
    ASSERT_NE(own->menu, nullptr);
    EXPECT_NE(own->menu, frame_bar);
    EXPECT_EQ(own->window_list_menu, GetSubMenu(own->menu, c.expected));
    DestroyWindow(sheet);
  }
  // Without a menu of its own a sheet shows the frame's.
  OB_OBJECT* plain = window_object(FN_WND_MAIN, 200, 150);
  ASSERT_EQ(FN_WndOpenSheet(C, plain, frame, -1, FN_SHEET_CASCADED), 1);
  EXPECT_EQ(data(window_of(plain))->menu, frame_bar);
  EXPECT_EQ(data(window_of(plain))->accelerators, data(frame)->accelerators);
  EXPECT_EQ(data(window_of(plain))->window_list_menu, GetSubMenu(frame_bar, 1));
  // One opened at another position moves the list of the shared bar for
  // the frame and the sheets that show it.
  OB_OBJECT* second = window_object(FN_WND_MAIN, 200, 150);
  ASSERT_EQ(FN_WndOpenSheet(C, second, frame, 0, FN_SHEET_CASCADED), 1);
  for (HWND w : {frame, window_of(plain), window_of(second)})
    EXPECT_EQ(data(w)->window_list_menu, GetSubMenu(frame_bar, 0));
}

// The frame's own menu set again keeps the bar and takes the window list
// into the window menu now named, out of the one before.
TEST_F(MdiMenus, TheFramesMenuSetAgainMovesTheWindowListToTheNewWindowMenu) {
  OB_OBJECT* frame_object = window_object(FN_WND_MDI, 500, 400);
  give_menu(frame_object, bar_of({"File", "Window", "Help"}));
  HWND frame = open(frame_object,
                    Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 340, 0}}});
  ASSERT_NE(frame, nullptr);
  HWND client = control(0);
  ASSERT_EQ((WNDPROC)(uintptr_t)GetWindowLongA(client, GWL_WNDPROC), FN_MDIClientWnd);
  OB_OBJECT* sheet_object = window_object(FN_WND_MAIN, 200, 150);
  ASSERT_EQ(FN_WndOpenSheet(C, sheet_object, frame, -1, FN_SHEET_CASCADED), 1);
  pump();
  HMENU bar = GetMenu(frame);
  HMENU file = GetSubMenu(bar, 0), window_menu = GetSubMenu(bar, 1);
  EXPECT_EQ(SendMessageA(client, WM_MDISETMENU, (WPARAM)bar, (LPARAM)window_menu), 0);
  const int file_items = GetMenuItemCount(file), window_items = GetMenuItemCount(window_menu);
  ASSERT_GT(window_items, 1) << "the sheet is listed";
  EXPECT_EQ(SendMessageA(client, WM_MDISETMENU, (WPARAM)bar, (LPARAM)file), 0);
  EXPECT_EQ(GetMenu(frame), bar);
  EXPECT_GT(GetMenuItemCount(file), file_items) << "the list is in the new window menu";
  EXPECT_LT(GetMenuItemCount(window_menu), window_items) << "and out of the old one";
}

// A sheet with a menu of its own that goes while the MDI client still has
// set-menu messages queued has them handled first, with the frame's menu
// redraws, so none is left to name a destroyed menu; one that would show
// the sheet's own menu is dropped, and the frame keeps a live menu.
TEST_F(MdiMenus, ASheetsEndDispatchesTheMenuMessagesStillQueuedForIt) {
  OB_OBJECT* frame_object = window_object(FN_WND_MDI, 500, 400);
  give_menu(frame_object, bar_of({"File", "Window"}));
  HWND frame = open(frame_object,
                    Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 340, 0}}});
  ASSERT_NE(frame, nullptr);
  HWND client = control(0);
  OB_OBJECT* sheet_object = window_object(FN_WND_MAIN, 200, 150);
  give_menu(sheet_object, bar_of({"Edit", "Window"}));
  ASSERT_EQ(FN_WndOpenSheet(C, sheet_object, frame, -1, FN_SHEET_CASCADED), 1);
  pump();
  HWND sheet = window_of(sheet_object);
  const FN_WNDDATA* own = data(sheet);
  PostMessageA(client, WM_MDISETMENU, (WPARAM)own->menu, (LPARAM)own->window_list_menu);
  PostMessageA(frame, 0x80A, 0, 0);
  DestroyWindow(sheet);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, client, WM_MDISETMENU, WM_MDISETMENU, PM_NOREMOVE));
  EXPECT_FALSE(PeekMessageA(&m, frame, 0x80A, 0x80A, PM_NOREMOVE));
  pump();
  EXPECT_GT(GetMenuItemCount(GetMenu(frame)), 0) << "the frame shows a live menu";
}

// A maximized sheet's system menu stands first in the frame's bar: the
// frame's popup items are addressed one position further, and a popup's
// opening names the position one less.
TEST_F(MdiMenus, AMaximizedSheetMovesTheFramesPopupsOnePositionRight) {
  OB_OBJECT* frame_object = window_object(FN_WND_MDI, 500, 400);
  OB_OBJECT* bar = bar_of({"File", "Window", "Help"});
  give_menu(frame_object, bar);
  HWND frame = open(frame_object,
                    Plan{{Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 340, 0}}});
  ASSERT_NE(frame, nullptr);
  HMENU frame_bar = GetMenu(frame);
  OB_OBJECT* sheet_object = window_object(FN_WND_MAIN, 200, 150, 2);
  ASSERT_EQ(FN_WndOpenSheet(C, sheet_object, frame, -1, FN_SHEET_ORIGINAL), 1);
  HWND sheet = window_of(sheet_object);
  SendMessageA(GetDlgItem(frame, FN_MDI_CLIENT_ID), WM_MDIMAXIMIZE, (WPARAM)sheet, 0);
  ASSERT_TRUE(IsZoomed(sheet));
  ASSERT_EQ(GetMenuItemCount(frame_bar), 4);
  uint32_t count = 0;
  OB_NARRAY* items = ob_get_array_field(C, bar, FNF_MENU_ITEM, &count);
  OB_OBJECT* window_popup = (OB_OBJECT*)(uintptr_t)ob_array_item(C, items, 2)->value;
  FN_MENUITEM* rec = FN_MenuFromHandle(C, window_popup);
  ASSERT_NE(rec, nullptr);
  HWND shown_in = nullptr;
  EXPECT_EQ(FN_MenuItemPosition(C, rec, &shown_in), 2);
  EXPECT_EQ(shown_in, frame);
  EXPECT_EQ(FN_MenuItemSetEnabled(C, rec, 1), 1);
  EXPECT_TRUE(GetMenuState(frame_bar, 2, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(frame_bar, 1, MF_BYPOSITION) & MF_GRAYED);
  FN_MenuItemSetEnabled(C, rec, 0);
  // Hidden and shown again, it keeps its place after the system menu.
  FN_MenuItemSetVisible(C, rec, 0);
  EXPECT_EQ(GetMenuItemCount(frame_bar), 3);
  EXPECT_EQ(GetSubMenu(frame_bar, 2), FN_MenuFromHandle(C, (OB_OBJECT*)(uintptr_t)ob_array_item(C, items, 3)->value)->submenu);
  FN_MenuItemSetVisible(C, rec, 1);
  EXPECT_EQ(GetSubMenu(frame_bar, 2), rec->submenu);
  EXPECT_EQ(FN_MenuEvent(frame, WM_INITMENUPOPUP, (WPARAM)rec->submenu, MAKELPARAM(2, FALSE)), 1);
  EXPECT_EQ(FN_MenuEvent(frame, WM_INITMENUPOPUP, (WPARAM)rec->submenu, MAKELPARAM(1, FALSE)), 0);
}

}  // namespace
