// The list view's items: insertion, deletion, their fields and states with
// the notifications the parent gets, and the searches for a next item.
#include <cstdlib>
#include <cstring>

#include "kvcrt.h"
#include "listview_local.h"

namespace {
constexpr int kGrowth = 32;

// LPSTR_TEXTCALLBACKA is a marker value and not the address of a string, so it must be neither
// read nor freed.
bool is_text(const char* t) { return t != nullptr && t != LPSTR_TEXTCALLBACKA; }

void init_item(KV_LVITEM& it, int index) {
  it = KV_LVITEM{};
  it.item.mask = LVIF_TEXT | LVIF_STATE;
  it.item.iItem = index;
  // Until a text is stored the label counts as the parent's to supply.
  it.item.pszText = LPSTR_TEXTCALLBACKA;
  it.pos = POINT{kUnplaced, kUnplaced};
}

// Stores a copy of the (sub-)item text (a null text as empty).
void store_text(KV_LISTVIEW* lv, int index, int sub, const char* text) {
  // The copy is made before the old text is freed, so text may be the very string held in the
  // slot. A failed copy stores null, which reads as no text.
  char* copy = text == LPSTR_TEXTCALLBACKA ? LPSTR_TEXTCALLBACKA : lv_copy(text != nullptr ? text : "");
  char** slot = sub == 0 ? &lv->items[index].item.pszText : &lv->columns[sub].texts[index];
  lv_free_text(*slot);
  *slot = copy;
}

void text_changed(KV_LISTVIEW* lv, int index) {
  KV_LVITEM& it = lv->items[index];
  it.sized = 0;
  const bool placed = it.pos.x != kUnplaced || it.pos.y != kUnplaced;
  // One item can be fitted again by itself only if it has a place of its own and no full layout is
  // pending. Otherwise its new size may move others, and the whole layout is made due.
  if (lv_icon_views(lv) && !(lv->style & LVS_AUTOARRANGE) && placed && !lv->layout_needed) {
    // Invalidated before and after, because the new label may cover a different area and the old
    // one must be erased too.
    lv_invalidate_item(lv, index);
    lv_size_item(lv, index);
    lv_place_stored(lv, index);
    lv_invalidate_item(lv, index);
  } else {
    lv_due(lv);
  }
}

// The sum of the two axis distances, with no square root: (0, 0) to (30, 40) is 70.
int distance(POINT a, POINT b) { return abs(a.x - b.x) + abs(a.y - b.y); }

bool has_states(const LVITEMA& it, UINT flags) {
  const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
  // All the wanted states must be present, and with none wanted every item matches. This relies on
  // the LVNI_ state bits having the same values as the LVIS_ ones.
  return (it.state & wanted) == wanted;
}

// The candidates from start + 1, wrapping round to start + count when asked.
template <typename Visit>
int visit_from(const KV_LISTVIEW* lv, int start, bool wrap, Visit visit) {
  // With 5 items, start 3 and wrap, k runs from 4 to 7 and visits 4, 0, 1, 2, so start itself is
  // left out. From -1 one plain pass already covers everything. A visitor that returns false
  // throughout sees all the candidates.
  const int end = (wrap && start != -1) ? start + lv->count : lv->count;
  for (int k = start + 1; k < end; ++k)
    if (visit(k % lv->count)) return k % lv->count;
  return -1;
}
}  // namespace

char* lv_copy(const char* text) {
  // The text must not be null. The caller owns the copy, and gets null when memory runs out.
  const size_t n = strlen(text) + 1;
  char* copy = (char*)malloc(n);
  if (copy != nullptr) memcpy(copy, text, n);
  return copy;
}

void lv_free_text(char* text) {
  if (is_text(text)) free(text);
}

bool lv_reserve(KV_LISTVIEW* lv, int capacity) {
  if (capacity <= lv->capacity) return true;
  KV_LVITEM* items = (KV_LVITEM*)realloc(lv->items, capacity * sizeof(KV_LVITEM));
  if (items == nullptr) return false;
  lv->items = items;
  for (int c = 0; c < lv->column_count; ++c) {
    KV_LVCOLUMN& col = lv->columns[c];
    char** texts = (char**)realloc(col.texts, capacity * sizeof(char*));
    if (texts == nullptr) return false;
    // Slots past an item's insertion must read as null, because delete_column frees every slot up
    // to length.
    for (int i = col.length; i < capacity; ++i) texts[i] = nullptr;
    col.texts = texts;
    // Recorded per column: if a later realloc fails, capacity keeps its old value, and the next
    // call still knows how far each array has been filled.
    col.length = capacity;
  }
  lv->capacity = capacity;
  return true;
}

