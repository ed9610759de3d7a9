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
#include "canvas_fixture.h"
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

using canvastest::Canvas;
using canvastest::pixel_of;
using canvastest::SysColours;

}  // namespace drawtest

#endif
