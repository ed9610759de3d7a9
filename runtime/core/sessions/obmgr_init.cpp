// Creation and teardown of a session context.
#include <stdlib.h>
#include <string.h>

#include <libloaderapi.h>
#include <synchapi.h>

#include "foundation/api/fdhooks.h"
#include "kvcontext.h"
#include "core/api/obtypedef.h"
#include "core/api/obgroup.h"
#include "core/api/oblocalsession.h"
#include "core/api/obmgr.h"
#include "obmgr_internal.h"
#include "core/api/obproto.h"
#include "core/api/obreqqueue.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "core/api/rtrunctl.h"
#include "rtthread.h"
#include "shgrwblk.h"

namespace {

// The interface identifier of IUnknown: {00000000-0000-0000-C000-000000000046}.
const unsigned char kIidUnknown[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};

uint32_t KVAPI context_add_ref(obThis*) { return 1; }
uint32_t KVAPI context_release(obThis*) { return 1; }

int32_t KVAPI context_query_interface(obThis* self, const void* iid, void** out) {
  if (!iid || memcmp(iid, kIidUnknown, sizeof kIidUnknown) != 0) return E_NOINTERFACE;
  if (out) *out = self;
  context_add_ref(self);
  return 0;
}

OB_THIS_VTBL g_vtbl = {context_query_interface, context_add_ref, context_release};

const WORD kDerivedPageSize = 16384;
const char kDerivedPoolName[] = "RuntimeCreate RTE/RTF";

// The derived context starts with a library list of its own; it is given
// back before the parent's is taken over.
void free_groups_bound(obThis* ctx);

// The derived context gives up the library list, group table and loader it
// was made with: it reaches groups through its root's, and its own loader
// would stay registered for nobody.
void take_parent_groups(obThis* ctx, obThis* parent) {
  ob_liblist_free(ctx, ctx->liblist);
  free_groups_bound(ctx);
  ob_join_group_table(ctx, parent);
  ctx->system_group = parent->system_group;
  ctx->system_group_id = parent->system_group_id;
  ob_push_current_group(ctx, parent->system_group);
}

void store_exe_path(obThis* ctx) {
  char path[260];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return;
  ctx->exe_path = kvstg_strdup(ctx->pool, path, nullptr);
}

// What the foundation reads of a session context.
KVSTG_POOL* KVAPI session_pool(const obThis* ctx) { return ob_pool(ctx); }
int KVAPI session_runs_executable(const obThis* ctx) { return ctx->run_mode == OB_MODE_EXECUTABLE ? 1 : 0; }
const FD_SESSION_HOOKS g_session_hooks = {session_pool, session_runs_executable};

// Runs the release of the group table (a root's) or of the context's own
// part of it (a derived context's) with the context bound to the calling
// thread.
void free_groups_bound(obThis* ctx) {
  obThis* bound = rt_get_current_this();
  if (bound != ctx) rt_add_task(ctx);
  if (ctx->parent)
    ob_leave_group_table(ctx);
  else
    ob_free_group_table(ctx);
  if (bound != ctx) rt_add_task(bound);
}

// A root's end takes the sessions derived from it out of the family first,
// while the groups they hold are there: each gives up its instances and
// copies of shared variables, and what it borrowed of the root (library
// list, group table, system type group, the groups its stack names, the
// trace) goes with the root. Each is left a session of its own without
// groups, which its owner still ends.
void end_family(obThis* root) {
  while (obThis* derived = root->first_derived) {
    free_groups_bound(derived);
    ob_free_group_stack(derived);
    derived->current_group = nullptr;
    derived->system_group = nullptr;
    derived->system_group_id = OB_NO_GROUP;
    ob_unwatch_trace(derived);
    derived->trace = nullptr;
  }
}

}  // namespace

OBEXPORT obThis* OBAPI ob_mgr_init(SH_DBG_CONTEXT* trace, KVSTG_POOL* pool) { return ob_mgr_init_ex(trace, pool, nullptr); }

