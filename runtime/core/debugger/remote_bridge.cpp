// The breakpoint and watchpoint changes of a remotely debugged session,
// passed to the remote-debugging library's functions of the same names.
#include "remote_library.h"
#include "rtdbgremote.h"

namespace {

// Use::as casts the looked-up address without checking it, so these signatures and the calling
// convention must match the library's functions exactly.
typedef int32_t(OBAPI* BREAKPOINT_FN)(obThis* ctx, RT_DEBUG_EVENT* record);
typedef int32_t(OBAPI* SET_WATCHPOINT_FN)(OB_VAR_INFO* descriptor, uint32_t id, uint32_t remote_arg);
typedef int32_t(OBAPI* UNSET_WATCHPOINT_FN)(uint32_t id);

}  // namespace

extern "C" {

OBEXPORT int32_t OBAPI dbg_setRemoteBreakpoint(obThis* ctx, RT_DEBUG_EVENT* record) {
  // A named local keeps the use counted until fn has returned; as a temporary it would end before
  // the call, and a release on another thread could unload the library under it.
  const dbgremote::Use use(dbgremote::kSetBreakpoint);
  BREAKPOINT_FN fn = use.as<BREAKPOINT_FN>();
  return fn ? fn(ctx, record) : RT_DBG_REMOTE_MISSING;
}

OBEXPORT int32_t OBAPI dbg_unsetRemoteBreakpoint(obThis* ctx, RT_DEBUG_EVENT* record) {
  const dbgremote::Use use(dbgremote::kUnsetBreakpoint);
  BREAKPOINT_FN fn = use.as<BREAKPOINT_FN>();
  // Null when either the library or this name is not found; neither miss is remembered, so a later
  // call looks again.
  return fn ? fn(ctx, record) : RT_DBG_REMOTE_MISSING;
}

OBEXPORT int32_t OBAPI dbg_setRemoteWatchpoint(OB_VAR_INFO* descriptor, uint32_t id, uint32_t remote_arg) {
  const dbgremote::Use use(dbgremote::kSetWatchpoint);
  SET_WATCHPOINT_FN fn = use.as<SET_WATCHPOINT_FN>();
  return fn ? fn(descriptor, id, remote_arg) : RT_DBG_REMOTE_MISSING;
}

OBEXPORT int32_t OBAPI dbg_unsetRemoteWatchpoint(uint32_t id) {
  // If another thread releases during this call, the destructor here does the unload once no other
  // use remains.
  const dbgremote::Use use(dbgremote::kUnsetWatchpoint);
  UNSET_WATCHPOINT_FN fn = use.as<UNSET_WATCHPOINT_FN>();
  return fn ? fn(id) : RT_DBG_REMOTE_MISSING;
}

}  // extern "C"
