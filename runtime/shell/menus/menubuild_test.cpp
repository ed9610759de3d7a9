// Menus from menu objects: a window's bar and popups with their item ids,
// separators and the order of items an inherited menu moves right; the
// accelerators of the items' shortcuts and a click on an item run the
// item's clicked script; enable, disable, check and popmenu change the item
// in every menu showing it; hidden items leave their level counted again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnmenu.h"
#include "shell/api/fnmsgloop.h"
#include "shell/api/fnwindow.h"
#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "kvplat_screenshot.h"
#include "kvstg.h"
#include "menu_fixture.h"
#include "ob_session.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/otdllcall.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

// The methods' slots of the menu class.
constexpr uint32_t kCheckSlot = KV_SYSSLOT_MENU_CHECK, kDisableSlot = KV_SYSSLOT_MENU_DISABLE,
                   kEnableSlot = KV_SYSSLOT_MENU_ENABLE, kPopMenuSlot = KV_SYSSLOT_MENU_POPMENU;
constexpr uint32_t kCtrlShiftF5 = FN_SHORTCUT_CTRL | FN_SHORTCUT_SHIFT | VK_F5;

// An event that counts its runs in a field of the item.
std::string count_in(const std::string& event, const std::string& field, const std::string& params = "") {
  const std::string target = "    push_this\n    push_const_ref member m_item." + field + "\n";
  return "  event long " + event + "(" + params + ")\n" + target + "    dot_lv 1\n" + target +
         "    dot 0\n    push_const_long 1\n    add_long\n    assign_long 2\n    push_const_long 0\n"
         "    return 1, 0\n  end\n";
}

// An item's clicked and selected scripts count their runs; m_derived is a
// menu whose class inherits, m_plain one whose class does not.
const std::string kGroup = std::string() +
    "class m_item : menu\n  field long il_clicks, il_selects, il_helps\n" +
    count_in("clicked", "il_clicks") + count_in("selected", "il_selects") +
    count_in("help", "il_helps", "integer xpos, integer ypos") +
    "endclass\n"
    "class m_plain : menu\nendclass\n"
    "class m_derived : m_plain\nendclass\n"
    "class w_menu : window\nendclass\n";

// What the modal responder does with a menu loop: it pictures the screen
// once when asked, then chooses the item id (0: closes the menu).
struct Choice {
  UINT id = 0;
  std::string picture;
  HMENU open = nullptr;
};

int CALLBACK choose(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  auto* choice = (Choice*)ctx;
  if (loop->kind != KVPLAT_MODAL_MENU) return KVPLAT_MODAL_PASS;
  if (!choice->open) choice->open = (HMENU)loop->menu;
  if (!choice->picture.empty()) kvplat_screenshot(nullptr, choice->picture.c_str());
  if (!choice->id) return KVPLAT_MODAL_CANCEL;
  *value = (LONG_PTR)choice->id;
  return KVPLAT_MODAL_CLICK;
}

