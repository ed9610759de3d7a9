// The image is drawn on black and on white: where both agree it is opaque.
// Its opaque pixels are averaged with the colour over a copy of the device's
// pixels, and the copy goes back.
#include "blend_image.h"

#include <cstdint>

#include "pixel_canvas.h"

namespace {

uint32_t average(uint32_t a, uint32_t b) { return ((a & 0xFEFEFE) >> 1) + ((b & 0xFEFEFE) >> 1); }

uint32_t pixel_of(COLORREF c) { return (uint32_t)(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); }
}  // namespace

void draw_blended(HDC dc, KVIMAGELIST* list, int index, int x, int y, const RECT& clip, COLORREF colour) {
  int32_t w = 0, h = 0;
  if (list == nullptr || !KVImageList_GetIconSize(list, &w, &h) || w <= 0 || h <= 0) return;
  const RECT image = {x, y, x + w, y + h};
  RECT shown;
  if (!IntersectRect(&shown, &image, &clip)) return;
  PixelCanvas on_black(dc, w, h, (HBRUSH)GetStockObject(BLACK_BRUSH));
  PixelCanvas on_white(dc, w, h, (HBRUSH)GetStockObject(WHITE_BRUSH)), under(dc, w, h, nullptr);
  if (on_black.bits == nullptr || on_white.bits == nullptr || under.bits == nullptr) return;
  KVImageList_Draw(list, index, on_black.dc, 0, 0, KVILD_TRANSPARENT);
  KVImageList_Draw(list, index, on_white.dc, 0, 0, KVILD_TRANSPARENT);
  BitBlt(under.dc, 0, 0, w, h, dc, x, y, SRCCOPY);
  GdiFlush();
  const uint32_t tint = pixel_of(colour);
  for (int i = 0; i < w * h; ++i) {
    const uint32_t a = on_black.pixel(i);
    if (a != on_white.pixel(i)) continue;
    under.bits[i] = average(a, colour == CLR_NONE ? under.pixel(i) : tint);
  }
  BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, under.dc, shown.left - x,
         shown.top - y, SRCCOPY);
}