LRESULT lv_insert_item(KV_LISTVIEW* lv, const LVITEMA* in) {
  if (in == nullptr || lv->sorting) return -1;
  const int index = in->iItem;
  if (index < 0 || index > lv->count) return -1;
  if (lv->count == lv->capacity) {
    // Grows by half, but by at least kGrowth: the capacity goes 0, 32, 64, 96, then 144.
    const int step = lv->capacity / 2 > kGrowth ? lv->capacity / 2 : kGrowth;
    if (!lv_reserve(lv, lv->capacity + step)) return -1;
  }
  const int moved = lv->count - index;
  memmove(&lv->items[index + 1], &lv->items[index], moved * sizeof(KV_LVITEM));
  // The count hasn't been raised yet, hence the <=. The shifted items lose their stored positions
  // and are placed afresh by the next layout.
  for (int i = index + 1; i <= lv->count; ++i) {
    lv->items[i].item.iItem = i;
    lv->items[i].pos = POINT{kUnplaced, kUnplaced};
  }
  for (int c = 0; c < lv->column_count; ++c) {
    char** texts = lv->columns[c].texts;
    memmove(&texts[index + 1], &texts[index], moved * sizeof(char*));
    // The old pointer now belongs to the slot after this one, so it is overwritten without being
    // freed. init_item does the same for the item record.
    texts[index] = nullptr;
  }
  ++lv->count;
  init_item(lv->items[index], index);
  // The focus stays with the same item, which has moved up by one. A focus of -1 is below any
  // index and stays.
  if (lv->focused >= index) ++lv->focused;
  // A copy, so that the sub-item can be forced to 0 without writing to the caller's record: an
  // insertion sets the label, never a column's text.
  LVITEMA fields = *in;
  fields.iSubItem = 0;
  lv_set_item(lv, &fields);
  lv_due(lv);
  lv_notify_item(lv, LVN_INSERTITEM, index, 0, 0);
  return index;
}

LRESULT lv_delete_item(KV_LISTVIEW* lv, int index) {
  if (!lv_valid(lv, index) || lv->sorting) return 0;
  // Sent while the item is still whole, so the parent can read it and release what its lParam
  // refers to.
  lv_notify_item(lv, LVN_DELETEITEM, index, 0, lv->items[index].item.lParam);
  // The parent's handler may have deleted items itself, so the index is checked again before
  // anything is freed.
  if (!lv_valid(lv, index) || lv->sorting) return 0;
  lv_free_text(lv->items[index].item.pszText);
  const int moved = lv->count - index - 1;
  memmove(&lv->items[index], &lv->items[index + 1], moved * sizeof(KV_LVITEM));
  for (int c = 0; c < lv->column_count; ++c) {
    char** texts = lv->columns[c].texts;
    lv_free_text(texts[index]);
    memmove(&texts[index], &texts[index + 1], moved * sizeof(char*));
    // After the shift the last slot repeats the pointer before it, or holds the one just freed.
    // Left there, it would be freed a second time with the column.
    texts[lv->count - 1] = nullptr;
  }
  --lv->count;
  for (int i = index; i < lv->count; ++i) lv->items[i].item.iItem = i;
  if (lv->focused > index) {
    --lv->focused;
  } else if (lv->focused == index) {
    // The focus passes to the item that moved into the place, or to the new last one: with 3
    // items, deleting a focused item 2 leaves the focus on 1. An emptied list ends at -1.
    if (lv->focused >= lv->count) lv->focused = lv->count - 1;
    if (lv->focused >= 0) {
      lv->items[lv->focused].item.state |= LVIS_FOCUSED;
      lv_invalidate_item(lv, lv->focused);
    }
  }
  if (lv->anchor >= lv->count) lv->anchor = -1;
  lv_due(lv);
  InvalidateRect(lv->window, nullptr, TRUE);
  return 1;
}

// Deletes from the end, so nothing has to be shifted and the parent hears of each item. If a
// deletion is refused, it stops and the remaining items stay.
LRESULT lv_delete_all(KV_LISTVIEW* lv) {
  if (lv->sorting) return 0;
  while (lv->count > 0)
    if (!lv_delete_item(lv, lv->count - 1)) return 0;
  free(lv->items);
  lv->items = nullptr;
  lv->capacity = 0;
  for (int c = 0; c < lv->column_count; ++c) {
    free(lv->columns[c].texts);
    lv->columns[c].texts = nullptr;
    // Length goes to 0 together with the pointer, or lv_reserve would skip nulling the new slots
    // when the list is filled again.
    lv->columns[c].length = 0;
  }
  lv->focused = lv->anchor = -1;
  lv_notify_item(lv, LVN_DELETEALLITEMS, -1, 0, 0);
  lv->origin = POINT{0, 0};
  lv->bounds = RECT{};
  lv_due(lv);
  return 1;
}

