// Test support for bitmaps: DIBs built byte by byte, a bitmap's pixels read
// back as 32-bit top-down rows, and picture files read by PIL.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "windows.h"

// A BITMAPINFO with its masks and colour table, and bits.
struct Dib {
  std::vector<uint8_t> info;
  std::vector<uint8_t> bits;
  BITMAPINFO* bi() { return (BITMAPINFO*)info.data(); }
  BITMAPINFOHEADER& h() { return *(BITMAPINFOHEADER*)info.data(); }
  // Bytes of a stored row.
  static size_t stride(int w, int bpp) { return (size_t)((w * bpp + 31) / 32 * 4); }
};

// A DIB header of w x h (negative h: top-down) with the colour table (pixels
// 0x00RRGGBB) or, for BI_BITFIELDS, the three masks after it.
inline Dib dib_header(int w, int h, int bpp, DWORD compression, const std::vector<uint32_t>& extra = {}) {
  Dib d;
  d.info.resize(sizeof(BITMAPINFOHEADER) + 4 * extra.size());
  BITMAPINFOHEADER& bih = d.h();
  bih.biSize = sizeof(BITMAPINFOHEADER);
  bih.biWidth = w;
  bih.biHeight = h;
  bih.biPlanes = 1;
  bih.biBitCount = (WORD)bpp;
  bih.biCompression = compression;
  bih.biClrUsed = compression == BI_BITFIELDS ? 0 : (DWORD)extra.size();
  for (size_t i = 0; i < extra.size(); ++i) {
    uint32_t v = extra[i];  // 0x00RRGGBB lies in memory as an RGBQUAD
    memcpy(&d.info[sizeof(BITMAPINFOHEADER) + 4 * i], &v, 4);
  }
  return d;
}

// The pixels of a bitmap, top row first, through GetDIBits.
inline std::vector<uint32_t> pixels_of(HBITMAP bm, int w, int h) {
  Dib d = dib_header(w, -h, 32, BI_RGB);
  std::vector<uint32_t> px((size_t)w * h);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDIBits(dc, bm, 0, h, px.data(), d.bi(), DIB_RGB_COLORS), h);
  DeleteDC(dc);
  return px;
}

// A picture file read by PIL through /usr/bin/python3: its size and pixels
// (0x00RRGGBB, top row first); false when PIL could not read it.
inline bool pil_pixels(const std::string& path, int& w, int& h, std::vector<uint32_t>& px) {
  std::string cmd = "/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/pil_pixels.py '" + path + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  std::string out;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) out += buf;
  if (pclose(p) != 0) {
    ADD_FAILURE() << out;
    return false;
  }
  std::istringstream in(out);
  in >> w >> h;
  px.assign((size_t)w * h, 0);
  for (auto& v : px) in >> std::hex >> v;
  return !in.fail();
}
