// Named pictures into image lists: a bitmap when the name is one, else a
// small icon, an icon or a cursor, all through the cache; and bitmaps made
// of icons on the button face.
#include "kvimagelist.h"
#include "core/api/obfield.h"
#include "controls/api/ospicture.h"
#include "piccache_local.h"

namespace {

SIZE bitmap_size(HBITMAP b) {
  BITMAP bm{};
  GetObjectA(b, sizeof bm, &bm);
  return SIZE{bm.bmWidth, bm.bmHeight};
}

SIZE metric_size(int cx, int cy) { return SIZE{GetSystemMetrics(cx), GetSystemMetrics(cy)}; }

// The colour depth of a new list from the screen's.
uint32_t list_flags() {
  HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  const uint32_t depth = bits >= 32 ? KVILC_COLOR32 : bits == 24 ? KVILC_COLOR24 : bits == 16 ? KVILC_COLOR16
                         : bits == 8 ? KVILC_COLOR8 : 0;
  return depth | KVILC_MASK;
}

// The picture of a name for a list: its handle, whether it is a bitmap,
// and its natural size.
struct Picture {
  void* handle = nullptr;
  bool bitmap = false;
  SIZE natural{};
};

Picture picture_of(obThis* C, HWND window, const char* name, int width, int height) {
  Picture p;
  if ((p.handle = FN_ResCreateBitmap(C, window, name))) {
    p.bitmap = true;
    p.natural = bitmap_size((HBITMAP)p.handle);
    return p;
  }
  const SIZE small = metric_size(SM_CXSMICON, SM_CYSMICON), large = metric_size(SM_CXICON, SM_CYICON);
  const bool prefer_small = (width == small.cx && height == small.cy) || (!width && !height);
  if (prefer_small && (p.handle = FN_ResCacheSmallIcon(C, window, name))) return p.natural = small, p;
  if ((p.handle = FN_ResCacheIcon(C, window, name))) return p.natural = prefer_small ? small : large, p;
  if (!prefer_small && (p.handle = FN_ResCacheSmallIcon(C, window, name))) return p.natural = small, p;
  if ((p.handle = FN_ResCacheCursor(C, window, name))) p.natural = metric_size(SM_CXCURSOR, SM_CYCURSOR);
  return p;
}

}  // namespace

// With an object the size and mask colour are its fields from first_field
// (width, height, mask colour) and a new list's size is written to them.
int32_t OBAPI FN_ImageListAddPicture(obThis* C, void* object, int32_t first_field, HWND window, const char* name,
                                     int32_t* width, int32_t* height, uint32_t* mask, void* list, void** out_list,
                                     void* unused) {
  auto* o = static_cast<OB_OBJECT*>(object);
  if (o) {
    const uint32_t f = (uint32_t)first_field;
    int32_t own_width = ob_get_int_field(C, o, f), own_height = ob_get_int_field(C, o, f + 1);
    uint32_t own_mask = ob_get_ulong_field(C, o, f + 2);
    void* made = nullptr;
    const int32_t answer = FN_ImageListAddPicture(C, nullptr, 0, window, name, &own_width, &own_height, &own_mask,
                                                  list, &made, unused);
    // A new list's size goes to the fields; the arguments get the size and
    // mask colour used.
    if (made && out_list) *out_list = made;
    if (made) {
      ob_set_int_field(C, o, f, (int16_t)own_width);
      ob_set_int_field(C, o, f + 1, (int16_t)own_height);
    }
    if (width) *width = own_width;
    if (height) *height = own_height;
    if (mask) *mask = own_mask;
    return answer;
  }
  if (!width || !height || !mask || !name) return -1;
  Picture p = picture_of(C, window, name, *width, *height);
  if (!p.handle) return -1;
  auto* images = (KVIMAGELIST*)list;
  if (!images) {
    if (!*width) *width = p.natural.cx;
    if (!*height) *height = p.natural.cy;
    images = KVImageList_Create(*width, *height, list_flags(), 1, 1);
    if (out_list) *out_list = images;
  } else {
    KVImageList_GetIconSize(images, width, height);
  }
  int32_t index = -1;
  if (images && !p.bitmap) {
    index = KVImageList_ReplaceIcon(images, -1, (HICON)p.handle);
  } else if (images) {
    FN_RESCACHE_ENTRY* e = FN_ResCacheFind(C, FN_RES_BITMAP, name);
    const uint32_t own = e ? e->transparent : 0;
    HBITMAP b = (HBITMAP)p.handle;
    const SIZE s = bitmap_size(b);
    if (s.cx != *width || s.cy != *height || !(*mask & FN_COLOR_TRANSPARENT)) {
      HBITMAP copy = osStretchedBitmap(b, *width, *height);
      FN_ResRelease(C, b);
      p.handle = b = copy;
    }
    const COLORREF key = *mask & FN_COLOR_TRANSPARENT ? own & 0xFFFFFF : FN_ResolveColor(*mask);
    if (b) index = KVImageList_AddMasked(images, b, key);
  }
  // A stretched copy is not the cache's: it is deleted here.
  if (p.handle && !FN_ResRelease(C, p.handle) && p.bitmap) DeleteObject(p.handle);
  return index < 0 ? -1 : index + 1;
}

HBITMAP OBAPI FN_ResCreateBitmapFromIcon(obThis* C, HWND window, const char* name, int32_t unused) {
  HICON icon = FN_ResCacheSmallIcon(C, window, name);
  if (!icon && !(icon = FN_ResCacheIcon(C, window, name))) return nullptr;
  const SIZE small = metric_size(SM_CXSMICON, SM_CYSMICON);
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen, small.cx, small.cy);
  ReleaseDC(nullptr, screen);
  if (b) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    RECT all{0, 0, small.cx, small.cy};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &all, face);
    DeleteObject(face);
    DrawIconEx(dc, 0, 0, icon, small.cx, small.cy, 0, nullptr, DI_NORMAL);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!fn_cache_add(C, FN_RES_BITMAP3D, b, 0, 0, name)) DeleteObject(b), b = nullptr;
  }
  FN_ResRelease(C, icon);
  return b;
}
