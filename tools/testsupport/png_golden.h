// Test support: PNG reference pictures ("goldens") read back and compared
// pixel for pixel with what a test drew on a canvas.
#pragma once
#include <gtest/gtest.h>
#include <png.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "dib_canvas.h"
#include "gdi_png.h"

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
inline ::testing::AssertionResult compare_png(const DibCanvas& c, const std::string& golden, const std::string& out) {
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
