// Menus: items by command and by position, templates, the menu bar of a
// window, menu loops answered by the modal responder, and accelerators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "libloaderapi.h"
#include "winerror.h"
#include "gdi_window.h"
#include "wingdi.h"
#include "wm_fixture.h"
#include "wm_menu.h"

// Callers state this size in cbSize. It is eleven fields of four bytes, pointers and handles
// included.
static_assert(sizeof(MENUITEMINFOA) == 44, "MENUITEMINFOA layout");
// A flag byte, a byte of padding and two words, the layout that accelerator tables use.
static_assert(sizeof(ACCEL) == 6, "ACCEL layout");

namespace {

constexpr DWORD kVisibleTop = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

// File(100) { Open 101, -, Recent(popup) { One 102 }, Exit 103 grayed }, Help 104.
struct Sample {
  // There is no destructor: a test destroys bar, or leaves that to a window owning it, and the two
  // popups go with it because each is attached to its parent.
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  Sample() {
    AppendMenuA(recent, MF_STRING, 102, "One");
    AppendMenuA(file, MF_STRING, 101, "&Open");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_POPUP, (UINT_PTR)recent, "&Recent");
    AppendMenuA(file, MF_GRAYED, 103, "E&xit");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
    AppendMenuA(bar, MF_STRING, 104, "&Help");
  }
};

// GetMenuStringA returns the number of bytes copied, so a separator, or an item not found, gives
// an empty string. Texts longer than 63 bytes would be cut.
std::string text_of(HMENU m, UINT item, UINT flags) {
  char buf[64];
  int n = GetMenuStringA(m, item, buf, sizeof buf, flags);
  return std::string(buf, (size_t)n);
}

