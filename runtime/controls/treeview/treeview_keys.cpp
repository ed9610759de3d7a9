// The tree view's keyboard: Ctrl with a key scrolls; other keys move the
// selection in visible order, collapse or expand; typed characters search
// the labels for two seconds after the last one.
#include <cstring>

#include "kvcrt.h"
#include "treeview_local.h"

namespace {
constexpr UINT kSearchTime = 2000;

KV_TVITEM* walk(KV_TVITEM* it, int rows) {
  while (it != nullptr && rows != 0) {
    KV_TVITEM* next = rows > 0 ? tv_next_visible(it) : tv_prev_visible(it);
    if (next == nullptr) break;
    it = next;
    rows += rows > 0 ? -1 : 1;
  }
  return it;
}

LRESULT scroll_key(KV_TREEVIEW* tv, UINT vk) {
  switch (vk) {
    case VK_PRIOR: return tv_scroll_message(tv, SB_VERT, SB_PAGEUP, 0);
    case VK_NEXT: return tv_scroll_message(tv, SB_VERT, SB_PAGEDOWN, 0);
    case VK_HOME: return tv_scroll_message(tv, SB_VERT, SB_TOP, 0);
    case VK_END: return tv_scroll_message(tv, SB_VERT, SB_BOTTOM, 0);
    case VK_UP: return tv_scroll_message(tv, SB_VERT, SB_LINEUP, 0);
    case VK_DOWN: return tv_scroll_message(tv, SB_VERT, SB_LINEDOWN, 0);
    case VK_LEFT: return tv_scroll_message(tv, SB_HORZ, SB_LINEUP, 0);
    case VK_RIGHT: return tv_scroll_message(tv, SB_HORZ, SB_LINEDOWN, 0);
    default: return 0;
  }
}

// The item a key moves the selection to (the selected one when it stays);
// collapsing and expanding happen here. Null when the parent destroyed the
// tree from a notification.
KV_TVITEM* target(KV_TREEVIEW* tv, UINT vk, bool* acted) {
  KV_TVITEM* sel = tv->selected;
  const int page = tv_visible_count(tv) - 1;
  switch (vk) {
    case VK_BACK: return sel ? sel->parent : nullptr;
    case VK_RETURN: tv_notify_plain(tv, NM_RETURN); return tv_gone(tv) ? nullptr : sel;
    case VK_PRIOR: return walk(sel, -page);
    case VK_NEXT: return walk(sel, page);
    case VK_HOME: return tv->first_root;
    case VK_END: return tv_last_visible(tv);
    case VK_UP: return sel ? tv_prev_visible(sel) : nullptr;
    case VK_DOWN: return sel ? tv_next_visible(sel) : nullptr;
    case VK_LEFT:
      if (sel == nullptr) return nullptr;
      if (tv_expanded(sel) && tv_expand(tv, TVE_COLLAPSE, sel)) {
        *acted = true;
        return tv->selected;
      }
      if (tv_gone(tv)) return nullptr;
      return sel->parent ? sel->parent : tv_prev_visible(sel);
    case VK_RIGHT:
      if (sel == nullptr) return nullptr;
      if (!tv_expanded(sel) && tv_expand(tv, TVE_EXPAND, sel)) {
        *acted = true;
        return tv->selected;
      }
      if (tv_gone(tv)) return nullptr;
      return tv_next_visible(sel);
    default: return sel;
  }
}

bool starts_with(KV_TREEVIEW* tv, KV_TVITEM* it, const char* text, size_t length) {
  return _mbsnbicmp((const unsigned char*)tv_text(tv, it), (const unsigned char*)text, length) == 0;
}

// The first visible item from first down, then from the first root item up
// to stop, whose label starts with the text; none when the tree went away
// while a label was asked.
KV_TVITEM* search(KV_TREEVIEW* tv, KV_TVITEM* first, KV_TVITEM* stop, const char* text, size_t length) {
  for (KV_TVITEM* it = first; it != nullptr; it = tv_next_visible(it)) {
    const bool match = starts_with(tv, it, text, length);
    if (tv_gone(tv)) return nullptr;
    if (match) return it;
  }
  for (KV_TVITEM* it = tv->first_root; it != nullptr && it != stop; it = tv_next_visible(it)) {
    const bool match = starts_with(tv, it, text, length);
    if (tv_gone(tv)) return nullptr;
    if (match) return it;
  }
  return nullptr;
}

void restart_timer(KV_TREEVIEW* tv) { tv->search_timer = SetTimer(tv->window, kTvSearchTimer, kSearchTime, nullptr); }
}  // namespace

LRESULT tv_key(KV_TREEVIEW* tv, UINT vk, LPARAM flags) {
  LRESULT answer = 0;
  if (GetKeyState(VK_CONTROL) < 0) {
    answer = scroll_key(tv, vk);
  } else {
    bool acted = false;
    KV_TVITEM* to = target(tv, vk, &acted);
    if (to != nullptr && to != tv->selected && tv_select(tv, TVGN_CARET, to, TVC_BYKEYBOARD, true)) acted = true;
    answer = acted;
  }
  if (tv_gone(tv)) return answer;
  NMTVKEYDOWN note = {};
  note.wVKey = (WORD)vk;
  note.flags = (UINT)flags;
  tv_notify(tv, TVN_KEYDOWN, &note.hdr);
  return answer;
}

void tv_char(KV_TREEVIEW* tv, char c) {
  if (tv->first_root == nullptr || (unsigned char)c < ' ') return;
  KV_TVITEM* sel = tv->selected ? tv->selected : tv->first_root;
  if (tv->search_timer != 0 && own_search_add(&tv->search, c)) {
    KV_TVITEM* found = search(tv, sel, sel, tv->search.text, strlen(tv->search.text));
    if (found != nullptr) {
      if (found != tv->selected) tv_select(tv, TVGN_CARET, found, TVC_BYKEYBOARD, true);
      restart_timer(tv);
      return;
    }
  }
  KV_TVITEM* after = tv->selected ? tv_next_visible(tv->selected) : tv->first_root;
  KV_TVITEM* found = search(tv, after, tv->selected ? tv_next_visible(tv->selected) : nullptr, &c, 1);
  if (found == nullptr) return;
  tv_select(tv, TVGN_CARET, found, TVC_BYKEYBOARD, true);
  if (own_search_begin(&tv->search, c)) restart_timer(tv);
}

void tv_search_end(KV_TREEVIEW* tv) {
  if (tv->search_timer) KillTimer(tv->window, kTvSearchTimer);
  tv->search_timer = 0;
  own_search_clear(&tv->search);
}