LRESULT lv_set_item(KV_LISTVIEW* lv, const LVITEMA* in) {
  if (in == nullptr || !lv_valid(lv, in->iItem)) return 0;
  const int index = in->iItem, sub = in->iSubItem;
  if (sub != 0 && (sub < 0 || sub >= lv->column_count)) return 0;
  LVITEMA& it = lv->items[index].item;
  bool repaint = false;
  if (in->mask & LVIF_IMAGE) it.iImage = in->iImage, repaint = true;
  if (in->mask & LVIF_PARAM) it.lParam = in->lParam;
  bool take_focus = false;
  if (in->mask & LVIF_STATE) {
    // Only the bits in stateMask change: an old state of 2 with mask 1 and new state 1 gives 3.
    const UINT new_state = (it.state & ~in->stateMask) | (in->state & in->stateMask);
    // A newly gained focus is held back here and set by lv_change_state at the end, which first
    // takes it from the item that has it. The other bits are stored directly, without
    // notifications.
    take_focus = (new_state & LVIS_FOCUSED) && index != lv->focused;
    it.state = take_focus ? new_state & ~(UINT)LVIS_FOCUSED : new_state;
    if (!(new_state & LVIS_FOCUSED) && index == lv->focused) lv->focused = -1;
    repaint = true;
  }
  if (in->mask & LVIF_TEXT) {
    store_text(lv, index, sub, in->pszText);
    text_changed(lv, index);
  } else if (repaint) {
    // Needed only without a text change, since text_changed already sees to the repainting.
    lv_invalidate_item(lv, index);
  }
  // Comes last because it notifies the parent, whose handler may change the list; the reference to
  // the item isn't used after it.
  if (take_focus) lv_change_state(lv, index, LVIS_FOCUSED, LVIS_FOCUSED);
  return 1;
}

LRESULT lv_get_item(KV_LISTVIEW* lv, LVITEMA* out) {
  if (out == nullptr || !lv_valid(lv, out->iItem)) return 0;
  const int sub = out->iSubItem;
  if (sub != 0 && (sub < 0 || sub >= lv->column_count)) return 0;
  const LVITEMA& it = lv->items[out->iItem].item;
  if ((out->mask & LVIF_TEXT) && out->cchTextMax > 0 && out->pszText != nullptr) {
    const char* stored = sub == 0 ? it.pszText : lv->columns[sub].texts[out->iItem];
    // A text left to the parent is returned as empty here; this function doesn't ask for it.
    const char* text = is_text(stored) ? stored : "";
    strncpy(out->pszText, text, out->cchTextMax - 1);
    out->pszText[out->cchTextMax - 1] = 0;
  }
  if (out->mask & LVIF_IMAGE) out->iImage = it.iImage;
  if (out->mask & LVIF_PARAM) out->lParam = it.lParam;
  if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
  return 1;
}

void lv_change_state(KV_LISTVIEW* lv, int index, UINT state, UINT mask) {
  if (!lv_valid(lv, index)) return;
  if (mask & LVIS_FOCUSED) {
    if ((state & LVIS_FOCUSED) && lv->focused != index) {
      // The nested call clears the bit on the old item and sets focused to -1, then sends that
      // item's own notifications. It asks for no focus, so it goes no deeper.
      if (lv_valid(lv, lv->focused)) lv_change_state(lv, lv->focused, 0, LVIS_FOCUSED);
      lv->focused = index;
      lv_invalidate_item(lv, index);
      lv_ensure_visible(lv, index, FALSE, nullptr);
    } else if (!(state & LVIS_FOCUSED) && lv->focused == index) {
      lv->focused = -1;
    }
  }
  // The notifications for the old item may have shortened the list, so the index is checked again
  // before the item is read.
  if (!lv_valid(lv, index)) return;
  const UINT old = lv->items[index].item.state;
  const UINT now = (old & ~mask) | (state & mask);
  NMLISTVIEW note = {};
  note.iItem = index;
  note.uNewState = now;
  note.uOldState = old;
  note.uChanged = LVIF_STATE;
  note.lParam = lv->items[index].item.lParam;
  // A nonzero answer from the parent keeps the old state. The index is checked once more, as the
  // handler may have deleted items.
  if (lv_notify(lv, LVN_ITEMCHANGING, &note.hdr) != 0 || !lv_valid(lv, index)) return;
  lv->items[index].item.state = now;
  // Read again, because the handler may have given the item another lParam.
  note.lParam = lv->items[index].item.lParam;
  lv_notify(lv, LVN_ITEMCHANGED, &note.hdr);
  lv_invalidate_item(lv, index);
}

