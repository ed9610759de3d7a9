// The drag image of a list-view item: its state image, icon and label in
// one image with a mask. The item is drawn on white and on black; where
// both agree it is part of the image, elsewhere the mask lets through.
#include <algorithm>
#include <vector>

#include "listview_local.h"
#include "pixel_canvas.h"

namespace {

void draw_item(KV_LISTVIEW* lv, int index, HDC dc, const RECT& all) {
  const KV_LVITEM& it = lv->items[index];
  SetViewportOrgEx(dc, -all.left, -all.top, nullptr);
  HGDIOBJ old_font = SelectObject(dc, lv->font);
  const int state_image = (int)((it.item.state & LVIS_STATEIMAGEMASK) >> 12);
  if (state_image > 0 && lv->state)
    KVImageList_Draw(lv->state, state_image - 1, dc, it.state.left, it.state.top, KVILD_TRANSPARENT);
  KVIMAGELIST* list = lv_view(lv) == LVS_ICON ? lv->normal : lv->small;
  if (list) KVImageList_Draw(list, lv_image(lv, index), dc, it.icon.left, it.icon.top, KVILD_TRANSPARENT);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, lv->text_colour);
  RECT label = it.label;
  DrawTextA(dc, lv_text(lv, index, 0), -1, &label,
            lv_view(lv) == LVS_ICON ? DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_EDITCONTROL
                                    : DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old_font);
  SetViewportOrgEx(dc, 0, 0, nullptr);
}

// A colour none of the image's own pixels has, to stand for the transparent
// ones.
uint32_t unused_colour(std::vector<uint32_t> used) {
  std::sort(used.begin(), used.end());
  uint32_t key = 0xFF00FF;
  while (std::binary_search(used.begin(), used.end(), key)) key = (key + 1) & 0xFFFFFF;
  return key;
}
}  // namespace

LRESULT lv_drag_image(KV_LISTVIEW* lv, int index, POINT* at) {
  if (!lv_valid(lv, index)) return 0;
  lv_ensure_layout(lv);
  const KV_LVITEM& it = lv->items[index];
  RECT all;
  UnionRect(&all, &it.icon, &it.label);
  UnionRect(&all, &all, &it.state);
  const int w = all.right - all.left, h = all.bottom - all.top;
  if (w <= 0 || h <= 0) return 0;
  HDC screen = GetDC(lv->window);
  PixelCanvas on_white(screen, w, h, (HBRUSH)GetStockObject(WHITE_BRUSH));
  PixelCanvas on_black(screen, w, h, (HBRUSH)GetStockObject(BLACK_BRUSH));
  ReleaseDC(lv->window, screen);
  if (on_white.bits == nullptr || on_black.bits == nullptr) return 0;
  draw_item(lv, index, on_white.dc, all);
  draw_item(lv, index, on_black.dc, all);
  GdiFlush();
  std::vector<uint32_t> opaque;
  for (int i = 0; i < w * h; ++i)
    if (on_white.pixel(i) == on_black.pixel(i)) opaque.push_back(on_white.pixel(i));
  const uint32_t key = unused_colour(opaque);
  for (int i = 0; i < w * h; ++i)
    if (on_white.pixel(i) != on_black.pixel(i)) on_white.bits[i] = key;
  KVIMAGELIST* image = KVImageList_Create(w, h, KVILC_MASK, 1, 0);
  if (image == nullptr) return 0;
  SelectObject(on_white.dc, on_white.old);
  KVImageList_AddMasked(image, on_white.bitmap, RGB(key >> 16, key >> 8 & 0xFF, key & 0xFF));
  if (at != nullptr) {
    RECT r = all;
    lv_to_client(lv, &r);
    *at = POINT{r.left, r.top};
  }
  return (LRESULT)image;
}
