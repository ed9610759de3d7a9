// The list view's geometry: the metrics of the view, each item's sizes and
// places, the layouts of the four views, and the rectangles and hit tests
// the messages answer.
#include <algorithm>
#include <cstring>

#include "controls/shr/kvheader.h"
#include "listview_local.h"

namespace {
// The floor is for the widest label, not the whole cell: lv_metrics adds the small icon's width to
// it.
constexpr int kMinSmallWidth = 96;

// A device context of the list with its font, for measuring texts.
struct Measure {
  // Members are initialised in the order of their declaration, so dc must stay declared before
  // old, which selects the font into it.
  explicit Measure(KV_LISTVIEW* lv) : window(lv->window), dc(GetDC(lv->window)), old(SelectObject(dc, lv->font)) {}
  ~Measure() {
    SelectObject(dc, old);
    ReleaseDC(window, dc);
  }
  SIZE text(const char* s) const {
    SIZE size = {};
    GetTextExtentPoint32A(dc, s, (int)strlen(s), &size);
    return size;
  }
  // The size of s word-wrapped to width the way the labels are drawn.
  SIZE wrapped(const char* s, int width) const {
    RECT r = {0, 0, width, 0};
    DrawTextA(dc, s, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_CENTER);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  HWND window;
  HDC dc;
  HGDIOBJ old;
};

void resize(RECT& r, int width, int height) {
  r.right = r.left + width;
  r.bottom = r.top + height;
}

// Sets widths and heights and leaves the left and top edges to lv_place_item. The text may be
// asked from the parent, which can destroy the list, so the item is looked up after the lv_gone
// check.
void size_item(KV_LISTVIEW* lv, const Measure& m, int index) {
  const char* label = lv_text(lv, index, 0);
  if (lv_gone(lv)) return;
  KV_LVITEM& it = lv->items[index];
  if (lv_view(lv) != LVS_ICON) {
    resize(it.icon, lv->small_cx, lv->small_cy);
    // An item without text is measured as four letters, so that its label still has a width.
    resize(it.label, m.text(*label ? label : "XXXX").cx + 2, lv->small_h);
  } else {
    resize(it.icon, lv->normal_cx, lv->normal_cy);
    if (*label == 0) {
      resize(it.label, lv->spacing_x, m.text("X").cy);
    } else if (lv->style & LVS_NOLABELWRAP) {
      const SIZE s = m.text(label);
      resize(it.label, s.cx + 4, s.cy);
    } else {
      const SIZE s = m.wrapped(label, lv->spacing_x - 4);
      // With icons 32 high and a spacing of 75, a wrapped label up to 35 high keeps its own size;
      // a taller one is cut to 75 - 32 - 8 = 35.
      if (lv->normal_cy + s.cy + 8 <= lv->spacing_y)
        resize(it.label, s.cx + 4, s.cy);
      else
        resize(it.label, lv->spacing_x - 4, lv->spacing_y - lv->normal_cy - 8);
    }
  }
  resize(it.state, lv->state_cx, lv->state_cy);
  it.sized = 1;
}

void move_to(RECT& r, int x, int y) { OffsetRect(&r, x - r.left, y - r.top); }

// Makes r no wider than what is left of the limit from its left edge.
void narrow(RECT& r, int limit) {
  // A rectangle that begins beyond the limit becomes empty instead of inverted: left 60, right 90
  // and limit 50 give right 60.
  if (r.right > limit) r.right = std::max(r.left, (LONG)limit);
}

// The client width available to the items, less a vertical bar not shown.
int room_width(const KV_LISTVIEW* lv) {
  RECT c;
  GetClientRect(lv->window, &c);
  // The client area already excludes a bar that is shown, so the answer is the same with and
  // without it and the items do not rewrap when it appears.
  const bool shown = (GetWindowLongA(lv->window, GWL_STYLE) & WS_VSCROLL) != 0;
  return c.right - (shown ? 0 : GetSystemMetrics(SM_CXVSCROLL));
}

int room_height(const KV_LISTVIEW* lv) {
  RECT c;
  GetClientRect(lv->window, &c);
  const bool shown = (GetWindowLongA(lv->window, GWL_STYLE) & WS_HSCROLL) != 0;
  return c.bottom - (shown ? 0 : GetSystemMetrics(SM_CYHSCROLL));
}

// Goes to the nearest multiple for values from zero up: with step 75, 100 gives 75 and 120 gives
// 150. A step of zero leaves v alone and avoids the division.
int round_to(int v, int step) { return step > 0 ? (v + step / 2) / step * step : v; }

void union_item(const KV_LVITEM& it, RECT& bounds) {
  UnionRect(&bounds, &bounds, &it.icon);
  UnionRect(&bounds, &bounds, &it.label);
}

void place_unplaced(KV_LISTVIEW* lv) {
  int width = room_width(lv);
  // Positions are stored in icon-view units, so the small-icon width is converted to them: 448
  // pixels with small_w 112 and spacing 75 become 300, four cells a row.
  if (lv_view(lv) == LVS_SMALLICON && lv->small_w > 0) width = width * lv->spacing_x / lv->small_w;
  // Starting one cell left of zero puts a first unplaced item at x 0.
  POINT previous = {-lv->spacing_x, 0};
  for (int i = 0; i < lv->count; ++i) {
    KV_LVITEM& it = lv->items[i];
    if (it.pos.x == kUnplaced && it.pos.y == kUnplaced) {
      POINT p = {round_to(previous.x + lv->spacing_x, lv->spacing_x), round_to(previous.y, lv->spacing_y)};
      // The test for p.x > 0 keeps a window narrower than one cell from pushing the first item
      // down a row.
      if (p.x > 0 && p.x + lv->spacing_x > width) p = POINT{0, p.y + lv->spacing_y};
      it.pos = p;
    }
    previous = it.pos;
  }
}

void stored_layout(KV_LISTVIEW* lv) {
  place_unplaced(lv);
  RECT bounds = {};
  for (int i = 0; i < lv->count; ++i) {
    lv_place_stored(lv, i);
    if (i == 0)
      bounds = RECT{lv->items[0].icon.left, lv->items[0].icon.top, lv->items[0].icon.left, lv->items[0].icon.top};
    union_item(lv->items[i], bounds);
  }
  if (lv_view(lv) == LVS_ICON) {
    if (lv->count == 0) bounds = RECT{0, 2, 0, 2};
    // lv_place_stored puts icons 2 below the top of their cell; this takes the bounds back to the
    // cell's top, so a first icon at 2 gives bounds from 0.
    bounds.top -= 2;
    bounds.bottom += 2;
  }
  lv->bounds = bounds;
}

void rebuild_header(KV_LISTVIEW* lv) {
  // The two tests are equal exactly when the header's buttons contradict the list's style; the
  // header is then destroyed and made anew below.
  if (lv->header && ((GetWindowLongA(lv->header, GWL_STYLE) & HDS_BUTTONS) != 0) == ((lv->style & LVS_NOSORTHEADER) != 0)) {
    DestroyWindow(lv->header);
    lv->header = nullptr;
  }
  if (!(lv->style & LVS_NOCOLUMNHEADER) && lv->header == nullptr)
    lv->header = CreateWindowExA(0, KV_HEADER_CLASS, nullptr,
                                 WS_CHILD | ((lv->style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS), 0, 0, 0, 0, lv->window,
                                 (HMENU)(INT_PTR)kHeaderId, (HINSTANCE)GetWindowLongA(lv->window, GWL_HINSTANCE),
                                 nullptr);
  if (lv->header == nullptr) {
    lv->header_height = 0;
    return;
  }
  SendMessageA(lv->header, WM_SETFONT, (WPARAM)lv->font, 0);
  // Shifting the left edge by the origin makes the header follow horizontal scrolling: at origin
  // 40 it starts 40 pixels further left.
  RECT over = {lv->area.left - lv->origin.x, 0, lv->area.right, lv->area.bottom};
  WINDOWPOS pos = {};
  HDLAYOUT request = {&over, &pos};
  SendMessageA(lv->header, HDM_LAYOUT, 0, (LPARAM)&request);
  SetWindowPos(lv->header, pos.hwndInsertAfter, pos.x, pos.y, pos.cx, pos.cy, pos.flags);
  lv->header_height = pos.cy;
  // The header's items are rebuilt from the column records at each report layout. Deleting from
  // the last one down keeps the remaining indices valid.
  for (int i = (int)SendMessageA(lv->header, HDM_GETITEMCOUNT, 0, 0) - 1; i >= 0; --i)
    SendMessageA(lv->header, HDM_DELETEITEM, i, 0);
  for (int c = 0; c < lv->column_count; ++c) {
    const KV_LVCOLUMN& col = lv->columns[c];
    HDITEMA it = {};
    it.mask = HDI_WIDTH | HDI_FORMAT | (col.title ? HDI_TEXT : 0);
    it.cxy = col.width;
    it.fmt = col.fmt & HDF_JUSTIFYMASK;
    it.pszText = col.title;
    SendMessageA(lv->header, HDM_INSERTITEMA, c, (LPARAM)&it);
  }
  if (!IsWindowVisible(lv->header)) ShowWindow(lv->header, SW_SHOWNA);
}

void report_layout(KV_LISTVIEW* lv) {
  rebuild_header(lv);
  lv->area.top = lv->header_height;
  int right = lv_columns_width(lv);
  if (lv->column_count == 0)
    for (int i = 0; i < lv->count; ++i) right = std::max(right, (int)lv->items[i].label.right);
  for (int i = 0; i < lv->count; ++i) lv_place_item(lv, i, 0, lv->header_height + i * lv->small_h);
  const bool bar = (GetWindowLongA(lv->window, GWL_STYLE) & WS_HSCROLL) != 0;
  const int height = lv->area.bottom - lv->area.top + (bar ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  const int rows_end = lv->header_height + lv->count * lv->small_h;
  // The remainder makes the furthest scroll a whole number of rows: with an area 100 high and rows
  // of 17, 15 is added below the last row.
  lv->bounds = RECT{0, 0, right, rows_end + (lv->small_h > 0 ? height % lv->small_h : 0)};
}

void list_layout(KV_LISTVIEW* lv) {
  const int height = room_height(lv);
  int x = 0, y = 0, bottom = 0;
  for (int i = 0; i < lv->count; ++i) {
    // Fills columns downwards: at height 100 and rows of 17, five items fit and the sixth starts
    // the next column. The test for y > 0 leaves at least one item in a column of a very low
    // window.
    if (y > 0 && y + lv->small_h > height) x += lv->small_w, y = 0;
    lv_place_item(lv, i, x, y);
    y += lv->small_h;
    bottom = std::max(bottom, y);
  }
  RECT c;
  GetClientRect(lv->window, &c);
  const bool bar = (GetWindowLongA(lv->window, GWL_STYLE) & WS_VSCROLL) != 0;
  const int width = c.right + (bar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  // As with the rows of the report, the remainder lines the end of the horizontal range up with a
  // column: width 400 and small_w 112 add 64.
  lv->bounds = RECT{0, 0, x + lv->small_w + (lv->small_w > 0 ? width % lv->small_w : 0), bottom};
}
}  // namespace

void lv_metrics(KV_LISTVIEW* lv) {
  // The system's spacing is meant for its standard icon size and is adjusted by the difference:
  // 48-pixel images with a standard of 32 and a spacing of 75 give 91.
  lv->spacing_x = lv->normal_cx - GetSystemMetrics(SM_CXICON) + GetSystemMetrics(SM_CXICONSPACING);
  lv->spacing_y = lv->normal_cy - GetSystemMetrics(SM_CYICON) + GetSystemMetrics(SM_CYICONSPACING);
  Measure m(lv);
  if (lv_view(lv) == LVS_ICON) {
    for (int i = 0; i < lv->count; ++i)
      if (!lv->items[i].sized) size_item(lv, m, i);
  } else {
    lv->small_w = kMinSmallWidth;
    lv->small_h = std::max(lv->small_cy + 1, (int)m.text("Sample").cy);
    int widest = kMinSmallWidth;
    for (int i = 0; i < lv->count; ++i) {
      if (!lv->items[i].sized) size_item(lv, m, i);
      // Sizing may have ended the list through a text callback, and the next line reads the item
      // again.
      if (lv_gone(lv)) return;
      const RECT& label = lv->items[i].label;
      widest = std::max(widest, (int)(label.right - label.left));
    }
    lv->small_w = widest + lv->small_cx;
  }
  lv->header_height = 0;
  lv->metrics_known = 1;
}

void lv_size_item(KV_LISTVIEW* lv, int index) {
  Measure m(lv);
  size_item(lv, m, index);
}

// Moves rectangles that size_item has already sized. In the icon view x and y are the icon's
// corner; in list and report they are the state image's.
void lv_place_item(KV_LISTVIEW* lv, int index, int x, int y) {
  KV_LVITEM& it = lv->items[index];
  switch (lv_view(lv)) {
    case LVS_ICON: {
      move_to(it.icon, x, y);
      const int width = it.label.right - it.label.left;
      move_to(it.label, x + (it.icon.right - it.icon.left) / 2 - width / 2, it.icon.bottom + 4);
      move_to(it.state, x - (it.state.right - it.state.left), it.icon.bottom - (it.state.bottom - it.state.top));
      return;
    }
    case LVS_SMALLICON:
      // The state image sits left of x but not beyond zero, where it pushes the icon right: x 5
      // with a state 16 wide puts the icon at 16.
      move_to(it.state, std::max(0, x - (int)(it.state.right - it.state.left)), y);
      break;
    default:
      move_to(it.state, x, y);
      break;
  }
  move_to(it.icon, it.state.right, y);
  move_to(it.label, it.icon.right, y);
  if (lv_view(lv) == LVS_REPORT && lv->column_count > 0) {
    // The cut stays in the stored rectangles, since moving keeps their sizes; a widened column
    // needs sized cleared before the full label returns.
    const int limit = x + lv->columns[0].width;
    narrow(it.state, limit);
    narrow(it.icon, limit);
    narrow(it.label, limit);
  }
}

void lv_place_stored(KV_LISTVIEW* lv, int index) {
  const POINT p = lv->items[index].pos;
  if (lv_view(lv) == LVS_ICON)
    lv_place_item(lv, index, p.x + (lv->spacing_x - lv->normal_cx) / 2, p.y + 2);
  else
    lv_place_item(lv, index, lv->spacing_x ? p.x * lv->small_w / lv->spacing_x : p.x,
                  lv->spacing_y ? p.y * lv->small_h / lv->spacing_y : p.y);
}

// Clears the marks alone; the measuring waits for the next lv_metrics, and a caller that needs a
// new layout asks for it separately.
void lv_forget_sizes(KV_LISTVIEW* lv) {
  for (int i = 0; i < lv->count; ++i) lv->items[i].sized = 0;
}

// Several changes in a row cost one layout, run when lv_ensure_layout is next called with redraw
// on.
void lv_due(KV_LISTVIEW* lv) {
  lv->layout_needed = 1;
  if (lv->redraw) InvalidateRect(lv->window, nullptr, TRUE);
}

void lv_layout(KV_LISTVIEW* lv) {
  // With redraw off layout_needed stays set, so the layout is still due later.
  if (!lv->redraw) return;
  lv_metrics(lv);
  if (lv_gone(lv)) return;
  // The area starts at the top again in case a header reserved room there; report_layout puts its
  // height back.
  lv->area.top = 0;
  if (lv_icon_views(lv)) {
    if (lv->style & LVS_AUTOARRANGE)
      lv_arrange(lv, (lv->style & LVS_ALIGNLEFT) ? LVA_ALIGNLEFT : LVA_ALIGNTOP);
    else
      stored_layout(lv);
  } else if (lv_view(lv) == LVS_REPORT) {
    report_layout(lv);
  } else {
    list_layout(lv);
  }
  // Cleared before the scroll bars are updated, so that a layout request arising from that finds
  // nothing due.
  lv->layout_needed = 0;
  lv_scroll_bars(lv);
}

void lv_ensure_layout(KV_LISTVIEW* lv) {
  if (lv->layout_needed && lv->redraw) lv_layout(lv);
}

bool lv_layout_for(KV_LISTVIEW* lv, int index) {
  if (!lv_valid(lv, index)) return false;
  lv_ensure_layout(lv);
  return lv_valid(lv, index);
}

void lv_to_client(const KV_LISTVIEW* lv, RECT* r) { OffsetRect(r, -lv->origin.x, -lv->origin.y); }

void lv_icon_hit_rect(const KV_LISTVIEW* lv, int index, RECT* r) {
  *r = lv->items[index].icon;
  InflateRect(r, 8, 2);
}

LRESULT lv_item_rect(KV_LISTVIEW* lv, int index, RECT* r) {
  if (r == nullptr) return 0;
  // The caller passes the wanted part in r->left, so it must be read before r is filled.
  const int code = r->left;
  if (code < LVIR_BOUNDS || code > LVIR_SELECTBOUNDS || !lv_layout_for(lv, index)) return 0;
  const KV_LVITEM& it = lv->items[index];
  RECT icon;
  lv_icon_hit_rect(lv, index, &icon);
  switch (code) {
    case LVIR_BOUNDS:
      UnionRect(r, &icon, &it.label);
      UnionRect(r, r, &it.state);
      if (lv_view(lv) == LVS_REPORT) r->right = r->left + lv_columns_width(lv);
      break;
    case LVIR_ICON:
      *r = icon;
      break;
    case LVIR_LABEL:
      *r = it.label;
      break;
    default:
      UnionRect(r, &icon, &it.label);
      break;
  }
  lv_to_client(lv, r);
  return 1;
}

LRESULT lv_hit_test(KV_LISTVIEW* lv, LVHITTESTINFO* info) {
  if (info == nullptr) return -1;
  info->iItem = -1;
  UINT outside = 0;
  const POINT p = info->pt;
  if (p.x < lv->area.left) outside |= LVHT_TOLEFT;
  if (p.x >= lv->area.right) outside |= LVHT_TORIGHT;
  if (p.y < lv->area.top) outside |= LVHT_ABOVE;
  if (p.y >= lv->area.bottom) outside |= LVHT_BELOW;
  // A point outside can carry two flags at once, such as above and to the left at a corner, and is
  // answered without running a layout.
  if (outside) {
    info->flags = outside;
    return -1;
  }
  lv_ensure_layout(lv);
  const POINT v = {p.x + lv->origin.x, p.y + lv->origin.y};
  for (int i = 0; i < lv->count; ++i) {
    const KV_LVITEM& it = lv->items[i];
    RECT icon = it.icon;
    // The 4 pixels below match the gap lv_place_item leaves above the label, so no dead strip lies
    // between icon and label.
    if (lv_view(lv) == LVS_ICON) icon = RECT{icon.left - 8, icon.top - 2, icon.right + 8, icon.bottom + 4};
    // The state image is tested first because the icon's widened rectangle reaches 8 pixels over
    // it in the icon view.
    const UINT flags = PtInRect(&it.state, v)  ? LVHT_ONITEMSTATEICON
                       : PtInRect(&icon, v)    ? LVHT_ONITEMICON
                       : PtInRect(&it.label, v) ? LVHT_ONITEMLABEL
                                               : 0;
    if (flags) {
      info->flags = flags;
      info->iItem = i;
      return i;
    }
  }
  info->flags = LVHT_NOWHERE;
  return -1;
}

void lv_invalidate_item(KV_LISTVIEW* lv, int index) {
  if (!lv->redraw || !lv_valid(lv, index)) return;
  // The stored rectangles are out of date while a layout is due, so the whole window is repainted
  // instead.
  if (lv->layout_needed) {
    InvalidateRect(lv->window, nullptr, TRUE);
    return;
  }
  const KV_LVITEM& it = lv->items[index];
  RECT r;
  lv_icon_hit_rect(lv, index, &r);
  UnionRect(&r, &r, &it.label);
  UnionRect(&r, &r, &it.state);
  // A report row reaches across the sub-item columns, which the item's own rectangles do not
  // cover.
  if (lv_view(lv) == LVS_REPORT) r.right = std::max((int)r.right, lv_columns_width(lv));
  InflateRect(&r, 0, 2);
  lv_to_client(lv, &r);
  InvalidateRect(lv->window, &r, TRUE);
}
