// Control start-up on the old shell: the list view, tree view and header are
// the own classes, each window keeping its control's object in window long 0.
#include <gtest/gtest.h>

#include <windows.h>

#include "controls/shr/kveclasses.h"
#include "controls/shr/kvheader.h"
#include "controls/api/kvlistview.h"
#include "controls/api/kvshr.h"
#include "controls/api/kvtreeview.h"
#include "shell/api/libhooks.h"

namespace {

TEST(OldShellStart, ListTreeAndHeaderAreOwnClassesWithTheirObjectInLongZero) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  kveUnregisterClasses(0);
  ASSERT_EQ(1, KVSHR_Initialize(self));
  EXPECT_EQ(0, KVSHR_NewShell) << "Windows 3";
  const struct {
    const char* name;
    WNDPROC proc;
  } classes[] = {{KV_LISTVIEW_CLASS, KVListViewProc}, {KV_TREEVIEW_CLASS, KVTreeProc}, {KV_HEADER_CLASS, KVHeaderProc}};
  for (const auto& c : classes) {
    SCOPED_TRACE(c.name);
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(self, c.name, &wc));
    EXPECT_EQ(wc.lpfnWndProc, c.proc);
    EXPECT_EQ(wc.cbWndExtra, 4);
    HWND w = CreateWindowExA(0, c.name, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, self, nullptr);
    ASSERT_NE(nullptr, w);
    EXPECT_NE(0, GetWindowLongA(w, 0)) << "the control's object";
    DestroyWindow(w);
  }
  KVSHR_Terminate(0);
}

}  // namespace
