// Test support: a memory DC drawing on a top-down 32-bpp DIB section whose
// pixels the test reads directly, and its pixels as text art.
#pragma once
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "windows.h"

struct DibCanvas {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  int w = 0, h = 0;

  DibCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : w(width), h(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = (uint32_t*)p;
    old = SelectObject(dc, bm);
    clear(fill);
  }
  ~DibCanvas() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  // A COLORREF as the pixel it gives (0x00RRGGBB), and back.
  static uint32_t rgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
  static COLORREF colour(uint32_t p) { return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF); }
  void clear(COLORREF c) {
    for (int i = 0; i < w * h; ++i) bits[i] = rgb(c);
  }
  uint32_t at(int x, int y) const { return bits[y * w + x] & 0xFFFFFF; }
  COLORREF colour_at(int x, int y) const { return colour(at(x, y)); }
  // How many pixels of the rectangle are (or, with equal false, are not) the colour.
  int count(const RECT& r, COLORREF c, bool equal = true) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (at(x, y) == rgb(c)) == equal;
    return n;
  }
  int count(COLORREF c) const { return count(RECT{0, 0, w, h}, c); }
  // The smallest rectangle within r holding every pixel that is not the
  // background; empty when there is none.
  RECT changed(COLORREF background, const RECT& r) const {
    RECT b{r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (at(x, y) != rgb(background)) {
          if (x < b.left) b.left = x;
          if (y < b.top) b.top = y;
          if (x + 1 > b.right) b.right = x + 1;
          if (y + 1 > b.bottom) b.bottom = y + 1;
        }
    return b;
  }
  RECT changed(COLORREF background) const { return changed(background, RECT{0, 0, w, h}); }
  // The pixels of the rectangle as text, one character a pixel by the legend
  // ('?' for a colour it lacks), rows split by sep.
  std::string art(const RECT& r, const std::vector<std::pair<COLORREF, char>>& legend, char sep = '|') const {
    std::string s;
    for (int y = r.top; y < r.bottom; ++y) {
      if (y > r.top) s += sep;
      for (int x = r.left; x < r.right; ++x) {
        char ch = '?';
        for (auto& [c, k] : legend)
          if (at(x, y) == rgb(c)) ch = k;
        s += ch;
      }
    }
    return s;
  }
  std::string art(const std::vector<std::pair<COLORREF, char>>& legend, char sep = '|') const {
    return art(RECT{0, 0, w, h}, legend, sep);
  }
};
