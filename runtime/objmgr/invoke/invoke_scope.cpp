// The instance and the argument list of a call in progress.
#include "invoke_local.h"
#include "obref.h"
#include "otvalue.h"

InvokeScope::InvokeScope(obThis* ctx, OB_OBJECT* inst) : ctx_(ctx) {
  // A call on the caller's own instance takes no reference: the entry made
  // here saves that instance as the caller's, and the running-instance
  // stack keeps it alive for the collector and the release of its last
  // reference until the call has returned.
  const bool own = inst == ctx->curr_rtinst;
  ob_set_curr_rtinst_and_return(ctx, inst);
  if (inst && !own) {
    holder_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
    if (ob_inst_reflist_add(inst, &holder_, 0) != 0) holder_ = 0;
  }
}

bool InvokeScope::returned(OT_DATA_NODE* out) const {
  const auto* slot = static_cast<const OT_STACK_NODE*>(ctx_->return_slot);
  if (!open_ || !slot) return false;
  *out = slot->item;
  return true;
}

void InvokeScope::end(uint32_t arg_count) {
  if (!open_) return;
  open_ = false;
  if (holder_) {
    ctx_->call_entries = arg_count + 1;
    ob_clear_instance_ref(ctx_, &holder_);
    ctx_->call_entries = 0;
  }
  ob_unset_curr_rtinst_and_return(ctx_);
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
