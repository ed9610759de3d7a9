// Test support of the tests of OLE objects in opened windows: a toolbar
// with one shown group on the window, a menu bar of popups with their merge
// options, and the texts of a bar.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "opened_window_fixture.h"
#include "shell/api/fntoolbar.h"
#include "shell/menus/menu_fixture.h"

class OleWindowTest : public OpenedWindowTest {
 public:
  // A toolbar on the window, with one shown group: the group's window.
  HWND toolbar_group() {
    RECT c{};
    GetClientRect(window(), &c);
    HWND client = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, c.right, 1,
                                  window(), nullptr, nullptr, nullptr);
    tb_ = FN_ToolBarInit(C, client, 0);
    if (!tb_) return nullptr;
    data()->toolbar = tb_;
    FN_TOOLGROUPINFO info{};
    info.set_id = FN_TB_SET_FRAME;
    info.owner = window();
    info.visible = 1;
    info.alignment = FN_TB_TOP;
    info.row = -1;
    info.title = "bar";
    info.flags = FN_TGF_POP_UP | FN_TGF_EXCLUSIVE;
    const uint16_t id = FN_ToolGroupCreate(tb_, &info);
    FN_ToolItemAddBitmap(tb_, id, 600, "x");
    FN_ToolBarSize(tb_, 0);
    return FN_ToolGroupFind(tb_, id);
  }
  // The toolbar goes before its window.
  void release_toolbar() {
    if (!tb_) return;
    data()->toolbar = nullptr;
    FN_ToolBarUninit(tb_);
    tb_ = nullptr;
  }
  // A bar of the popups (text, merge option), each with one item, given to
  // the window as its menu.
  void give_menu(std::initializer_list<std::pair<const char*, int16_t>> popups) {
    OB_OBJECT* bar = nullptr;
    ASSERT_EQ(1, ob_instantiate_system_object(C, KV_SYSCLASS_MENU, &bar));
    for (const auto& [text, merge] : popups) {
      OB_OBJECT* popup = nullptr;
      OB_OBJECT* item = nullptr;
      ASSERT_EQ(1, ob_instantiate_system_object(C, KV_SYSCLASS_MENU, &popup));
      ASSERT_EQ(1, ob_instantiate_system_object(C, KV_SYSCLASS_MENU, &item));
      menutest::set_text(C, popup, FNF_MENU_TEXT, text);
      menutest::set_text(C, item, FNF_MENU_TEXT, (std::string(text) + " item").c_str());
      ob_set_int_field(C, popup, FNF_MENU_MERGEOPTION, merge);
      menutest::append(C, popup, item);
      menutest::append(C, bar, popup);
    }
    menutest::set_text(C, window_, FNF_WINDOW_MENUNAME, "m_frame");
    ob_set_obinst_field(C, window_, FNF_WINDOW_MENUID, bar);
  }
  static std::vector<std::string> menu_texts(HMENU bar) {
    std::vector<std::string> texts;
    for (int k = 0; k < GetMenuItemCount(bar); ++k) {
      char text[64] = "";
      GetMenuStringA(bar, (UINT)k, text, sizeof text, MF_BYPOSITION);
      texts.push_back(text);
    }
    return texts;
  }

  FN_TOOLBAR* tb_ = nullptr;
};
