// Test support for the controls' drawing: a shown parent window at the
// screen's top left (so that client points of the parent are surface
// points plus its frame) whose background and WM_CTLCOLOR* brush the test
// chooses, and readers of the pixels on its surface.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dib_canvas.h"
#include "wingdi.h"
#include "winuser.h"
// After winuser.h, which declares the types it uses.
#include "gdi_window.h"

inline constexpr COLORREF kParentFill = RGB(0, 128, 128);

// 0x00RRGGBB of a COLORREF, as surfaces hold pixels.
inline unsigned int as_pixel(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }
inline unsigned int sys_pixel(int colour) { return as_pixel(GetSysColor(colour)); }

class PaintedControlTest : public ::testing::Test {
 protected:
  static HBRUSH& colour_brush() {
    static HBRUSH b = nullptr;
    return b;
  }
  // Owner-drawn items are filled with this brush (the selected ones with
  // the highlight) on the DC they come with.
  static HBRUSH& owner_brush() {
    static HBRUSH b = nullptr;
    return b;
  }
  // What the parent was asked to draw, in order.
  static std::vector<DRAWITEMSTRUCT>& drawn_items() {
    static std::vector<DRAWITEMSTRUCT> d;
    return d;
  }
  static LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_MEASUREITEM) {
      ((MEASUREITEMSTRUCT*)lparam)->itemHeight = 20;
      return TRUE;
    }
    if (msg == WM_DRAWITEM) drawn_items().push_back(*(const DRAWITEMSTRUCT*)lparam);
    if (msg == WM_DRAWITEM && owner_brush()) {
      const auto* d = (const DRAWITEMSTRUCT*)lparam;
      FillRect(d->hDC, &d->rcItem, (d->itemState & ODS_SELECTED) ? GetSysColorBrush(COLOR_HIGHLIGHT) : owner_brush());
      return TRUE;
    }
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC && colour_brush()) {
      SetBkColor((HDC)wparam, RGB(255, 255, 0));
      return (LRESULT)colour_brush();
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
  static HBRUSH& parent_fill() {
    static HBRUSH b = nullptr;
    return b;
  }
  static void SetUpTestSuite() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "KvPaintParent";
    wc.hbrBackground = parent_fill() = CreateSolidBrush(kParentFill);
    RegisterClassA(&wc);
  }
  static void TearDownTestSuite() {
    UnregisterClassA("KvPaintParent", nullptr);
    DeleteObject(parent_fill());
  }
  void SetUp() override {
    colour_brush() = owner_brush() = nullptr;
    drawn_items().clear();
    parent_ = CreateWindowExA(0, "KvPaintParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(parent_);
    UpdateWindow(parent_);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    for (HBRUSH* b : {&colour_brush(), &owner_brush()}) {
      if (*b) DeleteObject(*b);
      *b = nullptr;
    }
  }
  // A shown child control at (10, 10) of the size.
  HWND make(LPCSTR cls, DWORD style, int width, int height, LPCSTR text = "", int id = 100) {
    HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, parent_,
                             (HMENU)(ULONG_PTR)id, nullptr, nullptr);
    if (h) UpdateWindow(h);
    return h;
  }
  // Destroys a control and repaints the parent where it was.
  void drop(HWND control) {
    DestroyWindow(control);
    UpdateWindow(parent_);
  }
  // The pixel at a client point of the control (0xFFFFFFFF outside the surface).
  unsigned int at(HWND control, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(control, &p);
    int w = 0, h = 0;
    const unsigned int* px = gdi_surface_pixels(parent_, &w, &h);
    if (!px || p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return 0xFFFFFFFF;
    return px[p.y * w + p.x];
  }
  // How many pixels of the box (client coordinates of the control) are not the colour.
  int other_than(HWND control, RECT box, unsigned int colour) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) n += at(control, x, y) != colour;
    return n;
  }
  // How many pixels of the box (client coordinates of the control) differ
  // from DrawFrameControl's drawing of the type and state filling it on the
  // button face.
  int unlike_frame(HWND control, RECT box, UINT type, UINT state) {
    DibCanvas want(box.right - box.left, box.bottom - box.top, GetSysColor(COLOR_BTNFACE));
    RECT all = {0, 0, want.w, want.h};
    DrawFrameControl(want.dc, &all, type, state);
    int n = 0;
    for (int y = 0; y < want.h; ++y)
      for (int x = 0; x < want.w; ++x) n += at(control, box.left + x, box.top + y) != want.at(x, y);
    return n;
  }
  HWND parent_ = nullptr;
};
