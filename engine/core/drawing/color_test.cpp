// Stored colours as RGB: which flag bit wins when several are set, the
// indexed system colours and plain RGB values.
#include "core/api/rzdrawing.h"
#include "drawing_fixture.h"

namespace {

TEST(ResolveColor, TheFirstFlagBitInItsOrderDecides) {
  // Colours of their own, so that each case tells the bits apart.
  const COLORREF window = RGB(1, 2, 3), workspace = RGB(4, 5, 6), face = RGB(7, 8, 9), text = RGB(10, 11, 12),
                 shadow = RGB(13, 14, 15);
  drawtest::SysColours set{{COLOR_WINDOW, window},
                           {COLOR_APPWORKSPACE, workspace},
                           {COLOR_BTNFACE, face},
                           {COLOR_WINDOWTEXT, text},
                           {COLOR_BTNSHADOW, shadow}};
  const struct {
    uint32_t stored;
    COLORREF expected;
  } cases[] = {
      {0x40000000u, window},
      {0x42000000u, window},  // the window colour even with the window-text bit
      {0x7E000000u, window},
      {0x10000000u, workspace},
      {0x3E000000u, workspace},  // bit 28 before bit 29
      {0x20000000u, window},
      {0x2E000000u, window},
      {0x04000000u, face},
      {0x0E000000u, face},
      {0x02000000u, text},
      {0x0A000010u, text},  // bit 25 before bit 27
      {0x08000005u, window},  // COLOR_WINDOW is 5
      {0x08000010u, shadow},
      {0x08FF0010u, shadow},  // the index is the low 16 bits only
      {0x00FF0000u, RGB(0, 0, 0xFF)},
      {0x000000FFu, RGB(0xFF, 0, 0)},
      {0x00123456u, RGB(0x56, 0x34, 0x12)},
      {0x81123456u, RGB(0x56, 0x34, 0x12)},  // bits 31 and 24 are not colour
  };
  for (const auto& c : cases) EXPECT_EQ(rzResolveColor(c.stored), c.expected) << std::hex << c.stored;
}

}  // namespace
