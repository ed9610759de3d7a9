// Masked copies and drawing: the mask's 1 bits take away nothing of the
// background (SRCAND with white), its 0 bits clear it (SRCAND with black);
// the image, black where masked, is then XORed on.
#include "picture_mask.h"

namespace {

// A memory DC holding bitmap; Release restores and deletes it.
struct Selected {
  HDC dc;
  HGDIOBJ old;
  explicit Selected(HBITMAP bitmap) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, bitmap)) {}
  ~Selected() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

}  // namespace

void kv_copy_masked(HBITMAP src, int sx, int sy, HBITMAP image, HBITMAP mask, int dx, int dy, int width, int height,
                    COLORREF transparent) {
  Selected from(src), to(image);
  BitBlt(to.dc, dx, dy, width, height, from.dc, sx, sy, SRCCOPY);
  if (!mask) return;
  Selected bits(mask);
  transparent &= 0xFFFFFF;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool clear = (GetPixel(from.dc, sx + x, sy + y) & 0xFFFFFF) == transparent;
      SetPixel(bits.dc, dx + x, dy + y, clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
      if (clear) SetPixel(to.dc, dx + x, dy + y, RGB(0, 0, 0));
    }
}

BOOL kv_draw_masked(HDC dc, int x, int y, int width, int height, HBITMAP image, HBITMAP mask, int sx, int sy) {
  Selected picture(image);
  if (!mask) return BitBlt(dc, x, y, width, height, picture.dc, sx, sy, SRCCOPY);
  Selected bits(mask);
  // A monochrome source draws 0 as the text colour and 1 as the background.
  COLORREF text = SetTextColor(dc, RGB(0, 0, 0)), back = SetBkColor(dc, RGB(255, 255, 255));
  BOOL done = BitBlt(dc, x, y, width, height, bits.dc, sx, sy, SRCAND) &&
              BitBlt(dc, x, y, width, height, picture.dc, sx, sy, SRCINVERT);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  return done;
}
