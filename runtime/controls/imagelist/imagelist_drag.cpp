// The drag image: a list of four cells (0 the image and its mask, 1 where
// the image is composed over what it covers, 2 and 3 what it covers, used
// in turn) shown over a window in the window's coordinates, frame
// included. Moving it saves the new place first and draws old and new
// place from memory, so the screen never shows it missing. One drag at a
// time; the first drag image is kept aside while cursor images are merged
// into it.
#include <algorithm>

#include "imagelist_local.h"

namespace {

KV_IMAGELIST g_drag;   // the running drag's list
KV_IMAGELIST g_saved;  // the first drag image, while cursor images are merged in

constexpr int kImage = 0, kComposed = 1;
int current_slot() { return g_drag->drag_toggle ? 3 : 2; }
int free_slot() { return g_drag->drag_toggle ? 2 : 3; }
int cell(int n) { return kvil::cell_x(g_drag, n); }

// The window's context, drawn on whatever it covers.
class Screen {
 public:
  Screen() : dc_(GetDCEx(g_drag->drag_window, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE)) {}
  ~Screen() {
    if (dc_) ReleaseDC(g_drag->drag_window, dc_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
};

// The drag image composed over the background in slot into cell 1.
void compose(int slot) {
  HDC image = kvil::image_dc(g_drag);
  const int w = g_drag->width, h = g_drag->height;
  BitBlt(image, cell(kComposed), 0, w, h, image, cell(slot), 0, SRCCOPY);
  BitBlt(image, cell(kComposed), 0, w, h, kvil::mask_dc(g_drag), cell(kImage), 0, SRCAND);
  BitBlt(image, cell(kComposed), 0, w, h, image, cell(kImage), 0, SRCPAINT);
}

bool show() {
  if (g_drag->drag_shown) return true;
  kvil::Use use(g_drag);
  Screen screen;
  if (!screen.dc()) return false;
  HDC image = kvil::image_dc(g_drag);
  const int w = g_drag->width, h = g_drag->height;
  BitBlt(image, cell(free_slot()), 0, w, h, screen.dc(), g_drag->drag_x, g_drag->drag_y, SRCCOPY);
  compose(free_slot());
  BitBlt(screen.dc(), g_drag->drag_x, g_drag->drag_y, w, h, image, cell(kComposed), 0, SRCCOPY);
  g_drag->drag_toggle = !g_drag->drag_toggle;
  g_drag->drag_shown = 1;
  return true;
}

void hide() {
  if (!g_drag->drag_shown) return;
  kvil::Use use(g_drag);
  Screen screen;
  if (screen.dc())
    BitBlt(screen.dc(), g_drag->drag_x, g_drag->drag_y, g_drag->width, g_drag->height, kvil::image_dc(g_drag),
           cell(current_slot()), 0, SRCCOPY);
  g_drag->drag_shown = 0;
}

void move(int x, int y) {
  if (!g_drag->drag_shown || (x == g_drag->drag_x && y == g_drag->drag_y)) return;
  kvil::Use use(g_drag);
  Screen screen;
  if (!screen.dc()) return;
  HDC image = kvil::image_dc(g_drag);
  const int w = g_drag->width, h = g_drag->height, ox = g_drag->drag_x, oy = g_drag->drag_y;
  const int now = current_slot(), fresh = free_slot();
  BitBlt(image, cell(fresh), 0, w, h, screen.dc(), x, y, SRCCOPY);
  // Where old and new place overlap the screen shows the drag image: the
  // fresh background takes what lies under it, and the old one the image
  // at its new place.
  const int left = std::max(x, ox), top = std::max(y, oy);
  const int right = std::min(x, ox) + w, bottom = std::min(y, oy) + h;
  const bool overlap = left < right && top < bottom;
  if (overlap)
    BitBlt(image, cell(fresh) + left - x, top - y, right - left, bottom - top, image, cell(now) + left - ox, top - oy,
           SRCCOPY);
  compose(fresh);
  if (overlap) {
    BitBlt(image, cell(now) + left - ox, top - oy, right - left, bottom - top, kvil::mask_dc(g_drag),
           cell(kImage) + left - x, top - y, SRCAND);
    BitBlt(image, cell(now) + left - ox, top - oy, right - left, bottom - top, image, cell(kImage) + left - x,
           top - y, SRCPAINT);
  }
  BitBlt(screen.dc(), ox, oy, w, h, image, cell(now), 0, SRCCOPY);
  BitBlt(screen.dc(), x, y, w, h, image, cell(kComposed), 0, SRCCOPY);
  g_drag->drag_x = x, g_drag->drag_y = y;
  g_drag->drag_toggle = !g_drag->drag_toggle;
}

// The drag list of image index of list with the hot spot.
bool begin(KV_IMAGELIST list, int32_t index, int32_t hot_x, int32_t hot_y) {
  KV_IMAGELIST drag = KVImageList_Create(list->width, list->height, list->flags | KVILC_MASK, 4, 0);
  if (!drag) return false;
  kvil::Use use(drag), source(list);
  drag->count = 4;
  const int x = kvil::cell_x(list, index);
  BitBlt(kvil::image_dc(drag), 0, 0, list->width, list->height, kvil::image_dc(list), x, 0, SRCCOPY);
  if (kvil::masked(list))
    BitBlt(kvil::mask_dc(drag), 0, 0, list->width, list->height, kvil::mask_dc(list), x, 0, SRCCOPY);
  else
    PatBlt(kvil::mask_dc(drag), 0, 0, list->width, list->height, BLACKNESS);
  KVImageList_SetBkColor(drag, KVCLR_NONE);
  drag->hot_x = hot_x, drag->hot_y = hot_y;
  g_drag = drag;
  return true;
}

// Ends the running drag; its list becomes the saved one when asked and
// none is saved yet.
void end(bool keep) {
  if (!g_drag) return;
  KV_IMAGELIST drag = g_drag;
  g_drag = nullptr;
  if (keep && !g_saved) g_saved = drag;
  else KVImageList_Destroy(drag);
}

void drop_saved() {
  KV_IMAGELIST saved = g_saved;
  g_saved = nullptr;
  KVImageList_Destroy(saved);
}

bool known(KV_IMAGELIST list, int32_t index) { return kvil::valid(list) && index >= 0 && index < list->count; }

}  // namespace

bool kvil::in_drag(const KVIMAGELIST* list) { return list && (list == g_drag || list == g_saved); }

int32_t KVAPI KVImageList_BeginDrag(KV_IMAGELIST list, int32_t index, int32_t hot_x, int32_t hot_y) {
  if (!known(list, index)) return 0;
  if (g_drag) hide();
  end(false);
  drop_saved();
  return begin(list, index, hot_x, hot_y);
}

int32_t KVAPI KVImageList_EndDrag(void) {
  const int32_t dragging = g_drag != nullptr;
  end(false);
  drop_saved();
  return dragging;
}

int32_t KVAPI KVImageList_DragEnter(HWND window, int32_t x, int32_t y) {
  if (!g_drag) return 0;
  hide();
  g_drag->drag_window = window;
  g_drag->drag_x = x - g_drag->hot_x, g_drag->drag_y = y - g_drag->hot_y;
  if (show()) return 1;
  g_drag->drag_window = nullptr;
  return 0;
}

int32_t KVAPI KVImageList_DragLeave(HWND window) {
  if (!g_drag) return 0;
  hide();
  g_drag->drag_window = nullptr;
  return 1;
}

int32_t KVAPI KVImageList_DragMove(int32_t x, int32_t y) {
  if (g_drag) move(x - g_drag->hot_x, y - g_drag->hot_y);
  return 0;
}

int32_t KVAPI KVImageList_DragShowNolock(int32_t on) {
  if (!g_drag) return 0;
  if (on) show();
  else hide();
  return 1;
}

KV_IMAGELIST KVAPI KVImageList_GetDragImage(POINT* at, POINT* hot_spot) {
  if (!g_drag) return nullptr;
  if (at) *at = POINT{g_drag->drag_x, g_drag->drag_y};
  if (hot_spot) *hot_spot = POINT{g_drag->hot_x, g_drag->hot_y};
  return g_drag;
}

int32_t KVAPI KVImageList_SetDragCursorImage(KV_IMAGELIST list, int32_t index, int32_t dx, int32_t dy) {
  if (!g_drag || !known(list, index)) return 0;
  KV_IMAGELIST base = g_saved ? g_saved : g_drag;
  KV_IMAGELIST merged = KVImageList_Merge(base, 0, list, index, dx, dy);
  if (!merged) return 0;
  // The base image keeps its place under the mouse: the hot spot moves
  // with it when the cursor image reaches left of or above it.
  const int32_t hot_x = base->hot_x + (dx < 0 ? -dx : 0), hot_y = base->hot_y + (dy < 0 ? -dy : 0);
  const int32_t x = g_drag->drag_x + g_drag->hot_x, y = g_drag->drag_y + g_drag->hot_y;
  HWND window = g_drag->drag_window;
  const bool shown = g_drag->drag_shown;
  if (shown) KVImageList_DragLeave(window);
  end(true);
  const bool begun = begin(merged, 0, hot_x, hot_y);
  KVImageList_Destroy(merged);
  if (!begun) return 0;
  g_drag->drag_x = x - hot_x, g_drag->drag_y = y - hot_y;
  if (shown) KVImageList_DragEnter(window, x, y);
  return 0;
}
