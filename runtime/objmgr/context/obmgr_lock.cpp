// The object manager's lock: one recursive critical section per root
// context, reached from any derived context through its parents.
#include <synchapi.h>

#include "obmgr.h"

namespace {

CRITICAL_SECTION* root_lock(obThis* ctx) {
  return static_cast<CRITICAL_SECTION*>(ob_root_context(ctx)->lock);
}

}  // namespace

OBEXPORT void OBAPI ob_enter_critical_section(obThis* ctx) {
  EnterCriticalSection(root_lock(ctx));
  obThis* om = ctx->om;
  ++om->lock_depth;
  om->lock_flags |= OB_LOCK_HELD;
}

OBEXPORT void OBAPI ob_leave_critical_section(obThis* ctx) {
  obThis* om = ctx->om;
  // A nested leave keeps the flag for the outer holder.
  if (om->lock_depth > 0 && --om->lock_depth == 0) om->lock_flags &= ~OB_LOCK_HELD;
  LeaveCriticalSection(root_lock(ctx));
}
