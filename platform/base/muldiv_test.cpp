// MulDiv: rounding half away from zero through 64 bits, and its refusals.
#include <gtest/gtest.h>
#include <stdint.h>

#include "winmuldiv.h"

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndRefusesWhatCannotBe) {
  struct Case {
    int a, b, c, want;
  } cases[] = {
      {10, 72, 96, 8},          {9, 96, 72, 12},     {1, 1, 2, 1},       {-1, 1, 2, -1},   {1, -1, 2, -1},
      {3, 1, -2, -2},           {5, 1, 4, 1},        {0, 7, 3, 0},       {7, 0, 3, 0},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},   // the product needs 64 bits
      {INT32_MAX, 2, 1, -1},    {5, 5, 0, -1},       {INT32_MIN, 1, 1, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, MulDiv(c.a, c.b, c.c)) << c.a << " " << c.b << " " << c.c;
}

}  // namespace
