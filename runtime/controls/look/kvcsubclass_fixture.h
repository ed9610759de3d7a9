// Test support of the subclassed look: a parent window and the look started
// on the shell a program runs its cases on, the frame pixels a window shows
// against what osDrawEdge3D draws, and the checks of the cases both shells'
// programs run, each from a table row.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "kvc3d.h"
#include "controls/api/kvshr.h"
#include "osdraw.h"

namespace looktest {

// The outer two pixel rings of a device context of w by h pixels.
inline std::vector<COLORREF> ring(HDC dc, int w, int h) {
  std::vector<COLORREF> out;
  for (int i = 0; i < 2; ++i) {
    for (int x = 0; x < w; ++x) {
      out.push_back(GetPixel(dc, x, i));
      out.push_back(GetPixel(dc, x, h - 1 - i));
    }
    for (int y = 0; y < h; ++y) {
      out.push_back(GetPixel(dc, i, y));
      out.push_back(GetPixel(dc, w - 1 - i, y));
    }
  }
  return out;
}

// The rings osDrawEdge3D draws on a black bitmap of w by h pixels.
inline std::vector<COLORREF> reference(int w, int h, UINT edges, UINT sides) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP b = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(dc, b);
  RECT r = {0, 0, w, h};
  FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  osDrawEdge3D(dc, &r, edges, sides);
  std::vector<COLORREF> out = ring(dc, w, h);
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return out;
}

// Which procedure a control gets, with what class and border kind.
struct ProcedureCase {
  const char* cls;
  DWORD style;
  UINT flag, kind;
  WNDPROC want;  // null: left alone
  int border;
};

// A simple combo box's children after the subclassing.
struct SimpleComboCase {
  UINT flag;
  int list_border, edit_border;
};

// The frame drawn after the platform's; edges 0: none of the look's own.
struct FrameCase {
  const char* cls;
  UINT kind;
  UINT edges, sides;
};

// A combo box's frame round its selection field.
struct ComboFrameCase {
  DWORD type;
  UINT kind;
  bool edge;
};

// A group box's two frame lines.
struct GroupBoxCase {
  UINT kind;
  COLORREF outer, inner;
};

