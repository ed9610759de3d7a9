// Pixel surfaces: 32 bits a pixel, 0x00RRGGBB. A monochrome surface holds
// only black (0) and white (0xFFFFFF).
#pragma once
#include <stdint.h>

#include "wingdi.h"

namespace kvgdi {

struct Surface {
  uint32_t* px = nullptr;  // row 0
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels from one row to the next; negative for bottom-up memory
  bool mono = false;
  uint32_t* row(int y) const { return px + (ptrdiff_t)y * stride; }
};

constexpr uint32_t kWhite = 0xFFFFFF;

// COLORREF (0x00BBGGRR, palette flags in the top byte) to a pixel and back.
inline uint32_t to_pixel(COLORREF c) {
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
inline COLORREF to_colorref(uint32_t p) {
  return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
}
// The nearer of black and white by brightness.
inline uint32_t to_mono(uint32_t p) {
  unsigned r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? kWhite : 0;
}
// A colour as drawn on the surface.
inline uint32_t pixel_for(const Surface& s, COLORREF c) {
  uint32_t p = to_pixel(c);
  return s.mono ? to_mono(p) : p;
}

}  // namespace kvgdi
