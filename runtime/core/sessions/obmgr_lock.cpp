// The object manager's lock: one recursive critical section per root
// context, reached from any derived context through its parents.
#include <synchapi.h>

#include "core/api/obmgr.h"

namespace {

CRITICAL_SECTION* root_lock(obThis* ctx) {
  return static_cast<CRITICAL_SECTION*>(ob_root_context(ctx)->lock);
}

}  // namespace

OBEXPORT void OBAPI ob_enter_critical_section(obThis* ctx) {
  // The parent links change only under the root's lock, so the root is
  // found before the lock is held: once it is, the root is found again and
  // the lock taken anew when a session between them left meanwhile.
  CRITICAL_SECTION* lock = root_lock(ctx);
  EnterCriticalSection(lock);
  for (CRITICAL_SECTION* now; (now = root_lock(ctx)) != lock; lock = now) {
    LeaveCriticalSection(lock);
    EnterCriticalSection(now);
  }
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
