// The small doubly linked lists of uncounted items that a local session and
// a session link keep (instance handles, links, clients, remote objects).
#ifndef KV_OBJMGR_SESSION_LIST_H
#define KV_OBJMGR_SESSION_LIST_H

#include "core/api/oblocalsession.h"

// Appends the item at the tail; 0, or OB_E_FAIL without memory.
int32_t ob_slist_append(OB_SLIST* list, void* item);
// Unlinks the first node holding the item; 1 when one was found.
int ob_slist_remove(OB_SLIST* list, void* item);
// A copy of the items in list order (general allocator, count in *count),
// or null for an empty list or without memory.
void** ob_slist_copy(const OB_SLIST* list, uint32_t* count);
// Frees every node; the items are not touched.
void ob_slist_clear(OB_SLIST* list);

#endif
