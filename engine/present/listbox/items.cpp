// The list's items: adding, emptying, sorting at the end of filling, the
// exact search and the current item's text; and the view's arithmetic
// after the items, the size or the font changed.
#include <string.h>

#include "listbox_local.h"
#include "shgrwblk.h"

namespace lb {

namespace {

constexpr int32_t kGrowth = 20;

}  // namespace

void recalc(RZ_LISTBOX* lb) {
  lb->visible = lb->item_height ? lb->height / lb->item_height : 0;
  lb->fits = lb->visible >= lb->count;
  if (!lb->fits && lb->scroll_bar) {
    const int32_t last_top = lb->count - lb->visible;
    SetScrollRange(lb->window, SB_VERT, 0, last_top, FALSE);
    if (lb->top > last_top) lb->top = last_top;
    SetScrollPos(lb->window, SB_VERT, lb->top, TRUE);
  } else {
    lb->top = 0;
    SetScrollRange(lb->window, SB_VERT, 0, 0, TRUE);
  }
}

// Text height, external leading and one pixel of the list's font, or of
// the device context's own font without one.
void measure_font(RZ_LISTBOX* lb) {
  HDC dc = GetDC(lb->window);
  if (!dc) return;
  HGDIOBJ old = lb->font ? SelectObject(dc, lb->font) : nullptr;
  TEXTMETRICA tm{};
  if (GetTextMetricsA(dc, &tm)) lb->item_height = tm.tmHeight + tm.tmExternalLeading + 1;
  if (old) SelectObject(dc, old);
  ReleaseDC(lb->window, dc);
}

bool shows(const RZ_LISTBOX* lb, int32_t index) {
  return index >= 0 && index < lb->count && index >= lb->top && index < lb->top + lb->visible;
}

int32_t add(RZ_LISTBOX* lb, const char* text) {
  if (lb->count >= lb->capacity) {
    const int32_t capacity = lb->capacity + kGrowth;
    void* grown = kvstg_realc(lb->pool, lb->items, static_cast<DWORD>(capacity * sizeof(char*)), lb->sub);
    if (!grown) return -1;
    lb->items = static_cast<char**>(grown);
    lb->capacity = capacity;
  }
  char* copy = kvstg_strdup(lb->pool, text ? text : "", lb->sub);
  if (!copy) return -1;
  lb->items[lb->count++] = copy;
  recalc(lb);
  return lb->count - 1;
}

void reset(RZ_LISTBOX* lb) {
  for (int32_t i = 0; i < lb->count; ++i) kvstg_fee(lb->pool, lb->items[i]);
  kvstg_fee(lb->pool, lb->items);
  lb->items = nullptr;
  lb->count = lb->capacity = 0;
  lb->current = -1;
  recalc(lb);
}

// The current item keeps its index: sorting does not follow it.
void end_filling(RZ_LISTBOX* lb) {
  if (lb->sorted && lb->count >= 2) sh_heapsort(reinterpret_cast<void**>(lb->items), lb->count, rzLBSortCmp);
}

int32_t find_exact(const RZ_LISTBOX* lb, int32_t start, const char* text) {
  if (!text || !*text) return -1;
  for (int32_t i = start < 0 ? 0 : start; i < lb->count; ++i)
    if (lstrcmpA(lb->items[i], text) == 0) return i;
  return -1;
}

int32_t get_text(const RZ_LISTBOX* lb, char* buffer) {
  if (!buffer) return -1;
  if (lb->current < 0 || lb->current >= lb->count) {
    buffer[0] = 0;
    return -1;
  }
  strcpy(buffer, lb->items[lb->current]);
  return static_cast<int32_t>(strlen(buffer));
}

}  // namespace lb

extern "C" int KVAPI rzLBSortCmp(void* a, void* b) {
  return lstrcmpA(static_cast<const char*>(a), static_cast<const char*>(b));
}
