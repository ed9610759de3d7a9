// Keyboard navigation among a window's controls: the tab ring, the control
// ids, cancel and default buttons and radio groups the activation gives,
// arrow keys within a radio group, Ctrl+Tab over a tab control's pages, and
// the hand-off of mnemonics to the system command that follows them.
#include <thread>

#include "wndcontrols_fixture.h"

namespace {

using wndtest::Control;
using wndtest::Plan;

constexpr uint32_t kVis = WS_VISIBLE | WS_TABSTOP;

Control button(int x, int32_t tab_order, uint32_t extra = 0, const char* text = "b") {
  return Control{KV_SYSCLASS_COMMANDBUTTON, "button", kVis | extra, x, 10, 60, 20, tab_order, text};
}
Control radio(int x, int y, uint32_t extra = 0) {
  return Control{KV_SYSCLASS_RADIOBUTTON, "button", kVis | BS_RADIOBUTTON | extra, x, y, 60, 16, 1, "r"};
}
Control group_box(int x, int y, int width, int height) {
  return Control{KV_SYSCLASS_GROUPBOX, "button", WS_VISIBLE | BS_GROUPBOX, x, y, width, height, 0, "g"};
}

using WindowKeys = WindowControlsTest;

// Tab and Shift+Tab go round the ring in tab order value; equal values keep
// their plan order; order 0, hidden and disabled controls are left out.
TEST_F(WindowKeys, TabFollowsTheRingSkippingOrderZeroHiddenAndDisabledControls) {
  //                         0: A      1: B      2: C      3: D     4: hidden E
  HWND window = open(Plan{{button(0, 30), button(1, 10), button(2, 20), button(3, 0),
                           Control{KV_SYSCLASS_COMMANDBUTTON, "button", WS_TABSTOP, 4, 10, 60, 20, 5},
                           // 5: disabled F, 6: G
                           button(5, 15, WS_DISABLED), button(6, 20)}});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(data(window)->first_tab, control(1));
  EXPECT_EQ(GetFocus(), control(1)) << "the first control of the ring has the focus once the window is active";
  for (size_t expected : {2, 6, 0, 1, 2}) {
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), control(expected)) << "Tab to " << expected;
  }
  for (size_t expected : {1, 0, 6}) {
    press(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(GetFocus(), control(expected)) << "Shift+Tab to " << expected;
  }
  // Links of the skipped controls are cleared.
  for (size_t skipped : {3, 4, 5}) {
    EXPECT_EQ(record(skipped)->next_tab, nullptr);
    EXPECT_EQ(record(skipped)->prev_tab, nullptr);
  }
  // A control enabled later joins the ring once it is computed again.
  EnableWindow(control(5), TRUE);
  EXPECT_EQ(FN_WndTabOrder(C, window), control(1));
  EXPECT_EQ(record(1)->next_tab, control(5));
}

TEST_F(WindowKeys, AWindowWithoutReachableControlsIsItsOwnFirstTabControl) {
  HWND window = open(Plan{{button(0, 0), button(1, 4, WS_DISABLED)}});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(data(window)->first_tab, window);
  EXPECT_EQ(data(window)->focus_control, window);
  EXPECT_EQ(GetFocus(), window);
}