class LookWindows : public ::testing::Test {
 protected:
  explicit LookWindows(int new_shell) : shell_(new_shell) {}
  void SetUp() override {
    KVSHR_NewShell = shell_;
    ASSERT_EQ(1, KVC_Initialize(GetModuleHandleA(nullptr)));
    parent_ = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    KVSHR_NewShell = shell_;
    KVC_Terminate();
  }
  HWND child(const char* cls, DWORD style, int w = 80, int h = 40) {
    return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 20, 20, w, h, parent_, nullptr, nullptr,
                           nullptr);
  }

  void check_procedure(const ProcedureCase& c) {
    SCOPED_TRACE(testing::Message() << c.cls << " style " << c.style << " flag " << c.flag);
    HWND w = child(c.cls, c.style);
    ASSERT_NE(w, nullptr);
    const LONG before = GetWindowLongA(w, GWL_WNDPROC);
    KVC_SubClass3D(w, c.flag, c.kind);
    if (c.want) {
      EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), (LONG)c.want);
      EXPECT_EQ(GetPropA(w, "WNDPROC3D"), (HANDLE)before) << "the earlier procedure kept";
    } else {
      EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), before);
    }
    EXPECT_EQ(KVC_Get3DKind(w), c.border);
    EXPECT_EQ(KVC_GetBorder(w), c.border < 0 ? 0 : c.border & 0x0F);
    // A second time changes nothing.
    KVC_SubClass3D(w, c.flag, 1);
    EXPECT_EQ(KVC_Get3DKind(w), c.border);
    if (c.want) {
      EXPECT_EQ(GetPropA(w, "WNDPROC3D"), (HANDLE)before);
    }
    DestroyWindow(w);
  }

  void check_simple_combo(const SimpleComboCase& c) {
    SCOPED_TRACE(testing::Message() << "flag " << c.flag);
    HWND combo = child("combobox", CBS_SIMPLE, 120, 100);
    KVC_SubClass3D(combo, c.flag, 6);
    HWND list = nullptr, edit = nullptr;
    for (HWND k = GetWindow(combo, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) {
      char name[32];
      GetClassNameA(k, name, sizeof name);
      (std::string(name) == "Edit" || std::string(name) == "edit" ? edit : list) = k;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(KVC_Get3DKind(list), c.list_border);
    EXPECT_EQ(KVC_Get3DKind(edit), c.edit_border);
    DestroyWindow(combo);
  }

  void check_frame(const FrameCase& c) {
    SCOPED_TRACE(testing::Message() << c.cls << " kind " << c.kind);
    const DWORD style = KVC_Style(0, c.kind), ex_style = KVC_StyleEx(0, c.kind);
    HWND w = CreateWindowExA(ex_style, c.cls, "", WS_CHILD | WS_VISIBLE | style, 20, 20, 60, 30, parent_, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    KVC_SubClass3D(w, 1, c.kind);
    UpdateWindow(parent_);
    UpdateWindow(w);
    HDC dc = GetWindowDC(w);
    const std::vector<COLORREF> got = ring(dc, 60, 30);
    ReleaseDC(w, dc);
    if (c.edges)
      EXPECT_EQ(got, reference(60, 30, c.edges, c.sides));
    else
      EXPECT_NE(got, reference(60, 30, 5, 0x100F)) << "the platform's frame only";
    DestroyWindow(w);
  }

  // The field is item height + 6 high and the full client width on the new
  // shell; the item height without the drop-down button on the old.
  void check_combo_frame(const ComboFrameCase& c) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " kind " << c.kind);
    HWND combo = child("combobox", c.type | WS_VSCROLL, 120, 150);
    KVC_SubClass3D(combo, 1, c.kind);
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "one");
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    const int item = (int)SendMessageA(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
    RECT client;
    GetClientRect(combo, &client);
    const int w = shell_ ? client.right : client.right - GetSystemMetrics(SM_CXVSCROLL);
    const int h = shell_ ? item + 6 : item;
    HDC dc = GetDC(combo);
    if (c.edge) {
      EXPECT_EQ(ring(dc, w, h), reference(w, h, 5, 0x100F));
    } else if (c.kind == 2) {
      EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
      EXPECT_EQ(GetPixel(dc, w - 1, h - 1), GetSysColor(COLOR_WINDOWFRAME));
      EXPECT_EQ(GetPixel(dc, 1, h / 2), GetSysColor(COLOR_WINDOW)) << "the list-box background inside";
    } else {
      EXPECT_NE(ring(dc, w, h), reference(w, h, 5, 0x100F)) << "no edge of the look";
    }
    ReleaseDC(combo, dc);
    DestroyWindow(combo);
  }

  // A sunken or raised list box asked for five and a half items: the height
  // it is left with.
  int list_height_after_resize(int* item_height) {
    HWND list = child("listbox", WS_BORDER, 80, 40);
    KVC_SubClass3D(list, 1, 6);
    const int item = (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    *item_height = item;
    SetWindowPos(list, nullptr, 0, 0, 80, 5 * item + item / 2, SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(list, &r);
    DestroyWindow(list);
    return r.bottom - r.top;
  }

  // How many pixels of a disabled check box of the kind, right of its
  // image, show the button-text, shadow and highlight colours.
  struct TextColours {
    int text, shadow, high;
  };
  TextColours disabled_text_colours(UINT kind) {
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), shadow = GetSysColor(COLOR_BTNSHADOW),
                   high = GetSysColor(COLOR_BTNHIGHLIGHT);
    HWND w = child("button", BS_AUTOCHECKBOX | WS_DISABLED, 100, 30);
    SetWindowTextA(w, "Choice");
    KVC_SubClass3D(w, 1, kind);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    HDC dc = GetDC(w);
    RECT client;
    GetClientRect(w, &client);
    TextColours seen = {0, 0, 0};
    for (int x = 17; x < client.right; ++x)
      for (int y = 0; y < client.bottom; ++y) {
        const COLORREF p = GetPixel(dc, x, y);
        seen.text += p == text;
        seen.shadow += p == shadow;
        seen.high += p == high;
      }
    ReleaseDC(w, dc);
    DestroyWindow(w);
    return seen;
  }

  void check_group_box(const GroupBoxCase& c) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    HWND group = child("button", BS_GROUPBOX, 150, 80);
    SetWindowTextA(group, "Group");
    KVC_SubClass3D(group, 1, c.kind);
    InvalidateRect(group, nullptr, TRUE);
    UpdateWindow(group);
    RECT r;
    GetClientRect(group, &r);
    HDC dc = GetDC(group);
    int top = -1;
    for (int y = 0; y < r.bottom && top < 0; ++y)
      if (GetPixel(dc, r.right - 10, y) != GetSysColor(COLOR_BTNFACE)) top = y;
    ASSERT_GT(top, 0) << "the frame's top line lies under the caption's top";
    const int mid = (top + r.bottom) / 2;
    EXPECT_EQ(GetPixel(dc, 0, mid), c.outer);
    EXPECT_EQ(GetPixel(dc, 1, mid), c.inner);
    EXPECT_EQ(GetPixel(dc, r.right - 1, mid), c.inner);
    EXPECT_EQ(GetPixel(dc, r.right - 2, mid), c.outer);
    EXPECT_EQ(GetPixel(dc, r.right - 10, top), c.outer);
    EXPECT_EQ(GetPixel(dc, r.right - 10, top + 1), c.inner);
    EXPECT_EQ(GetPixel(dc, 3, top), c.outer) << "the line up to 6 pixels in";
    EXPECT_NE(GetPixel(dc, 8, top), c.outer) << "the caption's gap";
    bool texted = false;
    for (int x = 9; x < 60 && !texted; ++x)
      for (int y = 0; y < top + 6 && !texted; ++y) texted = GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_TRUE(texted) << "the caption";
    ReleaseDC(group, dc);
    DestroyWindow(group);
  }

  // The client area of a sunken static before and after the subclassing.
  void client_before_and_after(RECT* before, RECT* after) {
    HWND w = child("static", KVC_Style(0, 5), 60, 30);
    GetClientRect(w, before);
    KVC_SubClass3D(w, 1, 5);
    GetClientRect(w, after);
    DestroyWindow(w);
  }

  const int shell_;
  HWND parent_ = nullptr;
};

}  // namespace looktest
