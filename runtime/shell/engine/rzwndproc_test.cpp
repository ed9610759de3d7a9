// A Rowscriber control's window procedure in front of the engine's: its
// largest size and its look while iconic.
#include <gtest/gtest.h>

#include "engine_binding_fixture.h"
#include "shell/api/fnwndprocs.h"

namespace {

// Stands for the engine's procedure: it allows any size.
LRESULT CALLBACK engine_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
    info->ptMaxSize = {9999, 9999};
    info->ptMinTrackSize = {17, 19};
    return 5;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(EngineBinding, AControlIsNeverLargerThanItsParentAndABorder) {
  HWND parent = make_window();
  MoveWindow(parent, 0, 0, 300, 220, FALSE);
  OB_OBJECT* object = nullptr;
  FN_CTLDATA* rec = record(FN_CLASS_ROWSCRIBER, &object, parent);
  rec->original_proc = engine_proc;
  MINMAXINFO info{};
  EXPECT_EQ(FN_RowscriberWnd(rec->window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  RECT client{};
  GetClientRect(parent, &client);
  EXPECT_EQ(info.ptMaxSize.x, client.right + 2 * GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(info.ptMaxSize.y, client.bottom + 2 * GetSystemMetrics(SM_CYBORDER));
  // What the engine set besides stays.
  EXPECT_EQ(info.ptMinTrackSize.x, 17);
  EXPECT_EQ(info.ptMinTrackSize.y, 19);
}

TEST_F(EngineBinding, AnIconicControlAnswersWithItsIcon) {
  OB_OBJECT* object = nullptr;
  FN_CTLDATA* rec = record(FN_CLASS_ROWSCRIBER, &object);
  rec->original_proc = engine_proc;
  rec->large_icon = LoadIconA(nullptr, IDI_APPLICATION);
  HWND w = rec->window;
  // Restored: the engine's procedure answers.
  EXPECT_EQ(FN_RowscriberWnd(w, WM_QUERYDRAGICON, 0, 0), DefWindowProcA(w, WM_QUERYDRAGICON, 0, 0));
  ShowWindow(w, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(w));
  EXPECT_EQ(FN_RowscriberWnd(w, WM_QUERYDRAGICON, 0, 0), reinterpret_cast<LRESULT>(rec->large_icon));
  HDC dc = GetDC(w);
  EXPECT_EQ(FN_RowscriberWnd(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  ReleaseDC(w, dc);
  rec->large_icon = nullptr;
}

}  // namespace
