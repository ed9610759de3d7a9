// Sorting a list through an array of its items.
#include "shlist.h"
#include "winnls.h"

namespace {

int KVAPI compare_texts(void* a, void* b) { return lstrcmpA(static_cast<LPCSTR>(a), static_cast<LPCSTR>(b)); }

int KVAPI compare_texts_param(void*, void* a, void* b) { return compare_texts(a, b); }

// Copies the items into an array from the list's pool, sorts it with sort,
// then applies the flags.
template <class Sort>
void** sort_list(SH_LIST* list, DWORD flags, Sort sort) {
  if (!list || !list->count) return nullptr;
  const DWORD n = list->count;
  void** items = static_cast<void**>(kvstg_alc(list->pool, n * sizeof(void*), list->sub));
  if (!items) return nullptr;
  SH_LIST_NODE* node = list->first;
  for (DWORD i = 0; i < n; ++i, node = node->next) items[i] = node->item;
  sort(items, (LONG)n);
  if (flags & SHLIST_SORT_REBUILD) {
    // The sorted items go back into the nodes in ring order; the last is
    // current, as if they had been appended again one by one.
    node = list->first;
    for (DWORD i = 0; i < n; ++i, node = node->next) node->item = items[i];
    list->curr = list->last;
  } else if (flags & SHLIST_SORT_EMPTY) {
    node = list->first;
    for (DWORD i = 0; i < n; ++i) {
      SH_LIST_NODE* next = node->next;
      kvstg_fee(list->pool, node);
      node = next;
    }
    list->first = list->last = list->curr = nullptr;
    list->count = 0;
  }
  if (flags & SHLIST_SORT_DISCARD) {
    kvstg_fee(list->pool, items);
    return nullptr;
  }
  return items;
}

}  // namespace

void** KVAPI shlist_sort(SH_LIST* list, SH_COMPARE_FN compare, DWORD flags) {
  if (!compare) compare = compare_texts;
  return sort_list(list, flags, [compare](void** items, LONG n) { sh_heapsort(items, n, compare); });
}

void** KVAPI shlist_sort_param(SH_LIST* list, void* param, SH_COMPARE_PARAM_FN compare, DWORD flags) {
  if (!compare) compare = compare_texts_param;
  return sort_list(list, flags,
                   [param, compare](void** items, LONG n) { sh_heapsort_param(param, items, n, compare); });
}
