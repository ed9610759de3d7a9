// Sorting the list view's items by the caller's comparison. The comparison
// may send messages, even to this list: it works on a snapshot of the
// items' application values with a merge sort that stays inside its arrays
// whatever the comparison answers; while it runs the items cannot be added,
// removed or reordered, and a window destroyed meanwhile is left as it is
// (its object is freed when the message that sorted returns).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "listview_local.h"

namespace {
struct Entry {
  LPARAM value;
  int index;
};

struct Sort {
  KV_LVCOMPARE compare;
  LPARAM argument;
};

// Bottom-up merge sort of a into order; b is scratch of the same length.
void merge_sort(const Sort& s, std::vector<Entry>& a) {
  const size_t n = a.size();
  std::vector<Entry> b(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t left = 0; left < n; left += 2 * width) {
      const size_t mid = left + width < n ? left + width : n, right = left + 2 * width < n ? left + 2 * width : n;
      size_t i = left, j = mid, k = left;
      while (i < mid && j < right) b[k++] = s.compare(a[j].value, a[i].value, s.argument) < 0 ? a[j++] : a[i++];
      while (i < mid) b[k++] = a[i++];
      while (j < right) b[k++] = a[j++];
    }
    a.swap(b);
  }
}

void reorder(KV_LISTVIEW* lv, const std::vector<Entry>& order) {
  const int n = lv->count;
  std::vector<KV_LVITEM> items(lv->items, lv->items + n);
  std::vector<char*> texts(n);
  int focused = -1, anchor = -1;
  for (int i = 0; i < n; ++i) {
    lv->items[i] = items[order[i].index];
    lv->items[i].item.iItem = i;
    if (order[i].index == lv->focused) focused = i;
    if (order[i].index == lv->anchor) anchor = i;
  }
  for (int c = 0; c < lv->column_count; ++c) {
    char** column = lv->columns[c].texts;
    memcpy(texts.data(), column, n * sizeof(char*));
    for (int i = 0; i < n; ++i) column[i] = texts[order[i].index];
  }
  lv->focused = focused;
  lv->anchor = anchor;
}
}  // namespace

LRESULT lv_sort(KV_LISTVIEW* lv, KV_LVCOMPARE compare, LPARAM argument) {
  if (lv->sorting || compare == nullptr) return 0;
  if (lv->count < 2) return 1;
  std::vector<Entry> order(lv->count);
  for (int i = 0; i < lv->count; ++i) order[i] = Entry{lv->items[i].item.lParam, i};
  lv->sorting = 1;
  merge_sort(Sort{compare, argument}, order);
  lv->sorting = 0;
  if (lv->life.free_deferred) return 0;
  reorder(lv, order);
  if (lv_icon_views(lv)) {
    for (int i = 0; i < lv->count; ++i) lv->items[i].pos = POINT{i, i};
    lv_arrange(lv, LVA_DEFAULT);
  } else {
    lv_due(lv);
  }
  InvalidateRect(lv->window, nullptr, TRUE);
  return 1;
}
