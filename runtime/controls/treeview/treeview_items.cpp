// The tree view's items: inserting (at the first, the last, the sorted
// place or after a sibling), deleting with the subtree, and reading and
// writing an item's fields. Every record is in the control's set of live
// handles from its insertion to its deletion.
#include <cstdlib>
#include <cstring>

#include "treeview_local.h"

namespace {
char* copy_text(const char* text) {
  if (text == LPSTR_TEXTCALLBACKA) return LPSTR_TEXTCALLBACKA;
  if (text == nullptr) text = "";
  const size_t n = strlen(text) + 1;
  char* c = (char*)malloc(n);
  if (c != nullptr) memcpy(c, text, n);
  return c;
}

void free_text(char* text) {
  if (text != LPSTR_TEXTCALLBACKA) free(text);
}

void reset(KV_TVITEM* it) {
  KV_TVITEM* keep[5] = {it->parent, it->first, it->last, it->prev, it->next};
  const int level = it->level;
  memset(&it->item, 0, sizeof it->item);
  it->item.mask = TVIF_STATE;
  it->item.hItem = (HTREEITEM)it;
  it->item.pszText = LPSTR_TEXTCALLBACKA;
  it->parent = keep[0];
  it->first = keep[1];
  it->last = keep[2];
  it->prev = keep[3];
  it->next = keep[4];
  it->level = level;
  it->label = RECT{0, 0, 0, 0};
}

// The place of a new child with a text among the parent's children: after
// the last one whose text is not greater, first when there is none (and
// when the tree went away while a text was asked).
KV_TVITEM* sorted_after(KV_TREEVIEW* tv, KV_TVITEM* last, KV_TVITEM* fresh) {
  for (KV_TVITEM* c = last; c != nullptr; c = c->prev) {
    const int order = tv_compare_texts(tv, c, fresh);
    if (tv_gone(tv)) return nullptr;
    if (order <= 0) return c;
  }
  return nullptr;
}

void link(KV_TREEVIEW* tv, KV_TVITEM* it, KV_TVITEM* parent, KV_TVITEM* after) {
  KV_TVITEM** first = parent ? &parent->first : &tv->first_root;
  KV_TVITEM** last = parent ? &parent->last : &tv->last_root;
  it->parent = parent;
  it->prev = after;
  it->next = after ? after->next : *first;
  if (it->prev) it->prev->next = it; else *first = it;
  if (it->next) it->next->prev = it; else *last = it;
}

void unlink(KV_TREEVIEW* tv, KV_TVITEM* it) {
  KV_TVITEM** first = it->parent ? &it->parent->first : &tv->first_root;
  KV_TVITEM** last = it->parent ? &it->parent->last : &tv->last_root;
  if (it->prev) it->prev->next = it->next; else *first = it->next;
  if (it->next) it->next->prev = it->prev; else *last = it->prev;
}

// The next visible item, else the previous one, becomes the top item in
// place of one about to go.
void move_top(KV_TREEVIEW* tv, KV_TVITEM* it) {
  KV_TVITEM* next = tv_next_visible(it);
  tv->top = next ? next : tv_prev_visible(it);
}

// Moves the selection away from an item about to go: to its next sibling,
// else its parent, else the top item; null when that is refused.
void move_selection(KV_TREEVIEW* tv, KV_TVITEM* it) {
  KV_TVITEM* to = it->next ? it->next : it->parent ? it->parent : tv->top != it ? tv->top : nullptr;
  if (!tv_select(tv, TVGN_CARET, to, TVC_UNKNOWN, false) || tv->selected == it) tv->selected = nullptr;
}

// A parent that destroys the tree from a notification ends the deletion
// there: the destruction deleted every item still linked.
void delete_one(KV_TREEVIEW* tv, KV_TVITEM* it) {
  while (it->first != nullptr) {
    delete_one(tv, it->first);
    if (tv_gone(tv)) return;
  }
  if (it == tv->top && !(it == tv->selected && it->next == nullptr && it->parent != nullptr)) move_top(tv, it);
  if (it == tv->selected) move_selection(tv, it);
  if (tv_gone(tv)) return;
  if (it == tv->drop) tv->drop = nullptr;
  if (it == tv->pressed) tv->pressed = nullptr;
  if (it == tv->top) move_top(tv, it);  // the selection moved to its parent without showing it
  tv_invalidate_from(tv, it);
  unlink(tv, it);
  KV_TVITEM* parent = it->parent;
  if (parent != nullptr && parent->first == nullptr) {
    if (!(parent->item.mask & TVIF_CHILDREN) && parent->item.cChildren >= 1) {
      parent->item.cChildren = 0;
      if (tv_expanded(parent)) {
        parent->item.state &= ~TVIS_EXPANDED;
        tv_tell_state(tv, parent, TVIS_EXPANDED);
        if (tv_gone(tv)) return;  // the record, still live, goes with the object
      }
    }
    if (tv_laid_out(parent)) tv_invalidate_row(tv, parent);
  }
  tv->live->erase(it);
  NMTREEVIEWA note = {};
  note.itemOld = it->item;
  note.itemOld.mask = TVIF_PARAM;
  tv_notify(tv, TVN_DELETEITEMA, &note.hdr);
  free_text(it->item.pszText);
  free(it);
  tv_correct_top(tv);
  tv_due(tv);
}
}  // namespace

