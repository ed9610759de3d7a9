// What the decoder tests share: running a Python writer of picture files
// that prints what PIL reads back from them, and the pixels of DIBs.
#ifndef KV_DECODE_TESTING_H
#define KV_DECODE_TESTING_H

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap_pixels.h"
#include "controls/api/ospicture.h"

// A picture as PIL shows it: its frames' canvases as 0xRRGGBB, top row first.
struct PilPicture {
  int width = 0, height = 0, transparency = -1, loop = -1;
  std::vector<int> durations;
  std::vector<std::vector<uint32_t>> frames;
  uint32_t at(size_t frame, int x, int y) const { return frames[frame][(size_t)y * width + x]; }
};

// Runs KV_SOURCE_DIR/testdata/<script> into a new directory, after prepare
// put files there, and reads what it prints ("case name width height
// transparency loop frames", then per frame "frame duration" and its rows).
struct PilCases {
  std::string dir;
  std::map<std::string, PilPicture> cases;

  explicit PilCases(const char* script, const std::function<void(const std::string&)>& prepare = nullptr) {
    char tmpl[] = "/tmp/kvpictest.XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    if (prepare) prepare(dir);
    const std::string cmd = "/usr/bin/python3 " KV_SOURCE_DIR "/testdata/" + std::string(script) + " " + dir;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return;
    std::string out;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    if (pclose(p) != 0) return;
    std::istringstream in(out);
    std::string word;
    PilPicture* pic = nullptr;
    while (in >> word) {
      if (word == "case") {
        std::string name;
        int frames = 0;
        in >> name;
        pic = &cases[name];
        in >> pic->width >> pic->height >> pic->transparency >> pic->loop >> frames;
      } else if (word == "frame" && pic) {
        int duration = 0;
        in >> duration;
        pic->durations.push_back(duration);
        std::vector<uint32_t> px((size_t)pic->width * pic->height);
        for (auto& v : px) {
          std::string hex;
          in >> hex;
          v = (uint32_t)strtoul(hex.c_str(), nullptr, 16);
        }
        pic->frames.push_back(std::move(px));
      }
    }
  }
  ~PilCases() {
    if (!dir.empty()) (void)!system(("rm -rf '" + dir + "'").c_str());
  }
  std::string path(const std::string& name, const char* ext) const { return dir + "/" + name + ext; }
  std::vector<BYTE> bytes(const std::string& name, const char* ext) const {
    std::vector<BYTE> data;
    if (FILE* f = fopen(path(name, ext).c_str(), "rb")) {
      BYTE buf[65536];
      for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) data.insert(data.end(), buf, buf + n);
      fclose(f);
    }
    return data;
  }
};

// The 0xRRGGBB colour of pixel (x, y), top row first, of a bottom-up DIB of
// 4, 8 or 24 bits a pixel.
inline uint32_t dib_pixel(const BITMAPINFOHEADER* h, const void* bits, int x, int y) {
  const uint32_t stride = ((uint32_t)h->biWidth * h->biBitCount + 31) / 32 * 4;
  const BYTE* row = (const BYTE*)bits + (size_t)(h->biHeight - 1 - y) * stride;
  const auto* colours = (const RGBQUAD*)(h + 1);
  RGBQUAD q{};
  if (h->biBitCount == 24) q = RGBQUAD{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
  else if (h->biBitCount == 8) q = colours[row[x]];
  else if (h->biBitCount == 4) q = colours[x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4];
  return (uint32_t)q.rgbRed << 16 | (uint32_t)q.rgbGreen << 8 | q.rgbBlue;
}

// The bitmap's pixels as 0xRRGGBB, top row first, of a bitmap of the size
// the test expects.
inline std::vector<uint32_t> bitmap_pixels(HBITMAP b, int width, int height) {
  BITMAP bm{};
  EXPECT_TRUE(GetObjectA(b, sizeof bm, &bm) && bm.bmWidth == width && bm.bmHeight == height)
      << "a bitmap of " << width << " x " << height;
  return bitmap_pixels(b);
}

// A new image of the picture bytes for dc, made with the flags at the size
// asked (0 x 0: its own).
inline OS_IMAGE* image_of_bytes(KVSTG_POOL* pool, HDC dc, const std::vector<BYTE>& data, uint32_t flags,
                                int32_t width = 0, int32_t height = 0) {
  OS_IMAGE_DESC desc{};
  desc.pool = pool;
  desc.dc = dc;
  desc.flags = flags;
  desc.width = width, desc.height = height;
  return osImageCreateMemory(&desc, data.data(), (uint32_t)data.size());
}

#endif
