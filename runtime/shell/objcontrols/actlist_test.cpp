// The session's active records: activation and the lookups it makes
// possible, the window lists, what a window's end takes with it, closing
// every window, the menu item lists, and the listings of the windows' and
// their menus' global variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/api/fnactive.h"
#include "shell/api/libhooks.h"
#include "ob_session.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obloader.h"
#include "core/api/obref.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"
#include "pasm.h"
#include "shell/windows/window_layer_fixture.h"
#include "windows.h"

namespace {

class ActiveRecords : public WindowLayerTest {
 protected:
  // A data store's creation asks the engine for its window.
  void SetUp() override {
    WindowLayerTest::SetUp();
    standin_.use(KV_ENGINE_DIR);
  }
  void TearDown() override {
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    WindowLayerTest::TearDown();
  }
  HWND make_window(HWND parent = nullptr) {
    HWND w = CreateWindowExA(0, "FNWND370", "", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 50, 50, parent, nullptr,
                             nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }
  // A record of a new object of the system class, with its window.
  FN_CTLDATA* record(uint16_t class_id, HWND window, uint16_t kind = FN_WND_MAIN) {
    FN_CTLDATA* rec = object_record(class_id, window);
    if (class_id == FN_CLASS_WINDOW) {
      FN_WNDDATA* data = (FN_WNDDATA*)kvstg_alc(session_.pool(), sizeof(FN_WNDDATA), nullptr);
      memset(data, 0, sizeof *data);
      data->kind = kind;
      rec->runtime_data = data;
    }
    return rec;
  }
  // The windows of a list function, its array freed.
  template <typename List>
  std::vector<HWND> listed(List list) {
    int32_t count = -1;
    HWND* array = list(&count);
    std::vector<HWND> out(array, array + count);
    kvstg_fee(session_.pool(), array);
    return out;
  }
  std::vector<HWND> windows_;
  enginetest::StandIn standin_;
};

constexpr uint16_t kCommandButton = 16516;

TEST_F(ActiveRecords, ActivationTiesRecordWindowObjectAndSession) {
  HWND main = make_window(), button = make_window(main);
  FN_CTLDATA* win = FN_CtlActivate(C, record(FN_CLASS_WINDOW, main), nullptr);
  FN_CTLDATA* ctl = FN_CtlActivate(C, record(kCommandButton, button), main);
  FN_CTLDATA* store = FN_CtlActivate(C, record(FN_CLASS_DATASTORE, nullptr), main);
  FN_CTLDATA* unlisted = record(kCommandButton, button);

  EXPECT_EQ(ctl->control_kind, (uint32_t)FN_KIND_BUTTON);
  EXPECT_EQ(store->control_kind, (uint32_t)FN_KIND_ROWSCRIBER);
  EXPECT_EQ(win->control_kind, 0u);  // windows have no control kind
  EXPECT_EQ(ctl->owner_ctx, C);
  EXPECT_EQ(ctl->owner_window, main);
  EXPECT_EQ(ob_get_ulong_field(C, ctl->object, 0), (uint32_t)(uintptr_t)button);
  EXPECT_EQ(ob_object_reference_count(C, ctl->object), 1);

  struct {
    HWND window;
    FN_CTLDATA* rec;
  } by_window[] = {{main, win}, {button, ctl}, {nullptr, nullptr}, {(HWND)(uintptr_t)0x7777, nullptr}};
  for (const auto& c : by_window) {
    EXPECT_EQ(FN_CtlFromWnd(c.window), c.rec);
    EXPECT_EQ(FN_WndRt(c.window), c.rec ? C : nullptr);
    EXPECT_EQ(FN_WndRt2(c.window), FN_WndRt(c.window));
    EXPECT_EQ(FN_WndRtContext(c.window), c.rec ? rt_ : nullptr);
    for (int32_t s : {0, 1}) EXPECT_EQ(FN_WndInfo(c.window, s), (void*)FN_WndRt(c.window));
    EXPECT_EQ(FN_WndInfo(c.window, 2), (void*)FN_WndRtContext(c.window));
    for (int32_t s : {3, 4}) EXPECT_EQ(FN_WndInfo(c.window, s), (void*)c.rec);
    EXPECT_EQ(FN_WndInfo(c.window, 5), nullptr);
    if (c.window) {
      EXPECT_EQ(FN_RtIsActiveWnd(C, c.window), c.rec ? 1 : 0);
    }
  }
  // An object reaches its record through its window, a data store through
  // the list.
  EXPECT_EQ(FN_CtlFromObj(C, ctl->object), ctl);
  EXPECT_EQ(FN_CtlFromObj(C, store->object), store);
  EXPECT_EQ(FN_CtlFromObj(C, unlisted->object), nullptr);  // never active
  EXPECT_EQ(FN_CtlFromObj(C, nullptr), nullptr);
  EXPECT_EQ(FN_CtlIsActive(C, ctl), ctl);
  EXPECT_EQ(FN_CtlIsActive(C, unlisted), nullptr);
  EXPECT_EQ(FN_ActiveWindowCount(C), 2);
  EXPECT_EQ(FN_WndCountOwned(C, main), 3);  // itself, the button, the store

  // A broadcast reaches the windows of the class's active records only.
  SetWindowTextA(main, "main");
  SetWindowTextA(button, "button");
  FN_RtBroadcastClass(C, kCommandButton, WM_SETTEXT, 0, (LPARAM) "sent");
  char text[16];
  GetWindowTextA(button, text, sizeof text);
  EXPECT_STREQ(text, "sent");
  GetWindowTextA(main, text, sizeof text);
  EXPECT_STREQ(text, "main");
}

TEST_F(ActiveRecords, WindowListsAndTheEndOfAWindow) {
  HWND frame = make_window(), sheet = make_window(), popup = make_window(), button = make_window(frame);
  FN_CtlActivate(C, record(FN_CLASS_WINDOW, frame, FN_WND_MDI), nullptr);
  FN_CtlActivate(C, record(FN_CLASS_WINDOW, sheet, FN_WND_SHEET), frame);
  FN_CtlActivate(C, record(FN_CLASS_WINDOW, popup, FN_WND_POPUP), nullptr);
  FN_CTLDATA* ctl = FN_CtlActivate(C, record(kCommandButton, button), frame);
  FN_CTLDATA* store = FN_CtlActivate(C, record(FN_CLASS_DATASTORE, nullptr), popup);
  store->owns_object = 1;
  // A holder of the test's own keeps the button's object, so that its count
  // can be read after the record let go of it.
  OB_OBJECT* button_object = ctl->object;
  uint32_t keep = 0;
  ob_insert_instance_ref(C, button_object, &keep);

  EXPECT_EQ(listed([&](int32_t* n) { return FN_WndList(C, nullptr, n); }), (std::vector<HWND>{frame, sheet, popup}));
  EXPECT_EQ(listed([&](int32_t* n) { return FN_WndList(C, frame, n); }), (std::vector<HWND>{sheet}));
  EXPECT_EQ(listed([&](int32_t* n) { return FN_WndListOfKind(C, FN_WND_SHEET, n); }), (std::vector<HWND>{sheet}));
  int32_t n = -1;
  EXPECT_EQ(FN_WndListOfKind(C, FN_WND_RESPONSE, &n), nullptr);
  EXPECT_EQ(n, 0);

  // The frame's end takes its button, not its sheet (a window of its own).
  EXPECT_EQ(FN_WndDeactivate(C, frame), 0);
  EXPECT_EQ(FN_CtlFromWnd(frame), nullptr);
  EXPECT_EQ(FN_ActiveFindWnd(C, button), nullptr);
  EXPECT_EQ(FN_CtlFromWnd(button), nullptr);  // the freed record is out of its reach
  EXPECT_EQ(ob_object_reference_count(C, button_object), 1);
  ob_clear_instance_ref(C, &keep);
  EXPECT_EQ(FN_ActiveWindowCount(C), 2);
  // A DDE exchange the popup is handling goes on while the sheet ends,
  // and ends with the popup.
  rt_->dde_partner = button;
  rt_->dde_lparam = 77;
  rt_->dde_receiver = popup;
  EXPECT_EQ(FN_WndDeactivate(C, sheet), 0);
  EXPECT_EQ(rt_->dde_partner, button);
  EXPECT_EQ(rt_->dde_lparam, 77);
  // The popup's data store is destroyed with it: nothing but stores was
  // left, so the answer is 1 and the list is gone.
  EXPECT_EQ(FN_WndDeactivate(C, popup), 1);
  EXPECT_EQ(rt_->dde_partner, nullptr);
  EXPECT_EQ(rt_->dde_lparam, 0);
  EXPECT_EQ(rt_->active_objects, nullptr);
  EXPECT_EQ(FN_ActiveWindowCount(C), 0);
}

TEST_F(ActiveRecords, ClosingEveryWindowPostsTheirCloses) {
  HWND a = make_window(), b = make_window();
  FN_CTLDATA* ra = FN_CtlActivate(C, record(FN_CLASS_WINDOW, a), nullptr);
  FN_CtlActivate(C, record(FN_CLASS_WINDOW, b), nullptr);
  DestroyWindow(b);  // a window already gone is skipped
  rt_->active = 1;
  FN_RtCloseAll(C, 1);
  const int32_t halted = C->halted;  // a packed field: read, not bound to a reference
  EXPECT_EQ(halted, 1);
  EXPECT_EQ(rt_->active, 0);
  EXPECT_EQ(rt_->events_suppressed, 1);
  EXPECT_EQ(((FN_WNDDATA*)ra->runtime_data)->opened, 1u);
  std::vector<HWND> closes;
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);)
    if (m.message == WM_CLOSE) closes.push_back(m.hwnd);
  EXPECT_EQ(closes, (std::vector<HWND>{a}));
}

