// The three-dimensional look on the old shell: border kinds mapped onto the
// older window styles, the check-box templates in the older role colours and
// the dialog class taken over by the main procedure.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "kvc3d.h"
#include "controls/look/kvclook_testing.h"
#include "controls/api/kvshr.h"

namespace {

using looktest::maroon;
using looktest::sys;

class OldShellLook3D : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, KVSHR_NewShell) << "the program starts on the old shell"; }
};

// The extended style stays as it was; kinds 5 and 6 draw as kind 1.
TEST_F(OldShellLook3D, BorderKindsGiveTheOlderStyles) {
  const DWORD frame = WS_BORDER | WS_THICKFRAME, caption = WS_CAPTION, other = WS_CHILD | WS_VISIBLE | 0x0F;
  const struct {
    UINT kind;
    DWORD style, ex_style, want_style, want_ex;
  } cases[] = {
      {0, other | frame, WS_EX_CLIENTEDGE, other, WS_EX_CLIENTEDGE},
      {1, other | WS_THICKFRAME, 0, other | WS_BORDER, 0},
      {2, other, 0, other | WS_BORDER, 0},
      {3, other, 0, other | frame, 0},
      {4, other | frame, 0, other, 0},
      {5, other | WS_THICKFRAME, 0, other | WS_BORDER, 0},
      {5, other, WS_EX_DLGMODALFRAME, other | WS_BORDER, WS_EX_DLGMODALFRAME},  // extended style left alone
      {6, other, 0, other | WS_BORDER, 0},
      {0, caption | frame, 0, caption, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    EXPECT_EQ(KVC_Style(c.style, c.kind), c.want_style);
    EXPECT_EQ(KVC_StyleEx(c.ex_style, c.kind), c.want_ex);
  }
}

// The old shell's own sunken template and the older role colours.
TEST_F(OldShellLook3D, CheckBitmapsTakeTheOlderRoleColours) {
  const looktest::CheckCase cases[] = {
      {2, 1, 1, "check3d_old.bmp", sys(6), sys(16), sys(15), sys(20), sys(8), sys(5), sys(5)},
      {2, 2, 1, "check3d_old.bmp", sys(6), sys(16), sys(15), sys(20), sys(16), sys(15), sys(5)},
      {4, 2, 0, "radioflat.bmp", sys(6), sys(16), sys(15), sys(20), maroon, sys(15), sys(5)},
  };
  ASSERT_EQ(1, KVC_Initialize(GetModuleHandleA(nullptr)));
  HDC dc = CreateCompatibleDC(nullptr);
  for (const auto& c : cases) looktest::expect_check_bitmap(dc, c);
  DeleteDC(dc);
  KVC_Terminate();
}

// The main procedure becomes the dialog class's own, once; its dialogs still
// run through the class's earlier procedure.
TEST_F(OldShellLook3D, TheDialogClassIsTakenOver) {
  WNDCLASSA before;
  ASSERT_TRUE(GetClassInfoA(nullptr, MAKEINTATOM(32770), &before));
  ASSERT_EQ(1, KVC_Initialize(GetModuleHandleA(nullptr)));
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), MAKEINTATOM(32770), &wc));
  EXPECT_EQ(wc.lpfnWndProc, KVC_MainProc3D);
  KVC_Terminate();
  ASSERT_EQ(1, KVC_Initialize(GetModuleHandleA(nullptr)));
  HWND parent = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  looktest::g_owner_answer = parent;
  looktest::g_calls.clear();
  EXPECT_EQ(KVC_DialogBoxParam(GetModuleHandleA(nullptr), 1001, parent, looktest::ending_dialog, 5), 45);
  EXPECT_EQ(looktest::g_calls, (std::vector<std::string>{"dialog owned by the answer"}));
  DestroyWindow(parent);
  KVC_Terminate();
  // Give the other tests of this program the platform's dialog class back.
  HWND temporary = CreateWindowExA(0, MAKEINTATOM(32770), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  SetClassLongA(temporary, GCL_WNDPROC, (LONG)before.lpfnWndProc);
  DestroyWindow(temporary);
}

}  // namespace