TEST(MenuItems, StateIdAndTextByCommandAndByPosition) {
  Sample s;
  // For a popup item the state holds the flags in the low byte and the submenu's item count in the
  // next one. File has four items, so its state is 0x10 | 0x400 = 0x410; Recent has one, giving
  // 0x110.
  struct Case {
    HMENU menu;
    UINT item, by;
    UINT state;
    const char* text;
  } cases[] = {
      {s.bar, 0, MF_BYPOSITION, MF_POPUP | (4u << 8), "&File"},
      {s.bar, 104, MF_BYCOMMAND, 0, "&Help"},
      {s.bar, 102, MF_BYCOMMAND, 0, "One"},  // found inside a submenu's submenu
      {s.bar, 103, MF_BYCOMMAND, MF_GRAYED, "E&xit"},
      {s.file, 1, MF_BYPOSITION, MF_SEPARATOR, ""},
      {s.file, 2, MF_BYPOSITION, MF_POPUP | (1u << 8), "&Recent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetMenuState(c.menu, c.item, c.by), c.state);
    EXPECT_EQ(text_of(c.menu, c.item, c.by), c.text);
  }
  // An unknown command and a position just past the last item (2 in a bar of two) both give -1,
  // which no real state equals.
  EXPECT_EQ(GetMenuState(s.bar, 999, MF_BYCOMMAND), (UINT)-1);
  EXPECT_EQ(GetMenuState(s.bar, 2, MF_BYPOSITION), (UINT)-1);
  EXPECT_EQ(GetMenuItemCount(s.bar), 2);
  EXPECT_EQ(GetMenuItemID(s.bar, 0), (UINT)-1);  // a popup has no command
  EXPECT_EQ(GetMenuItemID(s.bar, 1), 104u);
  EXPECT_EQ(GetSubMenu(s.bar, 0), s.file);
  EXPECT_EQ(GetSubMenu(s.bar, 1), nullptr);
  EXPECT_TRUE(DestroyMenu(s.bar));
  // The submenus went with the bar.
  EXPECT_EQ(GetMenuItemCount(s.recent), -1);
  // The handle died with the first call, so destroying it again fails.
  EXPECT_FALSE(DestroyMenu(s.bar));
}

TEST(MenuItems, EnableAndCheckAnswerTheFormerBits) {
  Sample s;
  // Each call reports the state the call before it left behind, so the order of these lines
  // matters: 103 starts grayed, is enabled, then is grayed again.
  EXPECT_EQ(EnableMenuItem(s.bar, 103, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(s.bar, 103, MF_GRAYED), MF_ENABLED);
  // Position 1 of the bar is Help, 104. MF_DISABLED without MF_GRAYED is a state of its own, as
  // the next line reads back.
  EXPECT_EQ(EnableMenuItem(s.bar, 1, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(s.bar, 104, MF_BYCOMMAND), (UINT)MF_DISABLED);
  // A missing item gives -1, which differs from MF_ENABLED (0), the answer for an item that was
  // enabled.
  EXPECT_EQ(EnableMenuItem(s.bar, 999, MF_GRAYED), -1);
  EXPECT_EQ(CheckMenuItem(s.bar, 101, MF_CHECKED), (DWORD)MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(s.bar, 101, MF_UNCHECKED), (DWORD)MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(s.bar, 999, MF_CHECKED), (DWORD)-1);
  DestroyMenu(s.bar);
}

TEST(MenuItems, RadioCheckMarksOneOfTheRange) {
  HMENU m = CreatePopupMenu();
  for (UINT id = 1; id <= 4; ++id) AppendMenuA(m, MF_CHECKED, id, "x");
  // All four items start checked. The range 2 to 4 is cleared but for 3, while item 1 lies outside
  // it and keeps its mark.
  EXPECT_TRUE(CheckMenuRadioItem(m, 2, 4, 3, MF_BYCOMMAND));
  std::vector<UINT> checked;
  // Masked to the check bit, because a radio item also carries MFT_RADIOCHECK in its state.
  for (UINT id = 1; id <= 4; ++id) checked.push_back(GetMenuState(m, id, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(checked, (std::vector<UINT>{MF_CHECKED, 0, MF_CHECKED, 0}));
  // A range whose first id is above its last is refused, even though the item to check is one of
  // its ends.
  EXPECT_FALSE(CheckMenuRadioItem(m, 3, 2, 3, MF_BYCOMMAND));
  DestroyMenu(m);
}

TEST(MenuItems, InsertModifyRemoveAndDelete) {
  Sample s;
  EXPECT_TRUE(InsertMenuA(s.file, 0, MF_BYPOSITION, 110, "First"));
  // File now reads 110, Open, separator, Recent, 111, Exit, which is why 111 is found at position
  // 4 below.
  EXPECT_TRUE(InsertMenuA(s.bar, 103, MF_BYCOMMAND, 111, "BeforeExit"));  // goes into the menu holding 103
  EXPECT_EQ(GetMenuItemID(s.file, 0), 110u);
  EXPECT_EQ(GetMenuItemID(s.file, 4), 111u);
  // The item is looked up by its old id 111 and takes the new one, 112; from here on 111 finds
  // nothing.
  EXPECT_TRUE(ModifyMenuA(s.bar, 111, MF_BYCOMMAND | MF_CHECKED, 112, "Changed"));
  EXPECT_EQ(text_of(s.file, 112, MF_BYCOMMAND), "Changed");
  EXPECT_EQ(GetMenuState(s.file, 112, MF_BYCOMMAND), (UINT)MF_CHECKED);
  // RemoveMenu keeps a submenu, DeleteMenu destroys it.
  EXPECT_TRUE(RemoveMenu(s.file, 3, MF_BYPOSITION));
  // Position 3 was Recent. The menu is still alive but has no parent now, so destroying the bar
  // would not reach it until it is appended again.
  EXPECT_EQ(GetMenuItemCount(s.recent), 1);
  EXPECT_TRUE(AppendMenuA(s.file, MF_POPUP, (UINT_PTR)s.recent, "Again"));
  // The popup just appended is the last item, hence the count less one.
  EXPECT_TRUE(DeleteMenu(s.file, GetMenuItemCount(s.file) - 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(s.recent), -1);
  EXPECT_FALSE(DeleteMenu(s.file, 99, MF_BYPOSITION));
  // Modifying a popup item into a command destroys the submenu it opened.
  HMENU sub = CreatePopupMenu();
  AppendMenuA(s.bar, MF_POPUP, (UINT_PTR)sub, "Sub");
  // Position 2 is the item appended above, after File and Help.
  EXPECT_TRUE(ModifyMenuA(s.bar, 2, MF_BYPOSITION, 120, "Cmd"));
  EXPECT_EQ(GetMenuItemCount(sub), -1);
  DestroyMenu(s.bar);
}

TEST(MenuItems, ItemInfoRoundTripAndTextBuffers) {
  HMENU m = CreatePopupMenu();
  MENUITEMINFOA in = {};
  in.cbSize = sizeof in;
  // The mask names the fields that are read; a field filled in without its bit would be ignored.
  in.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
  in.fType = MFT_STRING | MFT_RADIOCHECK;
  in.fState = MFS_CHECKED | MFS_DEFAULT;
  in.wID = 77;
  in.dwItemData = 0x1234;
  // Five bytes for three characters, so the buffer cases below can end in the middle of a
  // character.
  std::string text = "a\x8a\xbf\x8e\x9a";  // "a" and two double-byte characters
  in.dwTypeData = text.data();
  ASSERT_TRUE(InsertMenuItemA(m, 0, TRUE, &in));
  MENUITEMINFOA bad = in;
  // Any size but the 44 asserted above would do; the call must refuse it before using the other
  // fields.
  bad.cbSize = 48;
  EXPECT_FALSE(InsertMenuItemA(m, 0, TRUE, &bad));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

  // One byte of the buffer goes to the terminator and a double-byte character is not split. Size 4
  // has room for three bytes, "a" and one character. Size 3 has room for two, but the second would
  // be half a character, so only "a" is copied and cch is 1.
  struct Case {
    UINT size;  // of the buffer; 0 asks for the length
    UINT cch;
    const char* text;
  } cases[] = {{0, 5, ""}, {64, 5, "a\x8a\xbf\x8e\x9a"}, {4, 3, "a\x8a\xbf"}, {3, 1, "a"}, {1, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Filled beforehand so that EXPECT_STREQ also shows that the call wrote the terminator, even
    // for a buffer of one byte.
    char buf[64] = "zzzz";
    MENUITEMINFOA out = {};
    out.cbSize = sizeof out;
    out.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    // A null pointer asks for the length alone, without a copy.
    out.dwTypeData = c.size ? buf : nullptr;
    out.cch = c.size;
    ASSERT_TRUE(GetMenuItemInfoA(m, 77, FALSE, &out));
    // MFT_STRING is 0, so it leaves no bit behind in the type that comes back.
    EXPECT_EQ(out.fType, (UINT)MFT_RADIOCHECK);
    EXPECT_EQ(out.fState, (UINT)(MFS_CHECKED | MFS_DEFAULT));
    EXPECT_EQ(out.wID, 77u);
    EXPECT_EQ(out.dwItemData, 0x1234u);
    EXPECT_EQ(out.cch, c.cch);
    if (c.size) {
      EXPECT_STREQ(buf, c.text);
    }
  }
  MENUITEMINFOA change = {};
  change.cbSize = sizeof change;
  // With the state as the sole field in the mask, type and id stay. The state is replaced and not
  // merged: below, the radio bit survives while checked and default are gone.
  change.fMask = MIIM_STATE;
  change.fState = MFS_GRAYED;
  EXPECT_TRUE(SetMenuItemInfoA(m, 0, TRUE, &change));
  EXPECT_EQ(GetMenuState(m, 77, MF_BYCOMMAND), (UINT)(MFT_RADIOCHECK | MFS_GRAYED));
  EXPECT_FALSE(SetMenuItemInfoA(m, 5, TRUE, &change));
  DestroyMenu(m);
}

TEST(MenuTemplates, LoadMenuBuildsThePlainAndTheExtendedTemplate) {
  // The resource behind the window tests below. From what they check, File holds 10, a separator,
  // a submenu with the grayed 11, and 12; the second item of the bar is the command 13.
  HMENU plain = LoadMenuA(nullptr, MAKEINTRESOURCEA(300));
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(GetMenuItemCount(plain), 2);
  HMENU file = GetSubMenu(plain, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(text_of(plain, 0, MF_BYPOSITION), "&File");
  EXPECT_EQ(GetMenuState(plain, 13, MF_BYCOMMAND), (UINT)MF_HELP);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(text_of(file, 10, MF_BYCOMMAND), "&Open\tCtrl+O");
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), (UINT)MF_SEPARATOR);
  // Searched from the bar, since a search by command goes down into the submenus.
  EXPECT_EQ(GetMenuState(plain, 11, MF_BYCOMMAND), (UINT)(MF_CHECKED | MF_GRAYED));
  EXPECT_EQ(GetMenuState(file, 12, MF_BYCOMMAND), (UINT)MF_MENUBREAK);
  DestroyMenu(plain);

  HMENU ex = LoadMenuA(nullptr, MAKEINTRESOURCEA(301));
  ASSERT_NE(ex, nullptr);
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  // The submenu is asked for together with the id because a plain popup item has no command;
  // GetMenuItemID would answer -1 for it.
  info.fMask = MIIM_ID | MIIM_SUBMENU;
  ASSERT_TRUE(GetMenuItemInfoA(ex, 0, TRUE, &info));
  EXPECT_EQ(info.wID, 20u);  // an extended popup keeps its own id
  ASSERT_NE(info.hSubMenu, nullptr);
  EXPECT_EQ(GetMenuState(ex, 21, MF_BYCOMMAND), (UINT)(MFT_RADIOCHECK | MFS_CHECKED | MFS_DEFAULT));
  EXPECT_EQ(GetMenuState(info.hSubMenu, 1, MF_BYPOSITION), (UINT)MF_SEPARATOR);
  DestroyMenu(ex);
  // No resource has this number, and the result is a null handle, not an empty menu.
  EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(9999)), nullptr);
}

class MenuWindowTest : public WmTest {
 protected:
  void TearDown() override {
    // The context registered by a test is a script on its stack, which no longer exists here.
    kvplat_set_modal_responder(nullptr, nullptr);
    // The key state is shared between tests. A test may end with modifiers down, by a failed
    // assertion or on purpose as the accelerator resource test does, and the next would then see
    // Ctrl or Shift held.
    for (UINT vk : {(UINT)VK_SHIFT, (UINT)VK_CONTROL, (UINT)VK_MENU}) kvplat_input_key(vk, FALSE);
    WmTest::TearDown();
  }
  // Picks the messages of menus and their keys out of the record, so that painting or activation
  // cannot upset a comparison of the whole sequence.
  std::vector<Seen> menu_log() {
    return Recorder::get().seen_of({WM_SYSKEYDOWN, WM_SYSKEYUP, WM_KEYUP, WM_SYSCHAR, WM_SYSCOMMAND, WM_ENTERMENULOOP,
                                    WM_EXITMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUCHAR,
                                    WM_COMMAND});
  }
};

// Answers every menu loop with the next of a list of answers; before a RUN
// answer it presses and releases the keys given.
struct Script {
  // A pair is the answer code and the value passed back with it: the command id for CLICK, unused
  // for RUN and CANCEL.
  std::vector<std::pair<int, LONG_PTR>> answers;
  std::vector<UINT> keys;
  std::vector<void*> menus;  // the menu open at each question
  size_t next = 0;
  explicit Script(std::vector<std::pair<int, LONG_PTR>> a, std::vector<UINT> k = {})
      : answers(std::move(a)), keys(std::move(k)) {}
  static int CALLBACK respond(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
    auto* s = static_cast<Script*>(ctx);
    // Loops of another kind, and questions after the last answer, are passed on. A menu loop
    // passed on in this way ends with no choice, which the cases named "no responder" rely on.
    if (loop->kind != KVPLAT_MODAL_MENU || s->next >= s->answers.size()) return KVPLAT_MODAL_PASS;
    s->menus.push_back(loop->menu);
    // The keys are queued before RUN is returned, so the loop finds them when it goes back to its
    // input. They are pressed again for each RUN in the list.
    if (s->answers[s->next].first == KVPLAT_MODAL_RUN)
      for (UINT vk : s->keys) {
        kvplat_input_key(vk, TRUE);
        kvplat_input_key(vk, FALSE);
      }
    *value = s->answers[s->next].second;
    // The index moves on last, after the value above has been taken from the same pair.
    return s->answers[s->next++].first;
  }
};

TEST_F(MenuWindowTest, TheMenuBarTakesItsHeightFromTheClientArea) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  RECT before, after, back;
  GetClientRect(h, &before);
  Sample s;
  ASSERT_TRUE(SetMenu(h, s.bar));
  EXPECT_EQ(GetMenu(h), s.bar);
  GetClientRect(h, &after);
  // The window keeps its size, so the 19 pixels of the bar come off the height of the client area.
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 19);
  // The point just above the client area is on the bar.
  POINT o = {5, -1};
  ClientToScreen(h, &o);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(o.x, o.y)), HTMENU);
  ASSERT_TRUE(SetMenu(h, nullptr));
  GetClientRect(h, &back);
  EXPECT_EQ(back.bottom, before.bottom);
  // A child has no bar.
  HWND child = make_at(WS_CHILD | WS_VISIBLE, h, 0, 0, 20, 20);
  // In a child the place of the menu holds its control id, so a bar is refused.
  EXPECT_FALSE(SetMenu(child, s.bar));
  // Taking the bar off the window did not destroy it, so the test still has to.
  DestroyMenu(s.bar);
}

