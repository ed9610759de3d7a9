// A bitmap's pixels read and written as DIBs: GetDIBits, SetDIBits.
#include <string.h>

#include "dc.h"
#include "errhandlingapi.h"
#include "winerror.h"

using namespace kvgdi;

namespace {

// Returns the 0 that both calls fail with, so a caller can set the error and leave in one
// statement.
int invalid() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// The colour table GetDIBits gives for a bitmap in a format of 1, 4 or 8 bits:
// a section's own of that depth, black and white of a monochrome bitmap, else
// the default one.
void table_for(const Bitmap* b, DibFormat& f) {
  // The full count stands unless a section of the same depth brings its own: at 4 bits 16, or 10
  // from a section with 10 colours.
  f.colours = 1 << f.bpp;
  if (b->format && b->format->bpp == f.bpp && b->format->colours) {
    f.colours = b->format->colours;
    memcpy(f.table, b->format->table, sizeof f.table);
  } else if (b->surface.mono) {
    memset(f.table, 0, sizeof f.table);
    f.table[1] = kWhite;
  } else {
    default_table(f.bpp, f.table);
  }
}

void write_table(const DibFormat& f, LPBITMAPINFO bi) {
  // The entries start right after the caller's header, whose size varies, so the buffer needs room
  // for f.colours of them.
  RGBQUAD* q = (RGBQUAD*)((uint8_t*)bi + f.header_size);
  for (int i = 0; i < f.colours; ++i)
    q[i] = RGBQUAD{(BYTE)f.table[i], (BYTE)(f.table[i] >> 8), (BYTE)(f.table[i] >> 16), 0};
}

// The header a bitmap answers to a query: its size and depth, bottom-up.
void describe_header(const Bitmap* b, BITMAPINFOHEADER& h) {
  h.biWidth = b->surface.width;
  h.biHeight = b->format && b->format->top_down ? -b->surface.height : b->surface.height;
  h.biPlanes = 1;
  h.biBitCount = (WORD)b->bpp;
  h.biCompression = b->format && b->format->compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which round up to 8 words, 32
  // bytes a row.
  h.biSizeImage = (DWORD)((b->surface.width * b->bpp + 31) / 32 * 4 * (size_t)b->surface.height);
  h.biClrUsed = 0;
  h.biClrImportant = 0;
}

}  // namespace

int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage) {
  // Taking the outermost lock first reads changed section bits into the surface, so the rows
  // encoded below are current.
  Lock lock(gdi_mutex());
  Bitmap* b = find_as<Bitmap>(hbm);
  if (!find_dc(hdc) || !b) return 0;
  if (!lpbmi || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) return invalid();
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  if (!lpvBits && h.biBitCount == 0) {  // what the bitmap is
    describe_header(b, h);
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER))
      memcpy(lpbmi->bmiColors, b->format->masks, 12);
    return b->surface.height;
  }
  DibFormat f;
  if (!read_dib_format(lpbmi, SIZE_MAX, DIB_RGB_COLORS, f, false) || f.compression == BI_RLE8 ||
      f.compression == BI_RLE4)
    return invalid();
  if (f.bpp <= 8) table_for(b, f);
  h.biSizeImage = (DWORD)f.image_size;
  h.biClrUsed = 0;
  // The table is written even without a pixel buffer, so a size query fills it too.
  if (f.bpp <= 8) write_table(f, lpbmi);
  if (!lpvBits) return b->surface.height;
  // Must come before the subtraction, which is unsigned and would wrap.
  if (start >= (UINT)f.height) return 0;
  // With a height of 100, start 90 and cLines 20, 10 rows are copied.
  int lines = (int)std::min<UINT>(cLines, (UINT)f.height - start);
  encode_dib(f, b->surface, (int)start, lines, (uint8_t*)lpvBits);
  return lines;
}

int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                     UINT ColorUse) {
  (void)hdc;
  DibFormat f;
  if (!lpBits || !read_dib_format(lpbmi, SIZE_MAX, ColorUse, f)) return invalid();
  Lock lock(gdi_mutex());
  Bitmap* b = find_as<Bitmap>(hbm);
  if (!b) return 0;
  bool rle = f.compression == BI_RLE8 || f.compression == BI_RLE4;
  if (!rle && start >= (UINT)f.height) return 0;
  // Compressed rows have no fixed length to seek by, so RLE ignores start and cLines and takes the
  // whole image.
  int lines = rle ? f.height : (int)std::min<UINT>(cLines, (UINT)f.height - start);
  size_t size = rle ? f.image_size : (size_t)lines * f.stride;
  if (!put_dib(b, f, (const uint8_t*)lpBits, size, rle ? 0 : (int)start, lines)) return invalid();
  return lines;
}
