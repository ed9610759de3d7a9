// The ring list of item pointers the interface objects' lists hold their
// items in: the last node's next is the first, the first's previous the
// last; one cursor walks it.
#include <stdlib.h>

#include "dob/api/kvi.h"

namespace {

// Keeps item pointers in a ring of allocated nodes and leaves the items themselves to the caller.
// Append puts the cursor on the new node, First and Last set it to an end, and Next and Prev step
// it until it passes an end and becomes null. It then gives null until First, Last or Append sets
// it again. The count must match the nodes, since the destructor and the search walk by it, the
// ring having no null end.
void KVAPI destroy_list(KVIList* list, int flags) {
  KVIList_dtor(list);
  // Bit 0 asks for the list's own memory too, so it fits a list that came from malloc and not an
  // embedded one.
  if (flags & 1) free(list);
}

const KVIListOps kListOps = {destroy_list};

}  // namespace

extern "C" {

void KVIList_ctor(KVIList* list) { *list = KVIList{&kListOps, nullptr, nullptr, nullptr, 0}; }

void KVIList_dtor(KVIList* list) {
  KVIListNode* node = list->head;
  for (uint32_t i = 0; i < list->count; ++i) {
    KVIListNode* next = node->next;
    free(node);
    node = next;
  }
  list->head = list->tail = list->cursor = nullptr;
  list->count = 0;
}

int32_t KVIList_Append(KVIList* list, void* item) {
  KVIListNode* node = (KVIListNode*)malloc(sizeof(KVIListNode));
  if (!node) return KVRESULT_FAIL;
  node->item = item;
  if (!list->head) {
    node->next = node->previous = node;
    list->head = node;
  } else {
    node->next = list->head;
    node->previous = list->tail;
    list->tail->next = node;
    list->head->previous = node;
  }
  list->tail = list->cursor = node;
  ++list->count;
  return 0;
}

void* KVIList_Remove(KVIList* list, void* item) {
  KVIListNode* node = list->head;
  // After a full turn without a match the node is the head again, so the item is compared once
  // more below; an empty list leaves it null.
  for (uint32_t i = 0; i < list->count && node->item != item; ++i) node = node->next;
  if (!node || node->item != item) return nullptr;
  if (list->count == 1) {
    list->head = list->tail = list->cursor = nullptr;
  } else {
    if (node == list->cursor) list->cursor = node->next;
    if (node == list->head) list->head = node->next;
    if (node == list->tail) list->tail = node->previous;
    node->previous->next = node->next;
    node->next->previous = node->previous;
  }
  free(node);
  --list->count;
  return item;
}

uint32_t KVIList_Count(const KVIList* list) { return list->count; }

void* KVIList_First(KVIList* list) {
  list->cursor = list->head;
  return list->cursor ? list->cursor->item : nullptr;
}

void* KVIList_Last(KVIList* list) {
  list->cursor = list->tail;
  return list->cursor ? list->cursor->item : nullptr;
}

void* KVIList_Next(KVIList* list) {
  if (list->cursor) list->cursor = list->cursor->next == list->head ? nullptr : list->cursor->next;
  return list->cursor ? list->cursor->item : nullptr;
}

void* KVIList_Prev(KVIList* list) {
  if (list->cursor) list->cursor = list->cursor->previous == list->tail ? nullptr : list->cursor->previous;
  return list->cursor ? list->cursor->item : nullptr;
}

}  // extern "C"
