// What the files of the process manager share.
#ifndef KV_PROCMGR_PRIVATE_H
#define KV_PROCMGR_PRIVATE_H

#include <stddef.h>

#include "core/api/obprocmgr.h"

// The runtime hooks in force.
const OB_RUNTIME_HOOKS* ob_runtime_hooks();
// Takes a session that is being deleted out of the manager's list, when
// there is a manager; a manager is never made for it.
void ob_procmgr_forget_session(OB_LOCAL_SESSION* session);
// Waits (each for the close timeout at most) for the closers of sessions
// that were closed on their own threads, but for the calling thread's own.
void ob_procmgr_wait_pending_closers();
// The closers of sessions closed on their own threads that are still kept.
size_t ob_procmgr_pending_closer_count();

#endif
