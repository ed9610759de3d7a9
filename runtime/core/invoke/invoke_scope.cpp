// The instance and the argument list of a call in progress.
#include "invoke_local.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"

bool InvokeScope::returned(OT_DATA_NODE* out) const { return open_ && invoke_returned(ctx_, out); }

bool InvokeScope::hold(OB_OBJECT* inst) {
  // The caller's own instance takes no packet (invoke_hold_instance's).
  const bool own = inst == ctx_->curr_rtinst;
  if (!invoke_enter_level(ctx_, inst)) return false;
  if (inst && !own) ob_inst_packet_link(inst, &held_);
  return true;
}

void InvokeScope::end(uint32_t arg_count) {
  if (!open_) return;
  open_ = false;
  // The destruction of an instance let go of here sees the call's own
  // expression-stack entries as no references (invoke_release_instance's).
  if (held_.instance) {
    ctx_->call_entries = arg_count + 1;
    ob_clear_packet_ref(ctx_, &held_);
    ctx_->call_entries = 0;
  }
  rtinst::pop_made(ctx_);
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
