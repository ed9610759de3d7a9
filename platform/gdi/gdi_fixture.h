// Test support of the drawing tests: the 32-bpp canvas under its old name
// and a canvas with a font selected.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "dib_canvas.h"
#include "windows.h"

using Canvas32 = DibCanvas;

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
