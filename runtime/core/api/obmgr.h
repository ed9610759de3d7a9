/* The object manager's session context: creation and teardown, run modes,
 * the brackets of a run, the lock, the link-error list, the current-group
 * stack and the traced allocations on sub-pools. */
#ifndef KV_OBMGR_H
#define KV_OBMGR_H

#include <winerror.h>

#include "kvstg.h"
#include "obthis.h"
#include "obtypes.h"
#include "shdbg.h"
#include "shlist.h"
#include "kvscriptargs.h" /* the engine's view of these, held to them here */

/* Debug-trace categories of the object manager. */
#define OB_TRACE_ALLOC 3          /* allocations and reallocations */
#define OB_TRACE_LVALUE 6         /* lvalue sub-pool counts */
#define OB_TRACE_GLBSYM 20        /* global symbols */
#define OB_TRACE_ENTRYIO 21       /* library entry input and output */
#define OB_TRACE_GROUPS 24        /* groups */
#define OB_TRACE_ANCESTRY 25      /* class ancestry */
#define OB_TRACE_SEARCH 26        /* global searches and listings */
#define OB_TRACE_LOADER 27        /* group loader and library list */
#define OB_TRACE_IOSTATS 29       /* input/output statistics */
#define OB_TRACE_SESSIONS 38      /* sessions and request queues */
#define OB_TRACE_CONPOOL 42       /* constant pools */
#define OB_TRACE_GROUPDUMP 47     /* group dump after writing */
#define OB_TRACE_PROPERTIES 54    /* group property entries */
#define OB_TRACE_SOURCE 56        /* source blocks */

/* Whether any category of the session's trace is on: a context that is not
 * active writes nothing, so the question costs no call then, and while it
 * is inactive the session's watch word says so in one read. */
static inline int ob_trace_active(const struct obThis* ctx) {
  return ctx && (ob_watched(ctx) & OB_WATCH_TRACE) && ctx->trace &&
         __atomic_load_n(&ctx->trace->active, __ATOMIC_RELAXED);
}

/* 1 when the session's trace writes the category (the trace context then is
 * the current one, so _sh_dbg_out writes through it). */
static inline int ob_traced(struct obThis* ctx, long category) {
  return ob_trace_active(ctx) && sh_dbg_query(ctx->trace, category);
}

/* The session's memory pool. */
static inline KVSTG_POOL* ob_pool(const struct obThis* ctx) { return ctx->pool; }

/* The runtime library's own name: the system library when a session names
 * none. */
#define OB_SYSTEM_LIBRARY "kvvm70j.dll"

/* The context's three interface operations, in table order. */
typedef struct OB_THIS_VTBL {
  int32_t(KVAPI* QueryInterface)(struct obThis* self, const void* iid, void** out);
  uint32_t(KVAPI* AddRef)(struct obThis* self);
  uint32_t(KVAPI* Release)(struct obThis* self);
} OB_THIS_VTBL;

/* Creation and teardown. */
OBEXPORT struct obThis* OBAPI ob_mgr_init(SH_DBG_CONTEXT* trace, KVSTG_POOL* pool);
/* system_library: the library of the system classes; null means the runtime
 * library's own name. */
OBEXPORT struct obThis* OBAPI ob_mgr_init_ex(SH_DBG_CONTEXT* trace, KVSTG_POOL* pool, const char* system_library);
/* A derived context in a pool of its own that shares the parent's library
 * list, group table and system type group; always 0. */
OBEXPORT int OBAPI ob_mgr_init_shared(struct obThis* parent, struct obThis** out);
OBEXPORT void OBAPI ob_mgr_terminate(struct obThis* ctx);
/* Clears the stop flag. */
OBEXPORT void OBAPI ob_mgr_restart(struct obThis* ctx);

/* Run modes (OB_RUN_MODE). */
OBEXPORT int OBAPI ob_get_mode(struct obThis* ctx);
/* Stores the mode and returns the previous one; entering or leaving mode 3,
 * or leaving mode 4, first drops every library's cached entry list. */
OBEXPORT int OBAPI ob_set_mode(struct obThis* ctx, int mode);
/* Enters (1) or leaves (0) the run-time state. */
OBEXPORT void OBAPI ob_set_runtime(struct obThis* ctx, int flag);
OBEXPORT void OBAPI ob_begin_run(struct obThis* ctx);
OBEXPORT void OBAPI ob_end_run(struct obThis* ctx);

/* The object manager's lock: the root context's critical section,
 * recursive. OB_LOCK_HELD stays set in the lock flags until the outermost
 * leave. */
OBEXPORT void OBAPI ob_enter_critical_section(struct obThis* ctx);
OBEXPORT void OBAPI ob_leave_critical_section(struct obThis* ctx);

/* Calls visit(session) for the root of the session's family and then for
 * every session derived from it, until visit answers false. The walk holds
 * the object manager's lock, under which sessions join and leave the family
 * and their records change: visit runs no script and ends no session (a
 * destroy event may wait for another thread that needs the lock); what
 * needs either is taken under the lock and done after the walk. */
template <class Visit>
inline void ob_for_each_family_member(struct obThis* ctx, Visit visit) {
  ob_enter_critical_section(ctx);
  struct obThis* const root = ob_root_context(ctx);
  for (struct obThis* s = root; s; s = ob_family_next(root, s))
    if (!visit(s)) break;
  ob_leave_critical_section(ctx);
}

/* Link errors: an SH_LIST of texts, or null. */
OBEXPORT SH_LIST* OBAPI ob_get_link_error_list(struct obThis* ctx);
OBEXPORT void OBAPI ob_free_link_error_list(struct obThis* ctx);

/* Sets the locked-menu check to 1; returns the context. */
OBEXPORT struct obThis* OBAPI ob_check_for_locked_menu(struct obThis* ctx);

/* Current-group stack. Push saves the id of the current group (if any) and
 * makes the group current; pop makes the saved group current again (none
 * for an empty stack or a saved 0xFFFF). The saved ids lie in the stack's
 * own block, so free_flag changes nothing. */
OBEXPORT void OBAPI ob_push_current_group(struct obThis* ctx, struct OB_GROUP* group);
OBEXPORT void OBAPI ob_pop_current_group(struct obThis* ctx, int free_flag);

/* Allocation trace. obAllocDebug traces an allocation of the block and
 * returns it; obFreeDebug traces a free. */
OBEXPORT void* OBAPI obAllocDebug(struct obThis* ctx, void* block, uint32_t length, KVSTG_SUBPOOL* sub);
OBEXPORT void OBAPI obFreeDebug(struct obThis* ctx, void* block);
/* length + 5 bytes with the length in the first 32 bits; null when no memory
 * is left. */
OBEXPORT void* OBAPI ob_alloc_blob_in_pool(struct obThis* ctx, uint32_t length, KVSTG_SUBPOOL* sub);
/* kvstg_realc on the sub-pool, traced. */
OBEXPORT void* OBAPI ob_realloc_in_pool(struct obThis* ctx, void* block, uint32_t length, KVSTG_SUBPOOL* sub);
/* A copy of the text, terminator included; null for a null text. */
OBEXPORT char* OBAPI ob_dup_string_in_pool(struct obThis* ctx, const char* text, KVSTG_SUBPOOL* sub);

#endif