std::string menu_text(HMENU menu, UINT position) {
  char text[64] = "";
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

class Menus : public ScriptedWindowTest {
 protected:
  void SetUp() override {
    ScriptedWindowTest::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    assembly_ = pasm_assemble(C, "group \"" + scratch_.file("menus.kvl") + "\" \"a_menus.apl\"\n" + kGroup, &error);
    ASSERT_TRUE(assembly_.ok) << error;
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    for (HWND w : plain_) {
      FN_WndMenuDeactivate(C, w);
      DestroyWindow(w);
    }
    ScriptedWindowTest::TearDown();
  }

  OB_OBJECT* make(const char* cls) { return ob_create_obinst(C, OB_HNDL(assembly_.group_id, assembly_.classes.at(cls))); }
  void set_text(OB_OBJECT* object, uint32_t field, const char* text) { menutest::set_text(C, object, field, text); }
  void set_bool(OB_OBJECT* object, uint32_t field, bool on) {
    OT_DATA_NODE value{on ? 1u : 0u, 0x0500, OT_BOOLEAN};
    ob_set_field(C, object, field, &value);
  }
  bool get_bool(OB_OBJECT* object, uint32_t field) { return (ob_get_uint_field(C, object, field) & 0xFFFF) != 0; }
  // An item of the given text appended to the menu's items.
  OB_OBJECT* add(OB_OBJECT* menu, const char* text, uint32_t shortcut = 0) {
    OB_OBJECT* item = make("m_item");
    set_text(item, FNF_MENU_TEXT, text);
    OT_DATA_NODE key{shortcut, 0x0500, OT_INTEGER};
    ob_set_field(C, item, FNF_MENU_SHORTCUT, &key);
    append(menu, item);
    return item;
  }
  void append(OB_OBJECT* menu, OB_OBJECT* item) { menutest::append(C, menu, item); }
  int32_t clicks(OB_OBJECT* item) { return ob_get_long_field(C, item, ob_get_first_user_field(C, item)); }
  int32_t selects(OB_OBJECT* item) { return ob_get_long_field(C, item, ob_get_first_user_field(C, item) + 1); }
  int32_t helps(OB_OBJECT* item) { return ob_get_long_field(C, item, ob_get_first_user_field(C, item) + 2); }
  int16_t call(OB_OBJECT* item, uint32_t slot, std::vector<OT_DATA_NODE> args = {}) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(item, nullptr, slot, (uint32_t)args.size(), args.data(), &result), OB_S_OK);
    return result.flags & OT_FLAG_NULL ? INT16_MIN : (int16_t)result.value;
  }
  HWND plain_window() {
    HWND w = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    plain_.push_back(w);
    return w;
  }
  static void pump(const FN_RTCONTEXT* rt) {
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) {
      if (rt->accelerators && TranslateAcceleratorA(rt->frame_window, rt->accelerators, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // A bar File (Open, "-", Close), "-", Help marked shifttoright, Edit.
  struct Tree {
    OB_OBJECT *bar, *file, *open, *rule, *close, *top_rule, *help, *edit;
  };
  Tree tree(const char* bar_class) {
    Tree t{};
    t.bar = make(bar_class);
    t.file = add(t.bar, "File");
    t.open = add(t.file, "Open", kCtrlShiftF5);
    t.rule = add(t.file, "-");
    t.close = add(t.file, "Close");
    t.top_rule = add(t.bar, "-");
    t.help = add(t.bar, "Help");
    set_bool(t.help, FNF_MENU_SHIFTTORIGHT, true);
    t.edit = add(t.bar, "Edit");
    return t;
  }
  // Opens a window of class w_menu whose menu is the tree's bar.
  HWND open_window(const Tree& t) {
    OB_OBJECT* window = make("w_menu");
    set_text(window, 10, "m_bar");
    ob_set_obinst_field(C, window, 11, t.bar);
    // At (10, 10), 300 by 200 pixels.
    const int16_t place[] = {40, 40, 1200, 800};
    for (uint32_t k = 0; k < 4; ++k) ob_set_int_field(C, window, 3 + k, place[k]);
    EXPECT_EQ(FN_WndOpen(C, window, nullptr), 1);
    return FN_CtlFromObj(C, window) ? FN_CtlFromObj(C, window)->window : nullptr;
  }

  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
  std::vector<HWND> plain_;
};

TEST_F(Menus, ABarShowsItsItemsInOrderWithIdsFromTheFirstFreeAndSeparatorsOnlyInSubmenus) {
  struct Case {
    const char* bar_class;
    std::vector<std::string> order;
  };
  // An inherited menu moves the items marked shifttoright after its own.
  const Case cases[] = {{"m_plain", {"File", "-", "Help", "Edit"}}, {"m_derived", {"File", "-", "Edit", "Help"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar_class);
    ASSERT_EQ(FN_MenuNextId(C), 10001u);
    Tree t = tree(c.bar_class);
    HWND owner = plain_window();
    HMENU bar = FN_MenuBarCreate(C, t.bar, owner);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 4);
    for (UINT k = 0; k < 4; ++k) EXPECT_EQ(menu_text(bar, k), c.order[k]);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    // Ids in build order: the submenu's items, then the bar's.
    EXPECT_EQ(GetMenuItemID(file, 0), 10001u);
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(menu_text(file, 1), "");
    EXPECT_EQ(GetMenuItemID(file, 2), 10002u);
    const FN_MENUITEM* top_rule = FN_MenuFromHandle(C, t.top_rule);
    ASSERT_NE(top_rule, nullptr);
    EXPECT_FALSE(top_rule->flags & MF_SEPARATOR);
    EXPECT_EQ(top_rule->item_id, 10003u);
    EXPECT_EQ(FN_MenuFromHandle(C, t.rule)->item_id, 0u);
    // A popup item is addressed by its position; the records link up.
    const FN_MENUITEM* file_rec = FN_MenuFromHandle(C, t.file);
    EXPECT_EQ(file_rec->submenu, file);
    EXPECT_EQ(file_rec->first_child, FN_MenuFromHandle(C, t.open));
    EXPECT_EQ(FN_MenuFromHandle(C, t.close)->parent, file_rec);
    EXPECT_EQ(FN_MenuFromHandle(C, t.open)->command_menu, bar);
    // A menu built while this one is in use takes ids above its own.
    Tree other = tree("m_plain");
    HWND second = plain_window();
    HMENU bar2 = FN_MenuBarCreate(C, other.bar, second);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar2, 0), 0), 10006u);
    FN_WndMenuDeactivate(C, owner);
    FN_WndMenuDeactivate(C, second);
    DestroyMenu(bar);
    DestroyMenu(bar2);
  }
}

