// Steps of the garbage collector shared between its files.
#ifndef KV_GC_PRIVATE_H
#define KV_GC_PRIVATE_H

#include "obgroup.h"
#include "obthis.h"

// Marks, for the collection of ctx, what the running-instance stack, the
// last finished call's return value, the expression stack and the locals of
// open routines of the session hold (ctx or another of its family).
void ob_gc_mark_stacks(obThis* ctx, obThis* session);
// Marks what the values of the record's copy of the shared variables hold.
void ob_gc_mark_shared_vars(obThis* ctx, OB_GROUP_ENTRY* entry);

#endif
