// The four conversions over a table of lengths, one instance per case, and
// the document to client positions.
#include <gtest/gtest.h>

#include "core/api/rzunits.h"

namespace {

struct Case {
  const char* what;
  uint16_t units;
  // The device resolution enters a result just in the printing rows; the others use the screen
  // resolution alone.
  int16_t dev, scr;
  bool printing;
  // Percentages; 0 means no scaling, and preview_zoom also needs the preview flag.
  int16_t zoom, preview_zoom;
  bool preview;
  int32_t value;
  // Equal except in base units, whose horizontal and vertical formulas differ.
  int32_t x, y;  // the value converted horizontally and vertically
};

// Both axes get the same resolutions, so a difference between x and y comes from the base-unit
// formulas. The instance starts zeroed, which leaves both state flags clear unless the row sets
// them.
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
  // Base units at 96 dpi: 100 across gives (8 * 100 * 96 + 1536) / 3072 = 25.5, cut to 25, and
  // down (3 * 100 * 96 + 512) / 1024 = 28.6, cut to 28. The printer row rescales those whole
  // screen pixels: 600 * 25 / 96 = 156. For -1000 in inch units, (-96000 + 499) / 1000 is cut
  // toward zero to -95, since the rounding term stays positive.
  const Case cases[] = {
      {"pixels stay pixels", 1, 96, 96, false, 0, 0, false, 100, 100, 100},
      {"pixels rescaled to the printer", 1, 600, 96, true, 0, 0, false, 100, 625, 625},
      {"the printer rescale truncates", 1, 600, 96, true, 0, 0, false, 10, 62, 62},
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
  // Not an exact inverse of the table above: 10 pixels become 62 on the printer, and 96 * 62 / 600
  // = 9.92 comes back as 9. Base units from 156 printer pixels are truncated twice across: first
  // to 624, then 96 * 624 / 600 = 99.84 to 99.
  const Case cases[] = {
      {"pixels stay pixels", 1, 96, 96, false, 0, 0, false, 100, 100, 100},
      {"printer pixels to screen pixels", 1, 600, 96, true, 0, 0, false, 625, 100, 100},
      {"printer pixels back lose a pixel", 1, 600, 96, true, 0, 0, false, 62, 9, 9},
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

namespace {

// One client conversion: the instance's positions, the pane or band, the
// document value and the clamp flag, and the client value.
struct ClientCase {
  const char* what;
  bool nested;
  int32_t scroll_left, scroll_right;
  int16_t split;
  int16_t margin;
  int32_t page_offset;
  // Nonzero selects the right pane, which uses scroll_right and split; the left pane uses
  // scroll_left alone.
  int pane;
  int32_t value;
  int clamp;
  int32_t expected;
};

// The right-pane row is the one that depends on SM_CXFRAME: a width of 4 gives 4 * 5 / 4 = 5 and a
// result of 265, and another width would change that row's result.
TEST(Units, ToClientX) {
  // The split bar is five quarters of the 4-pixel frame: 5.
  const ClientCase cases[] = {
      {"the left pane scrolled", false, 30, 0, 0, 0, 0, 0, 100, 0, 70},
      {"the right pane after the split bar", false, 30, 40, 200, 0, 0, 1, 100, 0, 100 - 40 + 200 + 5},
      {"a nested instance's offset", true, 0, 0, 0, 0, 0, 0, 100, 0, 112},
      {"the preview page's margin and scroll", false, 0, 0, 0, 50, 20, 0, 100, 0, 130},
      {"beyond the limit without the flag", false, 0, 0, 0, 0, 0, 0, 40000, 0, 40000},
      {"beyond the limit with the flag", false, 0, 0, 0, 0, 0, 0, 40000, 1, 32767},
      {"below the limit with the flag", false, 0, 0, 0, 0, 0, 0, -40000, 1, -32767},
  };
  RZ_NESTED_CHILD child{};
  child.x = 12;
  for (const ClientCase& c : cases) {
    RZ_INSTANCE in{};
    in.hscroll[0] = c.scroll_left;
    in.hscroll[1] = c.scroll_right;
    in.split_position = c.split;
    in.preview_margin_left = c.margin;
    in.preview_offset_x = c.page_offset;
    // The conversion adds the child's offset when both the flag and the pointer are set, so they
    // are set together here; 100 + 12 gives 112.
    if (c.nested) {
      in.state2 |= RZ_SF2_NESTED;
      in.nested_child = &child;
    }
    EXPECT_EQ(rzToClientX(&in, c.pane, c.value, c.clamp), c.expected) << c.what;
  }
}

// The header's scrolling field stays 0, so the vertical scroll offsets apply to the detail band
// alone.
TEST(Units, ToClientY) {
  RZ_BAND detail{}, header{};
  detail.top = 100;
  detail.scrolling = 1;
  header.top = 10;
  RZ_NESTED_CHILD child{};
  child.y = 300;
  struct Case {
    const char* what;
    bool nested;
    // Compared by address with the instance's detail_band, so a row must point at the same detail
    // object, not at a copy with equal fields.
    RZ_BAND* band;
    int32_t value;
    int clamp;
    int32_t expected;
  } cases[] = {
      {"a scrolling band less the three offsets", false, &detail, 20, 0, 100 + 20 - 7 + 4 - 3},
      {"a fixed band keeps its place", false, &header, 20, 0, 10 + 20 + 4 - 3},
      {"a nested detail band from the child's offset", true, &detail, 20, 0, 300 + 20 - 7 + 4 - 3},
      {"a nested instance's other bands from their top", true, &header, 20, 0, 10 + 20 + 4 - 3},
      {"beyond the limit without the flag", false, &header, 40000, 0, 40011},
      {"beyond the limit with the flag", false, &header, 40000, 1, 32767},
  };
  for (const Case& c : cases) {
    RZ_INSTANCE in{};
    in.detail_band = &detail;
    // Three different offsets with the sum 7: leaving out any one of them gives a different
    // result. The first row comes to 100 + 20 - 7 + 4 - 3 = 114.
    in.vscroll[0] = 1;
    in.vscroll[1] = 2;
    in.vscroll[2] = 4;
    in.preview_margin_top = 4;
    in.preview_offset_y = 3;
    if (c.nested) {
      in.state2 |= RZ_SF2_NESTED;
      in.nested_child = &child;
    }
    EXPECT_EQ(rzToClientY(&in, c.band, c.value, c.clamp), c.expected) << c.what;
  }
}

}  // namespace
