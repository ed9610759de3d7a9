#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kvc3d.h"
#include "kvclook_testing.h"
#include "controls/api/kvshr.h"

namespace {

// The look started for this program's module on the shell asked for, and
// ended again.
class Look3D : public ::testing::Test {
 protected:
  void start(int new_shell) {
    KVSHR_NewShell = new_shell;
    ASSERT_EQ(1, KVC_Initialize(GetModuleHandleA(nullptr)));
    started_ = true;
  }
  void TearDown() override {
    if (started_) KVC_Terminate();
    KVSHR_NewShell = 1;
  }
  bool started_ = false;
};

// The styles of every border kind on the new shell.
TEST_F(Look3D, BorderKindsGiveTheirStylesOnTheNewShell) {
  start(1);
  const DWORD frame = WS_BORDER | WS_THICKFRAME, caption = WS_CAPTION, other = WS_CHILD | WS_VISIBLE | 0x0F;
  const struct {
    UINT kind;
    DWORD style, ex_style, want_style, want_ex;
  } cases[] = {
      {0, other | frame, WS_EX_CLIENTEDGE | 1, other, 1},
      {1, other | WS_THICKFRAME, WS_EX_CLIENTEDGE, other | WS_BORDER, 0},
      {2, other, WS_EX_CLIENTEDGE, other | WS_BORDER, 0},
      {3, other, WS_EX_CLIENTEDGE, other | frame, 0},
      {4, other | frame, WS_EX_CLIENTEDGE, other, 0},
      {5, other | frame, 0, other, WS_EX_CLIENTEDGE},
      {6, other | WS_BORDER, 1, other, WS_EX_CLIENTEDGE | 1},
      {7, other | frame, WS_EX_CLIENTEDGE, other | frame, WS_EX_CLIENTEDGE},  // above 6: nothing changes
      {7, other, 0, other, 0},
      {0, caption | WS_THICKFRAME, 0, caption, 0},                    // a full caption keeps its border bit
      {3, WS_DLGFRAME, 0, WS_DLGFRAME | frame, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    EXPECT_EQ(KVC_Style(c.style, c.kind), c.want_style);
    EXPECT_EQ(KVC_StyleEx(c.ex_style, c.kind), c.want_ex);
  }
}

// The pens follow the system colours once told of a change.
TEST_F(Look3D, PensAreMadeAgainFromTheSystemColours) {
  start(1);
  auto colour = [](HPEN pen) {
    LOGPEN lp = {};
    GetObjectA(pen, sizeof lp, &lp);
    return lp.lopnColor;
  };
  const struct {
    int index, pen_of;
  } pens[] = {{COLOR_WINDOWFRAME, COLOR_WINDOWFRAME}, {COLOR_BTNSHADOW, COLOR_BTNSHADOW},
              {COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT}, {COLOR_BTNFACE, COLOR_BTNFACE},
              {COLOR_WINDOW, COLOR_BTNFACE}, {COLOR_3DDKSHADOW, COLOR_BTNFACE}};
  for (const auto& p : pens) EXPECT_EQ(colour(KVC_Get3DPen(p.index)), GetSysColor(p.pen_of)) << p.index;

  const int index = COLOR_BTNSHADOW;
  const COLORREF old = GetSysColor(index), changed = RGB(10, 20, 30);
  SetSysColors(1, &index, &changed);
  EXPECT_EQ(colour(KVC_Get3DPen(COLOR_BTNSHADOW)), old) << "kept until told";
  KVC_SysColorChange();
  EXPECT_EQ(colour(KVC_Get3DPen(COLOR_BTNSHADOW)), changed);
  SetSysColors(1, &index, &old);
  KVC_SysColorChange();
  EXPECT_EQ(colour(KVC_Get3DPen(COLOR_BTNSHADOW)), old);
}

using looktest::hex;
using looktest::maroon;
using looktest::pixels_of;
using looktest::sys;

// Every kind, state and look against the reader's recolouring of our own
// template with the roles the state gives.
TEST_F(Look3D, CheckBitmapsShowTheTemplateInTheStatesColours) {
  const looktest::CheckCase cases[] = {
      {2, 0, 1, "check3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(5), sys(5), sys(5)},
      {2, 1, 1, "check3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(8), sys(5), sys(5)},
      {2, 2, 1, "check3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(16), sys(20), sys(20)},
      {2, 0, 0, "checkflat.bmp", sys(21), sys(16), sys(22), sys(20), maroon, maroon, sys(5)},
      {2, 1, 0, "checkflat.bmp", sys(21), sys(16), sys(22), sys(20), sys(8), maroon, sys(5)},
      {2, 2, 0, "checkflat.bmp", sys(21), sys(16), sys(22), sys(20), maroon, sys(20), sys(20)},
      {4, 0, 1, "radio3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(5), sys(5), sys(5)},
      {4, 1, 1, "radio3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(8), sys(5), sys(5)},
      {4, 2, 1, "radio3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(16), sys(20), sys(20)},
      {4, 0, 0, "radioflat.bmp", sys(21), sys(16), sys(22), sys(20), maroon, maroon, sys(5)},
      {4, 1, 0, "radioflat.bmp", sys(21), sys(16), sys(22), sys(20), sys(8), maroon, sys(5)},
      {4, 2, 0, "radioflat.bmp", sys(21), sys(16), sys(22), sys(20), maroon, sys(20), sys(20)},
  };
  start(1);
  HDC dc = CreateCompatibleDC(nullptr);
  for (const auto& c : cases) looktest::expect_check_bitmap(dc, c);
  EXPECT_EQ(nullptr, GetCheckBitmap(dc, 3, 1, 0, 1)) << "not a check box or radio button";
  DeleteDC(dc);
}

// A checked box shows its mark in the window-text colour.
TEST_F(Look3D, ACheckedBoxShowsItsMarkInTheWindowTextColour) {
  start(1);
  const int index = COLOR_WINDOWTEXT;
  const COLORREF old = GetSysColor(index), marked = RGB(200, 10, 90);
  SetSysColors(1, &index, &marked);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = GetCheckBitmap(dc, 2, 1, 0, 1);
  ASSERT_NE(nullptr, b);
  const std::string px = pixels_of(dc, b);
  EXPECT_NE(px.find(hex(marked)), std::string::npos);
  DeleteObject(b);
  b = GetCheckBitmap(dc, 2, 0, 0, 1);
  EXPECT_EQ(pixels_of(dc, b).find(hex(marked)), std::string::npos) << "a clear box has no mark";
  DeleteObject(b);
  DeleteDC(dc);
  SetSysColors(1, &index, &old);
}

// The enable-modeless callback is told before and after a modal dialog, and
// its first answer owns the dialog.
using looktest::ending_dialog;
using looktest::g_calls;
using looktest::g_owner_answer;
HWND KVAPI enable_modeless(int after, HWND parent) {
  g_calls.push_back(after ? "after" : "before");
  return g_owner_answer;
}

TEST_F(Look3D, ModalDialogsRunBetweenTheEnableModelessCalls) {
  start(1);
  HWND parent = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  g_owner_answer = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HINSTANCE self = GetModuleHandleA(nullptr);
  g_calls.clear();
  EXPECT_EQ(KVC_DialogBox(self, 0x10000 | 1001, parent, ending_dialog), 40) << "the id's low 16 bits";
  EXPECT_EQ(g_calls, (std::vector<std::string>{"dialog other owner"})) << "no callback yet";
  KVC_SetAppEnableModelessProc(enable_modeless);
  g_calls.clear();
  EXPECT_EQ(KVC_DialogBoxParam(self, 1001, parent, ending_dialog, 2), 42);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"before", "dialog owned by the answer", "after"}));
  KVC_SetAppEnableModelessProc(nullptr);
  DestroyWindow(g_owner_answer);
  DestroyWindow(parent);
}

// Hiding a control erases its border, drawn round it, in the parent.
TEST_F(Look3D, HidingAControlErasesItsBorderInTheParent) {
  start(1);
  HWND parent = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                                nullptr);
  const struct {
    const char* cls;
    bool erased;
  } cases[] = {{"edit", true}, {"button", true}, {"listbox", true}, {"scrollbar", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    HWND w = CreateWindowExA(0, c.cls, "", WS_CHILD | WS_VISIBLE, 50, 60, 40, 20, parent, nullptr, nullptr, nullptr);
    UpdateWindow(parent);
    ValidateRect(parent, nullptr);
    KVC_ShowWindow(w, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(w));
    RECT dirty = {};
    GetUpdateRect(parent, &dirty, FALSE);
    const int grow = 2 * GetSystemMetrics(SM_CXBORDER);
    if (c.erased) {
      EXPECT_LE(dirty.left, 50 - grow);
      EXPECT_LE(dirty.top, 60 - grow);
      EXPECT_GE(dirty.right, 90 + grow);
      EXPECT_GE(dirty.bottom, 80 + grow);
    } else {
      EXPECT_GE(dirty.left, 50) << "only what the platform uncovers";
    }
    KVC_ShowWindow(w, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(w));
    DestroyWindow(w);
  }
  DestroyWindow(parent);
}

}  // namespace
