// The window helpers of the controls: a child found by its class without
// regard to case, and a drop-down list's list as wide as its widest item.
#include <gtest/gtest.h>

#include "fnctlclass.h"
#include "shell/ownerdraw/fnowner.h"
#include "sysfunc/api/sfwindow.h"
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

// An empty drop-down answers its count and is left alone; one with items
// takes its widest item's width plus 2, a picture list its pictures'
// width more, with its items as high as its pictures and its selection
// field 4 higher.
TEST_F(ChildWindows, ADropDownListIsAsWideAsItsWidestItem) {
  HWND combo = child("combobox", CBS_DROPDOWNLIST | WS_HSCROLL);
  ASSERT_NE(combo, nullptr);
  FN_COMBODATA data{};
  FN_LISTPICTURES pictures{nullptr, 16, 40, 0};
  FN_CTLDATA rec{};
  rec.class_id = KV_SYSCLASS_DROPDOWNPICTURELISTBOX;
  rec.window = combo;
  rec.class_data = &data;
  rec.runtime_data = &pictures;
  const LRESULT field = SendMessageA(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
  EXPECT_EQ(FN_ComboSetExtent(nullptr, &rec), 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETHORIZONTALEXTENT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0), field) << "nothing changed";
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "a");
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "a much longer item text");
  rec.class_id = KV_SYSCLASS_DROPDOWNLISTBOX;
  FN_ComboSetExtent(nullptr, &rec);
  HDC dc = GetDC(combo);
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(combo, WM_GETFONT, 0, 0));
  SIZE size{};
  GetTextExtentPoint32A(dc, "a much longer item text", 23, &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(combo, dc);
  const LRESULT plain = SendMessageA(combo, CB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_EQ(plain, size.cx + 2);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0), field);
  rec.class_id = KV_SYSCLASS_DROPDOWNPICTURELISTBOX;
  FN_ComboSetExtent(nullptr, &rec);
  EXPECT_EQ(SendMessageA(combo, CB_GETHORIZONTALEXTENT, 0, 0), plain + 16);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0), 40);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0), 44);
}

}  // namespace
