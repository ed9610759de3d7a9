// Bitmaps drawn, stretched and printed for picture records, and the
// transparent blit of the mask method: an object mask of the transparent
// pixels cuts the target, the bitmap without them fills the cut.
#include <initializer_list>

#include "controls/api/ospicture.h"

namespace {

SIZE bitmap_size(HBITMAP b) {
  BITMAP bm{};
  // A null handle or one that GetObjectA rejects gives 0 x 0, so the caller sees an empty size and
  // no uninitialised fields.
  if (!b || !GetObjectA(b, sizeof bm, &bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

// A memory context for dc, made from the screen's when dc records a metafile.
HDC memory_dc_for(HDC dc) {
  // The null test keeps GetDeviceCaps away from a missing context; a null dc goes on to
  // CreateCompatibleDC, which then makes a context compatible with the screen.
  if (dc && GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE) {
    HDC screen = GetDC(nullptr);
    HDC m = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    return m;
  }
  return CreateCompatibleDC(dc);
}

}  // namespace

int32_t KVAPI osPictureDraw(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!dc || !bitmap) return 0;
  const SIZE s = bitmap_size(bitmap);
  HDC m = memory_dc_for(dc);
  if (!m) return 0;
  HGDIOBJ old = SelectObject(m, bitmap);
  SetStretchBltMode(m, COLORONCOLOR);
  // The mode belongs to the caller's context, so the previous one is kept here and put back after
  // the blit. A return of 0 means the call failed and there is nothing to restore.
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  const BOOL done = StretchBlt(dc, x, y, width, height, m, 0, 0, s.cx, s.cy, SRCCOPY);
  if (mode) SetStretchBltMode(dc, mode);
  // The caller's bitmap has to leave the memory context before that is deleted, since a bitmap can
  // be selected into only one context at a time.
  SelectObject(m, old);
  DeleteDC(m);
  return done ? 1 : 0;
}

// Makes a new bitmap that the caller must delete; the source is only read. Null comes back for a
// bad bitmap, a width or height of 0 or less, or when a context or the bitmap cannot be made.
HBITMAP KVAPI osPictureSize(HDC dc, HBITMAP bitmap, int32_t width, int32_t height) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || width <= 0 || height <= 0) return nullptr;
  HDC from = CreateCompatibleDC(dc), to = CreateCompatibleDC(dc);
  // The copy takes planes and depth from the source, not from dc, so a monochrome picture stays
  // monochrome.
  HBITMAP sized = from && to ? CreateBitmap(width, height, bm.bmPlanes, bm.bmBitsPixel, nullptr) : nullptr;
  if (sized) {
    HGDIOBJ old_from = SelectObject(from, bitmap), old_to = SelectObject(to, sized);
    SetStretchBltMode(to, COLORONCOLOR);
    StretchBlt(to, 0, 0, width, height, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(from, old_from);
    SelectObject(to, old_to);
  }
  // Either context may be missing here, because this point is also reached when only one of the
  // two could be made.
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  return sized;
}

HBITMAP KVAPI osStretchedBitmap(HBITMAP bitmap, int32_t width, int32_t height) {
  HDC screen = GetDC(nullptr);
  HBITMAP sized = osPictureSize(screen, bitmap, width, height);
  ReleaseDC(nullptr, screen);
  return sized;
}

int32_t KVAPI osPicturePrint(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, const void* bits,
                             const BITMAPINFOHEADER* header) {
  if (!dc || !bits || !header) return 0;
  int32_t w, h;
  // Both header kinds start with their size, so biSize can be read before the kind is known. The
  // core header stores width and height in 16-bit fields, which need their own branch.
  if (header->biSize == sizeof(BITMAPCOREHEADER)) {
    const auto* core = (const BITMAPCOREHEADER*)header;
    w = core->bcWidth, h = core->bcHeight;
  } else {
    // A negative height marks a top-down DIB; the source extent must be positive, so -480 is
    // passed on as 480.
    w = header->biWidth, h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  }
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  const int drawn =
      StretchDIBits(dc, x, y, width, height, 0, 0, w, h, bits, (const BITMAPINFO*)header, DIB_RGB_COLORS, SRCCOPY);
  if (mode) SetStretchBltMode(dc, mode);
  return drawn ? 1 : 0;
}

int32_t KVAPI osDrawTransparentBitmap(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, COLORREF colour) {
  BITMAP bm{};
  if (!dc || !bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return 0;
  HDC temp = CreateCompatibleDC(dc);
  HGDIOBJ old_temp = SelectObject(temp, bitmap);
  SetMapMode(temp, GetMapMode(dc));
  POINT size{bm.bmWidth, bm.bmHeight};
  // Turns the pixel size into logical units of the mapping mode copied from dc; in MM_TEXT a 32 x
  // 32 bitmap stays 32 x 32.
  DPtoLP(temp, &size, 1);
  HDC back = CreateCompatibleDC(dc), object = CreateCompatibleDC(dc), work = CreateCompatibleDC(dc),
      save = CreateCompatibleDC(dc);
  HBITMAP back_bm = CreateBitmap(size.x, size.y, 1, 1, nullptr), object_bm = CreateBitmap(size.x, size.y, 1, 1, nullptr);
  HBITMAP work_bm = CreateCompatibleBitmap(dc, size.x, size.y), save_bm = CreateCompatibleBitmap(dc, size.x, size.y);
  const bool made = back && object && work && save && back_bm && object_bm && work_bm && save_bm;
  if (made) {
    HGDIOBJ old_back = SelectObject(back, back_bm), old_object = SelectObject(object, object_bm),
            old_work = SelectObject(work, work_bm), old_save = SelectObject(save, save_bm);
    // The caller's own bitmap is selected in temp and is painted over below, so its pixels are
    // saved first.
    BitBlt(save, 0, 0, size.x, size.y, temp, 0, 0, SRCCOPY);
    // Pixels of the background colour become 1 in a monochrome copy.
    const COLORREF old_colour = SetBkColor(temp, colour);
    BitBlt(object, 0, 0, size.x, size.y, temp, 0, 0, SRCCOPY);
    SetBkColor(temp, old_colour);
    // The inverse mask: 1 where the bitmap is opaque, 0 where it is transparent.
    BitBlt(back, 0, 0, size.x, size.y, object, 0, 0, NOTSRCCOPY);
    // Monochrome sources draw 0 black and 1 white into colour contexts.
    SetTextColor(work, RGB(0, 0, 0));
    SetBkColor(work, RGB(255, 255, 255));
    SetTextColor(temp, RGB(0, 0, 0));
    SetBkColor(temp, RGB(255, 255, 255));
    BitBlt(work, 0, 0, size.x, size.y, dc, x, y, SRCCOPY);
    // An opaque pixel has 0 in object and turns black in work; a transparent one has 1 and keeps
    // the target's colour.
    BitBlt(work, 0, 0, size.x, size.y, object, 0, 0, SRCAND);
    // The opposite cut in the bitmap: transparent pixels turn black, opaque ones stay. The OR that
    // follows therefore always has black on one side, and each pixel takes the other side's
    // colour.
    BitBlt(temp, 0, 0, size.x, size.y, back, 0, 0, SRCAND);
    BitBlt(work, 0, 0, size.x, size.y, temp, 0, 0, SRCPAINT);
    // The target is written once, with the finished picture, so no half-masked stage shows on it.
    BitBlt(dc, x, y, size.x, size.y, work, 0, 0, SRCCOPY);
    // Gives the caller's bitmap back the pixels that the mask blanked.
    BitBlt(temp, 0, 0, size.x, size.y, save, 0, 0, SRCCOPY);
    SelectObject(back, old_back);
    SelectObject(object, old_object);
    SelectObject(work, old_work);
    SelectObject(save, old_save);
  }
  // The bitmaps are out of their contexts by now, as DeleteObject needs. The null tests cover a
  // run in which only some of the objects were made.
  for (HBITMAP b : {back_bm, object_bm, work_bm, save_bm})
    if (b) DeleteObject(b);
  for (HDC m : {back, object, work, save})
    if (m) DeleteDC(m);
  SelectObject(temp, old_temp);
  DeleteDC(temp);
  return made ? 1 : 0;
}
