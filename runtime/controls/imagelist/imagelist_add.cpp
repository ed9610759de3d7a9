// Images into a list: bitmaps with a mask or a mask colour, icons, and
// whole lists loaded from resources.
#include <initializer_list>

#include "imagelist_local.h"

namespace {

// A null handle, another kind of GDI object or a short answer from GetObjectA gives 0, and bm is
// then not to be read.
int bitmap_size(HBITMAP bitmap, BITMAP* bm) {
  return bitmap && GetObjectType(bitmap) == OBJ_BITMAP && GetObjectA(bitmap, sizeof *bm, bm) == sizeof *bm;
}

}  // namespace

// The bitmap's whole width is copied from the cell at index onwards, which lets KVImageList_Add
// fill several new cells with one call.
int32_t KVAPI KVImageList_Replace(KV_IMAGELIST list, int32_t index, HBITMAP bitmap, HBITMAP mask) {
  BITMAP bm;
  if (!kvil::valid(list) || index < 0 || index >= list->count || !bitmap_size(bitmap, &bm)) return 0;
  kvil::Use use(list);
  const int x = kvil::cell_x(list, index);
  {
    kvil::Held from(list, false, bitmap);
    BitBlt(kvil::image_dc(list), x, 0, bm.bmWidth, bm.bmHeight, from.dc(), 0, 0, SRCCOPY);
  }
  if (kvil::masked(list)) {
    HDC to = kvil::mask_dc(list);
    BITMAP mm;
    if (bitmap_size(mask, &mm)) {
      kvil::Held from(list, true, mask);
      BitBlt(to, x, 0, bm.bmWidth, bm.bmHeight, from.dc(), 0, 0, SRCCOPY);
    } else {
      PatBlt(to, x, 0, bm.bmWidth, bm.bmHeight, BLACKNESS);  // no mask: opaque
    }
    // prepare in the drawing code copies a cell as it stands when the list's own background is
    // asked for, so pixels with mask bit 1 must already hold that colour.
    kvil::apply_background(list, x, bm.bmWidth);
  }
  return 1;
}

// Returns the index of the first new image, or -1. Only whole cells count: a bitmap 50 wide in a
// list 16 wide adds 50 / 16 = 3 images, and one narrower than a cell adds none.
int32_t KVAPI KVImageList_Add(KV_IMAGELIST list, HBITMAP bitmap, HBITMAP mask) {
  BITMAP bm;
  if (!kvil::valid(list) || !bitmap_size(bitmap, &bm)) return -1;
  kvil::Use use(list);
  const int32_t n = bm.bmWidth / list->width;
  if (!kvil::reserve(list, n)) return -1;
  const int32_t first = list->count;
  // The count rises before the copy because KVImageList_Replace refuses an index at or past it:
  // with 5 images and 3 new ones, index 5 passes only once the count is 8.
  list->count += n;
  if (n > 0) KVImageList_Replace(list, first, bitmap, mask);
  return first;
}

int32_t KVAPI KVImageList_AddMasked(KV_IMAGELIST list, HBITMAP bitmap, COLORREF mask_colour) {
  BITMAP bm;
  if (!kvil::valid(list) || !bitmap_size(bitmap, &bm)) return -1;
  if (!kvil::masked(list)) return KVImageList_Add(list, bitmap, nullptr);
  kvil::Use use(list);
  // 1 where the bitmap holds the mask colour.
  HBITMAP mask = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
  if (!mask) return -1;
  {
    kvil::Held from(list, false, bitmap), to(list, true, mask);
    // Copying colour to monochrome, GDI writes 1 where a pixel equals the source context's
    // background colour and 0 elsewhere.
    SetBkColor(from.dc(), mask_colour);
    BitBlt(to.dc(), 0, 0, bm.bmWidth, bm.bmHeight, from.dc(), 0, 0, SRCCOPY);
    // KVImageList_ReplaceIcon makes its mask by the same kind of copy and relies on white without
    // setting it.
    SetBkColor(from.dc(), RGB(255, 255, 255));
  }
  const int32_t first = KVImageList_Add(list, bitmap, mask);
  DeleteObject(mask);
  return first;
}

