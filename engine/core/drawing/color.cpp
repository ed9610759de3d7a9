// A stored colour as RGB: the flag bits name system colours, tested in a
// fixed order; without any of them the low 24 bits are the colour.
#include "core/api/rzdrawing.h"

namespace {

struct SystemColorBit {
  uint32_t bit;
  int index;
};

// The first bit that is set decides.
constexpr SystemColorBit kBits[] = {
    {0x40000000u, COLOR_WINDOW},  {0x10000000u, COLOR_APPWORKSPACE}, {0x20000000u, COLOR_WINDOW},
    {0x04000000u, COLOR_BTNFACE}, {0x02000000u, COLOR_WINDOWTEXT},
};

constexpr uint32_t kIndexedSystemColor = 0x08000000u;

}  // namespace

extern "C" COLORREF rzResolveColor(uint32_t color) {
  for (const SystemColorBit& b : kBits)
    if (color & b.bit) return GetSysColor(b.index);
  if (color & kIndexedSystemColor) return GetSysColor(static_cast<int>(color & 0xFFFFu));
  return color & 0x00FFFFFFu;
}
