// Unit conversion: the rounding of the four directions at two screen
// resolutions, the screen's own resolution through the exported conversion,
// and the two script functions.
#include <vector>

#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"
#include "sfunits.h"

namespace {

using sf::convert_units;

// At 96 dpi a horizontal pixel is 4 units and a vertical one 32/9, so 100 pixels in mode 2 give
// 355.56, rounded to 356. Halves move away from zero: -2 units in mode 3 are -0.5 pixels and
// become -1. A mode outside 1 to 4 yields 0.
TEST(UnitConversion, RoundsHalvesAwayFromZeroAtEachResolution) {
  struct Case {
    int32_t dpi, v, mode, want;
  } cases[] = {
      {96, 1, 1, 4},      {96, 10, 1, 40},    {96, -10, 1, -40},  {96, 100, 1, 400}, {96, 1, 2, 4},
      {96, 10, 2, 36},    {96, -10, 2, -36},  {96, 100, 2, 356},  {96, 41, 3, 10},   {96, 400, 3, 100},
      {96, 36, 4, 10},    {96, 356, 4, 100},  {96, -41, 3, -10},  {96, -2, 3, -1},   {96, 2, 3, 1},
      {120, 10, 1, 32},   {120, 10, 2, 28},   {120, 32, 3, 10},   {120, 28, 4, 10},  {96, 0, 1, 0},
      {96, 0, 2, 0},      {96, 0, 3, 0},      {96, 0, 4, 0},      {96, 7, 0, 0},     {96, 7, 5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, convert_units(c.v, c.mode, c.dpi, c.dpi)) << c.v << " mode " << c.mode << " at " << c.dpi;
  // Each direction reads its own resolution.
  EXPECT_EQ(32, convert_units(10, 1, 120, 96));
  // The vertical direction takes the last argument: at 96 the result is 36, while 120 would give
  // 28.
  EXPECT_EQ(36, convert_units(10, 2, 120, 96));
}

TEST(UnitConversion, ExportedConversionUsesTheScreen) {
  // The platform's screen has 96 pixels to the inch both ways.
  EXPECT_EQ(400, FN_ConvertUnits(100, 1));
  EXPECT_EQ(356, FN_ConvertUnits(100, 2));
  EXPECT_EQ(10, FN_ConvertUnits(41, 3));
  // 356 units are 100.125 pixels, so rounding brings back the 100 that gave them.
  EXPECT_EQ(100, FN_ConvertUnits(356, 4));
  for (int32_t mode : {0, 5, -1}) EXPECT_EQ(0, FN_ConvertUnits(100, mode)) << mode;
  for (int32_t mode = 1; mode <= 4; ++mode) EXPECT_EQ(0, FN_ConvertUnits(0, mode)) << mode;
}

class UnitFunctions : public HandlerTest {
 protected:
  static OT_DATA_NODE kind(uint16_t k) { return OT_DATA_NODE{k, 0x0502, 0x4000}; }
};

// The kind argument alone picks the direction, so fnUnitsToPixels with kind 1 still turns 10
// pixels into 40 units. The double 10.9 is cut to 10 before converting; 11 would give 39, not 36.
TEST_F(UnitFunctions, EitherFunctionConvertsByItsKind) {
  struct Case {
    Handler h;
    OT_DATA_NODE v;
    uint16_t kind;
    int16_t want;
  } cases[] = {
      {fnPixelsToUnits, i(10), 1, 40},  {fnPixelsToUnits, i(-10), 2, -36},
      {fnPixelsToUnits, i(400), 3, 100}, {fnUnitsToPixels, i(356), 4, 100},
      {fnUnitsToPixels, i(10), 1, 40},  {fnUnitsToPixels, doublev(10.9), 2, 36},
      // 20000 pixels are 80000 units: the result keeps 16 bits.
      {fnPixelsToUnits, i(20000), 1, (int16_t)80000},
  };
  for (const Case& c : cases) {
    OT_STACK_NODE r = call(c.h, {c.v, kind(c.kind)});
    EXPECT_EQ(OT_INTEGER, r.item.type);
    EXPECT_EQ(0x0500, r.item.flags);
    // Only the low 16 bits are compared: 80000 - 65536 = 14464.
    EXPECT_EQ(c.want, (int16_t)r.item.value) << c.kind;
  }
  // A null in either argument makes the result null with value 0; the second list differs from
  // kind(1) only in the lowest flag bit.
  for (auto args : std::vector<std::vector<OT_DATA_NODE>>{{nullv(OT_INTEGER), kind(1)},
                                                         {i(10), OT_DATA_NODE{1, 0x0503, 0x4000}}}) {
    OT_STACK_NODE r = call(fnPixelsToUnits, args);
    EXPECT_EQ(0x0501, r.item.flags);
    EXPECT_EQ(0u, r.item.value);
  }
  EXPECT_EQ(baseline_, bytes_in_use());
}

}  // namespace
