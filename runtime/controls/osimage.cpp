// Images of pictures for drawing: loaded once at the size asked and drawn
// as they are or with their transparent colour left out.
#include <new>
#include <vector>

#include "kvplat_screenshot.h"

#include "gif_image.h"
#include "kvplat_picture.h"
#include "ospicture.h"
#include "picture_mask.h"

namespace {

SIZE bitmap_size(HBITMAP b) {
  BITMAP bm{};
  GetObjectA(b, sizeof bm, &bm);
  return SIZE{bm.bmWidth, bm.bmHeight};
}

}  // namespace

HBITMAP KVAPI osStretchedBitmap(HBITMAP bitmap, int32_t width, int32_t height) {
  if (GetObjectType(bitmap) != OBJ_BITMAP || width <= 0 || height <= 0) return nullptr;
  const SIZE s = bitmap_size(bitmap);
  HDC screen = GetDC(nullptr);
  HBITMAP to = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  if (!to) return nullptr;
  HDC from_dc = CreateCompatibleDC(nullptr), to_dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old_from = SelectObject(from_dc, bitmap), old_to = SelectObject(to_dc, to);
  SetStretchBltMode(to_dc, COLORONCOLOR);
  StretchBlt(to_dc, 0, 0, width, height, from_dc, 0, 0, s.cx, s.cy, SRCCOPY);
  SelectObject(from_dc, old_from);
  SelectObject(to_dc, old_to);
  DeleteDC(from_dc);
  DeleteDC(to_dc);
  return to;
}

int32_t KVAPI osDrawTransparentBitmap(HDC dc, HBITMAP bitmap, int32_t x, int32_t y, COLORREF colour) {
  if (!dc || GetObjectType(bitmap) != OBJ_BITMAP) return 0;
  const SIZE s = bitmap_size(bitmap);
  HDC screen = GetDC(nullptr);
  HBITMAP image = CreateCompatibleBitmap(screen, s.cx, s.cy);
  ReleaseDC(nullptr, screen);
  HBITMAP mask = CreateBitmap(s.cx, s.cy, 1, 1, nullptr);
  int32_t done = 0;
  if (image && mask) {
    kv_copy_masked(bitmap, 0, 0, image, mask, 0, 0, s.cx, s.cy, colour);
    done = kv_draw_masked(dc, x, y, s.cx, s.cy, image, mask, 0, 0);
  }
  if (image) DeleteObject(image);
  if (mask) DeleteObject(mask);
  return done;
}

namespace {

// The image of a loaded bitmap, stretched to the size asked unless the
// request keeps the picture's own; the bitmap becomes the image's.
OS_IMAGE* image_of(const OS_IMAGE_REQUEST* r, HBITMAP b, int32_t has_transparent, COLORREF transparent) {
  if (!b) return nullptr;
  const SIZE own = bitmap_size(b);
  if (!(r->flags & OS_IMAGE_ORIGINAL_SIZE) && r->width > 0 && r->height > 0 &&
      (own.cx != r->width || own.cy != r->height)) {
    HBITMAP copy = osStretchedBitmap(b, r->width, r->height);
    DeleteObject(b);
    b = copy;
  }
  auto* image = b ? new (std::nothrow) OS_IMAGE() : nullptr;
  if (!image) {
    if (b) DeleteObject(b);
    return nullptr;
  }
  image->bitmap = b, image->has_transparent = has_transparent, image->transparent = transparent;
  const SIZE s = bitmap_size(b);
  image->width = s.cx, image->height = s.cy;
  return image;
}

}  // namespace

OS_IMAGE* KVAPI osImageCreate(const OS_IMAGE_REQUEST* r) {
  if (!r) return nullptr;
  if (OS_IMAGE* image = kv_image_of_coded_file(r)) return image;
  OS_PICTURE_INFO info{};
  if (!osLoadPicture(r->pool, 0, r->dc, r->name, &info, r->library_list, 0, 0, 0, r->objmgr)) return nullptr;
  if (info.palette) DeleteObject(info.palette);
  if (info.buffer1) kvstg_fee(r->pool, info.buffer1);
  if (info.buffer2) kvstg_fee(r->pool, info.buffer2);
  return image_of(r, info.bitmap, info.has_transparent, info.transparent);
}

// UNFINISHED: metafiles in memory make no image yet, as
// osLoadPicture loads only BMP files.
OS_IMAGE* KVAPI osImageCreateMemory(const OS_IMAGE_REQUEST* r, const void* data, uint32_t size) {
  if (!r || !data || !size) return nullptr;
  if (HBITMAP b = kvplat_bitmap_of_bmp((const BYTE*)data, size)) return image_of(r, b, 0, 0);
  return kv_image_of_coded(r, data, size, KV_CODED_GIF | KV_CODED_JPEG);
}

void KVAPI osImageDestroy(OS_IMAGE* image) {
  if (!image) return;
  kv_image_free_decoded(image);
  DeleteObject(image->bitmap);
  delete image;
}

int32_t KVAPI osImageDraw(OS_IMAGE* image, HDC dc, int32_t x, int32_t y) {
  if (!image || !dc) return 0;
  if (image->has_transparent) return osDrawTransparentBitmap(dc, image->bitmap, x, y, image->transparent);
  return kv_draw_masked(dc, x, y, image->width, image->height, image->bitmap, nullptr, 0, 0);
}

OS_IMAGE* KVAPI osImageCreateWindow(const OS_IMAGE_OUTPUT* output, HWND window) {
  if (!output || output->width <= 0 || output->height <= 0) return nullptr;
  if (window && IsWindowVisible(window)) UpdateWindow(window);
  HBITMAP b = kvplat_screen_bitmap(window);
  auto* image = b ? new (std::nothrow) OS_IMAGE() : nullptr;
  if (!image && b) DeleteObject(b);
  if (image) image->bitmap = b, image->width = output->width, image->height = output->height;
  return image;
}

int32_t KVAPI osImagePrint(OS_IMAGE* image, HDC dc, int32_t x, int32_t y) {
  if (!image || !dc || GetObjectType(image->bitmap) != OBJ_BITMAP) return 0;
  const SIZE s = bitmap_size(image->bitmap);
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), s.cx, s.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> bits((size_t)s.cx * (size_t)s.cy);
  HDC screen = GetDC(nullptr);
  const int lines =
      GetDIBits(screen, image->bitmap, 0, (UINT)s.cy, bits.data(), (BITMAPINFO*)&header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (lines != s.cy) return 0;
  const int stretch = SetStretchBltMode(dc, COLORONCOLOR);
  const int drawn = StretchDIBits(dc, x, y, image->width, image->height, 0, 0, s.cx, s.cy, bits.data(),
                                  (const BITMAPINFO*)&header, DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, stretch);
  return drawn != 0 ? 1 : 0;
}
