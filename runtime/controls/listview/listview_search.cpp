// Incremental search: typed characters select the next item whose label
// starts with them, for two seconds after the last one.
#include <cstring>

#include "kvcrt.h"
#include "listview_local.h"

namespace {
constexpr UINT kSearchTime = 2000;

bool starts_with(KV_LISTVIEW* lv, int index, const char* text, size_t length) {
  return _mbsnbicmp((const unsigned char*)lv_text(lv, index, 0), (const unsigned char*)text, length) == 0;
}

// The first item from first to the end, then from 0 up to stop, that
// starts with text; -1 none.
int search(KV_LISTVIEW* lv, int first, int stop, const char* text, size_t length) {
  for (int i = first; i < lv->count; ++i)
    if (starts_with(lv, i, text, length)) return i;
  for (int i = 0; i < stop && i < lv->count; ++i)
    if (starts_with(lv, i, text, length)) return i;
  return -1;
}

void select_only(KV_LISTVIEW* lv, int index) {
  lv_deselect_all(lv);
  lv_change_state(lv, index, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
}

void restart_timer(KV_LISTVIEW* lv) { lv->search_timer = SetTimer(lv->window, kSearchTimer, kSearchTime, nullptr); }
}  // namespace

void lv_char(KV_LISTVIEW* lv, char c) {
  if (lv->count == 0) return;
  const int focused = lv->focused < 0 ? 0 : lv->focused;
  if (lv->search_timer != 0 && own_search_add(&lv->search, c)) {
    const int found = search(lv, focused, focused, lv->search.text, strlen(lv->search.text));
    if (found >= 0) {
      if (found != lv->focused) select_only(lv, found);
      restart_timer(lv);
      return;
    }
  }
  const int found = search(lv, lv->focused + 1, lv->focused + 1, &c, 1);
  if (found < 0) return;
  select_only(lv, found);
  if (own_search_begin(&lv->search, c)) restart_timer(lv);
}

void lv_search_end(KV_LISTVIEW* lv) {
  KillTimer(lv->window, kSearchTimer);
  lv->search_timer = 0;
  own_search_clear(&lv->search);
}
