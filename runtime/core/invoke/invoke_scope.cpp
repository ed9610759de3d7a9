// The instance and the argument list of a call in progress.
#include "invoke_local.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"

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
