// Image lists over GDI bitmaps: the images stand side by side in one
// bitmap of the screen's format and, with a mask, in one monochrome bitmap
// of the same size; the bitmaps grow by the list's growth.
#include <initializer_list>
#include <new>

#include "imagelist_local.h"
#include "picture_mask.h"

namespace {

// Keeps equally sized images in one wide strip, image n starting at n times the width, with a
// second monochrome strip when the list has a mask. Adding goes through reserve, which replaces
// both strips by wider copies when the capacity is used up, and then writes at the place after the
// last image. The count alone says which places hold images, so it changes last when adding and
// removing.
HBITMAP make_bitmap(bool mono, int width, int height) {
  if (mono) return CreateBitmap(width, height, 1, 1, nullptr);
  // The screen's context gives the colour format; a new memory context holds a monochrome bitmap
  // and would yield another such.
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  return b;
}

// A bitmap of capacity images holding the first count of old.
HBITMAP regrown(HBITMAP old, bool mono, const KVIMAGELIST* list, int32_t capacity) {
  HBITMAP grown = make_bitmap(mono, list->width * capacity, list->height);
  // With nothing to copy, the new bitmap is returned with its pixels unset. Null means that it
  // could not be made.
  if (!grown || !old || !list->count) return grown;
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ old_from = SelectObject(from, old), old_to = SelectObject(to, grown);
  BitBlt(to, 0, 0, list->width * list->count, list->height, from, 0, 0, SRCCOPY);
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  return grown;
}

// Room for more images; false when the bitmaps cannot grow.
bool reserve(KVIMAGELIST* list, int32_t more) {
  if (list->count + more <= list->capacity) return true;
  // Grows in whole steps: capacity 4, growth 3 and a need of 9 give 7, then 10. Create keeps the
  // growth at 1 or more, so the loop ends.
  int32_t capacity = list->capacity;
  while (capacity < list->count + more) capacity += list->growth;
  HBITMAP image = regrown(list->image, false, list, capacity);
  HBITMAP mask = list->mask ? regrown(list->mask, true, list, capacity) : nullptr;
  // Both new strips must exist before an old one is deleted, so a failure leaves the list as it
  // was.
  if (!image || (list->mask && !mask)) {
    if (image) DeleteObject(image);
    if (mask) DeleteObject(mask);
    return false;
  }
  DeleteObject(list->image);
  if (list->mask) DeleteObject(list->mask);
  list->image = image, list->mask = mask, list->capacity = capacity;
  return true;
}

}  // namespace

KVIMAGELIST* KVAPI KVImageList_Create(int32_t width, int32_t height, uint32_t flags, int32_t initial,
                                      int32_t growth) {
  if (width <= 0 || height <= 0 || initial < 0) return nullptr;
  // An initial size of 0 becomes room for one image, and a growth below 1 becomes 1.
  auto* list = new (std::nothrow) KVIMAGELIST{width, height, 0, initial > 0 ? initial : 1, growth > 0 ? growth : 1,
                                              nullptr, nullptr};
  if (!list) return nullptr;
  list->image = make_bitmap(false, width * list->capacity, height);
  if (flags & KVILC_MASK) list->mask = make_bitmap(true, width * list->capacity, height);
  if (!list->image || ((flags & KVILC_MASK) && !list->mask)) {
    // Destroy tests each bitmap for null, so it can also take a half-made list.
    KVImageList_Destroy(list);
    return nullptr;
  }
  return list;
}

int32_t KVAPI KVImageList_Destroy(KVIMAGELIST* list) {
  if (!list) return 0;
  if (list->image) DeleteObject(list->image);
  if (list->mask) DeleteObject(list->mask);
  delete list;
  return 1;
}

int32_t KVAPI KVImageList_Remove(KVIMAGELIST* list, int32_t index) {
  if (!list || index < -1 || index >= list->count) return 0;
  // Index -1 empties the list but keeps its bitmaps and capacity for reuse.
  if (index == -1) {
    list->count = 0;
    return 1;
  }
  // The images after it move one place to the left.
  for (HBITMAP b : {list->image, list->mask}) {
    if (!b) continue;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // With 5 images of width 16, removing index 1 moves 48 pixels from x 32 to x 16. For the last
    // image the width is 0 and nothing moves.
    BitBlt(dc, index * list->width, 0, (list->count - index - 1) * list->width, list->height, dc,
           (index + 1) * list->width, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  --list->count;
  return 1;
}

int32_t KVAPI KVImageList_AddMasked(KVIMAGELIST* list, HBITMAP bitmap, COLORREF transparent) {
  BITMAP bm;
  if (!list || GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectA(bitmap, sizeof bm, &bm)) return -1;
  // Only whole images count: a bitmap 50 wide gives 3 images of width 16, and its last 2 columns
  // are left out.
  const int32_t images = bm.bmWidth / list->width;
  if (images < 1 || !reserve(list, images)) return -1;
  const int32_t first = list->count;
  kv_copy_masked(bitmap, 0, 0, list->image, list->mask, first * list->width, 0, images * list->width,
                 list->height, transparent);
  list->count += images;
  return first;
}

int32_t KVAPI KVImageList_ReplaceIcon(KVIMAGELIST* list, int32_t index, HICON icon) {
  ICONINFO info;
  if (!list || index != -1 || !GetIconInfo(icon, &info)) return -1;
  // GetIconInfo hands over new bitmaps that the caller must delete; the call serves here only to
  // check the icon.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (!reserve(list, 1)) return -1;
  const int32_t at = list->count, x = at * list->width;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, list->image);
  // The image alone, black where the icon is transparent, and its AND mask.
  RECT box{x, 0, x + list->width, list->height};
  // The place may still hold pixels of a removed image, as Remove does not clear them.
  FillRect(dc, &box, (HBRUSH)GetStockObject(BLACK_BRUSH));
  BOOL done = DrawIconEx(dc, x, 0, icon, list->width, list->height, 0, nullptr, DI_IMAGE);
  if (done && list->mask) {
    // The same context moves on to the mask, while old still holds its first bitmap for the
    // restore below.
    SelectObject(dc, list->mask);
    done = DrawIconEx(dc, x, 0, icon, list->width, list->height, 0, nullptr, DI_MASK);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  // The count has not risen yet, so a failed drawing leaves a free place that the next image
  // overwrites.
  if (!done) return -1;
  ++list->count;
  return at;
}

int32_t KVAPI KVImageList_Draw(KVIMAGELIST* list, int32_t index, HDC dc, int32_t x, int32_t y, uint32_t style) {
  if (!list || index < 0 || index >= list->count) return 0;
  return kv_draw_masked(dc, x, y, list->width, list->height, list->image, list->mask, index * list->width, 0);
}

int32_t KVAPI KVImageList_GetIconSize(KVIMAGELIST* list, int32_t* width, int32_t* height) {
  if (!list) return 0;
  if (width) *width = list->width;
  if (height) *height = list->height;
  return 1;
}
