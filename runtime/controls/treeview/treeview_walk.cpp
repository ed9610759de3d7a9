// Walking the tree view's items: the visible order (what expanded parents
// show), the depth-first order whatever is expanded, and the next-item
// request with its published and internal codes.
#include "treeview_local.h"

namespace {
// Moves through the item tree by its parent, sibling and child links, without recursion or a
// stored position. Going forward takes the first child, else climbs until an ancestor has a next
// sibling; going back takes the previous sibling's deepest last descendant, else the parent. The
// visible variants enter only expanded items. With roots A (children A1, A2) and B, the step after
// A2 is B, and the step before B is A2, or A when A is collapsed and only visible items count.
// tv_next_item maps request codes onto these steps.
KV_TVITEM* next_up(const KV_TVITEM* it) {
  for (; it != nullptr; it = it->parent)
    if (it->next != nullptr) return it->next;
  return nullptr;
}

KV_TVITEM* deepest(KV_TVITEM* it, bool visible_only) {
  while (it->last != nullptr && (!visible_only || tv_expanded(it))) it = it->last;
  return it;
}

KV_TVITEM* prev_any(const KV_TVITEM* it) { return it->prev != nullptr ? deepest(it->prev, false) : it->parent; }

KV_TVITEM* last_any(const KV_TREEVIEW* tv) {
  return tv->last_root != nullptr ? deepest(tv->last_root, false) : nullptr;
}
}  // namespace

// The item itself is not checked for being visible: from an item under a collapsed parent the walk
// goes on among its hidden siblings.
KV_TVITEM* tv_next_visible(const KV_TVITEM* it) {
  if (tv_expanded(it) && it->first != nullptr) return it->first;
  return next_up(it);
}

KV_TVITEM* tv_prev_visible(const KV_TVITEM* it) {
  return it->prev != nullptr ? deepest(it->prev, true) : it->parent;
}

KV_TVITEM* tv_next_any(const KV_TVITEM* it) { return it->first != nullptr ? it->first : next_up(it); }

KV_TVITEM* tv_last_visible(const KV_TREEVIEW* tv) {
  return tv->last_root != nullptr ? deepest(tv->last_root, true) : nullptr;
}

// Only the ancestors' expansion counts, not the item's own and not whether it is scrolled into
// view.
bool tv_visible(const KV_TVITEM* it) {
  for (const KV_TVITEM* p = it->parent; p != nullptr; p = p->parent)
    if (!tv_expanded(p)) return false;
  return true;
}

LRESULT tv_next_item(KV_TREEVIEW* tv, UINT code, HTREEITEM h) {
  const bool root = tv_root(h);
  KV_TVITEM* it = root ? nullptr : tv_item(tv, h);
  // An unknown handle must stop here, since TVGN_CHILD below would take its null item for the root
  // and answer the first root. The codes listed do not use the handle, so they pass with any.
  if (!root && it == nullptr && code != TVGN_ROOT && code != TVGN_FIRSTVISIBLE && code != TVGN_CARET &&
      code != TVGN_DROPHILITE && code != KV_TVGN_LASTANY && code != KV_TVGN_LASTVISIBLE)
    return 0;
  switch (code) {
    case TVGN_ROOT: return (LRESULT)tv->first_root;
    case TVGN_NEXT: return it ? (LRESULT)it->next : 0;
    case TVGN_PREVIOUS: return it ? (LRESULT)it->prev : 0;
    case TVGN_PARENT: return it ? (LRESULT)it->parent : 0;
    // A null item here can only be the root handle, whose children are the top-level items.
    case TVGN_CHILD: return (LRESULT)(it ? it->first : tv->first_root);
    case TVGN_FIRSTVISIBLE: return (LRESULT)tv->top;
    case TVGN_NEXTVISIBLE: return it ? (LRESULT)tv_next_visible(it) : 0;
    case TVGN_PREVIOUSVISIBLE: return it ? (LRESULT)tv_prev_visible(it) : 0;
    case TVGN_DROPHILITE: return (LRESULT)tv->drop;
    case TVGN_CARET: return (LRESULT)tv->selected;
    case KV_TVGN_NEXTANY: return it ? (LRESULT)tv_next_any(it) : 0;
    case KV_TVGN_PREVIOUSANY: return it ? (LRESULT)prev_any(it) : 0;
    case KV_TVGN_LASTANY: return (LRESULT)last_any(tv);
    case KV_TVGN_LASTVISIBLE: return (LRESULT)tv_last_visible(tv);
    default: return 0;
  }
}