void lv_deselect_all(KV_LISTVIEW* lv) {
  // Items with neither state are passed over, which spares the parent notifications about them.
  // The count is read on every pass, since handlers can change it.
  for (int i = 0; i < lv->count; ++i)
    if (lv->items[i].item.state & (LVIS_FOCUSED | LVIS_SELECTED))
      lv_change_state(lv, i, 0, LVIS_FOCUSED | LVIS_SELECTED);
}

LRESULT lv_next_item(KV_LISTVIEW* lv, int start, UINT flags) {
  // A start of -1 means before the first item, so the search begins at 0.
  if (start < -1 || start >= lv->count) return -1;
  const UINT direction = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
  if (direction == 0)
    return visit_from(lv, start, false, [&](int k) { return has_states(lv->items[k].item, flags); });
  // Just one direction bit may be set; a combination finds nothing.
  if (direction != LVNI_ABOVE && direction != LVNI_BELOW && direction != LVNI_TOLEFT && direction != LVNI_TORIGHT)
    return -1;
  lv_ensure_layout(lv);
  if (start >= lv->count) return -1;  // the list went away while a text was asked
  // Outside the icon views, above and below follow the index and need no positions; left and right
  // still go by the icons' places.
  const bool rows = !lv_icon_views(lv);
  if (rows && direction == LVNI_ABOVE) {
    for (int k = start - 1; k >= 0; --k)
      if (has_states(lv->items[k].item, flags)) return k;
    return -1;
  }
  if (rows && direction == LVNI_BELOW)
    return visit_from(lv, start, false, [&](int k) { return has_states(lv->items[k].item, flags); });
  const POINT from = start >= 0 ? POINT{lv->items[start].icon.left, lv->items[start].icon.top} : POINT{0, 0};
  int best = -1, best_distance = 0;
  // The visitor returns false throughout so that all the items are compared, and the result is
  // gathered in best. From (100, 100) going up, an icon at (100, 20) is 80 away and beats one at
  // (40, 60), which is 100 away. On equal distances the first one met stays.
  visit_from(lv, start, true, [&](int k) {
    const POINT at = {lv->items[k].icon.left, lv->items[k].icon.top};
    const bool side = direction == LVNI_ABOVE   ? at.y < from.y
                      : direction == LVNI_BELOW ? at.y > from.y
                      : direction == LVNI_TOLEFT ? at.x < from.x
                                                 : at.x > from.x;
    if (side && k != start && has_states(lv->items[k].item, flags) && (best < 0 || distance(at, from) < best_distance)) {
      best = k;
      best_distance = distance(at, from);
    }
    return false;
  });
  return best;
}

LRESULT lv_find_item(KV_LISTVIEW* lv, int start, const LVFINDINFOA* find) {
  if (find == nullptr || start < -1 || start >= lv->count) return -1;
  const bool wrap = (find->flags & LVFI_WRAP) != 0;
  // Takes precedence over a search by text or lParam, whose flags are then not looked at.
  if (find->flags & LVFI_NEARESTXY) {
    const UINT vk = find->vkDirection;
    if (vk != VK_LEFT && vk != VK_UP && vk != VK_RIGHT && vk != VK_DOWN) return -1;
    lv_ensure_layout(lv);
    int best = -1, best_distance = 0;
    visit_from(lv, start, wrap, [&](int k) {
      const POINT at = {lv->items[k].icon.left, lv->items[k].icon.top};
      const bool side = vk == VK_LEFT ? at.x < find->pt.x : vk == VK_RIGHT ? at.x > find->pt.x
                                                         : vk == VK_UP    ? at.y < find->pt.y
                                                                          : at.y > find->pt.y;
      if (side && (best < 0 || distance(at, find->pt) < best_distance)) {
        best = k;
        best_distance = distance(at, find->pt);
      }
      return false;
    });
    return best;
  }
  return visit_from(lv, start, wrap, [&](int k) {
    // The lParam decides alone when asked for, even if a text is given as well.
    if (find->flags & LVFI_PARAM) return lv->items[k].item.lParam == find->lParam;
    if (!(find->flags & LVFI_STRING) || find->psz == nullptr) return false;
    const char* label = lv_text(lv, k, 0);
    // Case is ignored and the comparison stops after the bytes of the wanted text, so "rep" finds
    // "Report". LVFI_PARTIAL counts only together with LVFI_STRING, tested above.
    if (find->flags & LVFI_PARTIAL) return _mbsnbicmp((const unsigned char*)label, (const unsigned char*)find->psz,
                                                      strlen(find->psz)) == 0;
    return _mbsicmp((const unsigned char*)label, (const unsigned char*)find->psz) == 0;
  });
}
