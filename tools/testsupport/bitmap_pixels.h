// Test support: a bitmap's pixels read back, a copy of a bitmap, and
// system colours put back when a test that changes them ends.
#pragma once
#include <stdint.h>

#include <vector>

#include "windows.h"

// The pixels of the bitmap read as a 32-bit DIB, each 0x00RRGGBB, top row
// first; empty when it cannot be read.
inline std::vector<uint32_t> bitmap_pixels(HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return {};
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> px((size_t)bm.bmWidth * bm.bmHeight);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, (UINT)bm.bmHeight, px.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != bm.bmHeight) return {};
  for (uint32_t& p : px) p &= 0xFFFFFF;
  return px;
}

// A new bitmap of the screen's format with the same pixels.
inline HBITMAP bitmap_copy(HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
  ReleaseDC(nullptr, screen);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ old_from = SelectObject(from, bitmap), old_to = SelectObject(to, copy);
  BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  return copy;
}

// The button shadow, face and highlight colours as they are now, put back
// however the test ends.
struct ThreeDColoursKept {
  static constexpr INT kIndex[3] = {COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
  COLORREF before[3] = {GetSysColor(kIndex[0]), GetSysColor(kIndex[1]), GetSysColor(kIndex[2])};
  ThreeDColoursKept() = default;
  ThreeDColoursKept(const ThreeDColoursKept&) = delete;
  ThreeDColoursKept& operator=(const ThreeDColoursKept&) = delete;
  ~ThreeDColoursKept() { SetSysColors(3, kIndex, before); }
  // Sets the three colours.
  static bool set(const COLORREF colours[3]) { return SetSysColors(3, kIndex, colours) != 0; }
};