LRESULT tv_insert(KV_TREEVIEW* tv, const TVINSERTSTRUCTA* in) {
  if (in == nullptr || tv->sorting) return 0;
  tv_edit_end(tv, false);
  KV_TVITEM* parent = nullptr;
  if (!tv_root(in->hParent) && (parent = tv_item(tv, in->hParent)) == nullptr) return 0;
  HTREEITEM where = tv_root(in->hInsertAfter) ? TVI_LAST : in->hInsertAfter;
  KV_TVITEM* sibling = nullptr;
  if (where != TVI_FIRST && where != TVI_LAST && where != TVI_SORT) {
    sibling = tv_item(tv, where);
    if (sibling == nullptr || sibling->parent != parent) return 0;
  }
  KV_TVITEM* it = (KV_TVITEM*)calloc(1, sizeof(KV_TVITEM));
  if (it == nullptr) return 0;
  reset(it);
  it->item.pszText = (in->item.mask & TVIF_TEXT) ? in->item.pszText : LPSTR_TEXTCALLBACKA;
  KV_TVITEM* last = parent ? parent->last : tv->last_root;
  KV_TVITEM* after = where == TVI_FIRST ? nullptr : where == TVI_LAST ? last
                   : where == TVI_SORT  ? sorted_after(tv, last, it)
                                        : sibling;
  if (tv_gone(tv) || !tv->live->insert(it)) {
    free(it);
    return 0;
  }
  link(tv, it, parent, after);
  if (parent != nullptr && !(parent->item.mask & TVIF_CHILDREN) && parent->item.cChildren == 0)
    parent->item.cChildren = 1;
  it->level = parent ? parent->level + 1 : 0;
  if (tv->top == nullptr || tv_next_any(it) == tv->top) tv->top = it;
  reset(it);
  TVITEMA fields = in->item;
  fields.hItem = (HTREEITEM)it;
  if (tv_set_item(tv, &fields) == -1) {
    tv_delete(tv, (HTREEITEM)it);
    return 0;
  }
  if (tv_gone(tv)) return 0;
  if (tv_visible(it)) {
    if (parent == nullptr)
      tv_repaint(tv);
    else
      tv_invalidate_from(tv, parent);
    tv_due(tv);
  }
  return (LRESULT)it;
}

