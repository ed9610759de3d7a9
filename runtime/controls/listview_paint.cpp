// Painting the list view: the images of every item, then the labels, the
// focused item last, the focus rectangle and in report view the sub-item
// texts of the columns; erasing the background; the drag image of an item.
#include <algorithm>
#include <cstring>

#include "fit_ellipsis.h"
#include "kvshr.h"
#include "listview_local.h"

namespace {

// What one lv_paint call hands to its helpers. The clip is in client coordinates, while the items'
// rectangles are in the list's own and go through lv_to_client first.
struct Paint {
  KV_LISTVIEW* lv;
  HDC dc;
  RECT clip;
  bool enabled;
  COLORREF text, background;  // background CLR_NONE: labels are not filled
};

// Takes r in list coordinates, by value, so the caller's rectangle stays as it is. An empty
// rectangle never meets the clip.
bool meets(const Paint& p, RECT r) {
  lv_to_client(p.lv, &r);
  RECT meet;
  return IntersectRect(&meet, &r, &p.clip) != 0;
}

bool item_meets(const Paint& p, const KV_LVITEM& it) {
  RECT all;
  UnionRect(&all, &it.icon, &it.label);
  UnionRect(&all, &all, &it.state);
  // In report view the row reaches across all columns; otherwise a repaint of the sub-item texts
  // alone would miss the item and leave them blank.
  if (lv_view(p.lv) == LVS_REPORT) all.right = std::max((int)all.right, lv_columns_width(p.lv));
  return meets(p, all);
}

RECT client_of(const KV_LISTVIEW* lv, RECT r) {
  lv_to_client(lv, &r);
  return r;
}

// Draws image index of list at r, cut to r.
void draw_image(HDC dc, KVIMAGELIST* list, int index, const RECT& r) {
  // The index is negative when the parent left an image request unanswered, see lv_image.
  if (list == nullptr || index < 0 || r.right <= r.left || r.bottom <= r.top) return;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  KVImageList_Draw(list, index, dc, r.left, r.top, KVILD_TRANSPARENT);
  RestoreDC(dc, saved);
}

// UNFINISHED: selected and cut icons are drawn without the 50 % blend and
// without their overlay images: the image lists offer no blended drawing yet.
void draw_images(const Paint& p, int index) {
  KV_LISTVIEW* lv = p.lv;
  const KV_LVITEM& it = lv->items[index];
  // Bits 12 to 15 hold the state image counted from 1, with 0 for none: 0x2000 gives 2, which is
  // image 1 of the list.
  const int state_image = (int)((it.item.state & LVIS_STATEIMAGEMASK) >> 12);
  if (state_image > 0) draw_image(p.dc, lv->state, state_image - 1, client_of(lv, it.state));
  KVIMAGELIST* list = lv_view(lv) == LVS_ICON ? lv->normal : lv->small;
  // The list is tested before the call because lv_image may send the parent a notification, which
  // would be wasted without a list to draw from.
  if (list != nullptr) draw_image(p.dc, list, lv_image(lv, index), client_of(lv, it.icon));
}

// A disabled list shows no highlight. LVS_SHOWSELALWAYS keeps selected items lit without the
// focus; in the other cases the list must have it.
bool highlighted(const Paint& p, const KV_LVITEM& it) {
  const UINT s = it.item.state;
  if (!p.enabled) return false;
  if ((p.lv->style & LVS_SHOWSELALWAYS) && (s & LVIS_SELECTED)) return true;
  return p.lv->has_focus && (s & (LVIS_SELECTED | LVIS_DROPHILITED));
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  if (colour == CLR_NONE) return;
  const COLORREF old = SetBkColor(dc, colour);
  // With ETO_OPAQUE and no text, this fills r with the background colour and needs no brush.
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

// The icon-view label: whole when it fits under the icon, else cut with
// "..." to the lines that fit.
void draw_icon_label(const Paint& p, const char* text, RECT r) {
  KV_LISTVIEW* lv = p.lv;
  const UINT wrap = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_CENTER;
  RECT measure = {0, 0, lv->spacing_x - 4, 0};
  DrawTextA(p.dc, text, -1, &measure, wrap | DT_CALCRECT);
  // With a spacing_y of 75 and an icon 32 high, a text 26 high needs 32 + 26 + 8 = 66 and is drawn
  // whole; one 39 high needs 79 and is cut. LVS_NOLABELWRAP skips the cutting and draws a single
  // line.
  if (lv->normal_cy + (measure.bottom - measure.top) + 8 <= lv->spacing_y || (lv->style & LVS_NOLABELWRAP)) {
    DrawTextA(p.dc, text, -1, &r, (lv->style & LVS_NOLABELWRAP) ? DT_SINGLELINE | DT_NOPREFIX | DT_CENTER : wrap);
    return;
  }
  SIZE x = {};
  GetTextExtentPoint32A(p.dc, "X", 1, &x);
  // A label 28 high with a font 13 high has room for 2 lines. Both max calls keep the count at 1
  // or more and the divisor from being 0.
  const int lines = std::max(1, (int)(r.bottom - r.top) / std::max(1, (int)x.cy));
  // Cut to the room of the lines on one line; where the breaks between words
  // waste room and the cut text still needs more lines, cut it shorter, so
  // that the last line shown ends in "...".
  char cut[kFitBuffer];
  // With a spacing_x of 75 and 2 lines, the first try is (75 - 6) * 2 = 138 pixels, then 134, 130
  // and so on until the wrapped text is no higher than r.
  for (int width = (lv->spacing_x - 6) * lines; width > 0; width -= 4) {
    fit_ellipsis(p.dc, text, width, cut);
    RECT need = {0, 0, lv->spacing_x - 4, 0};
    DrawTextA(p.dc, cut, -1, &need, wrap | DT_CALCRECT);
    if (need.bottom - need.top <= r.bottom - r.top) break;
  }
  DrawTextA(p.dc, cut, -1, &r, wrap);
}

void draw_label(const Paint& p, int index) {
  KV_LISTVIEW* lv = p.lv;
  const KV_LVITEM& it = lv->items[index];
  // While a label is being edited, the focused item's text is left out, so that it does not show
  // around the edit window.
  if (lv->edit != nullptr && index == lv->focused) return;
  RECT r = client_of(lv, it.label);
  // A row whose top lies above the header's lower edge gets no label at all, not a part of one;
  // draw_sub_items applies the same rule.
  if (lv_view(lv) == LVS_REPORT && r.top < lv->header_height) return;
  const bool lit = highlighted(p, it);
  const COLORREF background = lit ? GetSysColor(COLOR_HIGHLIGHT) : p.background;
  SetTextColor(p.dc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : p.text);
  fill(p.dc, r, background);
  const char* text = lv_text(lv, index, 0);
  switch (lv_view(lv)) {
    case LVS_REPORT: {
      RECT room = r;
      if (lv->small_cx > 1) room.left += 2;
      // Column 0 ends at its width less the horizontal scroll: 110 wide and scrolled by 30, it
      // ends at 80. Scrolled past, the room becomes 0 wide and not negative.
      if (lv->column_count > 0) room.right = std::max(room.left, lv->columns[0].width - lv->origin.x);
      char cut[kFitBuffer];
      fit_ellipsis(p.dc, text, room.right - room.left, cut);
      const UINT fmt = lv->column_count > 0 ? format_align(lv->columns[0].fmt) : DT_LEFT;
      DrawTextA(p.dc, cut, -1, &room, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | fmt);
      break;
    }
    case LVS_ICON:
      draw_icon_label(p, text, r);
      break;
    default:
      DrawTextA(p.dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
      break;
  }
  // DrawFocusRect inverts pixels, so it must come after the fill and the text, and a second call
  // on the same rectangle would remove it again.
  if (lv->has_focus && (it.item.state & LVIS_FOCUSED)) DrawFocusRect(p.dc, &r);
}

void draw_sub_items(const Paint& p, int index) {
  KV_LISTVIEW* lv = p.lv;
  const KV_LVITEM& it = lv->items[index];
  // Needs at least one column, which draw_items checks. Here left is in list coordinates and moves
  // on for skipped columns too, or the later ones would land too far left.
  int left = lv->columns[0].width;
  // draw_label may have left the highlight's text colour in the DC; sub-items are drawn in the
  // plain one even when their item is selected.
  SetTextColor(p.dc, p.text);
  for (int c = 1; c < lv->column_count; ++c) {
    const KV_LVCOLUMN& col = lv->columns[c];
    RECT r = {left, it.label.top, left + col.width, it.label.bottom};
    left += col.width;
    if (!meets(p, r)) continue;
    lv_to_client(lv, &r);
    if (r.top < lv->header_height) continue;
    char cut[kFitBuffer];
    fit_ellipsis(p.dc, lv_text(lv, index, c), col.width, cut);
    DrawTextA(p.dc, cut, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | format_align(col.fmt));
  }
}

void draw_items(Paint& p) {
  KV_LISTVIEW* lv = p.lv;
  if (lv_view(lv) == LVS_REPORT && lv->column_count == 0) return;
  const int focused = lv->focused;
  // All images go before any label, so where items overlap, a neighbour's icon cannot cover a
  // label. The focused item is held back and drawn over both.
  for (int i = 0; i < lv->count; ++i)
    if (i != focused && item_meets(p, lv->items[i])) draw_images(p, i);
  const int mode = SetBkMode(p.dc, TRANSPARENT);
  for (int i = 0; i < lv->count; ++i)
    if (i != focused && item_meets(p, lv->items[i])) draw_label(p, i);
  if (lv_valid(lv, focused) && item_meets(p, lv->items[focused])) {
    draw_images(p, focused);
    draw_label(p, focused);
  }
  if (lv_view(lv) == LVS_REPORT && lv->column_count > 1)
    for (int i = 0; i < lv->count; ++i)
      if (item_meets(p, lv->items[i])) draw_sub_items(p, i);
  SetBkMode(p.dc, mode);
}
}  // namespace

void lv_paint(KV_LISTVIEW* lv) {
  const DWORD style = (DWORD)GetWindowLongA(lv->window, GWL_STYLE);
  // A style changed directly on the window is noticed here, before the layout that depends on it
  // is brought up to date.
  if (style != lv->style) lv_style_changed(lv, style);
  lv_ensure_layout(lv);
  PAINTSTRUCT ps = {};
  HDC dc = BeginPaint(lv->window, &ps);
  Paint p = {lv, dc, lv->area, IsWindowEnabled(lv->window) != 0, lv->text_colour, lv->text_background};
  // An empty paint rectangle leaves the clip at the whole item area.
  if (!IsRectEmpty(&ps.rcPaint)) IntersectRect(&p.clip, &ps.rcPaint, &lv->area);
  if (!p.enabled) {
    if (KVSHR_NewShell) p.background = GetSysColor(COLOR_BTNFACE);
    p.text = GetSysColor(COLOR_GRAYTEXT);
  }
  HGDIOBJ old = SelectObject(dc, lv->font);
  if (lv->scroll_update) lv_scroll_bars(lv);
  if (lv->header) UpdateWindow(lv->header);
  // Saved with the list's font already selected; the restore undoes the clip and the text colours
  // set by the helpers, and the old font goes back after it.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, p.clip.left, p.clip.top, p.clip.right, p.clip.bottom);
  draw_items(p);
  RestoreDC(dc, saved);
  SelectObject(dc, old);
  EndPaint(lv->window, &ps);
}

LRESULT lv_erase(KV_LISTVIEW* lv, HDC dc) {
  RECT client;
  GetClientRect(lv->window, &client);
  if (KVSHR_NewShell && !IsWindowEnabled(lv->window))
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  else if (lv->background_brush == nullptr)
    return SendMessageA(GetParent(lv->window), WM_ERASEBKGND, (WPARAM)dc, 0);
  else
    FillRect(dc, &client, lv->background_brush);
  return 1;
}

LRESULT lv_drag_image(KV_LISTVIEW* lv, int index, POINT* at) {
  if (!lv_valid(lv, index)) return 0;
  // The item's rectangles are only valid once the layout is up to date, so this has to come before
  // they are read.
  lv_ensure_layout(lv);
  const KV_LVITEM& it = lv->items[index];
  RECT all;
  UnionRect(&all, &it.icon, &it.label);
  UnionRect(&all, &all, &it.state);
  const int w = all.right - all.left, h = all.bottom - all.top;
  if (w <= 0 || h <= 0) return 0;
  KVIMAGELIST* image = KVImageList_Create(w, h, KVILC_MASK, 1, 0);
  if (image == nullptr) return 0;
  HDC screen = GetDC(lv->window);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP colour = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(lv->window, screen);
  HGDIOBJ old_bitmap = SelectObject(dc, colour);
  HGDIOBJ old_font = SelectObject(dc, lv->font);
  const RECT whole = {0, 0, w, h};
  FillRect(dc, &whole, (HBRUSH)GetStockObject(WHITE_BRUSH));
  // Moves the item's upper left corner to the bitmap's origin, so the drawing below can use list
  // coordinates: an item at 100 lands at 0.
  SetViewportOrgEx(dc, -all.left, -all.top, nullptr);
  const int state_image = (int)((it.item.state & LVIS_STATEIMAGEMASK) >> 12);
  if (state_image > 0 && lv->state) KVImageList_Draw(lv->state, state_image - 1, dc, it.state.left, it.state.top, 0);
  KVIMAGELIST* list = lv_view(lv) == LVS_ICON ? lv->normal : lv->small;
  if (list) KVImageList_Draw(list, lv_image(lv, index), dc, it.icon.left, it.icon.top, KVILD_TRANSPARENT);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, lv->text_colour);
  RECT label = it.label;
  DrawTextA(dc, lv_text(lv, index, 0), -1, &label,
            lv_view(lv) == LVS_ICON ? DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_EDITCONTROL
                                    : DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old_font);
  // The bitmap must be out of the DC before the image list reads it and before it is deleted.
  SelectObject(dc, old_bitmap);
  DeleteDC(dc);
  KVImageList_AddMasked(image, colour, RGB(255, 255, 255));
  DeleteObject(colour);
  // The position is optional and is only written on success; it is the image's corner in client
  // coordinates.
  if (at != nullptr) {
    RECT r = all;
    lv_to_client(lv, &r);
    *at = POINT{r.left, r.top};
  }
  return (LRESULT)image;
}
