// Test support of the drawing tests: a memory device context of the
// screen holding a white 32-bit bitmap whose pixels are read back, system
// colours set for a test, and a COLORREF as the bitmap holds it.
#ifndef KV_TESTSUPPORT_CANVAS_FIXTURE_H
#define KV_TESTSUPPORT_CANVAS_FIXTURE_H

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "windows.h"

namespace canvastest {

// A memory DC of the screen with a white w x h 32-bit bitmap selected.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    bits_ = static_cast<uint32_t*>(bits);
    previous_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, w, h, WHITENESS);
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  // 0x00RRGGBB.
  uint32_t at(int x, int y) const {
    GdiFlush();
    return bits_[(size_t)y * w_ + x] & 0xFFFFFF;
  }
  // The points that are not white.
  std::vector<POINT> marked() const {
    std::vector<POINT> out;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (at(x, y) != 0xFFFFFF) out.push_back({x, y});
    return out;
  }

 private:
  int w_, h_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// System colours set for a test and put back however the test ends.
class SysColours {
 public:
  SysColours(std::initializer_list<std::pair<INT, COLORREF>> colours) {
    for (const auto& c : colours) {
      index_.push_back(c.first);
      before_.push_back(GetSysColor(c.first));
      SetSysColors(1, &c.first, &c.second);
    }
  }
  ~SysColours() { SetSysColors((int)index_.size(), index_.data(), before_.data()); }
  SysColours(const SysColours&) = delete;
  SysColours& operator=(const SysColours&) = delete;

 private:
  std::vector<INT> index_;
  std::vector<COLORREF> before_;
};

// 0x00RRGGBB of a COLORREF, as the canvas holds pixels.
inline uint32_t pixel_of(COLORREF c) { return (uint32_t)GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

}  // namespace canvastest

#endif