TEST_F(Menus, AShortcutOrAClickOnAnItemOfTheWindowsBarRunsItsClickedScript) {
  Tree t = tree("m_plain");
  HWND window = open_window(t);
  ASSERT_NE(window, nullptr);
  HMENU bar = GetMenu(window);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(menu_text(bar, 0), "File");
  ASSERT_NE(rt_->accelerators, nullptr);
  // Ctrl+Shift+F5: one accelerator entry of flags 3 + 4 + 8 for key 116.
  ACCEL entries[4]{};
  ASSERT_EQ(CopyAcceleratorTableA(rt_->accelerators, entries, 4), 1);
  EXPECT_EQ(entries[0].fVirt, 15);
  EXPECT_EQ(entries[0].key, 116);
  EXPECT_EQ(entries[0].cmd, FN_MenuFromHandle(C, t.open)->item_id);
  kvplat_input_key(VK_CONTROL, TRUE);
  kvplat_input_key(VK_SHIFT, TRUE);
  kvplat_input_key(VK_F5, TRUE);
  kvplat_input_key(VK_F5, FALSE);
  kvplat_input_key(VK_SHIFT, FALSE);
  kvplat_input_key(VK_CONTROL, FALSE);
  pump(rt_);
  EXPECT_EQ(clicks(t.open), 1);
  EXPECT_EQ(clicks(t.close), 0);

  // A click on File opens its popup (pictured while open); Close chosen.
  std::filesystem::create_directories(KV_BIN_DIR "/test-output");
  Choice choice;
  choice.id = FN_MenuFromHandle(C, t.close)->item_id;
  choice.picture = KV_BIN_DIR "/test-output/menu_bar_open.png";
  std::filesystem::remove(choice.picture);
  kvplat_set_modal_responder(choose, &choice);
  POINT at{10, -GetSystemMetrics(SM_CYMENU) / 2};
  ClientToScreen(window, &at);
  kvplat_input_mouse_move(at.x, at.y);
  kvplat_input_mouse_button(0, TRUE);
  kvplat_input_mouse_button(0, FALSE);
  pump(rt_);
  EXPECT_EQ(choice.open, GetSubMenu(bar, 0));
  EXPECT_EQ(clicks(t.close), 1);
  EXPECT_EQ(clicks(t.open), 1);
  // The popup's opening ran File's clicked script.
  EXPECT_EQ(clicks(t.file), 1);
  // A selection runs selected: of a command by its id, of a popup by its
  // menu; the menu's closing and a separator run nothing.
  const int32_t close_selects = selects(t.close), file_selects = selects(t.file);
  SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(choice.id, MF_STRING), (LPARAM)GetSubMenu(bar, 0));
  SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), (LPARAM)bar);
  SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(0, MF_SEPARATOR), (LPARAM)GetSubMenu(bar, 0));
  EXPECT_EQ(selects(t.close), close_selects + 1);
  EXPECT_EQ(selects(t.file), file_selects + 1);
  EXPECT_EQ(clicks(t.close), 1);
  EXPECT_TRUE(std::filesystem::file_size(choice.picture) > 0);

  // A disabled item's command runs nothing.
  EXPECT_EQ(call(t.close, kDisableSlot), 1);
  SendMessageA(window, WM_COMMAND, choice.id, 0);
  EXPECT_EQ(clicks(t.close), 1);
}

