// Painting the list view: the images of every item, then the labels, the
// focused item last, the focus rectangle and in report view the sub-item
// texts of the columns; erasing the background; the drag image of an item.
#include <algorithm>
#include <cstring>

#include "kvimagelist.h"
#include "controls/own/fit_ellipsis.h"
#include "controls/api/kvshr.h"
#include "listview_local.h"

namespace {

struct Paint {
  KV_LISTVIEW* lv;
  HDC dc;
  RECT clip;
  bool enabled;
  COLORREF text, background;  // background CLR_NONE: labels are not filled
};

bool meets(const Paint& p, RECT r) {
  lv_to_client(p.lv, &r);
  RECT meet;
  return IntersectRect(&meet, &r, &p.clip) != 0;
}

bool item_meets(const Paint& p, const KV_LVITEM& it) {
  RECT all;
  UnionRect(&all, &it.icon, &it.label);
  UnionRect(&all, &all, &it.state);
  if (lv_view(p.lv) == LVS_REPORT) all.right = std::max((int)all.right, lv_columns_width(p.lv));
  return meets(p, all);
}

RECT client_of(const KV_LISTVIEW* lv, RECT r) {
  lv_to_client(lv, &r);
  return r;
}

// Draws image index of list at r, cut to r, in style (overlay number and
// blend) with the blend's colour.
void draw_image(HDC dc, KVIMAGELIST* list, int index, const RECT& r, uint32_t style = 0,
                COLORREF blend = KVCLR_DEFAULT) {
  if (list == nullptr || index < 0 || r.right <= r.left || r.bottom <= r.top) return;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  KVImageList_DrawEx(list, index, dc, r.left, r.top, 0, 0, KVCLR_DEFAULT, blend, style | KVILD_TRANSPARENT);
  RestoreDC(dc, saved);
}

// The state image, then the icon with its overlay, half blended into the
// highlight when selected in a list that shows its selection, and into what
// lies under it when cut.
void draw_images(const Paint& p, int index) {
  KV_LISTVIEW* lv = p.lv;
  const KV_LVITEM& it = lv->items[index];
  const UINT s = it.item.state;
  const int state_image = (int)((s & LVIS_STATEIMAGEMASK) >> 12);
  if (state_image > 0) draw_image(p.dc, lv->state, state_image - 1, client_of(lv, it.state));
  KVIMAGELIST* list = lv_view(lv) == LVS_ICON ? lv->normal : lv->small;
  uint32_t style = s & LVIS_OVERLAYMASK;
  const bool selected = (s & LVIS_SELECTED) && (lv->has_focus || (lv->style & LVS_SHOWSELALWAYS));
  if (selected || (s & LVIS_CUT)) style |= KVILD_BLEND50;
  draw_image(p.dc, list, lv_image(lv, index), client_of(lv, it.icon), style,
             (s & LVIS_CUT) ? KVCLR_NONE : KVCLR_DEFAULT);
}

bool highlighted(const Paint& p, const KV_LVITEM& it) {
  const UINT s = it.item.state;
  if (!p.enabled) return false;
  if ((p.lv->style & LVS_SHOWSELALWAYS) && (s & LVIS_SELECTED)) return true;
  return p.lv->has_focus && (s & (LVIS_SELECTED | LVIS_DROPHILITED));
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  if (colour == CLR_NONE) return;
  const COLORREF old = SetBkColor(dc, colour);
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
  if (lv->normal_cy + (measure.bottom - measure.top) + 8 <= lv->spacing_y || (lv->style & LVS_NOLABELWRAP)) {
    DrawTextA(p.dc, text, -1, &r, (lv->style & LVS_NOLABELWRAP) ? DT_SINGLELINE | DT_NOPREFIX | DT_CENTER : wrap);
    return;
  }
  SIZE x = {};
  GetTextExtentPoint32A(p.dc, "X", 1, &x);
  const int lines = std::max(1, (int)(r.bottom - r.top) / std::max(1, (int)x.cy));
  // Cut to the room of the lines on one line; where the breaks between words
  // waste room and the cut text still needs more lines, cut it shorter, so
  // that the last line shown ends in "...".
  char cut[kFitBuffer];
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
  if (lv->edit != nullptr && index == lv->focused) return;
  RECT r = client_of(lv, it.label);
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
  if (lv->has_focus && (it.item.state & LVIS_FOCUSED)) DrawFocusRect(p.dc, &r);
}

void draw_sub_items(const Paint& p, int index) {
  KV_LISTVIEW* lv = p.lv;
  const KV_LVITEM& it = lv->items[index];
  int left = lv->columns[0].width;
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
  // The list's own styles are the low word; the window manager's bits
  // (shown, scroll bars) change without a new layout.
  if ((style ^ lv->style) & 0xFFFF)
    lv_style_changed(lv, style);
  else
    lv->style = style;
  lv_ensure_layout(lv);
  PAINTSTRUCT ps = {};
  HDC dc = BeginPaint(lv->window, &ps);
  Paint p = {lv, dc, lv->area, IsWindowEnabled(lv->window) != 0, lv->text_colour, lv->text_background};
  if (!IsRectEmpty(&ps.rcPaint)) IntersectRect(&p.clip, &ps.rcPaint, &lv->area);
  if (!p.enabled) {
    if (KVSHR_NewShell) p.background = GetSysColor(COLOR_BTNFACE);
    p.text = GetSysColor(COLOR_GRAYTEXT);
  }
  HGDIOBJ old = SelectObject(dc, lv->font);
  if (lv->scroll_update) lv_scroll_bars(lv);
  if (lv->header) UpdateWindow(lv->header);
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
