// The subclassed look on the old shell: edits, combo boxes and bordered
// controls subclassed without the flag, the sunken frame painted by the look
// itself inside one pixel of the client area, whole-item list boxes, and the
// older colours of disabled texts and group boxes.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "kvc3d.h"
#include "controls/look/kvcsubclass_fixture.h"
#include "controls/api/kvshr.h"

namespace {

using looktest::reference;
using looktest::ring;

class OldShellSubclass3D : public looktest::LookWindows {
 protected:
  OldShellSubclass3D() : LookWindows(0) {}
  void SetUp() override {
    ASSERT_EQ(0, KVSHR_NewShell) << "the program starts on the old shell";
    LookWindows::SetUp();
  }
};

// Without the flag the kind is 5; an owner-drawn button without it is kind
// 0; a static is subclassed only with a border.
TEST_F(OldShellSubclass3D, TheClassChoosesTheProcedureWithoutTheFlag) {
  const looktest::ProcedureCase cases[] = {
      {"edit", 0, 0, 6, KVC_EditProc3D, 16 | 5},
      {"combobox", CBS_DROPDOWNLIST, 0, 0, KVC_ComboBoxProc3D, 48 | 5},
      {"button", BS_OWNERDRAW, 0, 6, KVC_ButtonProc3D, 80 | 0},
      {"static", 0, 0, 6, nullptr, -1},
      {"static", WS_BORDER, 0, 6, KVC_NormalProc3D, 80 | 5},
  };
  for (const auto& c : cases) check_procedure(c);
}

// A simple combo box subclasses its edit on the old shell; its list with the
// flag, keeping kind 0.
TEST_F(OldShellSubclass3D, ASimpleComboBoxSubclassesItsEdit) {
  const looktest::SimpleComboCase cases[] = {{1, 96 | 0, 16 | 6}, {0, -1, 16 | 5}};
  for (const auto& c : cases) check_simple_combo(c);
}

// Kind 5 is the look's sunken edge after the platform's frame; kind 6 its
// raised one.
TEST_F(OldShellSubclass3D, FramesArePaintedAfterThePlatformsFrame) {
  const looktest::FrameCase cases[] = {{"static", 5, 10, 15}, {"listbox", 6, 5, 0x100F}};
  for (const auto& c : cases) check_frame(c);
}

TEST_F(OldShellSubclass3D, ListBoxesKeepWholeItems) {
  int item = 0;
  const int height = list_height_after_resize(&item);
  ASSERT_GT(item, 0);
  EXPECT_EQ(height, 5 * item + 4);
}

// Only a drop-down list gets the raised edge round its field, which leaves
// out the drop-down button.
TEST_F(OldShellSubclass3D, DropDownListsFrameTheirSelectionField) {
  const looktest::ComboFrameCase cases[] = {{CBS_DROPDOWNLIST, 6, true}, {CBS_DROPDOWN, 6, false}};
  for (const auto& c : cases) check_combo_frame(c);
}

TEST_F(OldShellSubclass3D, DisabledTextIsInTheShadowColour) {
  const auto seen = disabled_text_colours(5);
  EXPECT_EQ(seen.text, 0);
  EXPECT_GT(seen.shadow, 0);
  EXPECT_EQ(seen.high, 0) << "not embossed";
}

// Kind 5: shadow outside and highlight inside; kind 6 the other way round.
TEST_F(OldShellSubclass3D, GroupBoxesDrawTwoFrameLinesWithACaptionGap) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), high = GetSysColor(COLOR_BTNHIGHLIGHT);
  const looktest::GroupBoxCase cases[] = {{5, shadow, high}, {6, high, shadow}};
  for (const auto& c : cases) check_group_box(c);
}

TEST_F(OldShellSubclass3D, TheFrameTakesAPixelOfEachSideOfTheClientArea) {
  RECT before, after;
  client_before_and_after(&before, &after);
  EXPECT_EQ(after.right, before.right - 2);
  EXPECT_EQ(after.bottom, before.bottom - 2);
}

