// Moving over a list: the current position, its item and the traversal.
#include "shlist.h"

namespace {

void* item_at(SH_LIST* list, SH_LIST_NODE* node) {
  list->curr = node;
  return node ? node->item : nullptr;
}

}  // namespace

void* KVAPI shlist_get_first(SH_LIST* list) {
  if (!list || !list->first) return nullptr;
  return item_at(list, list->first);
}

void* KVAPI shlist_get_last(SH_LIST* list) {
  if (!list || !list->last) return nullptr;
  return item_at(list, list->last);
}

void* KVAPI shlist_get_next(SH_LIST* list) {
  if (!list) return nullptr;
  SH_LIST_NODE* curr = list->curr;
  return item_at(list, curr && curr != list->last ? curr->next : nullptr);
}

void* KVAPI shlist_get_prev(SH_LIST* list) {
  if (!list) return nullptr;
  SH_LIST_NODE* curr = list->curr;
  return item_at(list, curr && curr != list->first ? curr->prev : nullptr);
}

void* KVAPI shlist_get_curr(SH_LIST* list) { return list && list->curr ? list->curr->item : nullptr; }

void KVAPI shlist_update(SH_LIST* list, void* item) {
  if (list && list->curr) list->curr->item = item;
}

DWORD KVAPI shlist_get_count(SH_LIST* list) { return list ? list->count : 0; }

SH_LIST_NODE* KVAPI shlist_curr_node(SH_LIST* list) { return list ? list->curr : nullptr; }

SH_LIST_NODE* KVAPI shlist_get_handle(SH_LIST* list) { return list ? list->curr : nullptr; }

void KVAPI shlist_set_current(SH_LIST* list, SH_LIST_NODE* node) {
  if (list) list->curr = node;
}

int KVAPI shlist_traversal(SH_LIST* list, void* arg, SH_TRAVERSE_FN fn) {
  if (!list) return 0;
  int result = 1;
  SH_LIST_NODE* node = list->first;
  for (DWORD n = list->count; n && result; --n, node = node->next) result = fn(node->item, arg);
  return result;
}
