// The drag image: one image of a list, with its hot spot, shown over a
// window (in the window's coordinates, frame included) with the hot spot at
// the point given. What it covers is saved before it is drawn and put back
// when it moves or is hidden. One drag at a time, on the thread that
// drives the mouse.
#include "imagelist_local.h"
#include "picture_mask.h"

namespace {

struct Drag {
  KVIMAGELIST* image = nullptr;  // one image, with a mask
  POINT hot_spot{};
  HWND window = nullptr;
  POINT at{};
  bool shown = false;
  HBITMAP saved = nullptr;  // what the image covers
  POINT saved_at{};
};
Drag g_drag;

HBITMAP screen_bitmap(int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  return b;
}

// Copies width x height between two bitmaps (or a bitmap and a DC).
void blit(HDC to, int tx, int ty, int width, int height, HBITMAP from, int fx, int fy, DWORD rop = SRCCOPY) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, from);
  BitBlt(to, tx, ty, width, height, dc, fx, fy, rop);
  SelectObject(dc, old);
  DeleteDC(dc);
}

void hide() {
  if (!g_drag.shown) return;
  HDC dc = GetWindowDC(g_drag.window);
  blit(dc, g_drag.saved_at.x, g_drag.saved_at.y, g_drag.image->width, g_drag.image->height, g_drag.saved, 0, 0);
  ReleaseDC(g_drag.window, dc);
  g_drag.shown = false;
}

void show() {
  KVIMAGELIST* l = g_drag.image;
  if (!g_drag.saved) g_drag.saved = screen_bitmap(l->width, l->height);
  if (!g_drag.saved) return;
  g_drag.saved_at = POINT{g_drag.at.x - g_drag.hot_spot.x, g_drag.at.y - g_drag.hot_spot.y};
  HDC dc = GetWindowDC(g_drag.window);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, g_drag.saved);
  BitBlt(mem, 0, 0, l->width, l->height, dc, g_drag.saved_at.x, g_drag.saved_at.y, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  kv_draw_masked(dc, g_drag.saved_at.x, g_drag.saved_at.y, l->width, l->height, l->image, l->mask, 0, 0);
  ReleaseDC(g_drag.window, dc);
  g_drag.shown = true;
}

// A one-image list of width x height, its mask all transparent.
KVIMAGELIST* blank_image(int width, int height) {
  KVIMAGELIST* l = KVImageList_Create(width, height, KVILC_MASK, 1, 1);
  if (!l) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, l->image);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  SelectObject(dc, l->mask);
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SelectObject(dc, old);
  DeleteDC(dc);
  l->count = 1;
  return l;
}

// Draws image index of from into the one-image list to at (x, y): its
// opaque pixels replace those below, its transparent ones keep them.
void merge(KVIMAGELIST* to, const KVIMAGELIST* from, int32_t index, int x, int y) {
  const int fx = index * from->width;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, to->image);
  if (from->mask) {
    blit(dc, x, y, from->width, from->height, from->mask, fx, 0, SRCAND);
    blit(dc, x, y, from->width, from->height, from->image, fx, 0, SRCINVERT);
    SelectObject(dc, to->mask);
    blit(dc, x, y, from->width, from->height, from->mask, fx, 0, SRCAND);
  } else {
    blit(dc, x, y, from->width, from->height, from->image, fx, 0);
    SelectObject(dc, to->mask);
    RECT box{x, y, x + from->width, y + from->height};
    FillRect(dc, &box, (HBRUSH)GetStockObject(BLACK_BRUSH));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
}

void end_drag() {
  hide();
  KVImageList_Destroy(g_drag.image);
  if (g_drag.saved) DeleteObject(g_drag.saved);
  g_drag = Drag{};
}

}  // namespace

int32_t KVAPI KVImageList_BeginDrag(KVIMAGELIST* list, int32_t index, int32_t hot_x, int32_t hot_y) {
  if (!list || index < 0 || index >= list->count) return 0;
  end_drag();
  g_drag.image = blank_image(list->width, list->height);
  if (!g_drag.image) return 0;
  merge(g_drag.image, list, index, 0, 0);
  g_drag.hot_spot = POINT{hot_x, hot_y};
  return 1;
}

int32_t KVAPI KVImageList_DragEnter(HWND window, int32_t x, int32_t y) {
  if (!g_drag.image) return 0;
  hide();
  g_drag.window = window;
  g_drag.at = POINT{x, y};
  show();
  return 1;
}

int32_t KVAPI KVImageList_DragMove(int32_t x, int32_t y) {
  if (!g_drag.image) return 0;
  const bool shown = g_drag.shown;
  hide();
  g_drag.at = POINT{x, y};
  if (shown) show();
  return 1;
}

int32_t KVAPI KVImageList_DragLeave(HWND window) {
  if (!g_drag.image) return 0;
  hide();
  return 1;
}

int32_t KVAPI KVImageList_EndDrag(void) {
  const int32_t dragging = g_drag.image != nullptr;
  end_drag();
  return dragging;
}

KVIMAGELIST* KVAPI KVImageList_GetDragImage(POINT* at, POINT* hot_spot) {
  if (!g_drag.image) return nullptr;
  if (at) *at = g_drag.at;
  if (hot_spot) *hot_spot = g_drag.hot_spot;
  return g_drag.image;
}

// The image's own hot spot (hot_x, hot_y) lies on the drag image's; the
// drag image grows to hold both, and its hot spot moves with it.
int32_t KVAPI KVImageList_SetDragCursorImage(KVIMAGELIST* list, int32_t index, int32_t hot_x, int32_t hot_y) {
  if (!g_drag.image || !list || index < 0 || index >= list->count) return 0;
  KVIMAGELIST* old = g_drag.image;
  const int ox = g_drag.hot_spot.x - hot_x, oy = g_drag.hot_spot.y - hot_y;
  const int left = ox < 0 ? ox : 0, top = oy < 0 ? oy : 0;
  const int right = ox + list->width > old->width ? ox + list->width : old->width;
  const int bottom = oy + list->height > old->height ? oy + list->height : old->height;
  KVIMAGELIST* merged = blank_image(right - left, bottom - top);
  if (!merged) return 0;
  const bool shown = g_drag.shown;
  hide();
  merge(merged, old, 0, -left, -top);
  merge(merged, list, index, ox - left, oy - top);
  KVImageList_Destroy(old);
  if (g_drag.saved) DeleteObject(g_drag.saved), g_drag.saved = nullptr;
  g_drag.image = merged;
  g_drag.hot_spot = POINT{g_drag.hot_spot.x - left, g_drag.hot_spot.y - top};
  if (shown) show();
  return 1;
}
