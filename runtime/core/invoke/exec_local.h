// Pieces shared by the routine-execution operations of this folder.
#ifndef KV_EXEC_LOCAL_H
#define KV_EXEC_LOCAL_H

#include <stdint.h>

#include "core/api/obgeneration.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "core/api/rtexec.h"
#include "core/api/rtvmstate.h"

// Runtime error: the arguments do not fit any routine of that name (%s).
constexpr int kErrorBadArgList = 20551;

// The class and object a call runs on, from the call's mode.
struct ExecTarget {
  OB_RUNTIME_CLASS* rc;
  OB_OBJECT* inst;
};
bool exec_target(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode, ExecTarget* out);

// The runtime class the last call by this class handle found, while it is
// still valid; looked up on every call from outside, in line, the group
// generation read in place. exec_keep_class (exec_known_class.cpp) records
// a class found.
inline bool exec_known_class(obThis* ctx, uint32_t class_handle, OB_RUNTIME_CLASS** rc) {
  // Read first: its reading orders the reads after it, which then serve
  // the call too.
  const uint32_t generation = obgroup::generation_now();
  const RT_VM_STATE* state = rt_vm_state(ctx);
  // None before the first call found one: the state starts with
  // generation 0, which the group generation, from 1 on, never is (every
  // cache that checks it takes it not to wrap).
  if (state->known_class_handle != class_handle || state->known_class_generation != generation) return false;
  // As the group search would have left it.
  ctx->group_status = 0;
  *rc = state->known_class;
  return true;
}
void exec_keep_class(obThis* ctx, uint32_t class_handle, OB_RUNTIME_CLASS* rc);

#endif
