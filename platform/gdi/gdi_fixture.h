// Test support: a memory DC drawing on a top-down 32-bpp DIB section whose
// pixels the test reads directly.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "windows.h"

struct Canvas32 {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  int w = 0, h = 0;

  Canvas32(int width, int height, COLORREF fill = RGB(255, 255, 255)) : w(width), h(height) {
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
  ~Canvas32() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  void clear(COLORREF c) {
    for (int i = 0; i < w * h; ++i) bits[i] = rgb(c);
  }
  // A COLORREF as the pixel it gives (0x00RRGGBB).
  static uint32_t rgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
  uint32_t at(int x, int y) const { return bits[y * w + x] & 0xFFFFFF; }
  // How many pixels of the rectangle are (or, with equal false, are not) the colour.
  int count(const RECT& r, COLORREF c, bool equal = true) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (at(x, y) == rgb(c)) == equal;
    return n;
  }
  int count(COLORREF c) const { return count(RECT{0, 0, w, h}, c); }
  // The smallest rectangle holding every pixel that is not the colour.
  RECT changed(COLORREF background) const {
    RECT r{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y) != rgb(background)) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  // The pixels as text, one character a pixel by the legend, rows split by '|'.
  std::string art(const RECT& r, const std::vector<std::pair<COLORREF, char>>& legend) const {
    std::string s;
    for (int y = r.top; y < r.bottom; ++y) {
      if (y > r.top) s += '|';
      for (int x = r.left; x < r.right; ++x) {
        char ch = '?';
        for (auto& [c, k] : legend)
          if (at(x, y) == rgb(c)) ch = k;
        s += ch;
      }
    }
    return s;
  }
};

// A canvas with a font of the height and face selected.
struct FontCanvas {
  Canvas32 c;
  HFONT font;
  HGDIOBJ old;
  TEXTMETRICA tm{};
  FontCanvas(int height, const char* face, int w = 200, int h = 100) : c(w, h) {
    font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    old = SelectObject(c.dc, font);
    GetTextMetricsA(c.dc, &tm);
  }
  ~FontCanvas() {
    SelectObject(c.dc, old);
    DeleteObject(font);
  }
  SIZE extent(const std::string& s) {
    SIZE sz{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(c.dc, s.data(), (int)s.size(), &sz));
    return sz;
  }
  int width(const std::string& s) { return extent(s).cx; }
};

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& o, const RECT& r) {
  return o << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
