// The list view's columns: their records, widths and titles, and the
// sub-item texts each column keeps for every item slot.
#include <cstdlib>
#include <cstring>

#include "listview_local.h"

namespace {
constexpr int kDefaultWidth = 10, kAutoMargin = 12;

bool valid_column(const KV_LISTVIEW* lv, int index) { return index >= 0 && index < lv->column_count; }

// The x where column index starts in the rows.
int column_left(const KV_LISTVIEW* lv, int index) {
  // An index equal to column_count is allowed and gives the total width, which is what
  // lv_columns_width asks for.
  int x = 0;
  for (int c = 0; c < index; ++c) x += lv->columns[c].width;
  return x;
}

// Takes the column's width as it stands at the call, which is why set_width calls it both before
// and after the change.
void invalidate_strip(KV_LISTVIEW* lv, int index) {
  const int left = column_left(lv, index) - lv->origin.x;
  RECT strip = {left, lv->area.top, left + lv->columns[index].width, lv->area.bottom};
  InvalidateRect(lv->window, &strip, TRUE);
}

LRESULT set_width(KV_LISTVIEW* lv, int index, int width) {
  if (!valid_column(lv, index)) return 0;
  KV_LVCOLUMN& col = lv->columns[index];
  if (col.width == width) return 1;
  const int old = col.width;
  if (lv_view(lv) != LVS_REPORT) {
    col.width = width;
    lv_due(lv);
    return 1;
  }
  if (lv->header) {
    HDITEMA it = {};
    it.mask = HDI_WIDTH;
    it.cxy = width;
    SendMessageA(lv->header, HDM_SETITEMA, index, (LPARAM)&it);
  }
  // Marks the strip at the old width. When the column narrows, this is what repaints the pixels it
  // gives up, since the scroll below is clipped at the old right edge.
  invalidate_strip(lv, index);
  // The columns to the right keep their pixels and slide by the difference: if column 0 goes from
  // 100 to 130, everything from x 100 on moves 30 to the right.
  const int right_old = column_left(lv, index) + old - lv->origin.x;
  RECT rows = {right_old, lv->area.top, lv->area.right, lv->area.bottom};
  col.width = width;
  ScrollWindowEx(lv->window, width - old, 0, &rows, &rows, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  invalidate_strip(lv, index);
  lv_due(lv);
  return 1;
}

LRESULT set_column(KV_LISTVIEW* lv, int index, const LVCOLUMNA* in) {
  if (!valid_column(lv, index) || in == nullptr) return 0;
  KV_LVCOLUMN& col = lv->columns[index];
  col.mask |= in->mask;
  bool shown_change = false;
  if (in->mask & LVCF_FMT) col.fmt = in->fmt, shown_change = true;
  // set_width does its own repainting, so a new width alone doesn't count as a shown change.
  if (in->mask & LVCF_WIDTH) set_width(lv, index, in->cx);
  if (in->mask & LVCF_TEXT) {
    free(col.title);
    col.title = lv_copy(in->pszText != nullptr ? in->pszText : "");
    // A failed copy leaves a null title with capacity 0, and get_column reads that as an empty
    // text.
    col.title_capacity = col.title ? (int)strlen(col.title) + 1 : 0;
    shown_change = true;
  }
  if (in->mask & LVCF_SUBITEM) col.sub_item = in->iSubItem;
  if (shown_change && lv_view(lv) == LVS_REPORT) {
    invalidate_strip(lv, index);
    lv_due(lv);
  }
  return 1;
}

LRESULT get_column(KV_LISTVIEW* lv, int index, LVCOLUMNA* out) {
  if (!valid_column(lv, index) || out == nullptr) return 0;
  const KV_LVCOLUMN& col = lv->columns[index];
  if (out->mask & LVCF_FMT) out->fmt = col.fmt;
  if (out->mask & LVCF_WIDTH) out->cx = col.width;
  if ((out->mask & LVCF_TEXT) && out->pszText != nullptr && out->cchTextMax > 0) {
    // strncpy adds no terminator when the title fills the space, so the last byte is set by hand:
    // a cchTextMax of 4 returns "Name" as "Nam".
    strncpy(out->pszText, col.title != nullptr ? col.title : "", out->cchTextMax - 1);
    out->pszText[out->cchTextMax - 1] = 0;
  }
  if (out->mask & LVCF_SUBITEM) out->iSubItem = col.sub_item;
  return 1;
}

LRESULT insert_column(KV_LISTVIEW* lv, int index, const LVCOLUMNA* in) {
  // An index equal to the count appends. Index 0 is taken only by the first column, whose texts
  // live in the items themselves (see store_text) and not in the column's array.
  if (in == nullptr || index < 0 || index > lv->column_count || (index == 0 && lv->column_count > 0)) return -1;
  if (lv->column_count == lv->column_capacity) {
    KV_LVCOLUMN* grown = (KV_LVCOLUMN*)realloc(lv->columns, (lv->column_capacity + 1) * sizeof(KV_LVCOLUMN));
    if (grown == nullptr) return -1;
    lv->columns = grown;
    ++lv->column_capacity;
  }
  // Both allocations come before the records move, so a failure here leaves the columns as they
  // were, with at most one spare record.
  char** texts = lv->capacity > 0 ? (char**)calloc(lv->capacity, sizeof(char*)) : nullptr;
  if (lv->capacity > 0 && texts == nullptr) return -1;
  memmove(&lv->columns[index + 1], &lv->columns[index], (lv->column_count - index) * sizeof(KV_LVCOLUMN));
  ++lv->column_count;
  KV_LVCOLUMN& col = lv->columns[index];
  // After the move this slot still holds the title and texts pointers that now belong to the next
  // record. They are cleared, not freed, or set_column would free a title still in use.
  col = KV_LVCOLUMN{};
  col.width = kDefaultWidth;
  col.sub_item = index;
  col.texts = texts;
  // The array covers the capacity and not just the count, because lv_reserve starts nulling new
  // slots from this length.
  col.length = lv->capacity;
  // Works because the count has already been raised: set_column and set_width both check the index
  // against it.
  set_column(lv, index, in);
  lv_due(lv);
  InvalidateRect(lv->window, nullptr, TRUE);
  return index;
}

LRESULT delete_column(KV_LISTVIEW* lv, int index) {
  if (!valid_column(lv, index)) return 0;
  KV_LVCOLUMN& col = lv->columns[index];
  free(col.title);
  // Runs over every slot, used or not; the slots past the item count are null, which lv_free_text
  // ignores.
  for (int i = 0; i < col.length; ++i) lv_free_text(col.texts[i]);
  free(col.texts);
  memmove(&lv->columns[index], &lv->columns[index + 1], (lv->column_count - index - 1) * sizeof(KV_LVCOLUMN));
  if (--lv->column_count == 0) {
    free(lv->columns);
    lv->columns = nullptr;
    lv->column_capacity = 0;
  }
  lv_due(lv);
  InvalidateRect(lv->window, nullptr, TRUE);
  return 1;
}
}  // namespace

int lv_columns_width(const KV_LISTVIEW* lv) { return column_left(lv, lv->column_count); }

void lv_auto_width(KV_LISTVIEW* lv, int column) {
  if (!valid_column(lv, column) || lv_view(lv) != LVS_REPORT) return;
  int widest = 0;
  for (int i = 0; i < lv->count; ++i) {
    const int w = lv_text_width(lv, lv_text(lv, i, column));
    if (w > widest) widest = w;
  }
  // Column 0 also holds the images: a widest text of 80 with two lists of 16-pixel images gives 80
  // + 32 + 12 = 124. The title isn't measured.
  if (column == 0) widest += (lv->state ? lv->state_cx : 0) + (lv->small ? lv->small_cx : 0);
  set_width(lv, column, widest + kAutoMargin);
}

LRESULT lv_column_request(KV_LISTVIEW* lv, UINT message, WPARAM wparam, LPARAM lparam) {
  const int index = (int)wparam;
  switch (message) {
    case LVM_GETCOLUMNA:
      return get_column(lv, index, (LVCOLUMNA*)lparam);
    case LVM_SETCOLUMNA:
      return set_column(lv, index, (const LVCOLUMNA*)lparam);
    case LVM_INSERTCOLUMNA:
      return insert_column(lv, index, (const LVCOLUMNA*)lparam);
    case LVM_DELETECOLUMN:
      return delete_column(lv, index);
    case LVM_GETCOLUMNWIDTH:
      return valid_column(lv, index) ? lv->columns[index].width : 0;
    default:
      // Any other message sets the width, read as a signed number from the low word of lparam.
      return set_width(lv, index, (short)LOWORD(lparam));
  }
}