TEST_F(MenuWindowTest, AWindowTakesItsMenuFromCreationAndDestroysItWithItself) {
  Sample s;
  HWND h = CreateWindowExA(0, kRecorderClass, "m", kVisibleTop, 0, 0, 200, 150, nullptr, s.bar, nullptr, nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ(GetMenu(h), s.bar);
  HMENU sys = GetSystemMenu(h, FALSE);
  ASSERT_NE(sys, nullptr);
  // A second request must give the same menu, not a fresh copy, or changes made through the first
  // handle would be lost.
  EXPECT_EQ(GetSystemMenu(h, FALSE), sys);
  EXPECT_EQ(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND), (UINT)MF_DEFAULT);
  HWND child = CreateWindowExA(0, kRecorderClass, "c", WS_CHILD | WS_SYSMENU, 0, 0, 20, 20, h, nullptr, nullptr,
                               nullptr);
  HMENU child_sys = GetSystemMenu(child, FALSE);
  ASSERT_NE(child_sys, nullptr);
  // Ends the bar and both system menus, so this test has no DestroyMenu; one would fail on a dead
  // handle.
  DestroyWindow(h);
  EXPECT_EQ(GetMenuItemCount(s.bar), -1);
  EXPECT_EQ(GetMenuItemCount(sys), -1);
  EXPECT_EQ(GetMenuItemCount(child_sys), -1);  // the children's menus go with them
}

