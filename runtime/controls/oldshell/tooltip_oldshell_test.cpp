// The tooltip on the old shell paints pale yellow with black text.
#include "controls/tooltip/tooltip_fixture.h"

namespace {

using namespace tiptest;

TEST_F(Tooltip, PaintsPaleYellowAndBlackOnTheOldShell) {
  ASSERT_EQ(0, KVSHR_NewShell) << "the program starts on the old shell";
  check_paint(RGB(255, 255, 210), RGB(0, 0, 0));
}

}  // namespace
