// Test support for pictures of the runtime's own controls: image lists of
// plain coloured squares, the screen's pixels of a window, and comparison
// with reference PNGs (testdata/*.png; KV_GDI_GOLDEN_WRITE writes them
// instead, for a person to look at).
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "kvimagelist.h"
#include "kvplat_screenshot.h"
#include "png_golden.h"
#include "views_fixture.h"

inline constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A strip of count images of size by size: each a filled square of its
// colour with a black frame and a magenta (transparent) corner.
inline HBITMAP image_strip(int size, const std::vector<COLORREF>& colours) {
  DibCanvas strip(size * (int)colours.size(), size, kMagenta);
  for (size_t i = 0; i < colours.size(); ++i) {
    HBRUSH fill = CreateSolidBrush(colours[i]);
    RECT r = {(LONG)i * size + 1, 1, (LONG)(i + 1) * size - 1, size - 1};
    FillRect(strip.dc, &r, fill);
    FrameRect(strip.dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    DeleteObject(fill);
  }
  HBITMAP copy = CreateCompatibleBitmap(strip.dc, strip.w, strip.h);
  HDC dc = CreateCompatibleDC(strip.dc);
  HGDIOBJ old = SelectObject(dc, copy);
  BitBlt(dc, 0, 0, strip.w, strip.h, strip.dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  return copy;
}

inline KVIMAGELIST* image_list(int size, const std::vector<COLORREF>& colours) {
  KVIMAGELIST* list = KVImageList_Create(size, size, KVILC_MASK, (int)colours.size(), 1);
  HBITMAP strip = image_strip(size, colours);
  KVImageList_AddMasked(list, strip, kMagenta);
  DeleteObject(strip);
  return list;
}

class ViewsPicture : public ViewsTest {
 protected:
  // The window's pixels as the screen shows them.
  static void capture(HWND window, DibCanvas& canvas) {
    UpdateWindow(window);
    pump();
    HBITMAP shot = kvplat_screen_bitmap(window);
    ASSERT_NE(nullptr, shot);
    HDC dc = CreateCompatibleDC(canvas.dc);
    HGDIOBJ old = SelectObject(dc, shot);
    BitBlt(canvas.dc, 0, 0, canvas.w, canvas.h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(shot);
  }
  static ::testing::AssertionResult matches(const DibCanvas& c, const std::string& name) {
    const std::string golden = std::string(KV_SOURCE_DIR) + "/testdata/" + name + ".png";
    if (getenv("KV_GDI_GOLDEN_WRITE")) {
      std::vector<uint32_t> px(c.bits, c.bits + c.w * c.h);
      for (uint32_t& p : px) p &= 0xFFFFFF;
      return save_png(golden, px.data(), c.w, c.h, c.w) ? ::testing::AssertionSuccess()
                                                        : ::testing::AssertionFailure() << "cannot write " << golden;
    }
    const char* dir = getenv("KVROOT");
    return compare_png(c, golden, std::string(dir ? dir : "/tmp") + "/" + name);
  }
  static uint32_t at(const DibCanvas& c, int x, int y) { return c.bits[y * c.w + x] & 0xFFFFFF; }
  static uint32_t sys(int colour) {
    const COLORREF c = GetSysColor(colour);
    return (uint32_t)(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
  }
};