OBEXPORT obThis* OBAPI ob_mgr_init_ex(SH_DBG_CONTEXT* trace, KVSTG_POOL* pool, const char* system_library) {
  obThis* ctx = static_cast<obThis*>(calloc(1, sizeof(obThis)));
  if (!ctx) return nullptr;
  ctx->vtbl = &g_vtbl;
  ctx->om = ctx;
  ctx->frame = ctx;
  ctx->trace = trace;
  ctx->pool = pool;
  ob_ext_create_blocks(ctx);
  ob_watch_trace(ctx);

  ctx->lvalue_subpool = ob_new_lvalue_subpool(ctx);

  ctx->group_table_growth = OB_GROUP_TABLE_GROWTH;
  ctx->run_mode = OB_MODE_IDLE;
  ctx->group_validation = 1;
  ctx->line_cache[0] = 0xFFFF;
  ctx->line_cache[1] = 0xFFFF;
  ctx->run_class = OB_NO_CLASS;
  ctx->session_thread = -1;
  ctx->gc_interval = 500;
  ctx->gc_last = ob_gc_ticks();
  ctx->group_id_map = sh_new_grwblk(pool, 10, sizeof(uint16_t), nullptr);

  CRITICAL_SECTION* lock = static_cast<CRITICAL_SECTION*>(kvstg_alc(pool, sizeof(CRITICAL_SECTION), nullptr));
  if (lock) InitializeCriticalSection(lock);
  ctx->lock = lock;

  fd_set_session_hooks(&g_session_hooks);
  rt_add_task(ctx);

  if (system_library) ctx->system_library = kvstg_strdup(pool, system_library, nullptr);
  ob_set_liblist(ctx, nullptr, 0);
  ob_group_init(ctx);
  ot_init_expr_stack(ctx);
  ob_create_request_queue(ctx);
  return ctx;
}

OBEXPORT int OBAPI ob_mgr_init_shared(obThis* parent, obThis** out) {
  KVSTG_POOL* pool = kvstg_begin(kDerivedPageSize);
  kvstg_set_pool_name(pool, nullptr, kDerivedPoolName);
  obThis* ctx = ob_mgr_init(parent->trace, pool);
  ctx->own_pool = 1;
  ctx->run_mode = OB_MODE_EXECUTABLE;
  ctx->compile_flags |= 3;
  ctx->group_validation = 0;
  ctx->nested_call = parent->nested_call;
  take_parent_groups(ctx, parent);
  store_exe_path(ctx);
  if (out) *out = ctx;
  return 0;
}

OBEXPORT void OBAPI ob_mgr_terminate(obThis* ctx) {
  if (!ctx) return;
  // Queued requests are cancelled while everything they may reach is there.
  ob_release_request_queue(ctx);
  // Reflection lets go of its runtimes while the groups their definitions
  // read are there.
  if (const OB_REFLECT_HOOKS* hooks = ob_reflect_hooks()) hooks->end_run(ctx);
  // The host's context object, let go of once.
  if (KvContext* context = ctx->host_context) {
    ctx->host_context = nullptr;
    context->lpVtbl->Release(context);
  }
  KVSTG_POOL* pool = ctx->pool;
  // A derived context only borrows its root's library list and groups; it
  // gives back its own instances and shared variables.
  obThis* parent = ctx->parent;
  if (!parent) {
    end_family(ctx);
    ob_liblist_free(ctx, ctx->liblist);
  }
  free_groups_bound(ctx);
  ot_free_dll_list(ctx);
  ctx->liblist = nullptr;
  ctx->group_table = nullptr;
  ctx->group_table_size = 0;

  ot_free_expr_stack(ctx);
  ob_free_lvalue_subpool(ctx);
  ob_proto_work_clear(ctx, 1);

  ob_free_link_error_list(ctx);
  ob_free_group_stack(ctx);
  if (ctx->rtinst_stack) sh_grwblk_delete(pool, ctx->rtinst_stack);
  ctx->rtinst_stack = nullptr;
  if (ctx->group_id_map) sh_grwblk_delete(pool, ctx->group_id_map);
  if (ctx->io_stats) kvstg_fee(pool, ctx->io_stats);
  kvstg_fee(pool, ctx->system_library);
  kvstg_fee(pool, ctx->exe_path);

  if (ctx->lock) {
    DeleteCriticalSection(ctx->lock);
    kvstg_fee(pool, ctx->lock);
  }
  // Only this context's own binding is undone: the thread may serve another.
  if (rt_get_current_this() == ctx) rt_free_task();
  ob_detach_local_session(ctx);
  ob_unwatch_trace(ctx);
  ob_ext_release_blocks(ctx);
  const bool own_pool = ctx->own_pool != 0;
  free(ctx);
  if (own_pool) kvstg_end(pool);
}

OBEXPORT void OBAPI ob_mgr_restart(obThis* ctx) { ctx->stop = 0; }
