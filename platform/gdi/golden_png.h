// Test support: pixels compared exactly with a golden PNG in testdata/.
// On a mismatch the actual, expected and difference pictures are written
// for a person to look at and named in the failure. KV_GDI_GOLDEN_WRITE=1
// writes the golden file instead (then look at it before committing it).
// The shared golden compare of gdi_fixture.h takes this one's place when
// both are in one tree.
#pragma once
#include <gtest/gtest.h>
#include <png.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "gdi_png.h"

// Reads an RGB or RGBA PNG as 0x00RRGGBB pixels; false when it cannot.
inline bool load_png(const std::string& path, std::vector<uint32_t>& px, int& w, int& h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_BGRA;  // little-endian words 0xAARRGGBB
  px.assign((size_t)img.width * img.height, 0);
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return false;
  for (uint32_t& p : px) p &= 0xFFFFFF;
  w = (int)img.width;
  h = (int)img.height;
  return true;
}

// Compares w x h pixels (stride pixels a row) with testdata/<name>.png.
inline void expect_golden(const std::string& name, const uint32_t* pixels, int w, int h, int stride) {
  std::string golden = std::string(KV_GDI_TESTDATA) + "/" + name + ".png";
  std::vector<uint32_t> actual;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) actual.push_back(pixels[(ptrdiff_t)y * stride + x] & 0xFFFFFF);
  if (const char* write = getenv("KV_GDI_GOLDEN_WRITE"); write && *write == '1') {
    ASSERT_TRUE(save_png(golden, actual.data(), w, h, w)) << golden;
    return;
  }
  std::vector<uint32_t> want;
  int gw = 0, gh = 0;
  bool loaded = load_png(golden, want, gw, gh);
  int differ = 0;
  if (loaded && gw == w && gh == h)
    for (size_t i = 0; i < actual.size(); ++i) differ += actual[i] != want[i];
  if (loaded && gw == w && gh == h && differ == 0) return;
  const char* keep = getenv("KV_GDI_PNG_DIR");
  std::string dir = keep ? keep : (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
  std::string got = dir + "/" + name + ".actual.png";
  save_png(got, actual.data(), w, h, w);
  std::string note = "actual: " + got;
  if (loaded && gw == w && gh == h) {
    // Differing pixels red on a faded copy of the golden picture.
    std::vector<uint32_t> diff(actual.size());
    for (size_t i = 0; i < diff.size(); ++i)
      diff[i] = actual[i] != want[i] ? 0xFF0000u : (want[i] >> 2 & 0x3F3F3F) + 0xC0C0C0;
    std::string exp = dir + "/" + name + ".expected.png", dif = dir + "/" + name + ".diff.png";
    save_png(exp, want.data(), w, h, w);
    save_png(dif, diff.data(), w, h, w);
    note += ", expected: " + exp + ", difference: " + dif;
  }
  ADD_FAILURE() << name << ": "
                << (!loaded           ? "no golden picture " + golden
                    : gw != w || gh != h ? "the golden picture is " + std::to_string(gw) + " x " + std::to_string(gh)
                                        : std::to_string(differ) + " pixels differ")
                << "; " << note;
}
