// Image lists over GDI bitmaps: the images stand side by side in one
// bitmap of the screen's format and, with a mask, in one monochrome bitmap
// of the same size. Lists are known by a registry of the live ones, which
// also keeps the two blend patterns while any list lives.
#include <algorithm>
#include <new>
#include <vector>

#include "imagelist_local.h"
#include "controls/api/kvshr.h"

namespace {

// Keeps each list's images in one strip of cells, with a monochrome strip beside it for a masked
// list, and checks list pointers against a registry before using them. Memory contexts are made on
// first use and stay with the list, the strips selected in them, so replacing a strip means
// reselecting it there. A Use object brackets work that needs the screen's context, and Held lends
// a work context to another bitmap. The first list created loads the blend brushes and the last
// one destroyed frees them.
std::vector<KVIMAGELIST*>& live() {
  static std::vector<KVIMAGELIST*> lists;
  return lists;
}
HBRUSH g_blend[2];  // 25 % (resource 11000), 50 % (resource 11001)

// A monochrome pattern brush of an 8 x 8 bitmap resource (its white pixels
// the 1 bits), so that drawing maps them to the context's colours.
HBRUSH pattern_brush(int resource) {
  HBITMAP loaded = LoadBitmapA(KVSHR_Instance, MAKEINTRESOURCEA(resource));
  if (!loaded) return nullptr;
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ old_from = SelectObject(from, loaded), old_to = SelectObject(to, mono);
  // Copying colour to monochrome turns pixels equal to the source's background colour into 1 bits
  // and the others into 0, hence white here.
  SetBkColor(from, RGB(255, 255, 255));
  BitBlt(to, 0, 0, 8, 8, from, 0, 0, SRCCOPY);
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(loaded);
  HBRUSH brush = mono ? CreatePatternBrush(mono) : nullptr;
  // The brush keeps its own copy of the pattern, so the bitmap can go.
  if (mono) DeleteObject(mono);
  return brush;
}

void enlist(KVIMAGELIST* list) {
  if (live().empty()) g_blend[0] = pattern_brush(11000), g_blend[1] = pattern_brush(11001);
  live().push_back(list);
}

// The list must be in the registry, as erasing a pointer that was not found is undefined; Destroy
// checks this first.
void delist(KVIMAGELIST* list) {
  live().erase(std::find(live().begin(), live().end(), list));
  if (!live().empty()) return;
  for (HBRUSH& b : g_blend) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
}

// A memory context holding bitmap, made on first use.
HDC own_dc(HDC* dc, HGDIOBJ* old, HBITMAP bitmap) {
  // The bitmap is selected only when the context is made. Later calls ignore the argument, so
  // remake selects its new bitmaps itself.
  if (!*dc) {
    *dc = CreateCompatibleDC(nullptr);
    if (!*dc) return nullptr;
    // Monochrome sources drawn into this context take the background colour for 1 bits and the
    // text colour for 0 bits; apply_background counts on white and black.
    SetBkColor(*dc, RGB(255, 255, 255));
    SetTextColor(*dc, 0);
    *old = SelectObject(*dc, bitmap);
  }
  return *dc;
}

void free_dc(HDC* dc, HGDIOBJ old) {
  if (!*dc) return;
  // Takes the list's bitmap out of the context, since GDI does not delete a bitmap that is still
  // selected.
  SelectObject(*dc, old);
  DeleteDC(*dc);
  *dc = nullptr;
}

// The list's bitmaps for capacity images at its size, the first count
// images kept; false, the list unchanged, when they cannot be made.
bool remake(KVIMAGELIST* list, int32_t capacity, int32_t keep) {
  kvil::Use use(list);
  // One cell more than the capacity, as in Create: capacity 4 at width 16 makes 80 pixels, and
  // capacity 0 still has a bitmap.
  const int w = (capacity + 1) * list->width;
  HBITMAP image = kvil::screen_bitmap(list, w, list->height);
  HBITMAP mask = kvil::masked(list) ? CreateBitmap(w, list->height, 1, 1, nullptr) : nullptr;
  if (!image || (kvil::masked(list) && !mask)) {
    if (image) DeleteObject(image);
    if (mask) DeleteObject(mask);
    return false;
  }
  HDC to = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(to, image);
  // The source is the old strip, still selected in the list's own context at this point.
  if (keep > 0) BitBlt(to, 0, 0, keep * list->width, list->height, kvil::image_dc(list), 0, 0, SRCCOPY);
  if (mask) {
    SelectObject(to, mask);
    if (keep > 0) BitBlt(to, 0, 0, keep * list->width, list->height, kvil::mask_dc(list), 0, 0, SRCCOPY);
  }
  // A bitmap can be in only one context at a time, so the new ones must leave this one before the
  // list's contexts take them.
  SelectObject(to, old);
  DeleteDC(to);
  if (list->image_dc) SelectObject(list->image_dc, image);
  if (list->mask_dc) SelectObject(list->mask_dc, mask);
  // The old strips are out of the list's contexts by now and can be deleted.
  DeleteObject(list->image);
  if (list->mask) DeleteObject(list->mask);
  list->image = image, list->mask = mask, list->capacity = capacity;
  return true;
}

}  // namespace

