// Window captures: the part of a window's rectangle (or of the whole
// screen) that lies on the screen, copied from the display into a record
// with its DIB for printing.
#include <string.h>

#include <algorithm>
#include <vector>

#include "picture_read.h"

namespace {

// A copy of the system palette, or none on a display without palettes.
HPALETTE system_palette(HDC display) {
  int size = GetDeviceCaps(display, SIZEPALETTE);
  // NUMCOLORS is -1 on displays of more than 8 bits a pixel, so these end in the null return
  // below.
  if (size == 0) size = GetDeviceCaps(display, NUMCOLORS);
  if (size <= 0 || size > 256) return nullptr;
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + (size_t)size * sizeof(PALETTEENTRY));
  auto* pal = (LOGPALETTE*)block.data();
  pal->palVersion = 0x300;
  pal->palNumEntries = (WORD)size;
  GetSystemPaletteEntries(display, 0, (UINT)size, pal->palPalEntry);
  return CreatePalette(pal);
}

// Fills the record's DIB from the bitmap, its palette selected in display.
void take_dib(HDC display, OS_IMAGE* image) {
  BITMAP bm{};
  GetObjectA(image->bitmap, sizeof bm, &bm);
  const int depth = bm.bmPlanes * bm.bmBitsPixel;
  // Rounds the depth up to one a DIB is made in here: 4 planes of 1 bit give 4, while 16 and 32
  // bits both give 24. Only 24 has no colour table; 8 bits need 40 + 256 * 4 = 1064 bytes of
  // header.
  const int bpp = depth < 2 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;
  const uint32_t colours = bpp == 24 ? 0 : 1u << bpp;
  const uint32_t header_size = 40 + colours * 4;
  auto* header = (BITMAPINFOHEADER*)kvstg_alc(image->pool, header_size, image->subpool);
  // Without a DIB the record can still be drawn from its bitmap, but osImagePrint gives 0 for it.
  if (!header) return;
  memset(header, 0, header_size);
  *header = BITMAPINFOHEADER{40, bm.bmWidth, bm.bmHeight, 1, (WORD)bpp, BI_RGB, 0, 0, 0, 0, 0};
  HPALETTE old = SelectPalette(display, image->palette ? image->palette : (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
  RealizePalette(display);
  void* bits = nullptr;
  // With no buffer this call only completes the header, including the image size the buffer is
  // then allocated by.
  if (GetDIBits(display, image->bitmap, 0, (UINT)bm.bmHeight, nullptr, (BITMAPINFO*)header, DIB_RGB_COLORS)) {
    // Used when the driver gives no size; rows are padded to 4 bytes. At 24 bits, 10 pixels make
    // (240 + 31) / 32 = 8 units, or 32 bytes a row.
    if (!header->biSizeImage) header->biSizeImage = (DWORD)(((bpp * bm.bmWidth + 31) / 32) * bm.bmHeight * 4);
    bits = kvstg_alc(image->pool, header->biSizeImage, image->subpool);
    // Fewer rows than asked for count as failure, so a partly filled DIB is never kept.
    if (bits && GetDIBits(display, image->bitmap, 0, (UINT)bm.bmHeight, bits, (BITMAPINFO*)header,
                          DIB_RGB_COLORS) != bm.bmHeight) {
      kvstg_fee(image->pool, bits);
      bits = nullptr;
    }
  }
  if (old) SelectPalette(display, old, FALSE);
  if (!bits) {
    kvstg_fee(image->pool, header);
    return;
  }
  image->natural_width = bm.bmWidth;
  image->natural_height = bm.bmHeight;
  image->dib_bits = bits;
  image->dib_header = header;
}

}  // namespace

// Null only when the record itself cannot be made. A hidden window, or one wholly off the screen,
// gives a record without a bitmap.
OS_IMAGE* KVAPI osImageCreateWindow(const OS_IMAGE_DESC* d, HWND window) {
  OS_IMAGE* image = kv_new_image(d);
  if (!image) return nullptr;
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return image;
  const int screen_width = GetDeviceCaps(display, HORZRES), screen_height = GetDeviceCaps(display, VERTRES);
  RECT r{0, 0, 0, 0};
  if (!window) {
    r = RECT{0, 0, screen_width, screen_height};
  } else if (IsWindowVisible(window)) {
    // Has pending painting done first, since the pixels are copied from the screen and not from
    // the window.
    UpdateWindow(window);
    GetWindowRect(window, &r);
  }
  // Clips to the screen: on one 1000 wide, a window from -50 to 300 gives left 0 and width 300,
  // and one from 900 to 1200 gives width 100. One ending at -10 gives width -10 and is rejected
  // below.
  const int left = std::max(0, (int)r.left), top = std::max(0, (int)r.top);
  const int width = std::min(screen_width, (int)r.right) - left, height = std::min(screen_height, (int)r.bottom) - top;
  if (!IsRectEmpty(&r) && width >= 1 && height >= 1) image->bitmap = CreateCompatibleBitmap(display, width, height);
  if (image->bitmap) {
    HDC memory = CreateCompatibleDC(display);
    HGDIOBJ old = SelectObject(memory, image->bitmap);
    BitBlt(memory, 0, 0, width, height, display, left, top, SRCCOPY);
    // GetDIBits in take_dib requires a bitmap that is not selected in any context.
    SelectObject(memory, old);
    DeleteDC(memory);
    // Must come before take_dib, which selects this palette to read the colours.
    image->palette = system_palette(display);
    take_dib(display, image);
  }
  DeleteDC(display);
  return image;
}
