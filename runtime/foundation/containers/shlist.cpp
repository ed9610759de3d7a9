// The list ring: creation, insertion, removal and freeing.
#include "shlist.h"

SH_LIST* KVAPI shlist_new(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  SH_LIST* list = static_cast<SH_LIST*>(kvstg_alc(pool, sizeof(SH_LIST), sub));
  if (!list) return nullptr;
  *list = SH_LIST{nullptr, nullptr, nullptr, pool, sub, 0};
  return list;
}

namespace {

// Links node into the ring directly before at.
void link_before(SH_LIST_NODE* at, SH_LIST_NODE* node) {
  node->next = at;
  node->prev = at->prev;
  at->prev->next = node;
  at->prev = node;
}

// Frees every node (and with free_items every item) and the header.
void destroy(SH_LIST* list, bool free_items) {
  if (!list) return;
  SH_LIST_NODE* node = list->first;
  for (DWORD n = list->count; n; --n) {
    SH_LIST_NODE* next = node->next;
    if (free_items) kvstg_fee(list->pool, node->item);
    kvstg_fee(list->pool, node);
    node = next;
  }
  kvstg_fee(list->pool, list);
}

SH_LIST_NODE* new_node(SH_LIST* list, void* item) {
  SH_LIST_NODE* node = static_cast<SH_LIST_NODE*>(kvstg_alc(list->pool, sizeof(SH_LIST_NODE), list->sub));
  if (node) node->item = item;
  return node;
}

// Links node behind the current node (before it with before), or as the
// only node of an empty list, and makes it current.
void link_at_curr(SH_LIST* list, SH_LIST_NODE* node, bool before) {
  SH_LIST_NODE* curr = list->curr;
  if (!list->count) {
    node->prev = node->next = node;
    list->first = list->last = node;
  } else if (before) {
    link_before(curr, node);
    if (curr == list->first) list->first = node;
  } else {
    link_before(curr->next, node);
    if (curr == list->last) list->last = node;
  }
  list->curr = node;
  ++list->count;
}

// Inserting relative to the current node needs one, unless the list is empty.
bool has_anchor(const SH_LIST* list) { return !list->count || list->curr; }

int add_at_curr(SH_LIST* list, void* item, bool before) {
  if (!list || !has_anchor(list)) return 0;
  SH_LIST_NODE* node = new_node(list, item);
  if (!node) return 0;
  link_at_curr(list, node, before);
  return 1;
}

}  // namespace

void KVAPI shlist_delete(SH_LIST* list) { destroy(list, false); }

int KVAPI shlist_deleteFree(SH_LIST* list) {
  destroy(list, true);
  return 0;
}

int KVAPI shlist_insert(SH_LIST* list, void* item) {
  if (!list) return 0;
  SH_LIST_NODE* node = new_node(list, item);
  if (!node) return 0;
  list->curr = list->last;
  link_at_curr(list, node, false);
  return 1;
}

int KVAPI shlist_addafter(SH_LIST* list, void* item) { return add_at_curr(list, item, false); }

int KVAPI shlist_insert_at_curr(SH_LIST* list, void* item) { return add_at_curr(list, item, false); }

int KVAPI shlist_addbefore(SH_LIST* list, void* item) { return add_at_curr(list, item, true); }

int KVAPI shlist_putafter(SH_LIST* list, SH_LIST_NODE* node) {
  if (!list || !has_anchor(list)) {
    kvstg_fee(list ? list->pool : nullptr, node);
    return 0;
  }
  link_at_curr(list, node, false);
  return 1;
}

void* KVAPI shlist_remove(SH_LIST* list) {
  if (!list || !list->curr) return nullptr;
  SH_LIST_NODE* node = list->curr;
  if (list->count == 1) {
    list->first = list->last = list->curr = nullptr;
  } else if (node == list->first) {
    list->first = list->curr = node->next;
  } else if (node == list->last) {
    list->last = node->prev;
    list->curr = nullptr;
  } else {
    list->curr = node->next;
  }
  node->prev->next = node->next;
  node->next->prev = node->prev;
  --list->count;
  void* item = node->item;
  kvstg_fee(list->pool, node);
  return item;
}
