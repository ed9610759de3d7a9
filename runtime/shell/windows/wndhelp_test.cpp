// The smaller help of the window code: messages sent to every descendant,
// the pointer over a window, the nearest window of the layer's own classes,
// and a tree-view item's script handle.
#include <string>

#include "commctrl.h"
#include "wndcontrols_fixture.h"

namespace {

using wndtest::Control;
using wndtest::Plan;

using WindowHelp = WindowControlsTest;

std::string g_order;
LRESULT CALLBACK named_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP) {
    char name[8] = "";
    GetWindowTextA(window, name, sizeof name);
    g_order += name;
    return name[0] == 'c' ? 1 : 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// Depth first: a child's descendants, then the child; 1 when any answered.
TEST_F(WindowHelp, DescendantsHearAMessageDepthFirst) {
  register_class("kvtest_named", named_proc);
  HWND root = CreateWindowExA(0, "kvtest_named", "r", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  auto make = [](const char* name, HWND parent) {
    return CreateWindowExA(0, "kvtest_named", name, WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  };
  HWND a = make("a", root);
  make("b", a);
  HWND c = make("c", root);
  g_order.clear();
  EXPECT_EQ(FN_WndSendDescendants(root, WM_APP, 0, 0), 1);
  EXPECT_EQ(g_order, "bac");
  g_order.clear();
  EXPECT_EQ(FN_WndSendDescendants(a, WM_APP, 0, 0), 0);
  EXPECT_EQ(g_order, "b");
  DestroyWindow(c);
  DestroyWindow(root);
}

// Inside the client area the record's pointer, else the class's; outside it
// and without a record nothing. A control finds its window as the nearest
// window of the layer's classes.
TEST_F(WindowHelp, ThePointerOverAWindowAndTheNearestWindowOfTheLayer) {
  Control holder{KV_SYSCLASS_USEROBJECT, "FNUDO370", WS_VISIBLE, 10, 10, 100, 80, 1};
  holder.children = {Control{KV_SYSCLASS_COMMANDBUTTON, "button", WS_VISIBLE, 1, 1, 9, 9, 1}};
  HWND window = open(Plan{{holder}});
  ASSERT_NE(window, nullptr);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  FN_CtlFromWnd(window)->cursor = wait;
  SetCursor(nullptr);
  EXPECT_EQ(FN_WndSetCursor(window, HTCAPTION), 0);
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(FN_WndSetCursor(window, HTCLIENT), 1);
  EXPECT_EQ(GetCursor(), wait);
  FN_CtlFromWnd(window)->cursor = nullptr;
  EXPECT_EQ(FN_WndSetCursor(window, HTCLIENT), 1);
  EXPECT_EQ(GetCursor(), (HCURSOR)(uintptr_t)GetClassLongA(window, GCL_HCURSOR));
  EXPECT_EQ(FN_WndSetCursor(GetDesktopWindow(), HTCLIENT), 0);

  EXPECT_EQ(FN_WndFindTop(control(1)), window) << "past the user object";
  EXPECT_EQ(FN_WndFindTop(control(0)), window);
  EXPECT_EQ(FN_WndFindTop(window), nullptr);
}

// A tree-view item's parameter is the control's item record, whose fourth
// word is the script's handle of the item.
LRESULT CALLBACK tree_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  static uint32_t record[4] = {0, 0, 0, 0x1234};
  if (message == TVM_GETITEMA) {
    auto* item = (uint32_t*)lparam;
    if (item[0] != 4) return FALSE;  // only the parameter is asked for
    if (item[1] == 7) {
      item[9] = (uint32_t)(uintptr_t)record;
      return TRUE;
    }
    item[9] = 0;
    return item[1] == 8;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(WindowHelp, ATreeViewItemGivesTheHandleItsRecordHolds) {
  register_class("kvtest_tree", tree_proc);
  FN_CTLDATA rec{};
  rec.window = CreateWindowExA(0, "kvtest_tree", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  const struct {
    uint32_t item, handle;
  } cases[] = {{7, 0x1234}, {8, 0}, {9, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(FN_TreeViewItemData(C, &rec, c.item), c.handle) << c.item;
  DestroyWindow(rec.window);
}

}  // namespace