TEST_F(MenuWindowTest, ATopLevelWindowMadeWithoutAMenuTakesItsClasssMenu) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KvMenuClass";
  wc.lpszMenuName = MAKEINTRESOURCEA(300);
  // The result is not checked because a second registration of the same name fails, and the class
  // from the first run serves as well.
  RegisterClassA(&wc);  // there already when the test runs again
  // The null menu argument makes the window load the menu named by its class.
  HWND h = CreateWindowExA(0, "KvMenuClass", "m", kVisibleTop, 0, 0, 200, 150, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  HMENU bar = GetMenu(h);
  ASSERT_NE(bar, nullptr);
  char text[32] = "";
  GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ("&File", text);
  // A menu given at creation wins, and a child takes none.
  Sample s;
  HWND own = CreateWindowExA(0, "KvMenuClass", "o", kVisibleTop, 0, 0, 200, 150, nullptr, s.bar, nullptr, nullptr);
  EXPECT_EQ(GetMenu(own), s.bar);
  // For a child the same argument is the control id, so 7 is stored as a number and no menu is
  // looked up.
  HWND child = CreateWindowExA(0, "KvMenuClass", "c", WS_CHILD, 0, 0, 20, 20, h, (HMENU)7, nullptr, nullptr);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  // Destroys s.bar too, as that window owned it; the child goes with h.
  DestroyWindow(own);
  DestroyWindow(h);
  EXPECT_EQ(GetMenuItemCount(bar), -1) << "the class's menu goes with its window";
}

// Alt+F opens the File popup; the responder chooses Open; WM_COMMAND follows.
TEST_F(MenuWindowTest, AltFOpensThePopupOfItsMnemonicAndPostsTheChoice) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(300));
  ASSERT_TRUE(SetMenu(h, bar));
  HMENU file = GetSubMenu(bar, 0);
  Script script({{KVPLAT_MODAL_CLICK, 10}});
  kvplat_set_modal_responder(Script::respond, &script);
  pump();
  // Drops the messages of creating the window and setting the menu, so the record starts with the
  // keys.
  forget();
  alt_key('F');
  pump();
  // The choice is posted, so WM_COMMAND arrives after WM_EXITMENULOOP. For the popup item
  // WM_MENUSELECT carries a position (0) with MF_POPUP, for the command its id (10); the pair 0
  // and 0xFFFF announces that the menu has closed. The key releases come last, having waited in
  // the queue while the loop ran.
  std::vector<Seen> expected = {
      {h, WM_SYSKEYDOWN, VK_MENU},
      {h, WM_SYSKEYDOWN, 'F'},
      {h, WM_SYSCHAR, 'f'},
      {h, WM_SYSCOMMAND, SC_KEYMENU},
      {h, WM_ENTERMENULOOP, FALSE},
      {h, WM_INITMENU, (WPARAM)bar},
      {h, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE)},
      {h, WM_INITMENUPOPUP, (WPARAM)file},
      {h, WM_MENUSELECT, MAKEWPARAM(10, MF_HILITE)},
      {h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF)},
      {h, WM_EXITMENULOOP, FALSE},
      {h, WM_COMMAND, 10},
      {h, WM_SYSKEYUP, 'F'},
      {h, WM_KEYUP, VK_MENU},
  };
  EXPECT_EQ(menu_log(), expected);
  // One question was asked, with File open and not the bar.
  EXPECT_EQ(script.menus, (std::vector<void*>{file}));
}

// F1 in an open menu asks the owner for help on the highlighted item (its
// id and menu) and leaves the menu open; with nothing highlighted it asks
// nothing.
HELPINFO g_menu_help;
int g_menu_helps = 0;
LRESULT CALLBACK menu_help_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_HELP) {
    // Copied because the structure belongs to the sender and is good only during the message.
    g_menu_help = *(const HELPINFO*)lparam;
    ++g_menu_helps;
  }
  // Passing the message on keeps the recorder's log complete, which the check of WM_COMMAND needs.
  return Recorder::proc(hwnd, msg, wparam, lparam);
}

