// The header's layout and painting: items left to right, each a frame with
// its bitmap and its title cut with "..." to the room inside.
#include <algorithm>

#include "controls/own/fit_ellipsis.h"
#include "header_local.h"
#include "osdraw.h"

namespace {
constexpr int kMarginX = 6, kMarginY = 2;

// Without HDS_BUTTONS just the right and bottom edges are drawn, so neighbours are parted by a
// single line. A pressed button gets a flat shadow outline in place of the raised edge.
void draw_frame(const KV_HEADER* hd, HDC dc, const RECT& r, bool pressed) {
  if (!(hd->style & HDS_BUTTONS)) {
    osDrawEdge3D(dc, &r, EDGE_ETCHED, BF_RIGHT | BF_BOTTOM | BF_MIDDLE);
  } else if (!pressed) {
    osDrawEdge3D(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
  } else {
    osDrawEdge2D(dc, &r, COLOR_BTNSHADOW, OS_DRAW_SYSCOLOR | OS_SIDE_ALL);
    osDrawMiddle(dc, &r, COLOR_BTNFACE, OS_DRAW_SYSCOLOR | OS_SIDE_ALL, 1);
  }
}

void draw_bitmap(const KV_HEADER* hd, HDC dc, const HDITEMA& it, const RECT& r, bool pressed) {
  BITMAP bm = {};
  // A handle that is no longer a bitmap fails here, and the item goes without its picture.
  if (!GetObjectA(it.hbm, sizeof bm, &bm)) return;
  RECT room = {r.left + kMarginX, r.top + ((hd->style & HDS_BUTTONS) ? kMarginY : 0), r.right - kMarginX,
               r.bottom - kMarginY};
  int x = r.left + kMarginX;
  if ((it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) x = r.right - kMarginX - bm.bmWidth;
  if ((it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) x = (r.left + r.right - bm.bmWidth) / 2;
  int y = (r.top + r.bottom - bm.bmHeight) / 2;
  if (pressed) ++x, ++y, OffsetRect(&room, 1, 1);
  RECT image = {x, y, x + bm.bmWidth, y + bm.bmHeight}, shown = {};
  // The picture is cropped, not scaled. A 40 wide bitmap, right-aligned in an item from 0 to 30,
  // has x = -16 and room 6 to 24, so 18 columns are copied starting at source column 22.
  if (!IntersectRect(&shown, &image, &room)) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, it.hbm);
  BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, source, shown.left - x,
         shown.top - y, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

void draw_title(HDC dc, const HDITEMA& it, const RECT& r, bool pressed) {
  RECT room = {r.left + kMarginX, r.top + kMarginY, r.right - kMarginX, r.bottom - kMarginY};
  // Moves together with the bitmap, so a pressed item's contents shift as one.
  if (pressed) OffsetRect(&room, 1, 1);
  char fitted[kFitBuffer];
  const int length = fit_ellipsis(dc, it.pszText, room.right - room.left, fitted);
  const int mode = SetBkMode(dc, TRANSPARENT);
  // DT_NOPREFIX shows an ampersand in a title as it is instead of underlining the next letter.
  DrawTextA(dc, fitted, length, &room, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | format_align(it.fmt));
  SetBkMode(dc, mode);
}

void owner_draw(KV_HEADER* hd, HDC dc, int index) {
  DRAWITEMSTRUCT di = {};
  di.CtlType = ODT_HEADER;
  di.CtlID = (UINT)GetDlgCtrlID(hd->window);
  di.itemID = (UINT)index;
  di.itemAction = ODA_DRAWENTIRE;
  di.itemState = hd->shown_pressed ? ODS_SELECTED : 0;
  di.hwndItem = hd->window;
  di.hDC = dc;
  di.rcItem = hd->items[index].rect;
  di.itemData = (ULONG_PTR)hd->items[index].item.lParam;
  // SendMessageA returns after the parent has handled it, so di may live on the stack and dc stays
  // valid throughout.
  SendMessageA(GetParent(hd->window), WM_DRAWITEM, (WPARAM)di.CtlID, (LPARAM)&di);
}

void select_colours(HDC dc) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
}
}  // namespace

// Each item starts where the one before ends: widths 50, 0 and 60 give 0..50, 50..50 and 50..110.
// The style is read again here too, so the drawing code sees a changed style after the next
// layout.
void hd_layout(KV_HEADER* hd) {
  hd->style = (DWORD)GetWindowLongA(hd->window, GWL_STYLE);
  int x = 0;
  for (int i = 0; i < hd->count; ++i) {
    KV_HDITEM& it = hd->items[i];
    it.rect = RECT{x, hd->client.top, x + it.item.cxy, hd->client.bottom};
    x += it.item.cxy;
  }
  hd->layout_needed = 0;
}

// The caller must have a current layout and must have selected the font and colours into dc. An
// owner-drawn item gets no frame, bitmap or title from the header.
void hd_draw_item(KV_HEADER* hd, HDC dc, int index, bool pressed) {
  const HDITEMA& it = hd->items[index].item;
  const RECT r = hd->items[index].rect;
  if (it.fmt & HDF_OWNERDRAW) {
    owner_draw(hd, dc, index);
    return;
  }
  draw_frame(hd, dc, r, pressed);
  if (it.hbm != nullptr) draw_bitmap(hd, dc, it, r, pressed);
  if (it.pszText != nullptr) draw_title(dc, it, r, pressed);
}

// Draws straight to the window instead of invalidating, so a press shows at once and not at the
// next WM_PAINT.
void hd_redraw_item(KV_HEADER* hd, int index, bool pressed) {
  if (hd->layout_needed) hd_layout(hd);
  HDC dc = GetDC(hd->window);
  HGDIOBJ old = SelectObject(dc, hd->font);
  select_colours(dc);
  hd_draw_item(hd, dc, index, pressed);
  SelectObject(dc, old);
  ReleaseDC(hd->window, dc);
}

void hd_paint(KV_HEADER* hd) {
  PAINTSTRUCT ps = {};
  HDC dc = BeginPaint(hd->window, &ps);
  RECT clip = ps.rcPaint;
  // With an empty update rectangle the whole client area is painted.
  if (IsRectEmpty(&clip)) clip = hd->client;
  HGDIOBJ old = SelectObject(dc, hd->font);
  select_colours(dc);
  if (hd->layout_needed) hd_layout(hd);
  RECT meet = {};
  // Hidden items have an empty rectangle, which intersects nothing, so they are skipped as well.
  for (int i = 0; i < hd->count; ++i)
    if (IntersectRect(&meet, &hd->items[i].rect, &clip)) hd_draw_item(hd, dc, i, false);
  RECT rest = hd->client;
  // The space after the last item gets a frame of its own; with no items that is the whole client
  // area. When the items reach past the right edge, rest is empty and nothing is drawn.
  if (hd->count > 0) rest.left = hd->items[hd->count - 1].rect.right;
  if (rest.left < rest.right) {
    if (hd->style & HDS_BUTTONS)
      osDrawEdge3D(dc, &rest, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
    else
      osDrawEdge3D(dc, &rest, EDGE_ETCHED, BF_BOTTOM | BF_MIDDLE);
  }
  SelectObject(dc, old);
  EndPaint(hd->window, &ps);
}
