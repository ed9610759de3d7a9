// Test support of the painting tests: an opened window of 600 x 400
// pixels with controls and drawing objects of system classes, the pixels of
// its client area read back as colour letters, and rectangles compared.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/objcontrols/opened_window_fixture.h"

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr uint32_t kTransparent = 0x20000000;

class PaintedWindow : public OpenedWindowTest {
 public:
  // A control of the class on the window, placed by its object's own
  // fields.
  OB_OBJECT* add(uint32_t class_id) {
    OB_OBJECT* o = make(class_id);
    if (o) append_object(window_, FNF_WINDOW_CONTROL, o);
    return o;
  }
  // Opened and painted.
  void open() {
    OpenedWindowTest::open();
    UpdateWindow(window());
  }
  FN_CTLDATA* rec(OB_OBJECT* o) { return FN_CtlFromObj(C, o); }
  void repaint() {
    InvalidateRect(window(), nullptr, TRUE);
    UpdateWindow(window());
  }
  COLORREF pixel(int x, int y) {
    HDC dc = GetDC(window());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window(), dc);
    return c;
  }
  // The colours met in the rectangle, as 'r', 'g', 'b', '.' (the window's
  // background, as its bottom right corner shows it) and '?'.
  std::string colours_in(RECT r) {
    RECT client;
    GetClientRect(window(), &client);
    const COLORREF back = pixel(client.right - 1, client.bottom - 1);
    std::string seen;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF c = pixel(x, y);
        const char k = c == kRed ? 'r' : c == kGreen ? 'g' : c == kBlue ? 'b' : c == back ? '.' : '?';
        if (seen.find(k) == std::string::npos) seen += k;
      }
    std::sort(seen.begin(), seen.end());
    return seen;
  }
  RECT update_rect() {
    RECT r{};
    GetUpdateRect(window(), &r, FALSE);
    return r;
  }
  void scribble(RECT r) {
    HDC dc = GetDC(window());
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(dc, &r, blue);
    DeleteObject(blue);
    ReleaseDC(window(), dc);
  }
};

inline ::testing::AssertionResult same_rect(const RECT& a, const RECT& b) {
  if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.left << "," << a.top << "," << a.right << "," << a.bottom
                                       << ") is not (" << b.left << "," << b.top << "," << b.right << "," << b.bottom
                                       << ")";
}
