// Test support of the image list tests: bitmaps made from text art, a
// character a pixel, and bitmaps and drawings read back as text art.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "dib_canvas.h"
#include "kvimagelist.h"
#include "controls/api/kvshr.h"

namespace ilt {

const COLORREF kBack = RGB(0, 128, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0),
               kKey = RGB(255, 0, 255), kYellow = RGB(255, 255, 0), kWhite = RGB(255, 255, 255), kBlack = 0,
               kNavy = RGB(0, 0, 128), kCyan = RGB(0, 255, 255);
// '.' the canvas, 'm' the mask colour, 'l' a list background, 'h' the
// highlight, 'c' a foreground.
inline const std::vector<std::pair<COLORREF, char>>& legend() {
  static const std::vector<std::pair<COLORREF, char>> l = {
      {kBack, '.'}, {kRed, 'r'}, {kBlue, 'b'}, {kGreen, 'g'}, {kKey, 'm'}, {kYellow, 'l'},
      {kWhite, 'w'}, {kBlack, 'k'}, {kNavy, 'h'}, {kCyan, 'c'}};
  return l;
}

inline std::vector<std::string> rows_of(const std::string& art) {
  std::vector<std::string> rows(1);
  for (char ch : art) {
    if (ch == '|') rows.emplace_back();
    else rows.back().push_back(ch);
  }
  return rows;
}

// A bitmap of the screen's format painted by the legend.
inline HBITMAP colour_art(const std::string& art) {
  const std::vector<std::string> rows = rows_of(art);
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen, (int)rows[0].size(), (int)rows.size());
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      for (auto& [c, k] : legend())
        if (k == rows[y][x]) SetPixel(dc, (int)x, (int)y, c);
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

// A monochrome bitmap, '#' its 1 bits.
inline HBITMAP mono_art(const std::string& art) {
  const std::vector<std::string> rows = rows_of(art);
  const int w = (int)rows[0].size(), h = (int)rows.size(), stride = (w + 15) / 16 * 2;
  std::vector<BYTE> bits((size_t)stride * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[y][x] == '#') bits[(size_t)y * stride + x / 8] |= 0x80 >> (x % 8);
  return CreateBitmap(w, h, 1, 1, bits.data());
}

// The pixels of a bitmap inside r as text art; a monochrome bitmap reads
// '#' for 1 and '.' for 0.
inline std::string bitmap_art(HBITMAP b, const RECT& r) {
  BITMAP bm{};
  GetObjectA(b, sizeof bm, &bm);
  DibCanvas c(bm.bmWidth, bm.bmHeight);
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, b, 0, bm.bmHeight, c.bits, &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (bm.bmBitsPixel == 1) return c.art(r, {{kWhite, '#'}, {kBlack, '.'}});
  return c.art(r, legend());
}

// Sets the module the lists load their blend patterns from to this
// program, which carries the library's resources.
class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = KVSHR_Instance;
    KVSHR_Instance = GetModuleHandleA(nullptr);
  }
  void TearDown() override { KVSHR_Instance = saved_; }

 private:
  HINSTANCE saved_ = nullptr;
};

}  // namespace ilt
