// The four conversions over a table of lengths, one instance per case.
#include <gtest/gtest.h>

#include "core/api/rzunits.h"

namespace {

struct Case {
  const char* what;
  uint16_t units;
  int16_t dev, scr;
  bool printing;
  int16_t zoom, preview_zoom;
  bool preview;
  int32_t value;
  int32_t x, y;  // the value converted horizontally and vertically
};

RZ_INSTANCE instance(const Case& c) {
  RZ_INSTANCE in{};
  in.units = c.units;
  in.device_dpi_x = in.device_dpi_y = c.dev;
  in.screen_dpi_x = in.screen_dpi_y = c.scr;
  in.zoom = c.zoom;
  in.preview_zoom = c.preview_zoom;
  if (c.printing) in.state1 |= RZ_SF1_PRINTER_DC;
  if (c.preview) in.state1 |= RZ_SF1_PRINT_PREVIEW;
  return in;
}

TEST(Units, ToPixels) {
  const Case cases[] = {
      {"pixels stay pixels", 1, 96, 96, false, 0, 0, false, 100, 100, 100},
      {"pixels rescaled to the printer", 1, 600, 96, true, 0, 0, false, 100, 625, 625},
      {"an inch", 2, 96, 96, false, 0, 0, false, 1000, 96, 96},
      {"the inch's rounding term whatever the sign", 2, 96, 96, false, 0, 0, false, -1000, -95, -95},
      {"an inch on the printer", 2, 600, 96, true, 0, 0, false, 1000, 600, 600},
      {"a centimetre", 3, 96, 96, false, 0, 0, false, 2540, 96, 96},
      {"base units", 0, 96, 96, false, 0, 0, false, 100, 25, 28},
      {"base units round half away from zero", 0, 96, 96, false, 0, 0, false, -100, -25, -28},
      {"an unknown unit counts as base units", 9, 96, 96, false, 0, 0, false, 100, 25, 28},
      {"base units on the printer", 0, 600, 96, true, 0, 0, false, 100, 156, 175},
      {"display zoom", 1, 96, 96, false, 200, 0, false, 50, 100, 100},
      {"preview zoom while previewing", 1, 96, 96, false, 0, 50, true, 100, 50, 50},
      {"preview zoom without preview", 1, 96, 96, false, 0, 50, false, 100, 100, 100},
      {"no wrap near the limit", 2, 96, 96, false, 0, 0, false, 2000000000, 192000000, 192000000},
  };
  for (const Case& c : cases) {
    const RZ_INSTANCE in = instance(c);
    EXPECT_EQ(rzUnitsToPixelsX(&in, c.value), c.x) << c.what;
    EXPECT_EQ(rzUnitsToPixelsY(&in, c.value), c.y) << c.what;
  }
}

TEST(Units, ToUnits) {
  const Case cases[] = {
      {"pixels stay pixels", 1, 96, 96, false, 0, 0, false, 100, 100, 100},
      {"printer pixels to screen pixels", 1, 600, 96, true, 0, 0, false, 625, 100, 100},
      {"an inch", 2, 96, 96, false, 0, 0, false, 96, 1000, 1000},
      {"a centimetre", 3, 96, 96, false, 0, 0, false, 96, 2540, 2540},
      {"base units", 0, 96, 96, false, 0, 0, false, 25, 100, 89},
      {"base units of a negative length", 0, 96, 96, false, 0, 0, false, -25, -100, -89},
      {"base units from printer pixels", 0, 600, 96, true, 0, 0, false, 156, 99, 88},
      {"display zoom", 1, 96, 96, false, 200, 0, false, 100, 50, 50},
      {"preview zoom while previewing", 1, 96, 96, false, 0, 50, true, 50, 100, 100},
  };
  for (const Case& c : cases) {
    const RZ_INSTANCE in = instance(c);
    EXPECT_EQ(rzPixelsToUnitsX(&in, c.value), c.x) << c.what;
    EXPECT_EQ(rzPixelsToUnitsY(&in, c.value), c.y) << c.what;
  }
}

}  // namespace
