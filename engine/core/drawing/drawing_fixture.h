// Test support of the drawing tests: an instance compiled from one text
// object with the given font attributes, and a memory device context of
// the screen holding a white 32-bit bitmap.
#ifndef KV_DRAWING_FIXTURE_H
#define KV_DRAWING_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/api/rzdrawing.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "rzcompile_fixture.h"

namespace drawtest {

// units=1: lengths are screen pixels.
inline std::string text_source(const std::string& font_attributes) {
  return "release 7;\r\nrowscriber(units=1)\r\ndetail(height=40)\r\n"
         "table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
         "text(band=detail x=\"1\" y=\"2\" height=\"16\" width=\"60\" text=\"t\" " +
         font_attributes + ")\r\n";
}

// The compiled instance of one text object; its font record.
class FontSource {
 public:
  explicit FontSource(const std::string& font_attributes) : c_(text_source(font_attributes).c_str()) {
    if (c_.instance) {
      c_.instance->screen_dpi_x = c_.instance->screen_dpi_y = 96;
      c_.instance->device_dpi_x = c_.instance->device_dpi_y = 96;
    }
  }
  RZ_INSTANCE* instance() const { return c_.instance; }
  const std::string& error() const { return c_.error; }
  RZ_FONT* font() const {
    RZ_OBJECT* o = c_.instance ? c_.instance->detail_band->first_object : nullptr;
    return o && o->kind == RZ_OBJ_TEXT ? reinterpret_cast<RZ_TEXT_OBJ*>(o)->font : nullptr;
  }

 private:
  rztest::Compiled c_;
};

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

}  // namespace drawtest

#endif
