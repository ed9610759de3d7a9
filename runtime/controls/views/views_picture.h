// Test support for pictures of the runtime's own views: image lists of
// plain coloured squares and the fixture of the picture tests.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "kvimagelist.h"
#include "views_fixture.h"
#include "views_golden.h"

inline constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A strip of count images of size by size: each a filled square of its
// colour with a black frame, inset by inset pixels of magenta (transparent).
inline HBITMAP image_strip(int size, const std::vector<COLORREF>& colours, int inset = 1) {
  DibCanvas strip(size * (int)colours.size(), size, kMagenta);
  for (size_t i = 0; i < colours.size(); ++i) {
    HBRUSH fill = CreateSolidBrush(colours[i]);
    RECT r = {(LONG)i * size + inset, inset, (LONG)(i + 1) * size - inset, size - inset};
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

// An image list of the squares of image_strip, then of overlays: squares
// that leave inset pixels around them transparent.
inline KVIMAGELIST* image_list(int size, const std::vector<COLORREF>& colours,
                               const std::vector<COLORREF>& overlays = {}, int inset = 1) {
  KVIMAGELIST* list = KVImageList_Create(size, size, KVILC_MASK, (int)(colours.size() + overlays.size()), 1);
  HBITMAP strip = image_strip(size, colours);
  KVImageList_AddMasked(list, strip, kMagenta);
  DeleteObject(strip);
  if (overlays.empty()) return list;
  strip = image_strip(size, overlays, inset);
  KVImageList_AddMasked(list, strip, kMagenta);
  DeleteObject(strip);
  return list;
}

// The fixture of the picture tests; capture, matches, at and sys come from
// views_golden.h.
class ViewsPicture : public ViewsTest {};
