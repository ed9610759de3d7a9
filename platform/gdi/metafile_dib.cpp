// The source of a recorded block transfer, taken as a DIB: metafiles carry
// the pixels a source DC held at the time of the call.
#include <string.h>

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

}  // namespace kvgdi
