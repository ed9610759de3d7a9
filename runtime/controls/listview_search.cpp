// Incremental search: typed characters select the next item whose label
// starts with them, for two seconds after the last one.
#include <cstdlib>
#include <cstring>

#include "kvcrt.h"
#include "listview_local.h"

namespace {
constexpr UINT kSearchTime = 2000;
constexpr int kSearchStep = 32;

// The length counts bytes, not characters, and case is ignored. A label shorter than the text
// fails, because its terminator differs from the next typed byte.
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

// Setting a timer with the same window and id replaces the running one, so the full 2000 ms start
// again.
void restart_timer(KV_LISTVIEW* lv) { lv->search_timer = SetTimer(lv->window, kSearchTimer, kSearchTime, nullptr); }

bool append(KV_LISTVIEW* lv, char c) {
  const int length = (int)strlen(lv->search);
  // Room is needed for the new character and the terminator: with a capacity of 32, length 30
  // still fits and length 31 grows the buffer to 64.
  if (length + 2 > lv->search_capacity) {
    // The result goes to a separate pointer first, so a failed realloc leaves the old text in
    // place and still owned by lv->search.
    char* grown = (char*)realloc(lv->search, lv->search_capacity + kSearchStep);
    if (grown == nullptr) return false;
    lv->search = grown;
    lv->search_capacity += kSearchStep;
  }
  lv->search[length] = c;
  lv->search[length + 1] = 0;
  return true;
}
}  // namespace

void lv_char(KV_LISTVIEW* lv, char c) {
  if (lv->count == 0) return;
  const int focused = lv->focused < 0 ? 0 : lv->focused;
  if (lv->search_timer != 0 && lv->search != nullptr && append(lv, c)) {
    // A longer text starts at the focused item itself, so the selection stays put while its label
    // still matches.
    const int found = search(lv, focused, focused, lv->search, strlen(lv->search));
    if (found >= 0) {
      if (found != lv->focused) select_only(lv, found);
      restart_timer(lv);
      return;
    }
  }
  // A fresh search starts after the focused item and tries that item last: with five items and
  // focus on 2, the order is 3, 4, 0, 1, 2.
  const int found = search(lv, lv->focused + 1, lv->focused + 1, &c, 1);
  if (found < 0) return;
  select_only(lv, found);
  free(lv->search);
  lv->search = (char*)malloc(kSearchStep);
  if (lv->search == nullptr) return;
  lv->search_capacity = kSearchStep;
  lv->search[0] = c;
  lv->search[1] = 0;
  restart_timer(lv);
}

void lv_search_end(KV_LISTVIEW* lv) {
  KillTimer(lv->window, kSearchTimer);
  lv->search_timer = 0;
  free(lv->search);
  lv->search = nullptr;
  lv->search_capacity = 0;
}