// Index -1 appends the icon, any other replaces that image; the result is the image's index, or -1
// on failure.
int32_t KVAPI KVImageList_ReplaceIcon(KV_IMAGELIST list, int32_t index, HICON icon) {
  if (!kvil::valid(list) || !icon || index < -1 || index >= list->count) return -1;
  kvil::Use use(list);
  const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  const bool stretch = cx != list->width || cy != list->height;
  // The icon drawn onto white and onto black, at the list's size.
  HBITMAP on[2] = {kvil::screen_bitmap(list, list->width, list->height),
                   kvil::screen_bitmap(list, list->width, list->height)};
  HBITMAP mask = CreateBitmap(list->width, list->height, 1, 1, nullptr);
  HBITMAP drawn = stretch ? kvil::screen_bitmap(list, cx, cy) : nullptr;
  bool made = on[0] && on[1] && mask && (!stretch || drawn);
  for (int k = 0; made && k < 2; ++k) {
    kvil::Held to(list, false, on[k]);
    const RECT all{0, 0, cx, cy};
    if (stretch) {
      kvil::Held big(list, true, drawn);
      FillRect(big.dc(), &all, (HBRUSH)GetStockObject(k ? BLACK_BRUSH : WHITE_BRUSH));
      made = DrawIconEx(big.dc(), 0, 0, icon, cx, cy, 0, nullptr, DI_NORMAL);
      // This mode drops surplus rows and columns instead of mixing them, so white and black stay
      // pure for the comparison below.
      SetStretchBltMode(to.dc(), COLORONCOLOR);
      StretchBlt(to.dc(), 0, 0, list->width, list->height, big.dc(), 0, 0, cx, cy, SRCCOPY);
    } else {
      FillRect(to.dc(), &all, (HBRUSH)GetStockObject(k ? BLACK_BRUSH : WHITE_BRUSH));
      made = DrawIconEx(to.dc(), 0, 0, icon, cx, cy, 0, nullptr, DI_NORMAL);
    }
  }
  if (made) {
    // White XOR black is white just where the icon is transparent.
    kvil::Held white(list, false, on[0]), black(list, true, on[1]);
    // A transparent pixel gives FFFFFF XOR 000000 = FFFFFF, an opaque red one FF0000 XOR FF0000 =
    // 0. The copy to monochrome then turns white into 1 and the rest into 0.
    BitBlt(white.dc(), 0, 0, list->width, list->height, black.dc(), 0, 0, SRCINVERT);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(to, mask);
    BitBlt(to, 0, 0, list->width, list->height, white.dc(), 0, 0, SRCCOPY);
    SelectObject(to, old);
    DeleteDC(to);
  }
  int32_t result = -1;
  // The copy on black serves as the image: its transparent pixels are 0, so they add nothing when
  // drawing ORs the image in.
  if (made) result = index == -1 ? KVImageList_Add(list, on[1], mask)
                                 : (KVImageList_Replace(list, index, on[1], mask) ? index : -1);
  for (HBITMAP b : {on[0], on[1], mask, drawn})
    if (b) DeleteObject(b);
  return result;
}

KV_IMAGELIST KVAPI KVImageList_LoadImage(HINSTANCE module, LPCSTR name, int32_t width, int32_t growth,
                                         COLORREF mask_colour, uint32_t type, uint32_t flags) {
  if (width < 1) return nullptr;
  if (type == KVIMAGE_BITMAP) {
    HBITMAP bitmap = LoadBitmapA(module, name);
    BITMAP bm;
    if (!bitmap_size(bitmap, &bm)) {
      if (bitmap) DeleteObject(bitmap);
      return nullptr;
    }
    const bool keyed = mask_colour != KVCLR_NONE;
    // The bitmap's height becomes the cell height, and a bitmap 64 wide with cells of 16 starts
    // the list with room for 4.
    KV_IMAGELIST list = KVImageList_Create(width, bm.bmHeight, keyed ? KVILC_MASK : 0, bm.bmWidth / width, growth);
    if (list) keyed ? KVImageList_AddMasked(list, bitmap, mask_colour) : KVImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
    return list;
  }
  if (type != KVIMAGE_ICON && type != KVIMAGE_CURSOR) return nullptr;
  const bool cursor = type == KVIMAGE_CURSOR;
  HICON icon = (HICON)LoadImageA(module, name, cursor ? IMAGE_CURSOR : IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
  if (!icon) return nullptr;
  const int sx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
  const int sy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
  // The height keeps the system size's proportions; multiplying before dividing keeps the integer
  // division from losing the ratio.
  KV_IMAGELIST list = KVImageList_Create(width, sy * width / sx, KVILC_MASK, 1, growth);
  if (list) KVImageList_ReplaceIcon(list, -1, icon);
  cursor ? DestroyCursor(icon) : DestroyIcon(icon);
  return list;
}