TEST_F(MenuWindowTest, FOneInAnOpenMenuAsksForHelpOnTheHighlightedItem) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(300));
  ASSERT_TRUE(SetMenu(h, bar));
  // From here on the window's messages come through menu_help_proc first and then reach the
  // recorder.
  SetWindowLongA(h, GWL_WNDPROC, (LONG)(uintptr_t)menu_help_proc);
  // In the first case Enter comes after F1, so command 10 can follow only if the menu is still
  // open. In the second no item is highlighted when F1 comes, and Esc ends the loop.
  const struct {
    const char* what;
    std::vector<UINT> keys;
    int helps;
    std::vector<WPARAM> commands;
  } cases[] = {{"on the first item, then chosen", {VK_DOWN, VK_F1, VK_RETURN}, 1, {10}},
               {"nothing highlighted", {VK_F1, VK_ESCAPE}, 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script script({{KVPLAT_MODAL_RUN, 0}}, c.keys);
    kvplat_set_modal_responder(Script::respond, &script);
    pump();
    forget();
    g_menu_helps = 0;
    SendMessageA(h, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)'f');
    pump();
    EXPECT_EQ(c.helps, g_menu_helps);
    // Without a request g_menu_help still holds the values of an earlier case, so it is read only
    // when one was expected.
    if (c.helps) {
      EXPECT_EQ(HELPINFO_MENUITEM, g_menu_help.iContextType);
      EXPECT_EQ(10, g_menu_help.iCtrlId);
      EXPECT_EQ((HANDLE)GetSubMenu(bar, 0), g_menu_help.hItemHandle);
    }
    std::vector<WPARAM> commands;
    for (const Seen& s : Recorder::get().seen_of({WM_COMMAND})) commands.push_back(s.wparam);
    EXPECT_EQ(c.commands, commands) << "the menu stays open after F1";
  }
}

TEST_F(MenuWindowTest, KeyMenuOutcomes) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(300));
  ASSERT_TRUE(SetMenu(h, bar));
  // Where a case is to end the loop early, a further CLICK 10 is scripted: had the loop asked
  // again, command 10 would show up. The 'h' case needs no answer, because 13 is a command on the
  // bar itself and opens no popup.
  struct Case {
    const char* name;
    WPARAM key;
    std::vector<std::pair<int, LONG_PTR>> answers;
    std::vector<UINT> keys;  // pressed while the menu is open
    LRESULT menuchar;
    std::vector<WPARAM> commands;  // the WM_COMMAND ids that follow
  } cases[] = {
      {"no responder cancels", 'f', {}, {}, 0, {}},
      {"a grayed choice cancels", 'f', {{KVPLAT_MODAL_CLICK, 11}}, {}, 0, {}},
      {"an unknown id cancels", 'f', {{KVPLAT_MODAL_CLICK, 4242}}, {}, 0, {}},
      {"a command on the bar runs at once", 'h', {}, {}, 0, {13}},
      {"Down and Enter choose the first item", 'f', {{KVPLAT_MODAL_RUN, 0}}, {VK_DOWN, VK_RETURN}, 0, {10}},
      {"Up wraps past the separator to Exit", 'f', {{KVPLAT_MODAL_RUN, 0}}, {VK_UP, VK_RETURN}, 0, {12}},
      {"a mnemonic in the popup chooses", 'f', {{KVPLAT_MODAL_RUN, 0}}, {'X'}, 0, {12}},
      {"Esc closes", 'f', {{KVPLAT_MODAL_RUN, 0}, {KVPLAT_MODAL_CLICK, 10}}, {VK_ESCAPE}, 0, {}},
      {"RUN without keys closes", 'f', {{KVPLAT_MODAL_RUN, 0}, {KVPLAT_MODAL_CLICK, 10}}, {}, 0, {}},
      {"an unknown letter asks MENUCHAR and stops", 'q', {{KVPLAT_MODAL_CLICK, 10}}, {}, 0, {}},
      {"MENUCHAR may execute a position", 'q', {{KVPLAT_MODAL_CLICK, 10}}, {}, MAKELRESULT(0, MNC_EXECUTE), {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script(c.answers, c.keys);
    kvplat_set_modal_responder(Script::respond, &script);
    pump();
    forget();
    // Set for each case, zero included, so that no case inherits the answer of another.
    // MNC_EXECUTE in the high word with 0 in the low one means "run position 0": File opens, and
    // the scripted click picks 10.
    Recorder::get().answer(WM_MENUCHAR, c.menuchar);
    SendMessageA(h, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)c.key);
    pump();
    std::vector<WPARAM> commands;
    for (const Seen& s : Recorder::get().seen_of({WM_COMMAND})) commands.push_back(s.wparam);
    EXPECT_EQ(commands, c.commands);
    bool asked = !Recorder::get().seen_of({WM_MENUCHAR}).empty();
    // Only 'q' matches no mnemonic of the bar; 'f' and 'h' must be resolved without asking the
    // window.
    EXPECT_EQ(asked, c.key == 'q');
  }
}

// The mouse in an open popup: at the loop's first question the responder
// moves the mouse to an item of the popup (or beyond it), presses or
// releases there, presses keys, and answers RUN; later questions get CLICK
// 10, which shows whether the loop went on.
struct MouseScript {
  enum Step { kMove, kPress, kRelease };
  int item;  // the popup's item position the mouse goes to; -1 beyond the popup
  std::vector<Step> steps;
  std::vector<UINT> keys;
  // Counts the questions, which tells a loop that ended (1) from one that went on (2).
  int asked = 0;
  static int CALLBACK respond(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
    auto* s = static_cast<MouseScript*>(ctx);
    if (loop->kind != KVPLAT_MODAL_MENU) return KVPLAT_MODAL_PASS;
    // The mouse and keys are played at the first question alone; repeating them would keep a loop
    // that goes on from ever ending.
    if (s->asked++ > 0) {
      *value = 10;
      return KVPLAT_MODAL_CLICK;
    }
    HWND popup = FindWindowA(MAKEINTRESOURCEA(kMenuClassAtom), nullptr);
    std::vector<RECT> items = wm_menu_popup_items(popup);
    RECT window;
    GetWindowRect(popup, &window);
    // The default point is 30 pixels to the right of the popup. It is kept for item -1, and also
    // for a position the popup does not have.
    POINT at = {window.right + 30, window.top};
    if (s->item >= 0 && (size_t)s->item < items.size()) {
      const RECT& r = items[(size_t)s->item];
      // The middle of the item, in client coordinates until ClientToScreen turns them into what
      // the input call takes.
      at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ClientToScreen(popup, &at);
    }
    kvplat_input_mouse_move(at.x, at.y);
    // The move has already been made above, so kMove adds nothing here; it lets a case say that
    // the mouse does no more than move.
    for (Step step : s->steps)
      if (step != kMove) kvplat_input_mouse_button(0, step == kPress);
    for (UINT vk : s->keys) {
      kvplat_input_key(vk, TRUE);
      kvplat_input_key(vk, FALSE);
    }
    return KVPLAT_MODAL_RUN;
  }
};