// Help asked for an item of the window's menu runs that item's help event;
// an id that names no item runs nothing, nor a help record of another size.
TEST_F(Menus, HelpForAMenuItemRunsItsHelpEvent) {
  ASSERT_EQ(ob_modify_event(C, OB_HNDL(assembly_.group_id, assembly_.classes.at("m_item")), "help", "kvm_help"), 1);
  Tree t = tree("m_plain");
  HWND window = open_window(t);
  ASSERT_NE(window, nullptr);
  HMENU file = GetSubMenu(GetMenu(window), 0);
  const int open_id = (int)FN_MenuFromHandle(C, t.open)->item_id;
  const struct {
    int id;
    UINT size;
    int32_t open_helps, close_helps;
  } cases[] = {{open_id, sizeof(HELPINFO) - sizeof(POINT), 0, 0},
               {open_id, sizeof(HELPINFO), 1, 0},
               {9999, sizeof(HELPINFO), 1, 0},
               {(int)FN_MenuFromHandle(C, t.close)->item_id, sizeof(HELPINFO), 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id * 100 + c.size);
    HELPINFO info{c.size, HELPINFO_MENUITEM, c.id, (HANDLE)file, 0, {5, 5}};
    SendMessageA(window, WM_HELP, 0, (LPARAM)&info);
    EXPECT_EQ(c.open_helps, helps(t.open));
    EXPECT_EQ(c.close_helps, helps(t.close));
  }
}

