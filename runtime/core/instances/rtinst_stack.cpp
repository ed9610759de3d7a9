// The session's running-instance stack: one entry per call in progress,
// saving the current instance and arguments of the caller and giving the
// call its return slot.
#include <string.h>

#include "kvstg.h"
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/obref.h"
#include "shgrwblk.h"
#include "rtinst_calls.h"

namespace {

SH_GRWBLK* stack_of(obThis* ctx) { return ctx->rtinst_stack; }

OB_RTINST_ENTRY* entries(obThis* ctx) {
  SH_GRWBLK* s = stack_of(ctx);
  return s ? static_cast<OB_RTINST_ENTRY*>(s->data) : nullptr;
}

uint32_t depth(obThis* ctx) {
  SH_GRWBLK* s = stack_of(ctx);
  return s ? s->count : 0;
}

using rtinst::word_of;

}  // namespace

OB_RTINST_ENTRY* rtinst::push(obThis* ctx, OB_OBJECT* inst) {
  if (OB_RTINST_ENTRY* e = push_in_place(ctx, inst)) return e;
  if (!ctx->rtinst_stack)
    ctx->rtinst_stack = sh_new_grwblk(ctx->pool, OB_RTINST_STACK_STEP,
                                      sizeof(OB_RTINST_ENTRY), ctx->value_subpool);
  SH_GRWBLK* s = stack_of(ctx);
  if (!s) return nullptr;
  // The stack has no room: the entry grows it through a copy.
  if (OB_RTINST_ENTRY* e = push_in_place(ctx, inst)) return e;
  OB_RTINST_ENTRY made;
  fill(ctx, &made);
  if (sh_add_to_grwblk(ctx->pool, s, &made,
                       ctx->value_subpool) < 0)
    return nullptr;
  OB_RTINST_ENTRY* e = &entries_of(s)[s->count - 1];
  enter(ctx, inst, e);
  return e;
}

OBEXPORT int OBAPI ob_set_curr_rtinst_and_return(obThis* ctx, OB_OBJECT* inst) {
  return rtinst::push(ctx, inst) ? 1 : 0;
}

OBEXPORT void OBAPI ob_unset_curr_rtinst_and_return(obThis* ctx) { rtinst::pop(ctx); }

OBEXPORT void OBAPI ob_clear_rtinst_from_stack(obThis* ctx, OB_OBJECT* inst) {
  uint32_t w = word_of(inst);
  if (ctx->curr_rtinst == inst) ctx->curr_rtinst = nullptr;
  OB_RTINST_ENTRY* e = entries(ctx);
  for (uint32_t i = 0; i < depth(ctx); ++i) {
    if (e[i].saved_instance == w) e[i].saved_instance = 0;
    if (e[i].return_slot.item.value == w) e[i].return_slot.item.value = 0;
    OT_DATA_NODE* args = reinterpret_cast<OT_DATA_NODE*>(static_cast<uintptr_t>(e[i].saved_args));
    for (uint32_t a = 0; args && a < e[i].saved_arg_count; ++a)
      if (args[a].value == w) args[a].value = 0;
  }
}

namespace {

// Whether the interpreter holds the instance other than as the current one.
bool held_beyond_current(obThis* ctx, OB_OBJECT* inst) {
  uint32_t w = word_of(inst);
  OB_RTINST_ENTRY* e = entries(ctx);
  for (uint32_t i = 0; i < depth(ctx); ++i) {
    if (e[i].saved_instance == w || e[i].return_slot.item.value == w) return true;
    const OT_DATA_NODE* args = reinterpret_cast<const OT_DATA_NODE*>(static_cast<uintptr_t>(e[i].saved_args));
    for (uint32_t a = 0; args && a < e[i].saved_arg_count; ++a)
      if (args[a].type != 0 && args[a].value == w) return true;
  }
  const OT_STACK_NODE* ret = ctx->return_slot;
  if (ret && ret->item.value == w) return true;
  // The expression stack runs from its base up to (not including) its top;
  // the entries of the call being set up are not looked at.
  const OT_STACK_NODE* base = ctx->expr_base;
  const OT_STACK_NODE* top = ctx->expr_top;
  if (base && top > base) {
    ptrdiff_t n = top - base - static_cast<ptrdiff_t>(ctx->call_entries);
    for (ptrdiff_t i = 0; i < n; ++i)
      if (base[i].item.value == w) return true;
  }
  return false;
}

}  // namespace

OBEXPORT int OBAPI ob_rtinst_stack_holds(obThis* ctx, OB_OBJECT* inst) {
  return ctx->curr_rtinst == inst || held_beyond_current(ctx, inst) ? 1 : 0;
}

OBEXPORT int OBAPI ob_rtinst_is_temporary(obThis* ctx, OB_OBJECT* inst) {
  return inst != nullptr && !ob_inst_is_held(inst) && !held_beyond_current(ctx, inst) ? 1 : 0;
}
