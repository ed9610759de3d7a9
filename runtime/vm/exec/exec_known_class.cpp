// The runtime class of a host's call by class handle, kept in the session's
// state from one call to the next: a host that fires the events of one
// class over and over finds it without a group search while no group and
// no class table changed (the group generation says so).
#include "exec_local.h"
#include "obgroup.h"
#include "rtvmstate.h"

bool exec_known_class(obThis* ctx, uint32_t class_handle, OB_RUNTIME_CLASS** rc) {
  const RT_VM_STATE* state = rt_vm_state(ctx);
  if (!state->known_class || state->known_class_handle != class_handle ||
      state->known_class_generation != ob_group_generation())
    return false;
  // As the group search would have left it.
  ctx->group_status = 0;
  *rc = state->known_class;
  return true;
}

void exec_keep_class(obThis* ctx, uint32_t class_handle, OB_RUNTIME_CLASS* rc) {
  RT_VM_STATE* state = rt_vm_state(ctx);
  state->known_class_handle = class_handle;
  state->known_class_generation = ob_group_generation();
  state->known_class = rc;
}