LRESULT tv_delete(KV_TREEVIEW* tv, HTREEITEM h) {
  if (tv->sorting) return 0;
  tv_edit_end(tv, false);
  if (tv_root(h)) {
    tv->top = tv->selected = tv->drop = nullptr;
    while (tv->first_root != nullptr) delete_one(tv, tv->first_root);
    return 1;
  }
  KV_TVITEM* it = tv_item(tv, h);
  if (it == nullptr) return 0;
  delete_one(tv, it);
  return 1;
}

void tv_free_items(KV_TREEVIEW* tv) {
  tv->live->each([](KV_TVITEM* it) {
    free_text(it->item.pszText);
    free(it);
  });
  tv->live->clear();
  tv->first_root = tv->last_root = tv->top = tv->selected = tv->drop = nullptr;
}

int tv_count(const KV_TREEVIEW* tv) { return (int)tv->live->count; }

LRESULT tv_get_item(KV_TREEVIEW* tv, TVITEMA* out) {
  if (out == nullptr) return 0;
  KV_TVITEM* it = tv_item(tv, out->hItem);
  if (it == nullptr) return 0;
  if (out->mask & TVIF_TEXT) {
    if (it->item.pszText == LPSTR_TEXTCALLBACKA) {
      out->pszText = LPSTR_TEXTCALLBACKA;
    } else {
      const char* text = it->item.pszText ? it->item.pszText : "";
      const int length = (int)strlen(text);
      if (out->pszText == nullptr || out->cchTextMax < length + 1) return 0;
      memcpy(out->pszText, text, (size_t)length + 1);
    }
  }
  if (out->mask & TVIF_IMAGE) out->iImage = it->item.iImage;
  if (out->mask & TVIF_PARAM) out->lParam = it->item.lParam;
  if (out->mask & TVIF_STATE) out->state = it->item.state;
  if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = it->item.iSelectedImage;
  if (out->mask & TVIF_CHILDREN) out->cChildren = it->item.cChildren;
  return 1;
}

LRESULT tv_set_item(KV_TREEVIEW* tv, const TVITEMA* in) {
  if (in == nullptr) return 0;
  KV_TVITEM* it = tv_item(tv, in->hItem);
  if (it == nullptr) return 0;
  bool row = false;
  if (in->mask & TVIF_TEXT) {
    char* text = copy_text(in->pszText);
    if (text == nullptr) return -1;
    if (text != it->item.pszText) free_text(it->item.pszText);
    it->item.pszText = text;
    row = true;
  }
  if (in->mask & TVIF_IMAGE) it->item.iImage = in->iImage;
  if (in->mask & TVIF_PARAM) it->item.lParam = in->lParam;
  if (in->mask & TVIF_SELECTEDIMAGE) it->item.iSelectedImage = in->iSelectedImage;
  if (in->mask & TVIF_CHILDREN) it->item.cChildren = in->cChildren;
  if (in->mask & TVIF_STATE) {
    const UINT old = it->item.state;
    it->item.state = (old & ~in->stateMask) | (in->state & in->stateMask);
    const UINT changed = old ^ it->item.state;
    if ((changed & TVIS_BOLD) || ((old & TVIS_STATEIMAGEMASK) == 0) != ((it->item.state & TVIS_STATEIMAGEMASK) == 0))
      row = true;
    if ((in->stateMask & TVIS_FOCUSED) && (in->state & TVIS_FOCUSED)) tv_select(tv, TVGN_CARET, it, TVC_UNKNOWN, false);
    if (tv_gone(tv)) return 1;
    if (in->stateMask & TVIS_DROPHILITED)
      tv_select(tv, TVGN_DROPHILITE, (in->state & TVIS_DROPHILITED) ? it : nullptr, TVC_UNKNOWN, false);
    if (!tv_valid(tv, (HTREEITEM)it)) return 1;
  }
  it->item.mask |= in->mask & (TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN);
  if (row) {
    tv_invalidate_row(tv, it);
    tv_due(tv);
  } else {
    tv_invalidate_item(tv, it);
  }
  return 1;
}
