// Steps of the garbage collector shared between its files.
#ifndef KV_GC_PRIVATE_H
#define KV_GC_PRIVATE_H

#include <stdint.h>

#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/obthis.h"
#include "shgrwblk.h"

// Calls fn(instance) for every instance the session is running: its
// current instance and the callers' instances its running-instance stack
// saved (destroying an instance clears it from both).
template <typename Fn>
void ob_gc_for_each_running_instance(obThis* session, Fn fn) {
  if (session->curr_rtinst) fn(session->curr_rtinst);
  const SH_GRWBLK* stack = session->rtinst_stack;
  if (!stack) return;
  const OB_RTINST_ENTRY* e = static_cast<const OB_RTINST_ENTRY*>(stack->data);
  for (uint32_t i = 0; i < stack->count; ++i)
    if (e[i].saved_instance) fn(reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(e[i].saved_instance)));
}

// Marks, for the collection of ctx, the instances the session (ctx or
// another of its family) is running; while a routine frame of the session
// is open, also what the running-instance stack, the last finished call's
// return value, the expression stack and the locals of open routines hold.
void ob_gc_mark_stacks(obThis* ctx, obThis* session);
// Marks what the values of the record's copy of the shared variables hold.
void ob_gc_mark_shared_vars(obThis* ctx, OB_GROUP_ENTRY* entry);

#endif
