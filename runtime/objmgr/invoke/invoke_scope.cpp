// The instance and the argument list of a call in progress.
#include "invoke_local.h"
#include "obref.h"
#include "otvalue.h"

void invoke_hold_instance(obThis* ctx, OB_OBJECT* inst, uint32_t* holder) {
  // A call on the caller's own instance takes no reference: the entry made
  // here saves that instance as the caller's, and the running-instance
  // stack keeps it alive for the collector and the release of its last
  // reference until the call has returned.
  const bool own = inst == ctx->curr_rtinst;
  ob_set_curr_rtinst_and_return(ctx, inst);
  *holder = 0;
  if (!inst || own) return;
  *holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
  if (ob_inst_reflist_add(inst, holder, 0) != 0) *holder = 0;
}

bool invoke_returned(const obThis* ctx, OT_DATA_NODE* out) {
  const auto* slot = static_cast<const OT_STACK_NODE*>(ctx->return_slot);
  if (!slot) return false;
  *out = slot->item;
  return true;
}

void invoke_release_instance(obThis* ctx, uint32_t* holder, uint32_t arg_count) {
  if (*holder) {
    ctx->call_entries = arg_count + 1;
    ob_clear_instance_ref(ctx, holder);
    ctx->call_entries = 0;
  }
  ob_unset_curr_rtinst_and_return(ctx);
}

bool InvokeScope::returned(OT_DATA_NODE* out) const { return open_ && invoke_returned(ctx_, out); }

void InvokeScope::end(uint32_t arg_count) {
  if (!open_) return;
  open_ = false;
  invoke_release_instance(ctx_, &holder_, arg_count);
}

ArglistScope::ArglistScope(obThis* ctx, OT_DATA_NODE* args, uint16_t* groups)
    : ctx_(ctx), saved_(ctx->arglist), list_{args, groups, 0} {
  ctx->arglist = &list_;
}

OB_NATIVE_FUNC invoke_native_slot(obThis* ctx, OB_RUNTIME_CLASS* rc, uint16_t vtable_id) {
  if (!rc || !rc->natives) return nullptr;
  OB_GROUP* group = rc->group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, rc->class_id);
  if (!def || !def->header || vtable_id >= def->header->vtable_size) return nullptr;
  return reinterpret_cast<OB_NATIVE_FUNC>(rc->natives[vtable_id]);
}
