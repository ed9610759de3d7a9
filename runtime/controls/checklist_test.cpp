/*
 * Drives the check list control through real window messages and simulated mouse and keyboard
 * input, then reads back checks, selection, item data and notifications. The fixture creates a
 * parent window whose procedure sends owner-draw messages back to the list box that caused them
 * and logs what arrives in the fixture's vectors. Input helpers queue an event and pump the
 * message loop at once, so a test can compare state directly after a click or key. The clock is
 * virtual for the length of each test, so time passes for double clicks when a test advances it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "kvchecklist.h"
#include "kvplat_clock.h"
#include "kvplat_input.h"
#include "kvshr.h"
#include "libhooks.h"

namespace {

// A parent at the screen's top left that passes the list box's owner-draw
// messages on to the control and records the notifications it gets.
class CheckList : public ::testing::Test {
 protected:
  // The window procedure is a plain callback without a fixture pointer, so it finds the running
  // test here. The pointer is null outside SetUp and TearDown, which is why the procedure checks
  // it before recording.
  static CheckList*& current() {
    static CheckList* t = nullptr;
    return t;
  }
  static LRESULT CALLBACK parent_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    CheckList* t = current();
    switch (m) {
      // This message names the control by its id and has no window handle, unlike the draw and
      // delete messages below. It comes while the list box is still being created, before list_ is
      // assigned, so the child is looked up by id.
      case WM_MEASUREITEM: {
        HWND child = GetDlgItem(w, (int)((MEASUREITEMSTRUCT*)lp)->CtlID);
        return child ? SendMessageA(child, m, wp, lp) : 0;
      }
      case WM_DRAWITEM:
        if (t) t->drawn_.push_back(((DRAWITEMSTRUCT*)lp)->itemState);
        return SendMessageA(((DRAWITEMSTRUCT*)lp)->hwndItem, m, wp, lp);
      case WM_DELETEITEM:
        if (t) ++t->deleted_;
        return SendMessageA(((DELETEITEMSTRUCT*)lp)->hwndItem, m, wp, lp);
      case WM_NOTIFY:
        if (t) t->notes_.push_back((int)((NMHDR*)lp)->code);
        return 0;
      case WM_COMMAND:
        if (t) t->commands_.push_back(HIWORD(wp));
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
  }
  // The order matters: current() is set before the parent and the list box exist, so messages sent
  // during their creation are already recorded. Each test starts with three unchecked items and no
  // selection.
  void SetUp() override {
    self_ = GetModuleHandleA(nullptr);
    ASSERT_EQ(1, KVSHR_Initialize(self_));
    kvplat_clock_set_virtual(1);
    current() = this;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = parent_proc;
    wc.hInstance = self_;
    wc.lpszClassName = "KVCheckListParent";
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, self_,
                              nullptr);
    SetActiveWindow(parent_);
    list_ = make(0);
    ASSERT_NE(nullptr, list_);
    for (const char* t : {"one", "two", "three"}) send(LB_ADDSTRING, 0, (LPARAM)t);
  }
  // Destroying the parent also destroys the list box, and the class can be unregistered only once
  // its window is gone. current() is cleared after the last messages have been pumped.
  void TearDown() override {
    DestroyWindow(parent_);
    UnregisterClassA("KVCheckListParent", self_);
    pump();
    current() = nullptr;
    kvplat_clock_set_virtual(0);
    KVSHR_Terminate(0);
  }
  HWND make(DWORD style) {
    return CreateWindowExA(0, KV_CHECKLIST_CLASS, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 150, 100, parent_,
                           (HMENU)9, self_, nullptr);
  }
  // For styles that have to be present when the list box is created. The new list gets the same
  // three items, so checks() still fits.
  void remake(DWORD style) {
    DestroyWindow(list_);
    list_ = make(style);
    for (const char* t : {"one", "two", "three"}) send(LB_ADDSTRING, 0, (LPARAM)t);
  }
  LRESULT send(UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(list_, m, w, l); }
  static void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Takes screen coordinates. They equal the list box's own, because the parent and the list both
  // start at 0,0 without a border. Pumping after each step lets the control handle the press
  // before the release is queued.
  static void click(int x, int y) {
    kvplat_input_mouse_move(x, y);
    pump();
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    pump();
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    pump();
    kvplat_clock_advance(1000);  // the next click is no double click
    pump();
  }
  static void key(UINT vk) {
    kvplat_input_key(vk, TRUE);
    pump();
    kvplat_input_key(vk, FALSE);
    pump();
  }
  std::vector<LRESULT> checks() {
    std::vector<LRESULT> c;
    for (int i = 0; i < 3; ++i) c.push_back(send(KVCLM_GETCHECK, i));
    return c;
  }

  HINSTANCE self_ = nullptr;
  HWND parent_ = nullptr, list_ = nullptr;
  std::vector<int> notes_;
  std::vector<WORD> commands_;
  std::vector<UINT> drawn_;
  int deleted_ = 0;
};

// Calling make(0) passes neither owner-draw nor has-strings, so finding both in the window's style
// shows that the control adds them itself. The extra four bytes start at offset box.cbWndExtra.
TEST_F(CheckList, SuperclassesTheListBoxWithFourBytesMore) {
  WNDCLASSA box = {}, cl = {};
  ASSERT_TRUE(GetClassInfoA(nullptr, "listbox", &box));
  ASSERT_TRUE(GetClassInfoA(KVSHR_Instance, KV_CHECKLIST_CLASS, &cl));
  EXPECT_EQ(box.cbWndExtra + 4, cl.cbWndExtra);
  EXPECT_TRUE(cl.style & CS_GLOBALCLASS);
  EXPECT_NE(0, GetWindowLongA(list_, box.cbWndExtra)) << "the object behind the list box's bytes";
  EXPECT_EQ(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
            GetWindowLongA(list_, GWL_STYLE) & (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS));
  EXPECT_EQ(13, send(LB_GETITEMHEIGHT)) << "measured as the check box";
}

// Clicks: on the box they toggle without selecting, on the text they
// select without toggling, below the last item nothing.
TEST_F(CheckList, ClicksToggleOnlyOnTheBox) {
  struct Case {
    int x, y;
    std::vector<LRESULT> checks;
    LRESULT selected;
    std::vector<int> notes;
  };
  // The rows run in order on one list, so each expects the checks and selection left by the row
  // before. Items are 13 pixels high: y = 18 falls in item 1 (13 to 25), y = 38 in item 2 (26 to
  // 38), and y = 41 is past the end at 39.
  const Case cases[] = {
      {5, 13 + 5, {0, 1, 0}, -1, {KVCLN_CHECKCHANGED}},
      {13, 13 + 5, {0, 0, 0}, -1, {KVCLN_CHECKCHANGED}},  // the box's last column: toggled back
      {14, 5, {0, 0, 0}, 0, {}},                          // the text
      {5, 2 * 13 + 12, {0, 0, 1}, 0, {KVCLN_CHECKCHANGED}},
      {5, 3 * 13 + 2, {0, 0, 1}, 0, {}},  // below the last item
  };
  for (const Case& c : cases) {
    notes_.clear();
    click(c.x, c.y);
    EXPECT_EQ(c.checks, checks()) << c.x << "," << c.y;
    EXPECT_EQ(c.selected, send(LB_GETCURSEL)) << c.x << "," << c.y;
    EXPECT_EQ(c.notes, notes_) << c.x << "," << c.y;
  }
}

TEST_F(CheckList, SpaceTogglesTheSelectedItem) {
  SetFocus(list_);
  send(LB_SETCURSEL, 1);
  key(VK_SPACE);
  EXPECT_EQ((std::vector<LRESULT>{0, 1, 0}), checks());
  EXPECT_EQ((std::vector<int>{KVCLN_CHECKCHANGED}), notes_);
  key(VK_DOWN);
  EXPECT_EQ(2, send(LB_GETCURSEL)) << "other keys are the list box's";
}

TEST_F(CheckList, WithoutSelectionNothingToggles) {
  remake(LBS_NOSEL);
  SetFocus(list_);
  click(5, 5);
  send(LB_SETCURSEL, 0);
  key(VK_SPACE);
  EXPECT_EQ((std::vector<LRESULT>{0, 0, 0}), checks());
  EXPECT_TRUE(notes_.empty());
}

TEST_F(CheckList, ItemDataAndChecksAreKeptApart) {
  EXPECT_EQ(0, send(LB_SETITEMDATA, 1, 0x5A5A));
  EXPECT_EQ(0, send(KVCLM_SETCHECK, 1, 7));
  EXPECT_EQ(0x5A5A, send(LB_GETITEMDATA, 1));
  EXPECT_EQ(1, send(KVCLM_GETCHECK, 1)) << "nonzero is checked";
  EXPECT_EQ(0, send(LB_GETITEMDATA, 0));
  // Index 3 is the first one past the three items; reading and setting both answer -1 there.
  for (UINT m : {(UINT)KVCLM_GETCHECK, (UINT)LB_GETITEMDATA}) EXPECT_EQ(-1, send(m, 3)) << m;
  for (UINT m : {(UINT)KVCLM_SETCHECK, (UINT)LB_SETITEMDATA}) EXPECT_EQ(-1, send(m, 3, 1)) << m;
  // The list is now one, new, two, three, so the check set on index 1 is found at index 2.
  EXPECT_EQ(1, send(LB_INSERTSTRING, 1, (LPARAM) "new"));
  EXPECT_EQ(0, send(KVCLM_GETCHECK, 1)) << "a new item starts clear";
  EXPECT_EQ(1, send(KVCLM_GETCHECK, 2)) << "and the check moves with its item";
  send(LB_DELETESTRING, 0);
  EXPECT_EQ(1, deleted_);
  // One item was deleted above and the three that remain are deleted here, which makes four.
  send(LB_RESETCONTENT);
  EXPECT_EQ(4, deleted_);
}

TEST_F(CheckList, HundredListsComeAndGo) {
  for (int n = 0; n < 100; ++n) {
    HWND w = make(0);
    ASSERT_NE(nullptr, w);
    SendMessageA(w, LB_ADDSTRING, 0, (LPARAM) "x");
    SendMessageA(w, KVCLM_SETCHECK, 0, 1);
    DestroyWindow(w);
  }
  // During the loop list_ was still alive, so the number of lists never fell to zero. Destroying
  // it leaves none before the next is made.
  DestroyWindow(list_);
  list_ = make(0);
  ASSERT_NE(nullptr, list_) << "the boxes are built again after the last list went";
}

}  // namespace
