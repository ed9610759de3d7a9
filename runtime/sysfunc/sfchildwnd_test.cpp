// The window helpers of the controls: a child found by its class without
// regard to case, and a drop-down list's list as wide as its widest item.
#include <gtest/gtest.h>

#include "fnctlclass.h"
#include "sfwindow.h"
#include "windows.h"

namespace {

class ChildWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowExA(0, "static", "", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND child(const char* cls, DWORD style) {
    return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 200, 100, parent_, nullptr, nullptr, nullptr);
  }
  HWND parent_ = nullptr;
};

TEST_F(ChildWindows, AChildIsFoundByItsClassInAnyCase) {
  HWND combo = child("combobox", CBS_DROPDOWN);
  HWND list = child("listbox", 0);
  ASSERT_NE(combo, nullptr);
  HWND edit = FN_FindChildByClass(combo, "EDIT");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetParent(edit), combo);
  EXPECT_EQ(FN_FindChildByClass(parent_, "ListBox"), list);
  EXPECT_EQ(FN_FindChildByClass(list, "edit"), nullptr) << "no such child";
  EXPECT_EQ(FN_FindChildByClass(combo, nullptr), nullptr);
}

TEST_F(ChildWindows, ADropDownListIsAsWideAsItsWidestItem) {
  HWND combo = child("combobox", CBS_DROPDOWNLIST | WS_HSCROLL);
  ASSERT_NE(combo, nullptr);
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "a");
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "a much longer item text");
  FN_COMBODATA data{};
  FN_CTLDATA rec{};
  rec.class_id = KV_SYSCLASS_DROPDOWNLISTBOX;
  rec.window = combo;
  rec.class_data = &data;
  FN_ComboSetItemHeight(nullptr, &rec);
  HDC dc = GetDC(combo);
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(combo, WM_GETFONT, 0, 0));
  SIZE size{};
  GetTextExtentPoint32A(dc, "a much longer item text", 23, &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(combo, dc);
  const LRESULT plain = SendMessageA(combo, CB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_EQ(plain, size.cx + 2);
  // A picture list adds its pictures' width, and its items are as high.
  rec.class_id = KV_SYSCLASS_DROPDOWNPICTURELISTBOX;
  data.pictures.width = 16;
  data.pictures.height = 40;
  FN_ComboSetItemHeight(nullptr, &rec);
  EXPECT_EQ(SendMessageA(combo, CB_GETHORIZONTALEXTENT, 0, 0), plain + 16);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0), 40);
}

}  // namespace
