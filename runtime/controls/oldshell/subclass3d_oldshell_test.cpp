// The subclassed look on the old shell: edits, combo boxes and bordered
// controls subclassed without the flag, the sunken frame painted by the look
// itself inside one pixel of the client area, whole-item list boxes, and the
// older colours of disabled texts and group boxes.
#include <gtest/gtest.h>

#include <windows.h>

#include "kvc3d.h"
#include "kvcsubclass_fixture.h"
#include "kvshr.h"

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

}  // namespace
