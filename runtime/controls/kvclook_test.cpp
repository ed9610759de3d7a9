/*
 * Checks the look of the controls through its public functions: the styles of the border kinds,
 * the pens, the check-box bitmaps, modal dialogs, hiding a control and taking over the dialog
 * class. Bitmaps are compared as text, one hex colour per pixel, with what a separate script
 * prints for the template file. The tests change state that outlives them, such as KVSHR_NewShell,
 * system colours, the modeless callback and the dialog class procedure, and put it back before the
 * next one runs.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kvc3d.h"
#include "kvclook_testing.h"
#include "kvshr.h"

namespace {

// The look started for this program's module on the shell asked for, and
// ended again.
class Look3D : public ::testing::Test {
 protected:
  // The shell is chosen before the start, so the look comes up under it. A failed start leaves
  // started_ false, because the assertion returns from here, and TearDown then skips the matching
  // end.
  void start(int new_shell) {
    KVSHR_NewShell = new_shell;
    ASSERT_EQ(1, KVC_Initialize(GetModuleHandleA(nullptr)));
    started_ = true;
  }
  // KVSHR_NewShell is one variable for the whole program, so it goes back to 1 for the tests that
  // follow, whether or not the look was started.
  void TearDown() override {
    if (started_) KVC_Terminate();
    KVSHR_NewShell = 1;
  }
  bool started_ = false;
};

// The styles of every border kind on both shells.
TEST_F(Look3D, BorderKindsGiveTheirStylesOnBothShells) {
  const DWORD frame = WS_BORDER | WS_THICKFRAME, caption = WS_CAPTION, other = WS_CHILD | WS_VISIBLE | 0x0F;
  // Kind 0 on a captioned window clears the border bit, but WS_CAPTION contains it, so the full
  // caption is put back and only the thick frame goes. WS_DLGFRAME alone is half a caption and
  // gets no such care: kind 3 simply adds both frame bits.
  const struct {
    int new_shell;
    UINT kind;
    DWORD style, ex_style, want_style, want_ex;
  } cases[] = {
      {1, 0, other | frame, WS_EX_CLIENTEDGE | 1, other, 1},
      {1, 1, other | WS_THICKFRAME, WS_EX_CLIENTEDGE, other | WS_BORDER, 0},
      {1, 2, other, WS_EX_CLIENTEDGE, other | WS_BORDER, 0},
      {1, 3, other, WS_EX_CLIENTEDGE, other | frame, 0},
      {1, 4, other | frame, WS_EX_CLIENTEDGE, other, 0},
      {1, 5, other | frame, 0, other, WS_EX_CLIENTEDGE},
      {1, 6, other | WS_BORDER, 1, other, WS_EX_CLIENTEDGE | 1},
      {1, 7, other | frame, WS_EX_CLIENTEDGE, other | frame, WS_EX_CLIENTEDGE},  // above 6: nothing changes
      {1, 7, other, 0, other, 0},
      {1, 0, caption | WS_THICKFRAME, 0, caption, 0},                    // a full caption keeps its border bit
      {1, 3, WS_DLGFRAME, 0, WS_DLGFRAME | frame, 0},
      {0, 0, other | frame, WS_EX_CLIENTEDGE, other, WS_EX_CLIENTEDGE},  // old shell: extended style unchanged
      {0, 1, other | WS_THICKFRAME, 0, other | WS_BORDER, 0},
      {0, 2, other, 0, other | WS_BORDER, 0},
      {0, 3, other, 0, other | frame, 0},
      {0, 4, other | frame, 0, other, 0},
      {0, 5, other | WS_THICKFRAME, 0, other | WS_BORDER, 0},  // old shell: kinds 5 and 6 as kind 1
      {0, 6, other, 0, other | WS_BORDER, 0},
      {0, 0, caption | frame, 0, caption, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shell " << c.new_shell << " kind " << c.kind);
    KVSHR_NewShell = c.new_shell;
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
  // An index without a pen of its own, here COLOR_WINDOW and COLOR_3DDKSHADOW, is expected to give
  // the button-face pen.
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
  // System colours belong to the whole session, so the old one is restored, and the look is told
  // again so that its pens do not keep the test's colour.
  SetSysColors(1, &index, &old);
  KVC_SysColorChange();
  EXPECT_EQ(colour(KVC_Get3DPen(COLOR_BTNSHADOW)), old);
}

using looktest::hex;

// The pixels of a bitmap as the reader prints them.
std::string pixels_of(HDC dc, HBITMAP bitmap) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 13;
  info.bmiHeader.biHeight = -13;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<DWORD> px(13 * 13);
  // A short read gives an empty string, which cannot equal the 1183 characters expected of a
  // template.
  if (GetDIBits(dc, bitmap, 0, 13, px.data(), &info, DIB_RGB_COLORS) != 13) return "";
  // The pixel words hold red in the high of three bytes while a COLORREF holds it in the low one,
  // so they are repacked: 0x00800000 becomes RGB(128, 0, 0) and prints as 800000.
  std::string out;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) out += hex(RGB(px[y * 13 + x] >> 16 & 255, px[y * 13 + x] >> 8 & 255, px[y * 13 + x] & 255)) + (x == 12 ? "\n" : " ");
  return out;
}

// A role's colour: a system colour index, or an RGB value when the index is -1.
struct Role {
  int index;
  COLORREF rgb;
  COLORREF value() const { return index >= 0 ? GetSysColor(index) : rgb; }
};
constexpr Role sys(int index) { return {index, 0}; }
constexpr Role maroon = {-1, RGB(128, 0, 0)};

// Every kind, state and look against the reader's recolouring of our own
// template with the roles the state gives.
TEST_F(Look3D, CheckBitmapsShowTheTemplateInTheStatesColours) {
  // On the new shell, state 1 differs from state 0 in the red role alone, and state 2 gives yellow
  // and white the index 20. Kind 2 takes the check templates and kind 4 the radio ones.
  const struct {
    int new_shell, kind, state, three_d;
    const char* file;
    Role black, grey, silver, cyan, red, yellow, white;
  } cases[] = {
      {1, 2, 0, 1, "check3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(5), sys(5), sys(5)},
      {1, 2, 1, 1, "check3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(8), sys(5), sys(5)},
      {1, 2, 2, 1, "check3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(16), sys(20), sys(20)},
      {1, 2, 0, 0, "checkflat.bmp", sys(21), sys(16), sys(22), sys(20), maroon, maroon, sys(5)},
      {1, 2, 1, 0, "checkflat.bmp", sys(21), sys(16), sys(22), sys(20), sys(8), maroon, sys(5)},
      {1, 2, 2, 0, "checkflat.bmp", sys(21), sys(16), sys(22), sys(20), maroon, sys(20), sys(20)},
      {1, 4, 0, 1, "radio3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(5), sys(5), sys(5)},
      {1, 4, 1, 1, "radio3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(8), sys(5), sys(5)},
      {1, 4, 2, 1, "radio3d.bmp", sys(21), sys(16), sys(22), sys(20), sys(16), sys(20), sys(20)},
      {1, 4, 0, 0, "radioflat.bmp", sys(21), sys(16), sys(22), sys(20), maroon, maroon, sys(5)},
      {1, 4, 1, 0, "radioflat.bmp", sys(21), sys(16), sys(22), sys(20), sys(8), maroon, sys(5)},
      {1, 4, 2, 0, "radioflat.bmp", sys(21), sys(16), sys(22), sys(20), maroon, sys(20), sys(20)},
      // The old shell: its own sunken template and the older role colours.
      {0, 2, 1, 1, "check3d_old.bmp", sys(6), sys(16), sys(15), sys(20), sys(8), sys(5), sys(5)},
      {0, 2, 2, 1, "check3d_old.bmp", sys(6), sys(16), sys(15), sys(20), sys(16), sys(15), sys(5)},
      {0, 4, 2, 0, "radioflat.bmp", sys(6), sys(16), sys(15), sys(20), maroon, sys(15), sys(5)},
  };
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The template's eighth colour is expected to show the device context's background, so the same
  // RGB(1, 2, 3) closes the roles array below.
  SetBkColor(dc, RGB(1, 2, 3));
  for (int shell : {1, 0}) {
    start(shell);
    for (const auto& c : cases) {
      if (c.new_shell != shell) continue;
      SCOPED_TRACE(testing::Message() << c.file << " shell " << shell << " state " << c.state);
      HBITMAP b = GetCheckBitmap(dc, c.kind, c.state, 0, c.three_d);
      ASSERT_NE(nullptr, b);
      BITMAP bm = {};
      GetObjectA(b, sizeof bm, &bm);
      EXPECT_EQ(bm.bmWidth, 13);
      EXPECT_EQ(bm.bmHeight, 13);
      const COLORREF roles[8] = {c.black.value(), c.grey.value(),   c.silver.value(), c.cyan.value(),
                                 c.red.value(),   c.yellow.value(), c.white.value(),  RGB(1, 2, 3)};
      const std::string want = looktest::template_pixels(c.file, roles);
      // Thirteen rows of thirteen pixels, each six digits and a separator, make 1183 characters.
      // Without this check a reader that printed nothing would match a pixels_of that failed.
      ASSERT_EQ(want.size(), 13u * 13u * 7u);
      EXPECT_EQ(pixels_of(dc, b), want);
      DeleteObject(b);
    }
    // Each start is paired with its end inside the loop; clearing started_ stops TearDown from
    // ending it twice should the next start fail.
    KVC_Terminate();
    started_ = false;
  }
  start(1);
  EXPECT_EQ(nullptr, GetCheckBitmap(dc, 3, 1, 0, 1)) << "not a check box or radio button";
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// A checked box shows its mark in the window-text colour.
TEST_F(Look3D, ACheckedBoxShowsItsMarkInTheWindowTextColour) {
  start(1);
  const int index = COLOR_WINDOWTEXT;
  const COLORREF old = GetSysColor(index), marked = RGB(200, 10, 90);
  // Changed after the start and with no KVC_SysColorChange, so the bitmap has to take its colour
  // at the time it is asked for.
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
std::vector<std::string> g_calls;
HWND g_owner_answer = nullptr;
HWND KVAPI enable_modeless(int after, HWND parent) {
  g_calls.push_back(after ? "after" : "before");
  return g_owner_answer;
}
INT_PTR CALLBACK ending_dialog(HWND dialog, UINT message, WPARAM, LPARAM param) {
  // The dialog ends itself while it is being set up, so no test waits for input. Its result
  // carries the parameter: 40 for none, 42 for 2, 45 for 5.
  if (message != WM_INITDIALOG) return FALSE;
  g_calls.push_back(GetWindow(dialog, GW_OWNER) == g_owner_answer ? "dialog owned by the answer" : "dialog other owner");
  EndDialog(dialog, 40 + param);
  return TRUE;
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
  // The callback outlives the test unless removed, and later dialogs would still call it.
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
    // The parent is painted and marked clean, so what GetUpdateRect finds afterwards comes from
    // the hiding alone.
    UpdateWindow(parent);
    ValidateRect(parent, nullptr);
    KVC_ShowWindow(w, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(w));
    RECT dirty = {};
    GetUpdateRect(parent, &dirty, FALSE);
    // Two border widths each way: with a border of 1, the child at (50, 60) to (90, 80) must dirty
    // at least (48, 58) to (92, 82).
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

// The old shell makes the main procedure the dialog class's own, once; its
// dialogs still run through the class's earlier procedure.
TEST_F(Look3D, TheOldShellTakesTheDialogClass) {
  WNDCLASSA before;
  ASSERT_TRUE(GetClassInfoA(nullptr, MAKEINTATOM(32770), &before));
  start(0);
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), MAKEINTATOM(32770), &wc));
  EXPECT_EQ(wc.lpfnWndProc, KVC_MainProc3D);
  KVC_Terminate();
  // The second start finds the dialog class already taken. Were KVC_MainProc3D then saved as the
  // earlier procedure it would call itself, and the dialog below would not come to its end.
  start(0);
  HWND parent = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  g_owner_answer = parent;
  g_calls.clear();
  EXPECT_EQ(KVC_DialogBoxParam(GetModuleHandleA(nullptr), 1001, parent, ending_dialog, 5), 45);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"dialog owned by the answer"}));
  DestroyWindow(parent);
  // Give the other tests of this program the platform's dialog class back.
  HWND temporary = CreateWindowExA(0, MAKEINTATOM(32770), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  // SetClassLongA reaches a class through one of its windows, hence the temporary one; the class's
  // new procedure applies to windows made afterwards.
  SetClassLongA(temporary, GCL_WNDPROC, (LONG)before.lpfnWndProc);
  DestroyWindow(temporary);
}

}  // namespace