TEST_F(MenuWindowTest, TheMouseInAnOpenPopup) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(300));
  ASSERT_TRUE(SetMenu(h, bar));
  using S = MouseScript;
  // When the click chooses nothing, the second question is answered with 10, so command 10 with
  // two questions means that the loop went on. Positions 2 and 1 do this, the submenu and the
  // separator. Position 0 is also command 10, but with one question.
  struct Case {
    const char* name;
    MouseScript script;
    std::vector<WPARAM> commands;
    int asked;  // questions the loop asked
  } cases[] = {
      {"a click on an item chooses it", {3, {S::kPress, S::kRelease}, {}}, {12}, 1},
      {"a release alone chooses too", {0, {S::kRelease}, {}}, {10}, 1},
      {"a press alone only highlights", {3, {S::kPress}, {VK_RETURN}}, {12}, 1},
      {"a move highlights the item Enter chooses", {3, {S::kMove}, {VK_RETURN}}, {12}, 1},
      {"a click on a submenu's item goes on", {2, {S::kPress, S::kRelease}, {}}, {10}, 2},
      {"a click on the separator goes on", {1, {S::kPress, S::kRelease}, {}}, {10}, 2},
      {"a press beyond the popup closes it", {-1, {S::kPress, S::kRelease}, {}}, {}, 1},
  };
  // Not const, because respond counts in the script's asked field.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvplat_set_modal_responder(MouseScript::respond, &c.script);
    pump();
    forget();
    SendMessageA(h, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)'f');
    pump();
    std::vector<WPARAM> commands;
    for (const Seen& s : Recorder::get().seen_of({WM_COMMAND})) commands.push_back(s.wparam);
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(c.script.asked, c.asked);
    // However the loop ended, it must have released the mouse capture and destroyed the popup
    // window.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(FindWindowA(MAKEINTRESOURCEA(kMenuClassAtom), nullptr), nullptr);
  }
}

TEST_F(MenuWindowTest, TrackPopupMenuPostsItsCommandUnlessReturned) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  Sample s;
  // With TPM_RETURNCMD the result is the id chosen, or 0 for none. Without it the result says that
  // the menu was shown, so it is TRUE even in the last case, where nothing is chosen.
  struct Case {
    const char* name;
    UINT flags;
    std::vector<std::pair<int, LONG_PTR>> answers;
    BOOL result;
    std::vector<WPARAM> posted;
  } cases[] = {
      {"chosen and posted", 0, {{KVPLAT_MODAL_CLICK, 101}}, TRUE, {101}},
      {"chosen from a submenu", 0, {{KVPLAT_MODAL_CLICK, 102}}, TRUE, {102}},
      {"returned, not posted", TPM_RETURNCMD, {{KVPLAT_MODAL_CLICK, 101}}, 101, {}},
      {"cancelled", TPM_RETURNCMD, {{KVPLAT_MODAL_CANCEL, 0}}, 0, {}},
      {"grayed", TPM_RETURNCMD, {{KVPLAT_MODAL_CLICK, 103}}, 0, {}},
      {"no responder", 0, {}, TRUE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script(c.answers);
    kvplat_set_modal_responder(Script::respond, &script);
    pump();
    forget();
    EXPECT_EQ(TrackPopupMenu(s.file, c.flags, 10, 10, 0, h, nullptr), c.result);
    // The command comes after the call, from the queue.
    EXPECT_TRUE(Recorder::get().seen_of({WM_COMMAND}).empty());
    pump();
    std::vector<WPARAM> posted;
    for (const Seen& m : Recorder::get().seen_of({WM_COMMAND})) posted.push_back(m.wparam);
    EXPECT_EQ(posted, c.posted);
  }
  forget();
  Script script({{KVPLAT_MODAL_CANCEL, 0}});
  kvplat_set_modal_responder(Script::respond, &script);
  // Cancelled with nothing highlighted, so the one WM_MENUSELECT expected is the closing one. The
  // TRUE in the loop messages marks a popup tracked on its own; from the bar it is FALSE.
  TrackPopupMenu(s.file, 0, 0, 0, 0, h, nullptr);
  std::vector<Seen> expected = {{h, WM_ENTERMENULOOP, TRUE},
                                {h, WM_INITMENU, (WPARAM)s.file},
                                {h, WM_INITMENUPOPUP, (WPARAM)s.file},
                                {h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF)},
                                {h, WM_EXITMENULOOP, TRUE}};
  EXPECT_EQ(menu_log(), expected);
  forget();
  // With TPM_NONOTIFY the owner hears nothing of the loop, not even that it began.
  TrackPopupMenu(s.file, TPM_NONOTIFY, 0, 0, 0, h, nullptr);
  EXPECT_TRUE(menu_log().empty());
  // An owner window is required; without one the call fails.
  EXPECT_FALSE(TrackPopupMenu(s.file, 0, 0, 0, 0, nullptr, nullptr));
  DestroyMenu(s.bar);
}

