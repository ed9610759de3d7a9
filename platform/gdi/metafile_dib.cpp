// The source of a recorded block transfer, taken as a DIB: metafiles carry
// the pixels a source DC held at the time of the call.
#include <string.h>

#include <algorithm>

#include "dib.h"
#include "metafile.h"

namespace kvgdi {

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
    GdiFlush();
    if (ok) {
      info.assign((const uint8_t*)&bh, (const uint8_t*)&bh + sizeof bh);
      bits.assign((const uint8_t*)px, (const uint8_t*)px + bh.biSizeImage);
    }
    SelectObject(mem, old);
    DeleteObject(bm);
  }
  DeleteDC(mem);
  return ok;
}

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