TEST_F(Menus, DisableGraysTheItemInEveryWindowShowingItAndCheckLeavesCascadesAlone) {
  Tree t = tree("m_plain");
  Tree other = tree("m_plain");
  // The same Close item also stands in the second bar's File menu.
  append(other.file, t.close);
  HMENU bar1 = FN_MenuBarCreate(C, t.bar, plain_window());
  HMENU bar2 = FN_MenuBarCreate(C, other.bar, plain_window());
  auto grayed = [](HMENU bar, UINT id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  std::vector<UINT> ids;
  for (FN_MENUITEM* rec = FN_MenuNextOfObject(C, t.close, 1); rec; rec = FN_MenuNextOfObject(C, t.close, 0))
    ids.push_back(rec->item_id);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(call(t.close, kDisableSlot), 1);
  EXPECT_TRUE(grayed(bar1, ids[0]));
  EXPECT_TRUE(grayed(bar2, ids[1]));
  EXPECT_FALSE(get_bool(t.close, FNF_MENU_ENABLED));
  EXPECT_EQ(call(t.close, kEnableSlot), 1);
  EXPECT_FALSE(grayed(bar1, ids[0]));
  EXPECT_FALSE(grayed(bar2, ids[1]));
  EXPECT_TRUE(get_bool(t.close, FNF_MENU_ENABLED));
  // An item that no menu shows answers -1.
  OB_OBJECT* loose = make("m_item");
  EXPECT_EQ(call(loose, kDisableSlot), -1);

  // check: a command item is checked; a cascading item answers -1.
  EXPECT_EQ(call(t.open, kCheckSlot), 1);
  EXPECT_TRUE(GetMenuState(bar1, FN_MenuFromHandle(C, t.open)->item_id, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(get_bool(t.open, FNF_MENU_CHECKED));
  EXPECT_EQ(call(t.file, kCheckSlot), -1);
  EXPECT_FALSE(get_bool(t.file, FNF_MENU_CHECKED));
  for (HWND w : plain_) FN_WndMenuDeactivate(C, w);
  DestroyMenu(bar1);
  DestroyMenu(bar2);
}

TEST_F(Menus, HidingAnItemCountsItsLevelAgainAndShowingItPutsItBack) {
  Tree t = tree("m_plain");
  HMENU bar = FN_MenuBarCreate(C, t.bar, plain_window());
  FN_MENUITEM* file = FN_MenuFromHandle(C, t.file);
  FN_MenuItemSetVisible(C, file, 0);
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_EQ(menu_text(bar, 0), "-");
  EXPECT_EQ(file->position, -1);
  const OB_OBJECT* rest[] = {t.top_rule, t.help, t.edit};
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(FN_MenuFromHandle(C, (OB_OBJECT*)rest[k])->position, k);
  EXPECT_EQ(call(t.file, kEnableSlot), -1);
  FN_MenuItemSetVisible(C, file, 1);
  ASSERT_EQ(GetMenuItemCount(bar), 4);
  EXPECT_EQ(menu_text(bar, 0), "File");
  EXPECT_EQ(GetSubMenu(bar, 0), file->submenu);
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(FN_MenuFromHandle(C, (OB_OBJECT*)rest[k])->position, k + 1);
  for (HWND w : plain_) FN_WndMenuDeactivate(C, w);
  DestroyMenu(bar);
}

TEST_F(Menus, PopmenuRunsTheChosenItemBeforeItReturnsAndRestoresTheBarsRecords) {
  Tree t = tree("m_plain");
  HWND window = open_window(t);
  ASSERT_NE(window, nullptr);
  const uint32_t bar_open_id = FN_MenuFromHandle(C, t.open)->item_id;
  OB_OBJECT* popup = make("m_plain");
  OB_OBJECT* first = add(popup, "Cut");
  OB_OBJECT* second = add(popup, "Paste");
  // The popup's ids stand above the bar's.
  Choice choice;
  choice.id = FN_MenuNextId(C) + 1;
  kvplat_set_modal_responder(choose, &choice);
  const OT_DATA_NODE point[] = {{10, 0x0500, OT_INTEGER}, {10, 0x0500, OT_INTEGER}};
  EXPECT_EQ(call(popup, kPopMenuSlot, {point[0], point[1]}), 1);
  EXPECT_EQ(clicks(second), 1);
  EXPECT_EQ(clicks(first), 0);
  EXPECT_EQ(FN_MenuFromHandle(C, second), nullptr);
  EXPECT_EQ(FN_MenuFromId(C, bar_open_id), FN_MenuFromHandle(C, t.open));
  EXPECT_EQ(rt_->saved_menus, nullptr);
  // A null coordinate answers null and shows nothing.
  OT_DATA_NODE none{0, 0x0501, OT_INTEGER};
  EXPECT_EQ(call(popup, kPopMenuSlot, {none, point[1]}), INT16_MIN);
  EXPECT_EQ(clicks(second), 1);
  // A menu without items cannot pop up: the call raises an error (which
  // the call from outside a script reports as its own) and tracks nothing.
  OB_OBJECT* empty = make("m_plain");
  OT_DATA_NODE args[] = {point[0], point[1]}, result{};
  choice.open = nullptr;
  EXPECT_NE(ob_invoke_static(empty, nullptr, kPopMenuSlot, 2, args, &result), OB_S_OK);
  EXPECT_NE(+C->rt_error_id, 0);
  EXPECT_EQ(choice.open, nullptr);
}

}  // namespace
