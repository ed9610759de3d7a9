// The runtime class of a host's call by class handle, kept in the session's
// state from one call to the next: a host that fires the events of one
// class over and over finds it without a group search while no group and
// no class table changed (the group generation says so).
#include "exec_local.h"
#include "core/api/obgroup.h"
#include "core/api/rtvmstate.h"

void exec_keep_class(obThis* ctx, uint32_t class_handle, OB_RUNTIME_CLASS* rc) {
  RT_VM_STATE* state = rt_vm_state(ctx);
  state->known_class_handle = class_handle;
  state->known_class_generation = obgroup::generation_now();
  state->known_class = rc;
}