namespace kvil {

bool valid(const KVIMAGELIST* list) {
  // The registry is searched by address before the signature is read, so a pointer to a destroyed
  // list is not followed.
  return list && std::find(live().begin(), live().end(), list) != live().end() && list->signature == kSignature;
}

// Uses may nest; the screen's context is given back when the last one ends.
Use::~Use() {
  if (--list_->uses == 0 && list_->screen) {
    ReleaseDC(nullptr, list_->screen);
    list_->screen = nullptr;
  }
}

HDC image_dc(KVIMAGELIST* list) { return own_dc(&list->image_dc, &list->image_dc_old, list->image); }
HDC mask_dc(KVIMAGELIST* list) { return own_dc(&list->mask_dc, &list->mask_dc_old, list->mask); }

// Call it within a Use, whose end releases the screen's context fetched here.
HBITMAP screen_bitmap(KVIMAGELIST* list, int width, int height) {
  if (!list->screen) list->screen = GetDC(nullptr);
  return CreateCompatibleBitmap(list->screen, width, height);
}

// Selects the bitmap into one of two work contexts for this object's life. The previous object is
// stored in the list, so two Helds alive at once must take different contexts.
Held::Held(KVIMAGELIST* list, bool second, HBITMAP bitmap) {
  HDC* dc = second ? &list->work_b : &list->work_a;
  old_ = second ? &list->work_b_old : &list->work_a_old;
  if (!*dc) {
    *dc = CreateCompatibleDC(nullptr);
    SetBkColor(*dc, RGB(255, 255, 255));
    SetTextColor(*dc, 0);
  }
  dc_ = *dc;
  *old_ = SelectObject(dc_, bitmap);
}

Held::~Held() { SelectObject(dc_, *old_); }

// Colours the transparent pixels of a strip, x and w being in pixels. Blackening them first lets a
// new colour replace the one before.
void apply_background(KVIMAGELIST* list, int x, int w) {
  if (!masked(list) || w <= 0) return;
  HDC image = image_dc(list), mask = mask_dc(list);
  BitBlt(image, x, 0, w, list->height, mask, x, 0, 0x220326);  // image AND NOT mask
  // No background colour counts as black, which leaves the transparent pixels at 0.
  SetBkColor(image, list->background == KVCLR_NONE ? 0 : list->background);
  // Mask bits of 1 add the background colour to black pixels; bits of 0 add black, so the image
  // pixels stay. With a red background, 0 OR red gives red.
  BitBlt(image, x, 0, w, list->height, mask, x, 0, SRCPAINT);
  SetBkColor(image, RGB(255, 255, 255));
}

// Any style without the 25 % flag gets the 50 % brush; the result is null if the pattern could not
// be loaded.
HBRUSH blend_brush(uint32_t style) { return g_blend[style & KVILD_BLEND25 ? 0 : 1]; }

bool reserve(KVIMAGELIST* list, int32_t more) {
  if (list->count + more <= list->capacity) return true;
  // One growth step, or the exact need if that is larger: with 4 of 4 used and growth 3, adding 2
  // gives 7 and adding 5 gives 9.
  int32_t capacity = list->capacity + list->growth;
  if (capacity < list->count + more) capacity = list->count + more;
  return remake(list, capacity, list->count);
}

}  // namespace kvil

KV_IMAGELIST KVAPI KVImageList_Create(int32_t width, int32_t height, uint32_t flags, int32_t initial,
                                      int32_t growth) {
  if (width < 1 || height < 1) return nullptr;
  auto* list = new (std::nothrow) KVIMAGELIST{};
  if (!list) return nullptr;
  list->signature = kvil::kSignature;
  list->width = width, list->height = height;
  list->growth = std::max(growth, 1);
  list->flags = flags;
  list->background = KVCLR_NONE;
  // -1 marks an unset overlay, as 0 is a valid image index.
  std::fill(std::begin(list->overlays), std::end(list->overlays), -1);
  const int32_t capacity = std::max(initial, 0);
  {
    // The braces end the Use before the list can be deleted below, because its destructor still
    // writes to the list.
    kvil::Use use(list);
    const int w = (capacity + 1) * width;
    list->image = kvil::screen_bitmap(list, w, height);
    if (flags & KVILC_MASK) list->mask = CreateBitmap(w, height, 1, 1, nullptr);
  }
  list->capacity = capacity;
  // The list is not registered yet, so Destroy would refuse it and the parts are freed here.
  if (!list->image || ((flags & KVILC_MASK) && !list->mask)) {
    if (list->image) DeleteObject(list->image);
    if (list->mask) DeleteObject(list->mask);
    delete list;
    return nullptr;
  }
  enlist(list);
  return list;
}

