// Arranging the icon views: items in rows or columns of grid cells in the
// order of their stored positions, or each moved to the nearest grid point.
#include <algorithm>
#include <vector>

#include "listview_local.h"

namespace {
// A scroll bar that isn't shown is taken off in advance, so the wrap limit is the same with or
// without it: a 300-pixel client without its 17-pixel bar gives 283.
int client_room(const KV_LISTVIEW* lv, bool width) {
  RECT c;
  GetClientRect(lv->window, &c);
  const DWORD style = (DWORD)GetWindowLongA(lv->window, GWL_STYLE);
  if (width) return c.right - ((style & WS_VSCROLL) ? 0 : GetSystemMetrics(SM_CXVSCROLL));
  return c.bottom - ((style & WS_HSCROLL) ? 0 : GetSystemMetrics(SM_CYHSCROLL));
}

// Adding half a step before dividing picks the nearer multiple for a positive v: with step 75, 37
// gives 0 and 38 gives 75. A step of zero or less returns v and avoids a division by zero.
int round_to(int v, int step) { return step > 0 ? (v + step / 2) / step * step : v; }

void cover(RECT& bounds, const RECT& r) { UnionRect(&bounds, &bounds, &r); }

void arrange_cells(KV_LISTVIEW* lv, bool rows) {
  lv->origin = POINT{0, 0};
  const bool icon = lv_view(lv) == LVS_ICON;
  const int cell_w = icon ? lv->spacing_x : lv->small_w, cell_h = icon ? lv->spacing_y : lv->small_h;
  std::vector<KV_LVITEM*> order(lv->count);
  for (int i = 0; i < lv->count; ++i) order[i] = &lv->items[i];
  // Pointers are sorted, so the items keep their indexes. The index breaks ties because std::sort
  // isn't stable and items still at kUnplaced share one position.
  std::sort(order.begin(), order.end(), [rows](const KV_LVITEM* a, const KV_LVITEM* b) {
    const POINT pa = a->pos, pb = b->pos;
    if (rows) {
      if (pa.y != pb.y) return pa.y < pb.y;
      if (pa.x != pb.x) return pa.x < pb.x;
    } else {
      if (pa.x != pb.x) return pa.x < pb.x;
      if (pa.y != pb.y) return pa.y < pb.y;
    }
    return a->item.iItem < b->item.iItem;
  });
  const int start_y = icon ? 2 : 0;
  const int limit = client_room(lv, rows);
  int x = 0, y = start_y;
  RECT bounds = {0, 0, 0, 0};
  for (KV_LVITEM* it : order) {
    // The x > 0 test lets a cell wider than the limit still have a row. With cells of 75 and a
    // limit of 283 the fourth cell wraps, as 225 + 75 is 300.
    if (rows && x > 0 && x + cell_w > limit) x = 0, y += cell_h;
    if (!rows && y > start_y && y + cell_h > limit) y = start_y, x += cell_w;
    const int index = it->item.iItem;
    if (!it->sized) lv_size_item(lv, index);
    if (icon) {
      lv_place_item(lv, index, x + (lv->spacing_x - lv->normal_cx) / 2, y);
      it->pos = POINT{x, y - 2};
    } else {
      lv_place_item(lv, index, x, y);
      // Positions are stored in units of the icon spacing: with small cells 100 wide and a spacing
      // of 75, x 200 is stored as 150.
      it->pos = POINT{lv->small_w ? x * lv->spacing_x / lv->small_w : x, lv->small_h ? y * lv->spacing_y / lv->small_h : y};
    }
    cover(bounds, RECT{x, y, x + cell_w, y + cell_h});
    if (rows)
      x += cell_w;
    else
      y += cell_h;
  }
  lv->bounds = bounds;
}

void snap_to_grid(KV_LISTVIEW* lv) {
  // The bounds grow from 0 in whole grid steps: with a spacing of 75, a label ending at 160 makes
  // the right edge 225.
  RECT bounds = {0, 0, 0, 0};
  for (int i = 0; i < lv->count; ++i) {
    KV_LVITEM& it = lv->items[i];
    if (!it.sized) lv_size_item(lv, i);
    it.pos = POINT{round_to(it.pos.x, lv->spacing_x), round_to(it.pos.y, lv->spacing_y)};
    lv_place_stored(lv, i);
    while (bounds.right < it.icon.right || bounds.right < it.label.right) bounds.right += lv->spacing_x;
    while (bounds.bottom < it.icon.bottom || bounds.bottom < it.label.bottom) bounds.bottom += lv->spacing_y;
  }
  lv->bounds = bounds;
}
}  // namespace

LRESULT lv_arrange(KV_LISTVIEW* lv, int code) {
  if (!lv_icon_views(lv)) return 0;
  if (code == LVA_DEFAULT) {
    const DWORD align = lv->style & LVS_ALIGNMASK;
    if (align == LVS_ALIGNTOP)
      code = LVA_ALIGNTOP;
    else if (align == LVS_ALIGNLEFT)
      code = LVA_ALIGNLEFT;
    else
      return 0;
  }
  if (code != LVA_ALIGNTOP && code != LVA_ALIGNLEFT && code != LVA_SNAPTOGRID) return 0;
  lv_metrics(lv);
  if (code == LVA_SNAPTOGRID) {
    lv->layout_needed = 0;
    snap_to_grid(lv);
  } else {
    arrange_cells(lv, code == LVA_ALIGNTOP);
  }
  // Every item has just been placed; text_changed relies on this flag being clear to place a
  // single item again.
  lv->layout_needed = 0;
  lv_scroll_bars(lv);
  InvalidateRect(lv->window, nullptr, TRUE);
  return 1;
}
