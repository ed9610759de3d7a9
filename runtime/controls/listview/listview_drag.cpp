// The drag image of a list-view item: its state image, icon and label in
// one image with a mask. The colour image is white with the images and the
// label in the text colour; the mask is white (transparent) with the images
// drawn as masks and the label in black.
#include "listview_local.h"

namespace {

// Draws the item into dc, whose origin stands at all's top-left: the
// images in style (normal or as masks) and the label in colour.
void draw_item(KV_LISTVIEW* lv, int index, HDC dc, const RECT& all, uint32_t style, COLORREF colour) {
  const KV_LVITEM& it = lv->items[index];
  SetViewportOrgEx(dc, -all.left, -all.top, nullptr);
  HGDIOBJ old_font = SelectObject(dc, lv->font);
  const int state_image = (int)((it.item.state & LVIS_STATEIMAGEMASK) >> 12);
  if (state_image > 0 && lv->state)
    KVImageList_DrawEx(lv->state, state_image - 1, dc, it.state.left, it.state.top, 0, 0, KVCLR_DEFAULT,
                       KVCLR_DEFAULT, style);
  KVIMAGELIST* list = lv_view(lv) == LVS_ICON ? lv->normal : lv->small;
  if (list)
    KVImageList_DrawEx(list, lv_image(lv, index), dc, it.icon.left, it.icon.top, 0, 0, KVCLR_DEFAULT, KVCLR_DEFAULT,
                       style);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  RECT label = it.label;
  DrawTextA(dc, lv_text(lv, index, 0), -1, &label,
            lv_view(lv) == LVS_ICON ? DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_EDITCONTROL
                                    : DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old_font);
  SetViewportOrgEx(dc, 0, 0, nullptr);
}

// A white bitmap of w x h (like the screen, or monochrome) with the item
// drawn into it.
HBITMAP drawn(KV_LISTVIEW* lv, int index, const RECT& all, bool mask) {
  const int w = all.right - all.left, h = all.bottom - all.top;
  HDC screen = GetDC(lv->window);
  HBITMAP bitmap = mask ? CreateBitmap(w, h, 1, 1, nullptr) : CreateCompatibleBitmap(screen, w, h);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(lv->window, screen);
  if (bitmap != nullptr && dc != nullptr) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    if (mask)
      draw_item(lv, index, dc, all, KVILD_MASK | KVILD_TRANSPARENT, RGB(0, 0, 0));
    else
      draw_item(lv, index, dc, all, KVILD_TRANSPARENT, lv->text_colour);
    SelectObject(dc, old);
  }
  if (dc != nullptr) DeleteDC(dc);
  return bitmap;
}
}  // namespace

LRESULT lv_drag_image(KV_LISTVIEW* lv, int index, POINT* at) {
  if (!lv_layout_for(lv, index)) return 0;
  const KV_LVITEM& it = lv->items[index];
  RECT all;
  UnionRect(&all, &it.icon, &it.label);
  UnionRect(&all, &all, &it.state);
  const int w = all.right - all.left, h = all.bottom - all.top;
  if (w <= 0 || h <= 0) return 0;
  HBITMAP colour = drawn(lv, index, all, false), mask = drawn(lv, index, all, true);
  KVIMAGELIST* image = colour && mask ? KVImageList_Create(w, h, KVILC_MASK, 1, 0) : nullptr;
  if (image != nullptr) KVImageList_Add(image, colour, mask);
  if (colour) DeleteObject(colour);
  if (mask) DeleteObject(mask);
  if (image == nullptr) return 0;
  if (at != nullptr) {
    RECT r = all;
    lv_to_client(lv, &r);
    *at = POINT{r.left, r.top};
  }
  return (LRESULT)image;
}
