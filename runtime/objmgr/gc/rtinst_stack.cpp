// The session's running-instance stack: one entry per call in progress,
// saving the current instance and arguments of the caller and giving the
// call its return slot.
#include <string.h>

#include "kvstg.h"
#include "obinst.h"
#include "obinvoke.h"
#include "obref.h"
#include "shgrwblk.h"

namespace {

// Keeps one entry per call in a growable block. Starting a call saves the caller's instance and
// arguments in a new entry and points the context at that entry's return slot; ending it restores
// them and steps back to the slot below. Two scans go over the same entries, one to wipe an
// instance from them and one to ask whether it is still referred to.
SH_GRWBLK* stack_of(obThis* ctx) { return static_cast<SH_GRWBLK*>(ctx->rtinst_stack); }

OB_RTINST_ENTRY* entries(obThis* ctx) {
  SH_GRWBLK* s = stack_of(ctx);
  return s ? static_cast<OB_RTINST_ENTRY*>(s->data) : nullptr;
}

uint32_t depth(obThis* ctx) {
  SH_GRWBLK* s = stack_of(ctx);
  return s ? s->count : 0;
}

// Entries and values hold pointers as 32-bit words, which are widened with zeros when read back,
// so instances and argument arrays must lie in the low 4 GB.
uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

OBEXPORT void OBAPI ob_set_curr_rtinst_and_return(obThis* ctx, OB_OBJECT* inst) {
  if (!ctx->rtinst_stack)
    ctx->rtinst_stack = sh_new_grwblk(static_cast<KVSTG_POOL*>(ctx->pool), OB_RTINST_STACK_STEP,
                                      sizeof(OB_RTINST_ENTRY), static_cast<KVSTG_SUBPOOL*>(ctx->value_subpool));
  SH_GRWBLK* s = stack_of(ctx);
  if (!s) return;
  // Every call passes here: the entry is made in place while the stack has
  // room, and grows the stack through a copy only when it has none.
  OB_RTINST_ENTRY made;
  const bool in_place = s->count < s->capacity;
  OB_RTINST_ENTRY* e = in_place ? &entries(ctx)[s->count] : &made;
  memset(e, 0, sizeof *e);
  e->return_slot.item.flags = OB_NULL_ANY_FLAGS;
  e->return_slot.item.type = OT_ANY;
  e->return_slot.group = OB_NO_GROUP;
  e->saved_instance = word_of(ctx->curr_rtinst);
  e->saved_args = word_of(ctx->curr_args);
  e->saved_arg_count = ctx->curr_arg_count;
  if (in_place) {
    s->count++;
  } else if (sh_add_to_grwblk(static_cast<KVSTG_POOL*>(ctx->pool), s, &made,
                              static_cast<KVSTG_SUBPOOL*>(ctx->value_subpool)) < 0) {
    // The context has not been touched yet, so the caller's instance, arguments and return slot
    // stay current.
    return;
  }
  ctx->curr_args = nullptr;
  ctx->curr_arg_count = 0;
  // The last finished call's slot lay in the entry just reused, so the old pointer must not
  // outlive this push.
  ctx->last_return_slot = nullptr;
  ctx->curr_rtinst = inst;
  // Taken from the block afresh, because growing it may have moved the entries.
  ctx->return_slot = &entries(ctx)[s->count - 1].return_slot;
}

OBEXPORT void OBAPI ob_unset_curr_rtinst_and_return(obThis* ctx) {
  // The popped entry is not wiped, so the finished call's result stays readable here until the
  // next push reuses the entry.
  ctx->last_return_slot = ctx->return_slot;
  uint32_t n = depth(ctx);
  if (n == 0) {
    ctx->curr_rtinst = nullptr;
    ctx->return_slot = nullptr;
    ctx->curr_args = nullptr;
    ctx->curr_arg_count = 0;
    return;
  }
  OB_RTINST_ENTRY* top = &entries(ctx)[n - 1];
  ctx->curr_rtinst = reinterpret_cast<void*>(static_cast<uintptr_t>(top->saved_instance));
  ctx->curr_args = reinterpret_cast<void*>(static_cast<uintptr_t>(top->saved_args));
  ctx->curr_arg_count = top->saved_arg_count;
  stack_of(ctx)->count = n - 1;
  // With two calls open, n is 2: entry 1 is restored from, the count drops to 1, and the slot of
  // entry 0 becomes current again. Ending the outermost call leaves no slot.
  ctx->return_slot = n > 1 ? &entries(ctx)[n - 2].return_slot : nullptr;
}

// Zeroes the references the entries hold to the instance, so that ending the calls restores null
// in its place. The walk also covers the running call's return slot, which lies in the top entry.
OBEXPORT void OBAPI ob_clear_rtinst_from_stack(obThis* ctx, OB_OBJECT* inst) {
  uint32_t w = word_of(inst);
  if (ctx->curr_rtinst == inst) ctx->curr_rtinst = nullptr;
  OB_RTINST_ENTRY* e = entries(ctx);
  for (uint32_t i = 0; i < depth(ctx); ++i) {
    if (e[i].saved_instance == w) e[i].saved_instance = 0;
    if (e[i].return_slot.item.value == w) e[i].return_slot.item.value = 0;
    OT_DATA_NODE* args = reinterpret_cast<OT_DATA_NODE*>(static_cast<uintptr_t>(e[i].saved_args));
    // An entry made while no arguments were current has a null array, which the condition skips.
    for (uint32_t a = 0; args && a < e[i].saved_arg_count; ++a)
      if (args[a].value == w) args[a].value = 0;
  }
}

OBEXPORT int OBAPI ob_rtinst_stack_holds(obThis* ctx, OB_OBJECT* inst) {
  uint32_t w = word_of(inst);
  if (ctx->curr_rtinst == inst) return 1;
  OB_RTINST_ENTRY* e = entries(ctx);
  for (uint32_t i = 0; i < depth(ctx); ++i) {
    if (e[i].saved_instance == w || e[i].return_slot.item.value == w) return 1;
    const OT_DATA_NODE* args = reinterpret_cast<const OT_DATA_NODE*>(static_cast<uintptr_t>(e[i].saved_args));
    for (uint32_t a = 0; args && a < e[i].saved_arg_count; ++a)
      if (args[a].type != 0 && args[a].value == w) return 1;
  }
  const OT_STACK_NODE* ret = static_cast<const OT_STACK_NODE*>(ctx->return_slot);
  if (ret && ret->item.value == w) return 1;
  // The expression stack runs from its base up to (not including) its top;
  // the entries of the call being set up are not looked at.
  const OT_STACK_NODE* base = static_cast<const OT_STACK_NODE*>(ctx->expr_base);
  const OT_STACK_NODE* top = static_cast<const OT_STACK_NODE*>(ctx->expr_top);
  if (base && top > base) {
    // With 10 entries between base and top and 3 belonging to the call being set up, the first 7
    // are checked; a result of zero or less checks none.
    ptrdiff_t n = top - base - static_cast<ptrdiff_t>(ctx->call_entries);
    for (ptrdiff_t i = 0; i < n; ++i)
      if (base[i].item.value == w) return 1;
  }
  return 0;
}
