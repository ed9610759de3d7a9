// Test support of the toolbar tests: MDI frames and windows whose menu
// items are toolbar buttons, opened with their toolbars at the top.
#pragma once

#include <initializer_list>

#include "shell/api/fntoolbar.h"
#include "shell/api/libhooks.h"
#include "shell/menus/menu_fixture.h"
#include "shell/windows/wndcontrols_fixture.h"
#include "shell/attributes/wndfields_local.h"

class FrameToolbars : public WindowControlsTest {
 protected:
  // The module state as the library's entry starts it (Windows 4: the new look).
  void SetUp() override {
    WindowControlsTest::SetUp();
    KVSHR_Initialize(GetModuleHandleA(nullptr));
  }
  OB_OBJECT* menu_object(const char* text) {
    OB_OBJECT* object = nullptr;
    EXPECT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_MENU, &object), 1);
    menutest::set_text(C, object, FNF_MENU_TEXT, text);
    return object;
  }
  // A command item shown as a button of the toolbar of that bar index
  // (0: none), with spacers before it.
  OB_OBJECT* button(const char* text, const char* picture, int bar, int space = 0) {
    OB_OBJECT* item = menu_object(text);
    menutest::set_text(C, item, FNF_MENU_TOOLBARITEMNAME, picture);
    set_enum(item, FNF_MENU_TOOLBARITEMBARINDEX, bar);
    set_enum(item, FNF_MENU_TOOLBARITEMSPACE, space);
    set_enum(item, FNF_MENU_TOOLBARITEMVISIBLE, 1);
    return item;
  }
  // A cascading item of the bar index holding the items, its choices
  // dropping down in that many columns while dropdown is on.
  OB_OBJECT* cascade(const char* text, int bar, bool dropdown, int columns, std::initializer_list<OB_OBJECT*> items) {
    OB_OBJECT* object = nullptr;
    EXPECT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_MENUCASCADE, &object), 1);
    menutest::set_text(C, object, FNF_MENU_TEXT, text);
    set_enum(object, FNF_MENU_TOOLBARITEMBARINDEX, bar);
    set_enum(object, FNF_MENUCASCADE_DROPDOWN, dropdown);
    set_enum(object, FNF_MENUCASCADE_COLUMNS, columns);
    for (OB_OBJECT* item : items) menutest::append(C, object, item);
    return object;
  }
  // A window object of the type (a new one of the window class unless
  // given) showing its toolbars on that side (the top unless given), its
  // menu bar one popup holding the items.
  OB_OBJECT* with_menu(int type, std::initializer_list<OB_OBJECT*> items, OB_OBJECT* given = nullptr,
                       int alignment = FN_TB_TOP) {
    const bool frame = fn_wnd_type_frame((uint32_t)type);
    const int width = frame ? 500 : 200, height = frame ? 400 : 150;
    OB_OBJECT* object = given ? shaped(given, type, width, height) : window_object(type, width, height);
    set_enum(object, FNF_WINDOW_TOOLBARVISIBLE, 1);
    set_enum(object, FNF_WINDOW_TOOLBARALIGNMENT, alignment);
    OB_OBJECT* bar = menu_object("");
    OB_OBJECT* popup = menu_object("File");
    for (OB_OBJECT* item : items) menutest::append(C, popup, item);
    menutest::append(C, bar, popup);
    menutest::set_text(C, object, 10, "m_menu");
    ob_set_obinst_field(C, object, 11, bar);
    return object;
  }
  // An MDI frame (of type mdi or mdihelp) with those items whose client
  // fills it.
  HWND frame_with(std::initializer_list<OB_OBJECT*> items, OB_OBJECT* given = nullptr, int type = FN_WND_MDI,
                  int alignment = FN_TB_TOP) {
    OB_OBJECT* frame_object = with_menu(type, items, given, alignment);
    HWND frame = open(frame_object, wndtest::Plan{{wndtest::Control{KV_SYSCLASS_MDICLIENT, "mdiclient", WS_VISIBLE | WS_CLIPCHILDREN,
                                                  0, 0, 480, 340, 0}}});
    RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return frame;
  }
};

