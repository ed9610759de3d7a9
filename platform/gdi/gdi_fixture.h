// Test support of the drawing tests: the 32-bpp canvas under its old name,
// pictures of its pixels as text, the comparison of a canvas with a
// reference PNG file, and a canvas with a font selected.
#pragma once
#include <gtest/gtest.h>
#include <png.h>
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dib_canvas.h"
#include "gdi_png.h"
#include "png_golden.h"
#include "windows.h"

using Canvas32 = DibCanvas;

// Text art for the whole canvas: rows of the same length split by '|', a
// character a pixel by the legend; the legend's first colour fills first.
inline void paint_art(Canvas32& c, const std::string& art, const std::vector<std::pair<COLORREF, char>>& legend) {
  int x = 0, y = 0;
  for (char ch : art) {
    if (ch == '|') {
      x = 0;
      ++y;
      continue;
    }
    for (auto& [colour, k] : legend)
      if (k == ch && x < c.w && y < c.h) c.bits[y * c.w + x] = Canvas32::rgb(colour);
    ++x;
  }
}

// Two canvases of one size with the same pixels.
inline bool same_pixels(const Canvas32& a, const Canvas32& b) {
  return a.w == b.w && a.h == b.h && std::equal(a.bits, a.bits + a.w * a.h, b.bits);
}

// compare_png with testdata/<name>.png; what a mismatch writes goes to
// KV_GDI_PNG_DIR (else KVROOT, else /tmp), a '/' in the name becoming '_'.
// With KV_GDI_GOLDEN_WRITE set the reference is written instead, for a
// person to look at before it is committed.
inline ::testing::AssertionResult matches_golden(const Canvas32& c, const std::string& name) {
  std::string golden = std::string(KV_GDI_TESTDATA) + "/" + name + ".png";
  if (getenv("KV_GDI_GOLDEN_WRITE")) {
    std::vector<uint32_t> px((size_t)c.w * c.h);
    for (int i = 0; i < c.w * c.h; ++i) px[i] = c.bits[i] & 0xFFFFFF;
    if (!save_png(golden, px.data(), c.w, c.h, c.w)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess();
  }
  const char* dir = getenv("KV_GDI_PNG_DIR");
  if (!dir) dir = getenv("KVROOT");
  std::string flat = name;
  for (char& ch : flat)
    if (ch == '/') ch = '_';
  return compare_png(c, golden, std::string(dir ? dir : "/tmp") + "/" + flat);
}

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
