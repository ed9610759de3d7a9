// The breakpoint and watchpoint changes of a remotely debugged session,
// passed to the remote-debugging library's functions of the same names.
#include "remote_library.h"
#include "rtdbgremote.h"

namespace {

// Each exported function looks up its counterpart on every call, casts the address to the matching
// signature and forwards its arguments unchanged. The counterpart's answer goes back as it is;
// when the lookup finds nothing, the caller gets RT_DBG_REMOTE_MISSING. No address is kept here
// between calls, so none outlives an unload.
typedef int32_t(OBAPI* BREAKPOINT_FN)(obThis* ctx, RT_DEBUG_EVENT* record);
typedef int32_t(OBAPI* SET_WATCHPOINT_FN)(RT_VAR_DESCRIPTOR* descriptor, uint32_t id, uint32_t remote_arg);
typedef int32_t(OBAPI* UNSET_WATCHPOINT_FN)(uint32_t id);

// Fn must be the signature belonging to which, as the casts hide a mismatch from the compiler. A
// null address stays null.
template <typename Fn>
Fn lookup(dbgremote::Function which) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(dbgremote::function(which)));
}

}  // namespace

extern "C" {

OBEXPORT int32_t OBAPI dbg_setRemoteBreakpoint(obThis* ctx, RT_DEBUG_EVENT* record) {
  BREAKPOINT_FN fn = lookup<BREAKPOINT_FN>(dbgremote::kSetBreakpoint);
  return fn ? fn(ctx, record) : RT_DBG_REMOTE_MISSING;
}

OBEXPORT int32_t OBAPI dbg_unsetRemoteBreakpoint(obThis* ctx, RT_DEBUG_EVENT* record) {
  BREAKPOINT_FN fn = lookup<BREAKPOINT_FN>(dbgremote::kUnsetBreakpoint);
  return fn ? fn(ctx, record) : RT_DBG_REMOTE_MISSING;
}

OBEXPORT int32_t OBAPI dbg_setRemoteWatchpoint(RT_VAR_DESCRIPTOR* descriptor, uint32_t id, uint32_t remote_arg) {
  SET_WATCHPOINT_FN fn = lookup<SET_WATCHPOINT_FN>(dbgremote::kSetWatchpoint);
  return fn ? fn(descriptor, id, remote_arg) : RT_DBG_REMOTE_MISSING;
}

OBEXPORT int32_t OBAPI dbg_unsetRemoteWatchpoint(uint32_t id) {
  UNSET_WATCHPOINT_FN fn = lookup<UNSET_WATCHPOINT_FN>(dbgremote::kUnsetWatchpoint);
  return fn ? fn(id) : RT_DBG_REMOTE_MISSING;
}

}  // extern "C"
