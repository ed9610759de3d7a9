// A memory device context drawing on a 32-bit top-down DIB section whose
// pixels (0x00RRGGBB) the control code reads and writes directly.
#ifndef KV_CONTROLS_PIXEL_CANVAS_H
#define KV_CONTROLS_PIXEL_CANVAS_H

#include <windows.h>

#include <cstdint>

// Owns a memory DC and the DIB section selected into it for its whole life, so GDI calls on dc and
// direct access through bits reach the same pixels.
struct PixelCanvas {
  PixelCanvas(HDC like, int width, int height, HBRUSH fill) : w(width), h(height), dc(CreateCompatibleDC(like)) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height stores the top row first; 32-bit rows have no padding, so pixel (x, y) is
    // bits[y * w + x].
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = (uint32_t*)p;
    old = SelectObject(dc, bitmap);
    const RECT all = {0, 0, w, h};
    if (fill != nullptr) FillRect(dc, &all, fill);
  }
  ~PixelCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;
  // Masks off the top byte, which carries no colour.
  uint32_t pixel(int i) const { return bits[i] & 0xFFFFFF; }

  int w, h;
  HDC dc;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
};

#endif
