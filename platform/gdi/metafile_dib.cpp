// The source of a recorded block transfer, taken as a DIB: metafiles carry
// the pixels a source DC held at the time of the call.
#include <string.h>

#include <algorithm>

#include "dib.h"
#include "errhandlingapi.h"
#include "metafile.h"
#include "objects.h"
#include "winerror.h"

namespace kvgdi {

// Turns drawing sources into DIBs, a header in one vector and the rows in another, and DIBs back
// into pattern brushes. call_dib either copies the caller's DIB or lets capture_dib draw the
// source DC's rectangle into a temporary 32-bit section and copy that. pattern_dib writes out a
// brush's cells, while pattern_of_dib goes the other way through a temporary bitmap, as
// CreateDIBPatternBrushPt does for a packed DIB.
bool capture_dib(HDC src, int x, int y, int w, int h, std::vector<uint8_t>& info, std::vector<uint8_t>& bits) {
  // Mirrored and empty sources are refused: the rows would need turning.
  if (w <= 0 || h <= 0 || (long long)w * h > (64 << 20) || GetObjectType(src) == 0) return false;
  BITMAPINFOHEADER bh{sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB, (DWORD)(w * h * 4), 0, 0, 0, 0};
  HDC mem = CreateCompatibleDC(nullptr);
  void* px = nullptr;
  HBITMAP bm = CreateDIBSection(mem, reinterpret_cast<const BITMAPINFO*>(&bh), DIB_RGB_COLORS, &px, nullptr, 0);
  bool ok = false;
  if (bm) {
    HGDIOBJ old = SelectObject(mem, bm);
    ok = BitBlt(mem, 0, 0, w, h, src, x, y, SRCCOPY);
    // px is read directly below, so drawing that GDI still holds in a batch must be finished
    // first.
    GdiFlush();
    if (ok) {
      info.assign((const uint8_t*)&bh, (const uint8_t*)&bh + sizeof bh);
      bits.assign((const uint8_t*)px, (const uint8_t*)px + bh.biSizeImage);
    }
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bm);
  }
  DeleteDC(mem);
  return ok;
}

void pattern_dib(const Brush* b, std::vector<uint8_t>& info, std::vector<uint8_t>& bits) {
  int w = b->cell_w, h = b->cell_h, bpp = b->mono_cells ? 1 : 32;
  size_t stride = ((size_t)w * bpp + 31) / 32 * 4;
  BITMAPINFOHEADER bh{sizeof(BITMAPINFOHEADER), w, h, 1, (WORD)bpp, BI_RGB, (DWORD)(stride * h), 0, 0, 0, 0};
  info.assign((const uint8_t*)&bh, (const uint8_t*)&bh + sizeof bh);
  if (b->mono_cells) {
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    info.insert(info.end(), (const uint8_t*)table, (const uint8_t*)table + sizeof table);
  }
  bits.assign(stride * h, 0);
  for (int y = 0; y < h; ++y) {
    // The cells are stored top row first and the DIB bottom row first: with h 8, cell row 0 goes
    // to DIB row 7.
    uint8_t* row = bits.data() + (size_t)(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      uint32_t v = b->cells[(size_t)y * w + x];
      if (b->mono_cells) row[x / 8] |= (uint8_t)((v ? 1 : 0) << (7 - x % 8));
      else memcpy(row + 4 * x, &v, 4);
    }
  }
}

HBRUSH pattern_of_dib(const void* info, size_t info_size, const void* bits, size_t bits_size, UINT usage) {
  DibFormat f;
  if (!read_dib_format(info, info_size, usage, f) || f.image_size > bits_size) return nullptr;
  HBITMAP bm = f.bpp == 1 ? CreateBitmap(f.width, f.height, 1, 1, nullptr)
                          : CreateBitmap(f.width, f.height, 1, 32, nullptr);
  if (!bm) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = nullptr;
  if (SetDIBits(dc, bm, 0, (UINT)f.height, bits, reinterpret_cast<const BITMAPINFO*>(info), usage) == f.height)
    brush = CreatePatternBrush(bm);
  DeleteDC(dc);
  DeleteObject(bm);
  return brush;
}

// Each pair of bits two places apart in the operation's third byte is the result with the source
// set and clear; if they all agree, the source does not matter. SRCCOPY has 0xCC there and gives
// 0x33, so it needs one; PATCOPY has 0xF0 and gives 0.
bool uses_source(DWORD rop) { return ((rop >> 2 ^ rop) & 0x330000) != 0; }

bool call_dib(const BltCall& c, std::vector<uint8_t>& info, std::vector<uint8_t>& bits, UINT* lines) {
  info.clear();
  bits.clear();
  if (c.func == META_DIBBITBLT || c.func == META_DIBSTRETCHBLT)
    return !uses_source(c.rop) || capture_dib(c.src, c.sx, c.sy, c.sw, c.sh, info, bits);
  DibFormat f;
  if (!c.info || !c.bits || !read_dib_format(c.info, SIZE_MAX, c.usage, f)) return false;
  size_t body = f.image_size;
  if (c.func == META_SETDIBTODEV) {
    if (f.compression != BI_RGB && f.compression != BI_BITFIELDS) return false;
    UINT rows = (UINT)f.height, start = std::min(c.start, rows);
    UINT given = std::min(c.lines, rows - start);
    body = f.stride * given;
    if (lines) *lines = given;
  }
  info.assign((const uint8_t*)c.info, (const uint8_t*)c.info + f.header_size);
  bits.assign((const uint8_t*)c.bits, (const uint8_t*)c.bits + body);
  return true;
}

}  // namespace kvgdi

using namespace kvgdi;

HBRUSH WINAPI CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage) {
  DibFormat f;
  if (!lpPackedDIB || (iUsage != DIB_RGB_COLORS && iUsage != DIB_PAL_COLORS) ||
      !read_dib_format(lpPackedDIB, SIZE_MAX, iUsage, f)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock lock(gdi_mutex());
  const uint8_t* bits = (const uint8_t*)lpPackedDIB + f.header_size;
  HBRUSH h = pattern_of_dib(lpPackedDIB, f.header_size, bits, f.image_size, iUsage);
  // Drawn as any pattern brush; it tells of the DIB it came from.
  if (Brush* b = find_as<Brush>(h)) b->lb.lbStyle = BS_DIBPATTERN;
  return h;
}