TEST_F(MenuWindowTest, AcceleratorsSendTheirCommandUnlessTheItemIsGrayed) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 500, "&Run");
  SetMenu(h, bar);
  ACCEL entries[] = {{FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL, VK_F5, 500}, {0, 'a', 502}, {FALT, 'b', 503}};
  // The four flags are 1, 2, 4 and 8, which add up to 15; FALT is the next bit and is not among
  // them.
  EXPECT_EQ(entries[0].fVirt, 15);
  EXPECT_EQ(entries[0].key, 116);
  HACCEL table = CreateAcceleratorTableA(entries, 3);
  ASSERT_NE(table, nullptr);
  // The modifiers must match exactly, so Ctrl+F5 does not fit an entry that also wants Shift, nor
  // does 'a' typed with Alt fit one without FALT. A grayed item still counts as translated, which
  // uses up the key, but sends no command. The 1 in the high word of wparam marks a command that
  // came from an accelerator.
  struct Case {
    const char* name;
    std::vector<UINT> held;
    UINT msg;
    WPARAM key;
    bool grayed;
    int translated;
    std::vector<WPARAM> commands;
  } cases[] = {
      {"Ctrl+Shift+F5", {VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, VK_F5, false, 1, {MAKEWPARAM(500, 1)}},
      {"Ctrl+Shift+F5 grayed", {VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, VK_F5, true, 1, {}},
      {"Ctrl+F5 alone", {VK_CONTROL}, WM_KEYDOWN, VK_F5, false, 0, {}},
      {"F5 released", {VK_CONTROL, VK_SHIFT}, WM_KEYUP, VK_F5, false, 0, {}},
      {"a character", {}, WM_CHAR, 'a', false, 1, {MAKEWPARAM(502, 1)}},
      {"the same with Alt", {VK_MENU}, WM_SYSCHAR, 'a', false, 0, {}},
      {"Alt+b", {VK_MENU}, WM_SYSCHAR, 'b', false, 1, {MAKEWPARAM(503, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set both ways, so the grayed case does not carry over to the ones after it.
    EnableMenuItem(bar, 500, c.grayed ? MF_GRAYED : MF_ENABLED);
    for (UINT vk : c.held) kvplat_input_key(vk, TRUE);
    pump();  // the key state is that of the last message taken
    forget();
    // Built by hand and not taken from the queue; the held keys come from the key state, not from
    // the message.
    MSG m = {h, c.msg, c.key, 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorA(h, table, &m), c.translated);
    std::vector<WPARAM> commands;
    for (const Seen& s : Recorder::get().seen_of({WM_COMMAND})) commands.push_back(s.wparam);
    EXPECT_EQ(commands, c.commands);
    // Released before the next case, which may want other modifiers or none.
    for (UINT vk : c.held) kvplat_input_key(vk, FALSE);
    pump();
  }
  // A copy: the count for no destination, at most the entries asked for.
  EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 3);
  // Zeroed, so that a command of 0 in the third entry shows that a copy of two stops there.
  ACCEL copied[3]{};
  EXPECT_EQ(CopyAcceleratorTableA(table, copied, 2), 2);
  EXPECT_EQ(copied[1].key, 'a');
  EXPECT_EQ(copied[1].cmd, 502);
  EXPECT_EQ(copied[2].cmd, 0);
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  // A destroyed table has no entries to copy, although the destination has room for three.
  EXPECT_EQ(CopyAcceleratorTableA(table, copied, 3), 0);
  // A command of the system menu (and of no item of the bar) is a system command.
  ACCEL close = {FVIRTKEY, VK_F2, SC_CLOSE};
  HACCEL sys = CreateAcceleratorTableA(&close, 1);
  forget();
  // The recorder answers the message itself. Default handling of SC_CLOSE would go on to close the
  // window, which is still needed at the end of the test.
  Recorder::get().answer(WM_SYSCOMMAND, 0);
  MSG f2 = {h, WM_KEYDOWN, VK_F2, 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorA(h, sys, &f2), 1);
  EXPECT_EQ(Recorder::get().seen_of({WM_COMMAND, WM_SYSCOMMAND}), (std::vector<Seen>{{h, WM_SYSCOMMAND, SC_CLOSE}}));
  DestroyAcceleratorTable(sys);
  MSG m = {h, WM_CHAR, 'a', 0, 0, {0, 0}};
  // The entry for 'a' worked before; with the table destroyed the same key translates to nothing.
  EXPECT_EQ(TranslateAcceleratorA(h, table, &m), 0);
}

TEST_F(MenuWindowTest, LoadAcceleratorsReadsTheTableResource) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(400));
  ASSERT_NE(table, nullptr);
  // Both keys stay down to the end of the test, and TearDown lets them go.
  kvplat_input_key(VK_CONTROL, TRUE);
  kvplat_input_key(VK_SHIFT, TRUE);
  // Has to come before translating: the queued key presses count as held once their messages have
  // been taken.
  pump();
  forget();
  MSG m = {h, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorA(h, table, &m), 1);
  // This window has no menu, so there is no item whose gray state could hold the command back.
  EXPECT_EQ(Recorder::get().seen_of({WM_COMMAND}), (std::vector<Seen>{{h, WM_COMMAND, MAKEWPARAM(500, 1)}}));
  DestroyAcceleratorTable(table);
  EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(9999)), nullptr);
}

}  // namespace

