// Owner-drawn controls on an opened window of the painted-window fixture:
// controls placed in layout units, the pixels of a row of their windows.
#pragma once

#include <stdint.h>

#include <vector>

#include "bmp_file_fixture.h"
#include "paint_fixture.h"
#include "windows.h"

class OwnerDrawn : public PaintedWindow {
 public:
  void SetUp() override {
    PaintedWindow::SetUp();
    if (HasFatalFailure()) return;
    write_bmp(picture_, 8, 8, kBlue);
  }
  // A control at (x, y) of 40 x 20 pixels (layout units of 96 dpi).
  OB_OBJECT* control(uint32_t class_id, int16_t x, int16_t y, int16_t width = 160, int16_t height = 80) {
    OB_OBJECT* o = add(class_id);
    const int16_t place[] = {x, y, width, height};
    for (uint32_t k = 0; k < 4; ++k) set(o, FNF_DRAGOBJECT_X + k, (uint16_t)place[k]);
    return o;
  }
  HWND hwnd(OB_OBJECT* o) { return rec(o)->window; }
  // The pixels of a control window's row.
  std::vector<COLORREF> row(HWND w, int y, int n) {
    HDC dc = GetDC(w);
    std::vector<COLORREF> out;
    for (int x = 0; x < n; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(w, dc);
    return out;
  }

  TestFile picture_ = test_file("owner_blue.bmp");
};
