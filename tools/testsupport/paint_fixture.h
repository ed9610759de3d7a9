// Test support of the painting tests: a compiled source laid out on a
// white canvas of the screen, painted whole by the frame, with the
// canvas's pixels and the inked box of a colour to read back.
#ifndef KV_PAINT_FIXTURE_H
#define KV_PAINT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "present/api/rzcontrol.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzwindow.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "canvas_fixture.h"
#include "rzcompile_fixture.h"

namespace painttest {

using canvastest::Canvas;
using canvastest::pixel_of;
using canvastest::SysColours;

// The head of every fixture's source: pixels, the free-form style.
inline std::string head(const std::string& extra = "") {
  return "release 7;\r\nrowscriber(units=1 processing=0 " + extra + ")\r\n";
}

// A paint context on the canvas.
inline RZ_PAINT_CONTEXT context_on(HDC dc) {
  RZ_PAINT_CONTEXT c{};
  c.dc = c.screen_dc = dc;
  return c;
}

// The compiled source with a canvas of the client size; laid out and its
// rows shown from the top. The window is a popup with the style's further
// bits.
class Painted {
 public:
  Painted(const std::string& source, int width, int height, DWORD style = 0)
      : compiled_(source.c_str()), canvas_(width, height) {
    RZ_INSTANCE* in = compiled_.instance;
    if (!in) return;
    // A window of its own: inline data enters the rows when the control
    // is made.
    window_ = rzCreateWindow(nullptr, "paint", WS_POPUP | style, 0, 0, width, height, nullptr, nullptr, nullptr, in);
    in->screen_dpi_x = in->screen_dpi_y = in->device_dpi_x = in->device_dpi_y = 96;
    rzSetExtent(in, static_cast<int16_t>(width), static_cast<int16_t>(height));
    rzLayout(in, 0);
    rzVisibleRowsCompute(in);
  }
  ~Painted() {
    if (window_) DestroyWindow(window_);
  }
  Painted(const Painted&) = delete;
  Painted& operator=(const Painted&) = delete;
  RZ_INSTANCE* in() const { return compiled_.instance; }
  HWND window() const { return window_; }
  const std::string& error() const { return compiled_.error; }
  const Canvas& canvas() const { return canvas_; }
  uint32_t at(int x, int y) const { return canvas_.at(x, y); }
  RZ_ROW_LEVEL* level(int32_t r) const {
    RZ_ROW_STORE* s = in()->row_store;
    return rzRowTrailer(s->primaryRows[r])->levels[s->levelIndex];
  }
  void select_row(int32_t r) { level(r)->layout[5] |= 0x80; }
  // The whole control painted by the frame.
  void paint() {
    PatBlt(canvas_.dc(), 0, 0, in()->client_width, in()->client_height, WHITENESS);
    RZ_PAINT_CONTEXT c = context_on(canvas_.dc());
    RECT all = {0, 0, in()->client_width, in()->client_height};
    c.paint_rect = &all;
    rzPaintControl(in(), &c);
  }
  // The first object of the detail band.
  RZ_OBJECT* detail_object() const { return in()->detail_band->first_object; }

 private:
  rztest::Compiled compiled_;
  Canvas canvas_;
  HWND window_ = nullptr;
};

// The smallest rectangle holding every pixel of the colour within the
// area (left > right when there is none).
inline RECT inked(const Canvas& canvas, RECT area, uint32_t color) {
  RECT box = {area.right, area.bottom, area.left - 1, area.top - 1};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (canvas.at(x, y) == color) {
        if (x < box.left) box.left = x;
        if (x > box.right) box.right = x;
        if (y < box.top) box.top = y;
        if (y > box.bottom) box.bottom = y;
      }
  return box;
}

}  // namespace painttest

#endif
