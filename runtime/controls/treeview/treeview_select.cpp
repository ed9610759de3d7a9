// Selecting (the caret, the drop highlight, the top item) and expanding or
// collapsing the tree view's items, with the notifications that let the
// parent veto either.
#include "treeview_local.h"

namespace {
// The item itself does not count as below itself, and a null item is below nothing.
bool below(const KV_TVITEM* it, const KV_TVITEM* ancestor) {
  for (const KV_TVITEM* p = it ? it->parent : nullptr; p != nullptr; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

void set_bits(KV_TREEVIEW* tv, KV_TVITEM* it, UINT bits, bool on) {
  const UINT old = it->item.state;
  it->item.state = on ? old | bits : old & ~bits;
  // A call that changes no bit tells the parent nothing.
  if (old != it->item.state) tv_tell_state(tv, it, bits);
}

// Every notification may destroy the tree: the selection stops there and
// answers 0, so that the callers stop too.
LRESULT select_caret(KV_TREEVIEW* tv, KV_TVITEM* it, UINT action, bool update) {
  // Selecting the selected item again succeeds without a notification.
  if (it == tv->selected) return 1;
  if (tv_notify_items(tv, TVN_SELCHANGINGA, action, tv->selected, it, POINT{0, 0}) != 0 || tv_gone(tv)) return 0;
  // The parent may have deleted the item while it was asked.
  if (it != nullptr && !tv_valid(tv, (HTREEITEM)it)) return 0;
  // Read after the question, because the parent may have changed the selection meanwhile.
  KV_TVITEM* old = tv->selected;
  if (old != nullptr && tv_valid(tv, (HTREEITEM)old)) {
    set_bits(tv, old, TVIS_SELECTED | TVIS_FOCUSED, false);
    if (tv_gone(tv)) return 0;
    tv_invalidate_item(tv, old);
  }
  tv->selected = it;
  if (it != nullptr) {
    set_bits(tv, it, TVIS_SELECTED | TVIS_FOCUSED, true);
    if (tv_gone(tv)) return 0;
    tv_invalidate_item(tv, it);
    tv_ensure_visible(tv, it);
  }
  // The earlier selection is passed on only if it still exists; the notifications above may have
  // led to its deletion.
  tv_notify_items(tv, TVN_SELCHANGEDA, action, old != nullptr && tv_valid(tv, (HTREEITEM)old) ? old : nullptr,
                  tv->selected, POINT{0, 0});
  if (tv_gone(tv)) return 0;
  if (update) UpdateWindow(tv->window);
  return 1;
}

// Sets the state bits directly, so the parent hears nothing of a moving highlight.
void drop_highlight(KV_TREEVIEW* tv, KV_TVITEM* it) {
  if (tv->drop != nullptr) {
    tv->drop->item.state &= ~TVIS_DROPHILITED;
    tv_invalidate_item(tv, tv->drop);
  }
  tv->drop = it;
  if (it != nullptr) {
    it->item.state |= TVIS_DROPHILITED;
    tv_invalidate_item(tv, it);
  }
}

// After an expansion: as many of the new children as fit are shown, the
// item staying in view.
void show_children(KV_TREEVIEW* tv, KV_TVITEM* it) {
  tv_ensure_layout(tv);
  tv_ensure_visible(tv, it);
  if (tv_gone(tv)) return;
  KV_TVITEM* last = it;
  // With 5 rows in view it goes at most 4 rows past the item, so bringing the last one into view
  // still leaves the item on the top row.
  for (int n = tv_visible_count(tv) - 1; n > 0 && last != it->last; --n) {
    KV_TVITEM* next = tv_next_visible(last);
    if (next == nullptr) break;
    last = next;
  }
  if (last != it) tv_ensure_visible(tv, last);
}
}  // namespace

LRESULT tv_select(KV_TREEVIEW* tv, UINT code, KV_TVITEM* it, UINT action, bool update) {
  switch (code) {
    case TVGN_CARET: return select_caret(tv, it, action, update);
    case TVGN_DROPHILITE:
      drop_highlight(tv, it);
      if (update) UpdateWindow(tv->window);
      return 1;
    case TVGN_FIRSTVISIBLE:
      tv->top = it != nullptr ? it : tv->first_root;
      tv_due(tv);
      tv_repaint(tv);
      tv_correct_top(tv);
      if (update) UpdateWindow(tv->window);
      return 1;
    default: return 0;
  }
}

LRESULT tv_expand(KV_TREEVIEW* tv, UINT code, KV_TVITEM* it) {
  // The count may be asked from the parent, so the tree may be gone even when it is not zero.
  if (tv_children(tv, it) == 0 || tv_gone(tv)) return 0;
  // The toggle is settled first; flags above the low byte are dropped with it.
  if ((code & 0xFF) == TVE_TOGGLE) code = tv_expanded(it) ? TVE_COLLAPSE : TVE_EXPAND;
  bool done = false, collapsed = false;
  if ((code == TVE_COLLAPSE || code == (TVE_COLLAPSE | TVE_COLLAPSERESET)) && tv_expanded(it)) {
    // A reset deletes children, which must not happen while a sort holds a snapshot of them.
    if (code != TVE_COLLAPSE && tv->sorting) return 0;
    // A selection that would be hidden moves up before the parent is asked about the collapse, so
    // it has moved even if the collapse is then vetoed.
    if (below(tv->selected, it) && !tv_select(tv, TVGN_CARET, it, TVC_UNKNOWN, false)) return 0;
    if (tv_notify_items(tv, TVN_ITEMEXPANDINGA, code, nullptr, it, POINT{0, 0}) != 0) return 0;
    if (!tv_valid(tv, (HTREEITEM)it)) return 0;
    set_bits(tv, it, TVIS_EXPANDED, false);
    if (tv_gone(tv)) return 0;
    if (code & TVE_COLLAPSERESET)
      while (it->first != nullptr)
        if (!tv_delete(tv, (HTREEITEM)it->first) || tv_gone(tv)) return 0;
    tv_notify_items(tv, TVN_ITEMEXPANDEDA, code, nullptr, it, POINT{0, 0});
    done = collapsed = true;
  } else if (code == TVE_EXPAND && !tv_expanded(it)) {
    if (tv_notify_items(tv, TVN_ITEMEXPANDINGA, code, nullptr, it, POINT{0, 0}) != 0) return 0;
    if (!tv_valid(tv, (HTREEITEM)it)) return 0;
    // Collapsing clears TVIS_EXPANDED alone, so TVIS_EXPANDEDONCE remembers that the item was open
    // before.
    set_bits(tv, it, TVIS_EXPANDED | TVIS_EXPANDEDONCE, true);
    if (tv_gone(tv)) return 0;
    tv_notify_items(tv, TVN_ITEMEXPANDEDA, code, nullptr, it, POINT{0, 0});
    done = true;
  }
  // The parent may have deleted the item in the last notification.
  if (!done || !tv_valid(tv, (HTREEITEM)it)) return 0;
  if (tv_laid_out(it)) tv_invalidate_from(tv, it);
  tv_due(tv);
  if (!collapsed) {
    if (tv->redraw) show_children(tv, it);
    return 1;
  }
  // A top item inside the closed branch has no row any more, so the collapsed item takes its
  // place.
  if (below(tv->top, it)) tv->top = it;
  // Looked at again, as a handler may have selected something below in the meantime.
  if (below(tv->selected, it)) tv_select(tv, TVGN_CARET, it, TVC_UNKNOWN, false);
  tv_ensure_layout(tv);
  tv_correct_top(tv);
  return 1;
}