TEST_F(ActiveRecords, MenuItemsAreFoundInTheActiveListThenTheSavedOne) {
  HWND owner = make_window();
  HMENU bar = CreateMenu(), hidden = CreatePopupMenu();
  auto item = [&](HWND o, HMENU holding, uint16_t id, uint16_t flags, HMENU submenu = nullptr) {
    FN_MENUITEM* rec = (FN_MENUITEM*)kvstg_alc(session_.pool(), sizeof(FN_MENUITEM), nullptr);
    memset(rec, 0, sizeof *rec);
    OB_OBJECT* object = nullptr;
    ob_instantiate_system_object(C, FN_CLASS_MENU, &object);
    *rec = FN_MENUITEM{};
    rec->owner = o;
    rec->holding_menu = holding;
    rec->item_id = id;
    rec->flags = flags;
    rec->submenu = submenu;
    rec->position = submenu ? -1 : 0;
    rec->item_object = object;
    return rec;
  };
  EXPECT_EQ(FN_MenuNextId(C), 10001u);
  FN_MENUITEM* open = item(owner, bar, 10001, 0);
  FN_MENUITEM* popup = item(owner, bar, 40000, MF_POPUP, hidden);
  FN_MENUITEM* unbound = item((HWND)-1, bar, 10002, 0);
  for (FN_MENUITEM* r : {open, popup, unbound}) FN_MenuRegister(C, r);
  EXPECT_EQ(ob_object_reference_count(C, open->item_object), 1);
  // Popups hold positions, not ids: they do not count.
  EXPECT_EQ(FN_MenuNextId(C), 10003u);
  EXPECT_EQ(FN_MenuFromId(C, 10002), unbound);
  EXPECT_EQ(FN_MenuFromSubmenu(C, owner, hidden), popup);
  EXPECT_EQ(FN_MenuFromHandle(C, popup->item_object), popup);
  EXPECT_EQ(FN_MenuFromItem(C, owner, nullptr, 10001), open);
  EXPECT_EQ(FN_MenuFromItem(C, owner, nullptr, 10002), nullptr);
  int32_t n = 0;
  FN_MENUITEM** last_bar = FN_MenuFind(C, (HWND)-1, nullptr, &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(last_bar[0], unbound);
  kvstg_fee(session_.pool(), last_bar);
  FN_MENUITEM** in_bar = FN_MenuFind(C, nullptr, bar, &n);
  EXPECT_EQ(n, 3);
  kvstg_fee(session_.pool(), in_bar);

  // While a popup menu is tracked, its own records come first.
  FN_MENUITEM* tracked = item(owner, nullptr, 10001, 0);
  tracked->item_object = open->item_object;
  rt_->saved_menus = rt_->active_menus;
  rt_->active_menus = nullptr;
  FN_MenuRegister(C, tracked);
  EXPECT_EQ(FN_MenuFromId(C, 10001), tracked);
  EXPECT_EQ(FN_MenuFromId(C, 10002), unbound);
  EXPECT_EQ(FN_MenuNextId(C), 10003u);  // over the saved list
  std::vector<FN_MENUITEM*> walk;
  for (FN_MENUITEM* r = FN_MenuNextOfObject(C, open->item_object, 1); r; r = FN_MenuNextOfObject(C, open->item_object, 0))
    walk.push_back(r);
  EXPECT_EQ(walk, (std::vector<FN_MENUITEM*>{tracked, open}));
  FN_WndMenuDeactivate(C, owner);  // the tracked list's record of the window
  EXPECT_EQ(rt_->active_menus, nullptr);
  rt_->active_menus = rt_->saved_menus;
  rt_->saved_menus = nullptr;

  // The window's end frees its records and the hidden popup's menu.
  OB_OBJECT* kept = unbound->item_object;
  FN_WndMenuDeactivate(C, owner);
  EXPECT_EQ(GetMenuItemCount(hidden), -1);  // destroyed
  EXPECT_EQ(GetMenuItemCount(bar), 0);
  EXPECT_EQ(FN_MenuFromId(C, 10001), nullptr);
  EXPECT_EQ(FN_MenuFromId(C, 10002), unbound);
  EXPECT_EQ(ob_object_reference_count(C, kept), 1);
  FN_WndMenuDeactivate(C, (HWND)-1);
  EXPECT_EQ(rt_->active_menus, nullptr);
  DestroyMenu(bar);
}

// The listings name the global variables of the session's active windows
// (named after each window's class) and of their menus (named by the
// window's menu name), in the order the windows became active, each with
// its variable's value; a variable without a value, a window without a menu
// name, a closed window and a control are left out.
TEST_F(ActiveRecords, ListingsNameTheGlobalsOfActiveWindowsAndTheirMenus) {
  auto window_class = [](const std::string& name, const std::string& menu) {
    return "class " + name + " : window\n  init menuname = \"" + menu + "\"\nendclass\n";
  };
  obtest::Scratch scratch;
  std::string error;
  const obtest::Assembly a = pasm_assemble(
      C,
      "group \"" + scratch.file("lists.kvl") + "\" \"w_second.win\"\n" + window_class("w_second", "m_second") +
          window_class("w_first", "") + window_class("w_empty", "m_unset") + window_class("w_closed", "m_closed") +
          "global w_second w_second\nglobal w_first w_first\nglobal w_empty w_empty\nglobal w_closed w_closed\n"
          "global menu m_second\nglobal menu m_unset\nglobal menu m_closed\n",
      &error);
  ASSERT_TRUE(a.ok) << error;
  // Global variables are found in the application's group first.
  const char* libraries[] = {a.library.c_str()};
  ASSERT_EQ(ob_set_liblist(C, libraries, 1), 1);
  C->appl_library = kvstg_strdup(session_.pool(), a.library.c_str(), nullptr);
  C->appl_entry = kvstg_strdup(session_.pool(), a.entry.c_str(), nullptr);
  struct Listing {
    std::string name, kind;
    uint32_t value[2];
    bool zero_elsewhere;
  };
  auto listing = [&](FN_RTLISTENTRY* (OBAPI * list)(obThis*, int32_t*)) {
    int32_t count = -1;
    FN_RTLISTENTRY* entries = list(C, &count);
    std::vector<Listing> out;
    for (int32_t i = 0; i < count; ++i) {
      const FN_RTLISTENTRY& e = entries[i];
      bool zero = e.zero == 0;
      for (uint8_t b : e.reserved) zero = zero && b == 0;
      out.push_back(Listing{e.name, e.kind, {e.value[0], e.value[1]}, zero});
    }
    kvstg_fee(session_.pool(), entries);
    return out;
  };
  auto names = [](const std::vector<Listing>& entries) {
    std::vector<std::string> out;
    for (const Listing& e : entries) out.push_back(e.name + " " + e.kind);
    return out;
  };
  EXPECT_TRUE(listing(FN_RtWindowList).empty()) << "nothing is active yet";
  EXPECT_TRUE(listing(FN_RtMenuList).empty());

  // A global holding an object; what it holds is let go at the end.
  std::vector<OT_DATA_NODE*> held;
  auto hold = [&](const char* global, OB_OBJECT* object) {
    OT_DATA_NODE* item = ob_get_global_var_data(C, global);
    ASSERT_NE(item, nullptr) << global;
    item->value = (uint32_t)(uintptr_t)object;
    item->flags &= (uint16_t)~OT_FLAG_NULL;
    ob_insert_instance_ref(C, object, &item->value);
    held.push_back(item);
  };
  std::vector<HWND> windows;
  for (const char* name : {"w_second", "w_first", "w_empty", "w_closed"}) {
    HWND window = make_window();
    FN_CTLDATA* rec = (FN_CTLDATA*)kvstg_alc(session_.pool(), sizeof(FN_CTLDATA), nullptr);
    memset(rec, 0, sizeof *rec);
    rec->class_id = FN_CLASS_WINDOW;
    rec->object = ob_create_obinst(C, OB_HNDL(a.group_id, a.classes.at(name)));
    ASSERT_NE(rec->object, nullptr) << name;
    rec->window = window;
    FN_CtlActivate(C, rec, nullptr);
    if (strcmp(name, "w_empty") != 0) hold(name, rec->object);
    windows.push_back(window);
  }
  for (const char* menu : {"m_second", "m_closed"}) {
    OB_OBJECT* object = nullptr;
    ASSERT_EQ(ob_instantiate_system_object(C, FN_CLASS_MENU, &object), 1);
    hold(menu, object);
  }
  FN_CtlActivate(C, record(kCommandButton, make_window(windows[0])), windows[0]);
  EXPECT_EQ(FN_WndDeactivate(C, windows[3]), 0);

  const std::vector<Listing> listed_windows = listing(FN_RtWindowList);
  EXPECT_EQ(names(listed_windows), (std::vector<std::string>{"w_second window", "w_first window"}));
  const std::vector<Listing> listed_menus = listing(FN_RtMenuList);
  EXPECT_EQ(names(listed_menus), (std::vector<std::string>{"m_second menu"}));
  // Each entry carries its variable's value item, and zeros around it.
  const struct {
    const std::vector<Listing>* entries;
    size_t index;
    const char* global;
  } values[] = {{&listed_windows, 0, "w_second"}, {&listed_windows, 1, "w_first"}, {&listed_menus, 0, "m_second"}};
  for (const auto& v : values) {
    if (v.index >= v.entries->size()) continue;
    const Listing& e = (*v.entries)[v.index];
    uint32_t words[2];
    memcpy(words, ob_get_global_var_data(C, v.global), sizeof words);
    EXPECT_EQ(e.value[0], words[0]) << v.global;
    EXPECT_EQ(e.value[1], words[1]) << v.global;
    EXPECT_TRUE(e.zero_elsewhere) << v.global;
  }

  for (OT_DATA_NODE* item : held) {
    ob_clear_instance_ref(C, &item->value);
    item->value = 0;
    item->flags |= OT_FLAG_NULL;
  }
}

}  // namespace
