// Test support for the controls' pictures: a window's pixels as the screen
// shows them, compared with a reference PNG in testdata (KV_GDI_GOLDEN_WRITE
// writes the references instead, for a person to look at), and single
// pixels against system colours.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

#include "kvplat_screenshot.h"
#include "png_golden.h"

// The window's pixels as the screen shows them.
inline void capture(HWND window, DibCanvas& canvas) {
  UpdateWindow(window);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  HBITMAP shot = kvplat_screen_bitmap(window);
  ASSERT_NE(nullptr, shot);
  HDC dc = CreateCompatibleDC(canvas.dc);
  HGDIOBJ old = SelectObject(dc, shot);
  BitBlt(canvas.dc, 0, 0, canvas.w, canvas.h, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(shot);
}
// Each test's references lie in the testdata of its own module's folder
// (KV_SOURCE_DIR): one copy of the comparison per test source.
static inline ::testing::AssertionResult matches(const DibCanvas& c, const std::string& name) {
  const std::string golden = std::string(KV_SOURCE_DIR) + "/testdata/" + name + ".png";
  if (getenv("KV_GDI_GOLDEN_WRITE")) {
    std::vector<uint32_t> px(c.bits, c.bits + c.w * c.h);
    for (uint32_t& p : px) p &= 0xFFFFFF;
    return save_png(golden, px.data(), c.w, c.h, c.w) ? ::testing::AssertionSuccess()
                                                      : ::testing::AssertionFailure() << "cannot write " << golden;
  }
  const char* dir = getenv("KVROOT");
  return compare_png(c, golden, std::string(dir ? dir : "/tmp") + "/" + name);
}
inline uint32_t at(const DibCanvas& c, int x, int y) { return c.bits[y * c.w + x] & 0xFFFFFF; }
inline uint32_t sys(int colour) {
  const COLORREF c = GetSysColor(colour);
  return (uint32_t)(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
}
