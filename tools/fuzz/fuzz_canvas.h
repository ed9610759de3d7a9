/* A small drawing surface for the targets that play pictures: a memory DC
 * with a 32 x 32 true-colour DIB section selected, released with the
 * object. */
#ifndef KV_FUZZ_CANVAS_H
#define KV_FUZZ_CANVAS_H

#include "windows.h"

class FuzzCanvas {
 public:
  FuzzCanvas() : dc(CreateCompatibleDC(nullptr)) {
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old_ = SelectObject(dc, bitmap_);
  }
  ~FuzzCanvas() {
    SelectObject(dc, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc);
  }
  FuzzCanvas(const FuzzCanvas&) = delete;
  FuzzCanvas& operator=(const FuzzCanvas&) = delete;

  const HDC dc;

 private:
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

#endif