namespace {

class MenuBarTest : public MenuWindowTest {};

TEST_F(MenuBarTest, ItemsLieSideBySideAsWideAsTheirTexts) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 300, 150);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "&File");
  AppendMenuA(bar, MF_STRING, 2, "&Window and more");
  SetMenu(h, bar);
  std::vector<RECT> items = wm_menu_bar_layout(h);
  ASSERT_EQ(items.size(), 2u);
  POINT origin = {0, 0};
  // The client origin less the window's origin gives the corner of the client area in the window's
  // coordinates, those of the layout. The bar starts at its left edge and ends where it begins.
  ClientToScreen(h, &origin);
  RECT window;
  GetWindowRect(h, &window);
  EXPECT_EQ(items[0].left, origin.x - window.left);
  EXPECT_EQ(items[0].bottom, origin.y - window.top);
  EXPECT_EQ(items[0].bottom - items[0].top, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(items[1].left, items[0].right);
  EXPECT_GT(items[1].right - items[1].left, items[0].right - items[0].left);  // the longer text is wider
}

TEST_F(MenuBarTest, APressOnTheBarTracksTheItemThere) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 300, 150);
  HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(300));
  SetMenu(h, bar);
  std::vector<RECT> items = wm_menu_bar_layout(h);
  ASSERT_EQ(items.size(), 2u);
  RECT window;
  GetWindowRect(h, &window);
  // The script would answer 10 to any question. Help sending 13, and the point beyond the items
  // sending nothing, therefore show that no popup loop ran for them.
  struct Case {
    const char* name;
    int x;  // in the window's coordinates
    std::vector<WPARAM> commands;
  } cases[] = {
      {"File, then Open chosen", (int)(items[0].left + items[0].right) / 2, {10}},
      {"Help runs at once", (int)(items[1].left + items[1].right) / 2, {13}},
      {"beyond the items", (int)items[1].right + 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script({{KVPLAT_MODAL_CLICK, 10}});
    kvplat_set_modal_responder(Script::respond, &script);
    pump();
    forget();
    // The layout is relative to the window and the mouse input to the screen, so the window's
    // origin is added; the height is the middle of the bar.
    kvplat_input_mouse_move(window.left + c.x, window.top + (items[0].top + items[0].bottom) / 2);
    // Press and release are both queued before pump handles the press, so the release is already
    // waiting when tracking starts.
    kvplat_input_mouse_button(0, TRUE);
    kvplat_input_mouse_button(0, FALSE);
    pump();
    std::vector<WPARAM> commands;
    for (const Seen& s : Recorder::get().seen_of({WM_COMMAND})) commands.push_back(s.wparam);
    EXPECT_EQ(commands, c.commands);
  }
}

TEST_F(MenuBarTest, APressOnTheSystemMenuBoxTracksTheSystemMenu) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 300, 150);
  Script script({{KVPLAT_MODAL_CLICK, SC_CLOSE}});
  kvplat_set_modal_responder(Script::respond, &script);
  pump();
  forget();
  // Keeps the window alive after SC_CLOSE, as its system menu is compared below.
  Recorder::get().answer(WM_CLOSE, 0);
  RECT window;
  GetWindowRect(h, &window);
  int frame = GetSystemMetrics(SM_CXFRAME);
  // Two pixels inside the sizing frame at the top left, where the system menu box lies.
  kvplat_input_mouse_move(window.left + frame + 2, window.top + frame + 2);
  kvplat_input_mouse_button(0, TRUE);
  kvplat_input_mouse_button(0, FALSE);
  pump();
  std::vector<WPARAM> commands;
  for (const Seen& s : Recorder::get().seen_of({WM_SYSCOMMAND})) commands.push_back(s.wparam);
  // The press arrives as SC_MOUSEMENU with the hit code in its low bits, 0xF090 + 3 = 0xF093. The
  // choice follows as a second WM_SYSCOMMAND, since items of the system menu do not send
  // WM_COMMAND.
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MOUSEMENU + HTSYSMENU, SC_CLOSE}));
  EXPECT_EQ(script.menus, (std::vector<void*>{GetSystemMenu(h, FALSE)}));
  EXPECT_EQ(Recorder::get().seen_of({WM_INITMENUPOPUP}),
            (std::vector<Seen>{{h, WM_INITMENUPOPUP, (WPARAM)GetSystemMenu(h, FALSE)}}));
}

TEST_F(MenuBarTest, TheBarIsFilledWithTheMenuColourAndShowsItsTexts) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 300, 150);
  // A size change gives the window its surface.
  SetWindowPos(h, nullptr, 0, 0, 320, 160, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "&File");
  SetMenu(h, bar);
  std::vector<RECT> items = wm_menu_bar_layout(h);
  ASSERT_EQ(items.size(), 1u);
  HDC dc = GetWindowDC(h);
  RECT all = {0, 0, 300, 150};
  // Blackened first, so that a pixel the bar does not paint reads as 0. The rectangle is smaller
  // than the window but covers the points tested.
  FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  wm_menu_bar_draw(h, dc);
  ReleaseDC(h, dc);
  // The surface holds the window's pixels (0xRRGGBB) in its own coordinates.
  int width = 0, height = 0;
  const unsigned* px = gdi_surface_pixels(h, &width, &height);
  ASSERT_NE(px, nullptr);
  // Does no range check, so the points asked for must lie on the surface.
  auto at = [&](LONG x, LONG y) { return px[y * width + x]; };
  COLORREF c = GetSysColor(COLOR_MENU);
  // Red and blue are swapped to turn the COLORREF into the surface's order.
  unsigned menu = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
  const RECT& r = items[0];
  // Ten pixels right of the last item: the bar is filled beyond its items, not just behind them.
  EXPECT_EQ(at(r.right + 10, r.top + 1), menu);
  EXPECT_EQ(at(r.left, r.top), menu);
  EXPECT_EQ(at(r.left, r.top - 1), 0u);  // above the bar: untouched
  EXPECT_EQ(at(r.left, r.bottom), 0u);   // the client area: untouched
  int text = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) text += at(x, y) != menu;
  // Pixels in the item that differ from the menu colour are its text; neither their number nor
  // shape is fixed, as both depend on the font.
  EXPECT_GT(text, 0);
}

}  // namespace