// A main window with the modal dialog frame gets the look's raised edge and
// the button-face band inside it after its frame is painted or activated;
// one without shows what the platform alone paints.
std::vector<COLORREF> frame_after(UINT message, DWORD ex_style, bool look) {
  HWND main = CreateWindowExA(ex_style, "static", "", WS_POPUP | WS_VISIBLE | WS_CAPTION, 200, 100, 120, 80, nullptr,
                              nullptr, nullptr, nullptr);
  if (look) KVC_SubClassMain3D(main);
  UpdateWindow(main);
  HDC dc = GetWindowDC(main);
  const RECT whole = {0, 0, 120, 80};
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &whole, magenta);
  DeleteObject(magenta);
  SendMessageA(main, message, message == WM_NCPAINT ? 1 : TRUE, 0);
  std::vector<COLORREF> out = ring(dc, 120, 80);
  out.push_back(GetPixel(dc, 3, 40));
  ReleaseDC(main, dc);
  DestroyWindow(main);
  return out;
}

TEST_F(OldShellSubclass3D, DialogFramesArePaintedAfterTheFrame) {
  std::vector<COLORREF> edge = reference(120, 80, 5, 15);
  edge.push_back(GetSysColor(COLOR_BTNFACE));
  for (UINT message : {UINT{WM_NCPAINT}, UINT{WM_NCACTIVATE}}) {
    SCOPED_TRACE(message);
    EXPECT_EQ(frame_after(message, WS_EX_DLGMODALFRAME, true), edge);
    EXPECT_EQ(frame_after(message, 0, true), frame_after(message, 0, false)) << "no modal frame: nothing added";
  }
}

// The list-box colour message of a drop-down list combo box is answered
// with the button face when the main window answers 0; other combo boxes'
// are left to the main window.
LRESULT CALLBACK zero_list_colours(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return m == WM_CTLCOLORLISTBOX ? 0 : DefWindowProcA(w, m, wp, lp);
}

TEST_F(OldShellSubclass3D, ADropDownListsColoursAreTheButtonFace) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = zero_list_colours;
  wc.lpszClassName = "KVTestOldShellColours";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, "KVTestOldShellColours", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                              nullptr);
  KVC_SubClassMain3D(main);
  HDC dc = CreateCompatibleDC(nullptr);
  const COLORREF untouched = RGB(250, 250, 250), face = GetSysColor(COLOR_BTNFACE);
  for (DWORD type : {DWORD{CBS_DROPDOWNLIST}, DWORD{CBS_DROPDOWN}}) {
    SCOPED_TRACE(type);
    HWND combo = CreateWindowExA(0, "combobox", "", WS_CHILD | type, 0, 0, 100, 100, main, nullptr, nullptr, nullptr);
    SetBkColor(dc, untouched);
    const LRESULT got = SendMessageA(main, WM_CTLCOLORLISTBOX, (WPARAM)dc, (LPARAM)combo);
    if (type == CBS_DROPDOWNLIST) {
      LOGBRUSH lb = {};
      ASSERT_EQ(GetObjectA((HBRUSH)got, sizeof lb, &lb), (int)sizeof lb);
      EXPECT_EQ(lb.lbColor, face);
      EXPECT_EQ(GetBkColor(dc), face);
    } else {
      EXPECT_EQ(got, 0);
      EXPECT_EQ(GetBkColor(dc), untouched);
    }
    DestroyWindow(combo);
  }
  DeleteDC(dc);
  DestroyWindow(main);
  UnregisterClassA("KVTestOldShellColours", nullptr);
}

// The edit of a simple combo box is underlined in black from 8 pixels in.
TEST_F(OldShellSubclass3D, ASimpleComboBoxsEditIsUnderlined) {
  HWND combo = child("combobox", CBS_SIMPLE, 120, 100);
  KVC_SubClass3D(combo, 0, 5);
  HWND edit = nullptr;
  for (HWND k = GetWindow(combo, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
    if (KVC_Get3DKind(k) == (16 | 5)) edit = k;
  ASSERT_NE(edit, nullptr) << "the edit subclassed";
  InvalidateRect(edit, nullptr, TRUE);
  UpdateWindow(edit);
  RECT r;
  GetWindowRect(edit, &r);
  const int bottom = r.bottom - r.top - 1, right = r.right - r.left;
  HDC dc = GetWindowDC(edit);
  EXPECT_EQ(GetPixel(dc, 10, bottom), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, right / 2, bottom), RGB(0, 0, 0));
  EXPECT_NE(GetPixel(dc, 4, bottom), RGB(0, 0, 0)) << "the first 8 pixels left out";
  ReleaseDC(edit, dc);
}

}  // namespace
