// Walking an SH_LIST without moving its current position.
#ifndef KV_GLBSYM_LISTWALK_H
#define KV_GLBSYM_LISTWALK_H

#include "shlist.h"

// The node after node, or null behind the last one.
static inline SH_LIST_NODE* list_next(const SH_LIST* list, const SH_LIST_NODE* node) {
  return node == list->last ? nullptr : node->next;
}

#define FOR_EACH_NODE(list, node) \
  for (SH_LIST_NODE* node = (list) ? (list)->first : nullptr; node; node = list_next((list), node))

#endif
