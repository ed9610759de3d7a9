// Doubly linked lists of uncounted items, nodes from the general allocator.
#include "session_list.h"

#include <stdlib.h>

#include "core/api/obinvoke.h"

int32_t ob_slist_append(OB_SLIST* list, void* item) {
  auto* node = static_cast<OB_SLIST_NODE*>(malloc(sizeof(OB_SLIST_NODE)));
  if (!node) return OB_E_FAIL;
  node->next = nullptr;
  node->prev = list->tail;
  node->item = item;
  if (list->tail)
    list->tail->next = node;
  else
    list->head = node;
  list->tail = node;
  ++list->count;
  return 0;
}

// An item held by several nodes loses only the one nearest the head. With A, B, A, removing A
// leaves B, A and a count of 2. A missing neighbour means the node was at that end, so head or
// tail moves instead; removing the sole node sets both to null.
int ob_slist_remove(OB_SLIST* list, void* item) {
  for (OB_SLIST_NODE* n = list->head; n; n = n->next) {
    if (n->item != item) continue;
    if (n->prev)
      n->prev->next = n->next;
    else
      list->head = n->next;
    if (n->next)
      n->next->prev = n->prev;
    else
      list->tail = n->prev;
    --list->count;
    free(n);
    return 1;
  }
  return 0;
}

void** ob_slist_copy(const OB_SLIST* list, uint32_t* count) {
  *count = 0;
  if (!list->count) return nullptr;
  auto** items = static_cast<void**>(malloc(list->count * sizeof(void*)));
  if (!items) return nullptr;
  // The block is sized from list->count but filled by walking the nodes, so the two must agree.
  for (OB_SLIST_NODE* n = list->head; n; n = n->next) items[(*count)++] = n->item;
  return items;
}

void ob_slist_clear(OB_SLIST* list) {
  OB_SLIST_NODE* n = list->head;
  while (n) {
    // The link is read before free releases the node holding it.
    OB_SLIST_NODE* next = n->next;
    free(n);
    n = next;
  }
  list->head = list->tail = nullptr;
  list->count = 0;
}
