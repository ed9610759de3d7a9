// Test support: saves pixels (0x00RRGGBB) as an RGB PNG file so that a
// person can look at what a test drew. With KV_GDI_PNG_DIR set, tests that
// save a surface keep it there.
#pragma once
#include <png.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

// stride: pixels from one row to the next.
inline bool save_png(const std::string& path, const uint32_t* px, int w, int h, int stride) {
  std::vector<png_byte> row((size_t)w * 3);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
      const uint32_t* src = px + (ptrdiff_t)y * stride;
      for (int x = 0; x < w; ++x) {
        row[3 * x] = src[x] >> 16 & 0xFF;
        row[3 * x + 1] = src[x] >> 8 & 0xFF;
        row[3 * x + 2] = src[x] & 0xFF;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return fclose(f) == 0 && ok;
}