int32_t KVAPI KVImageList_Destroy(KV_IMAGELIST list) {
  if (!list) return 1;
  if (!kvil::valid(list) || kvil::in_drag(list)) return 0;  // the drag ends its own lists
  delist(list);
  // The contexts let go of the strips before these are deleted.
  free_dc(&list->image_dc, list->image_dc_old);
  free_dc(&list->mask_dc, list->mask_dc_old);
  if (list->work_a) DeleteDC(list->work_a);
  if (list->work_b) DeleteDC(list->work_b);
  DeleteObject(list->image);
  if (list->mask) DeleteObject(list->mask);
  list->signature = 0;
  delete list;
  return 1;
}

int32_t KVAPI KVImageList_GetImageCount(KV_IMAGELIST list) { return kvil::valid(list) ? list->count : 0; }

COLORREF KVAPI KVImageList_GetBkColor(KV_IMAGELIST list) {
  return kvil::valid(list) ? list->background : KVCLR_NONE;
}

COLORREF KVAPI KVImageList_SetBkColor(KV_IMAGELIST list, COLORREF colour) {
  if (!kvil::valid(list)) return KVCLR_NONE;
  kvil::Use use(list);
  const COLORREF previous = list->background;
  list->background = colour;
  // Repaints only the cells in use; a list without a mask just stores the colour.
  kvil::apply_background(list, 0, list->count * list->width);
  return previous;
}

int32_t KVAPI KVImageList_SetOverlayImage(KV_IMAGELIST list, int32_t index, int32_t overlay) {
  if (!kvil::valid(list) || index < 0 || index >= list->count || overlay < 1 || overlay > 4) return 0;
  // Overlays are numbered from 1 to 4, so overlay 1 is kept in entry 0.
  list->overlays[overlay - 1] = index;
  return 1;
}

int32_t KVAPI KVImageList_GetIconSize(KV_IMAGELIST list, int32_t* width, int32_t* height) {
  if (!kvil::valid(list)) return 0;
  if (width) *width = list->width;
  if (height) *height = list->height;
  return 1;
}

int32_t KVAPI KVImageList_SetIconSize(KV_IMAGELIST list, int32_t width, int32_t height) {
  if (!kvil::valid(list) || width < 1 || height < 1) return 0;
  const int32_t old_width = list->width, old_height = list->height;
  // remake reads the size from the list, so the new one is set first and put back on failure.
  list->width = width, list->height = height;
  if (!remake(list, list->capacity, 0)) {
    list->width = old_width, list->height = old_height;
    return 0;
  }
  // Images of the old size do not fit the new cells and are dropped; the capacity in cells stays.
  list->count = 0;
  return 1;
}

int32_t KVAPI KVImageList_GetImageInfo(KV_IMAGELIST list, int32_t index, KVIMAGEINFO* info) {
  if (!kvil::valid(list) || !info || index < 0 || index >= list->count) return 0;
  *info = KVIMAGEINFO{list->image, list->mask, 0, 0,
                      RECT{index * list->width, 0, (index + 1) * list->width, list->height}};
  return 1;
}

int32_t KVAPI KVImageList_Remove(KV_IMAGELIST list, int32_t index) {
  if (!kvil::valid(list) || index < -1 || index >= list->count) return 0;
  if (index == -1) {
    list->count = 0;
    return 1;
  }
  // The last image has nothing after it, so lowering the count is enough.
  if (index < list->count - 1) {
    // The images after it move one cell to the left.
    kvil::Use use(list);
    // With 4 images of width 10, removing index 0 moves the 30 pixels behind it.
    const int x = kvil::cell_x(list, index), w = (list->count - index - 1) * list->width;
    BitBlt(kvil::image_dc(list), x, 0, w, list->height, kvil::image_dc(list), x + list->width, 0, SRCCOPY);
    if (kvil::masked(list))
      BitBlt(kvil::mask_dc(list), x, 0, w, list->height, kvil::mask_dc(list), x + list->width, 0, SRCCOPY);
  }
  --list->count;
  return 1;
}
