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

// Reads an 8-bit RGB or RGBA PNG file into 0x00RRGGBB pixels.
inline bool load_png(const std::string& path, std::vector<uint32_t>& px, int& w, int& h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return false;
  w = (int)img.width;
  h = (int)img.height;
  px.resize((size_t)w * h);
  for (size_t i = 0; i < px.size(); ++i) px[i] = rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
  return true;
}

// Compares the canvas pixel for pixel with the PNG file golden. On a
// mismatch the actual pixels, the expected ones and their difference (red
// where they differ, the expected pixels dimmed elsewhere) are written as
// <out>.actual.png, <out>.expected.png and <out>.diff.png and named in the
// failure.
inline ::testing::AssertionResult compare_png(const Canvas32& c, const std::string& golden, const std::string& out) {
  std::vector<uint32_t> actual((size_t)c.w * c.h);
  for (int i = 0; i < c.w * c.h; ++i) actual[i] = c.bits[i] & 0xFFFFFF;
  std::vector<uint32_t> want;
  int w = 0, h = 0;
  if (!load_png(golden, want, w, h)) return ::testing::AssertionFailure() << "no reference picture " << golden;
  size_t differ = 0;
  std::vector<uint32_t> diff(actual.size());
  bool same_size = w == c.w && h == c.h;
  for (size_t i = 0; same_size && i < actual.size(); ++i) {
    bool bad = actual[i] != want[i];
    differ += bad;
    diff[i] = bad ? 0xFF0000 : (want[i] >> 2 & 0x3F3F3F) + 0x808080;
  }
  if (same_size && !differ) return ::testing::AssertionSuccess();
  std::string a = out + ".actual.png", e = out + ".expected.png", d = out + ".diff.png";
  save_png(a, actual.data(), c.w, c.h, c.w);
  save_png(e, want.data(), w, h, w);
  auto f = ::testing::AssertionFailure() << golden << ": ";
  if (!same_size) return f << w << " x " << h << " expected, " << c.w << " x " << c.h << " drawn; see " << a << " and " << e;
  save_png(d, diff.data(), c.w, c.h, c.w);
  return f << differ << " pixels differ; see " << a << ", " << e << " and " << d;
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