// Ids from 1000 in plan order, again from 1000 inside a user object, none
// for radio buttons (their groups number them); the first cancel and default
// buttons are the window's, later ones lose the attribute and the look.
TEST_F(WindowKeys, ActivationNumbersControlsAndKeepsOneCancelAndOneDefaultButton) {
  Control inner = Control{KV_SYSCLASS_USEROBJECT, "FNUDO370", WS_VISIBLE, 200, 100, 150, 80, 5};
  inner.children = {button(1, 1), button(2, 2, BS_DEFPUSHBUTTON)};
  inner.children[1].word2 = 1;
  Control cancel1 = button(0, 1), cancel2 = button(1, 2), default1 = button(2, 3, BS_DEFPUSHBUTTON);
  cancel1.word1 = cancel2.word1 = 1;
  default1.word2 = 1;
  Control edit{KV_SYSCLASS_SINGLELINEEDIT, "edit", kVis, 10, 60, 80, 20, 4};
  HWND window = open(Plan{{cancel1, cancel2, default1, radio(10, 150), edit, inner}});
  ASSERT_NE(window, nullptr);
  // Plan order, depth first: 0 cancel1, 1 cancel2, 2 default1, 3 radio,
  // 4 edit, 5 user object, 6 and 7 its buttons.
  const struct {
    size_t control;
    int id;
  } ids[] = {{0, 1000}, {1, 1001}, {2, 1002}, {3, 1}, {4, 1003}, {5, 1004}, {6, 1000}, {7, 1001}};
  for (const auto& c : ids) EXPECT_EQ(GetDlgCtrlID(control(c.control)), c.id) << "control " << c.control;
  const FN_WNDDATA* d = data(window);
  // The focus on the first button of the ring makes it the current default
  // for as long as it has the focus; the edit gives the window its own back.
  ASSERT_EQ(GetFocus(), control(0));
  EXPECT_EQ(d->current_default, control(0));
  SetFocus(control(4));
  EXPECT_EQ(d->cancel_button, control(0));
  EXPECT_EQ(((uint32_t*)record(1)->class_data)[0], 0u) << "a second cancel button is no cancel button";
  EXPECT_EQ(d->default_button, control(2));
  EXPECT_EQ(d->current_default, control(2));
  EXPECT_EQ(GetWindowLongA(control(7), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << "a later default button looks plain";
  EXPECT_EQ(GetWindowLongA(control(2), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  // Every record became active with the window as owner, the nested ones too.
  for (size_t k = 0; k < wndtest::built().size(); ++k) {
    EXPECT_EQ(record(k)->owner_window, window) << k;
    EXPECT_EQ(FN_CtlFromWnd(control(k)), record(k)) << k;
  }
  // The user object takes part in the ring through its own controls.
  EXPECT_EQ(record(4)->next_tab, control(6));
  EXPECT_EQ(record(7)->next_tab, control(0));
  // The default button counts while it can be pressed.
  EXPECT_EQ(FN_WndHasDefaultButton(control(4)), 1);
  EnableWindow(control(2), FALSE);
  EXPECT_EQ(FN_WndHasDefaultButton(control(4)), 0);
}

// Three radio buttons in a group box and two outside any: ids 1 to 3 by x
// then y, and 4 to 5; each group knows its first and last id.
TEST_F(WindowKeys, RadioButtonsAreNumberedGroupByGroup) {
  HWND window = open(Plan{{radio(300, 60), radio(100, 30), group_box(10, 10, 200, 150), radio(20, 60),
                           radio(300, 30), radio(20, 30)}});
  ASSERT_NE(window, nullptr);
  const struct {
    size_t control;
    int id, first, last;
    bool boxed;
  } cases[] = {{5, 1, 1, 3, true}, {3, 2, 1, 3, true}, {1, 3, 1, 3, true}, {4, 4, 4, 5, false}, {0, 5, 4, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    const auto* r = (const FN_RADIOGROUP*)record(c.control)->runtime_data;
    EXPECT_EQ(GetDlgCtrlID(control(c.control)), c.id);
    EXPECT_EQ(r->first_id, c.first);
    EXPECT_EQ(r->last_id, c.last);
    EXPECT_EQ(r->group_box, c.boxed ? control(2) : nullptr);
  }
}

// A radio button inside two group boxes belongs to the one whose left edge
// is nearer its own; the two boxes make two groups.
TEST_F(WindowKeys, ARadioButtonInNestedGroupBoxesBelongsToTheNearerLeftEdge) {
  HWND window = open(Plan{{group_box(10, 10, 300, 200), group_box(50, 30, 200, 150), radio(60, 60), radio(20, 60)}});
  ASSERT_NE(window, nullptr);
  const auto* in_both = (const FN_RADIOGROUP*)record(2)->runtime_data;
  const auto* in_outer = (const FN_RADIOGROUP*)record(3)->runtime_data;
  EXPECT_EQ(in_both->group_box, control(1));
  EXPECT_EQ(in_outer->group_box, control(0));
  EXPECT_EQ(in_both->first_id, in_both->last_id);
  EXPECT_EQ(in_outer->first_id, in_outer->last_id);
  EXPECT_NE(in_both->first_id, in_outer->first_id);
}

// Arrow keys move within the group and wrap at its ends, past a disabled
// button; a group box that gets the focus hands it to the checked button,
// or to the first one when none is checked.
TEST_F(WindowKeys, ArrowKeysWrapWithinARadioGroup) {
  HWND window = open(Plan{{group_box(10, 10, 200, 150), radio(20, 30), radio(20, 60), radio(20, 90), radio(300, 30)}});
  ASSERT_NE(window, nullptr);
  SetFocus(control(1));
  const struct {
    UINT key;
    size_t to;
  } moves[] = {{VK_DOWN, 2}, {VK_RIGHT, 3}, {VK_DOWN, 1}, {VK_UP, 3}, {VK_LEFT, 2}};
  for (const auto& m : moves) {
    press(m.key);
    EXPECT_EQ(GetFocus(), control(m.to)) << "key " << m.key;
  }
  EnableWindow(control(2), FALSE);
  SetFocus(control(1));
  press(VK_DOWN);
  EXPECT_EQ(GetFocus(), control(3));
  // The ungrouped button is a group of one: the arrows leave it where it is
  // and go on to the window.
  SetFocus(control(4));
  EXPECT_EQ(FN_CtlKeyDown(control(4), WM_KEYDOWN, VK_DOWN, 0), 0);
  EXPECT_EQ(GetFocus(), control(4));

  // The focus clicked each automatic button it reached, which checked it:
  // the group box's focus goes to the checked button, or to the first. (A
  // focus given to the window itself goes back to its remembered control,
  // so the focus waits on the button outside the group.)
  SetFocus(control(4));
  FN_GroupBoxFocus(control(0));
  EXPECT_EQ(GetFocus(), control(3));
  for (size_t k : {1, 2, 3}) SendMessageA(control(k), BM_SETCHECK, BST_UNCHECKED, 0);
  SetFocus(control(4));
  FN_GroupBoxFocus(control(0));
  EXPECT_EQ(GetFocus(), control(1));
  SetFocus(window);
  SendMessageA(control(1), BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageA(control(3), BM_SETCHECK, BST_CHECKED, 0);
  FN_GroupBoxFocus(control(0));
  EXPECT_EQ(GetFocus(), control(3));
}

// Ctrl+Tab and Ctrl+Shift+Tab on a control of a tab page step over the
// pages the tab control marks, wrapping, and the focus leaves the page it
// was on; each item request is a zeroed 60-byte record with the runtime's
// mask.
TEST_F(WindowKeys, CtrlTabCyclesTheAcceptedPagesOfTheEnclosingTab) {
  Control tab{KV_SYSCLASS_TAB, "KVTabControl32_70", kVis, 10, 10, 300, 200, 1};
  for (int page = 0; page < 4; ++page) {
    Control p{KV_SYSCLASS_USEROBJECT, "FNUDO370", WS_VISIBLE, 0, 20, 300, 180, 0};
    p.children = {button(10, 1)};
    tab.children.push_back(p);
  }
  HWND window = open(Plan{{tab, button(320, 2)}});
  ASSERT_NE(window, nullptr);
  // 0 tab, 1 page 0, 2 its button, 3 page 1, ... 8 the window's button.
  wndtest::FakeTab& fake = wndtest::fake_tab(control(0));
  fake.accepted = {true, false, true, true};
  HWND on_page = control(2);
  SetFocus(on_page);
  for (int expected : {2, 3, 0}) {
    press(VK_TAB, {VK_CONTROL});
    EXPECT_EQ(fake.current, expected);
  }
  press(VK_TAB, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(fake.current, 3);
  EXPECT_EQ(GetFocus(), control(8)) << "the focus leaves the page for the control after the tab";
  EXPECT_GT(fake.requests, 0);
  EXPECT_TRUE(fake.requests_well_formed);
  // From a control of the window itself the window's first tab is found.
  EXPECT_EQ(FN_TabCyclePage(record(8)), 1);
  EXPECT_EQ(fake.current, 0);
  // No other accepted page: the key is used, nothing changes.
  fake.accepted = {true, false, false, false};
  EXPECT_EQ(FN_TabCyclePage(record(2)), 1);
  EXPECT_EQ(fake.current, 0);
  // One page: nothing to cycle, the key is not used.
  fake.accepted = {true};
  EXPECT_EQ(FN_TabCyclePage(record(2)), 0);
}

// Tab into a Rowscriber control tells it first (message 1325); Tab from
// the control to itself does not.
int g_before_tab_focus = 0;
LRESULT CALLBACK rowscriber_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 1325 && wparam == 0 && lparam == 0) ++g_before_tab_focus;
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(WindowKeys, TabIntoARowscriberTellsItBeforeTheFocusMoves) {
  register_class("kvtest_rowscriber", rowscriber_proc);
  const Control rowscriber{KV_SYSCLASS_ROWSCRIBER, "kvtest_rowscriber", kVis, 100, 40, 200, 100, 2};
  g_before_tab_focus = 0;
  HWND window = open(Plan{{button(0, 1), rowscriber}});
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(GetFocus(), control(0));
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), control(1));
  EXPECT_EQ(g_before_tab_focus, 1);
  HWND alone = open(Plan{{rowscriber}});
  ASSERT_NE(alone, nullptr);
  SetFocus(control(0));
  g_before_tab_focus = 0;
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), control(0));
  EXPECT_EQ(g_before_tab_focus, 0);
}

// The ring goes through the tab control and then the controls of its
// current page only.
TEST_F(WindowKeys, TheRingEntersTheCurrentPageOfATab) {
  Control tab{KV_SYSCLASS_TAB, "KVTabControl32_70", kVis, 10, 10, 300, 200, 1};
  for (int page = 0; page < 2; ++page) {
    Control p{KV_SYSCLASS_USEROBJECT, "FNUDO370", WS_VISIBLE, 0, 20, 300, 180, 0};
    p.children = {button(10, 2), button(80, 1)};
    tab.children.push_back(p);
  }
  HWND window = open(Plan{{tab, button(320, 2)}});
  ASSERT_NE(window, nullptr);
  // 0 tab, 1 page 0, 2-3 its buttons, 4 page 1, 5-6 its buttons, 7 button.
  wndtest::fake_tab(control(0)).current = 1;
  EXPECT_EQ(FN_WndTabOrder(C, window), control(0));
  const struct {
    size_t from, next;
  } ring[] = {{0, 6}, {6, 5}, {5, 7}, {7, 0}};
  for (const auto& r : ring) {
    EXPECT_EQ(record(r.from)->next_tab, control(r.next)) << r.from;
    EXPECT_EQ(FN_CtlFromWnd(control(r.next))->prev_tab, control(r.from)) << r.next;
  }
}

// Alt+S: the mnemonic search takes the key and focuses "&Save", and the
// system command that follows the character is consumed; a letter the
// search does not take leaves the system command alone. The pending answer
// belongs to the thread that got the character.
TEST_F(WindowKeys, AMnemonicTakesTheSystemCommandAfterIt) {
  Control edit{KV_SYSCLASS_SINGLELINEEDIT, "edit", kVis, 10, 60, 80, 20, 1};
  HWND window = open(Plan{{edit, button(100, 2, 0, "&Save")}});
  ASSERT_NE(window, nullptr);
  HWND save = control(1);
  wndtest::set_mnemonic('s', save);
  SetFocus(control(0));
  press('S', {VK_MENU});
  EXPECT_EQ(GetFocus(), save);
  EXPECT_EQ(wndtest::mnemonic_requests(), "s");

  const struct {
    char character;
    LRESULT syschar, syscommand;
  } cases[] = {{'s', 1, 1}, {'x', 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(FN_CtlPreProcess(control(0), WM_SYSCHAR, (WPARAM)c.character, 0), c.syschar);
    EXPECT_EQ(FN_CtlPreProcess(control(0), WM_SYSCOMMAND, SC_KEYMENU, c.character), c.syscommand);
    EXPECT_EQ(FN_CtlPreProcess(control(0), WM_SYSCOMMAND, SC_KEYMENU, c.character), 0) << "taken once";
  }
  // A system key-down between them clears the pending answer.
  EXPECT_EQ(FN_CtlPreProcess(control(0), WM_SYSCHAR, 's', 0), 1);
  FN_CtlPreProcess(control(0), WM_SYSKEYDOWN, 'S', 0);
  EXPECT_EQ(FN_CtlPreProcess(control(0), WM_SYSCOMMAND, SC_KEYMENU, 's'), 0);
  // Another thread's system command does not take this thread's answer.
  EXPECT_EQ(FN_CtlPreProcess(control(0), WM_SYSCHAR, 's', 0), 1);
  LRESULT other = -1;
  std::thread([&] { other = FN_CtlPreProcess(nullptr, WM_SYSCOMMAND, SC_KEYMENU, 's'); }).join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(FN_CtlPreProcess(control(0), WM_SYSCOMMAND, SC_KEYMENU, 's'), 1);
}

// A key neither the control nor its window handles is left to the control;
// the final destroy message takes the record's property with it.
TEST_F(WindowKeys, UnhandledKeysGoOnAndTheFinalDestroyDropsTheRecordProperty) {
  Control edit{KV_SYSCLASS_SINGLELINEEDIT, "edit", kVis, 10, 60, 80, 20, 1};
  HWND window = open(Plan{{edit}});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FN_CtlKeyDown(control(0), WM_KEYDOWN, VK_F5, 0), 0);
  EXPECT_EQ(FN_CtlPreProcess(control(0), WM_KEYDOWN, VK_F5, 0), 0);
  EXPECT_EQ(FN_CtlPreProcess(control(0), WM_NCDESTROY, 0, 0), 0);
  EXPECT_EQ(FN_CtlFromWnd(control(0)), nullptr);
}

// The control that had the focus is remembered with its window, from any
// depth, and the window gives the focus back to it; a closed child control's
// focus goes to the frame's first control.
TEST_F(WindowKeys, TheFocusControlIsRememberedAndRestored) {
  Control inner{KV_SYSCLASS_USEROBJECT, "FNUDO370", WS_VISIBLE, 200, 100, 150, 80, 3};
  inner.children = {button(1, 1)};
  HWND window = open(Plan{{button(0, 1), button(1, 2), inner}});
  ASSERT_NE(window, nullptr);
  // 0, 1 buttons, 2 user object, 3 its button.
  for (size_t k : {1, 3}) {
    SCOPED_TRACE(k);
    FN_WndSetFocusCtl(control(k));
    EXPECT_EQ(data(window)->focus_control, control(k));
    SetFocus(window);
    FN_WndRestoreFocus(window);
    EXPECT_EQ(GetFocus(), control(k));
  }
  // A focus control outside the window is not restored.
  data(window)->focus_control = GetDesktopWindow();
  SetFocus(control(0));
  FN_WndRestoreFocus(window);
  EXPECT_EQ(GetFocus(), control(0));
  // The focus inside a closing control moves to the frame's first control.
  SetFocus(control(3));
  FN_WndChildClosed(C, control(2));
  EXPECT_EQ(GetFocus(), control(0));
  // Focus elsewhere stays where it is.
  SetFocus(control(1));
  FN_WndChildClosed(C, control(2));
  EXPECT_EQ(GetFocus(), control(1));
}

// Controls that cannot be made leave no window behind and the open fails.
TEST_F(WindowKeys, AWindowWhoseControlsCannotBeMadeDoesNotOpen) {
  Plan failing{{button(0, 1)}};
  failing.fail = true;
  OB_OBJECT* object = window_object();
  wndtest::set_plan(&failing);
  EXPECT_EQ(FN_WndOpen(C, object, nullptr), -1);
  wndtest::set_plan(nullptr);
  EXPECT_EQ(FN_ActiveWindowCount(C), 0);
  EXPECT_EQ(rt_->active_objects, nullptr);
}

}  // namespace
