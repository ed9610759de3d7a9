// Sessions made together with a runtime of their own: the runtime is made
// in a pool of the session object, and closing the object ends the session
// thread and destroys the runtime. A session thread that does not leave its
// loop in time is left running: its runtime is never destroyed under it.
#include <kvplat_handles.h>
#include <processthreadsapi.h>
#include <libloaderapi.h>

#include <mutex>
#include <vector>

#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obprocmgr.h"
#include "core/api/obsession.h"
#include "core/api/otdllcall.h"
#include "obmgr_internal.h"
#include "procmgr_private.h"
#include "rtthread.h"
#include "shdbg.h"
#include "synchapi.h"

namespace {

// The new runtime takes the runtime library its maker bound the system
// classes from, with a reference of its own that its list of loaded
// libraries gives back: a program that carries the runtime itself and
// names its own image so serves every session of the process from that one
// copy, and no second copy of the object manager is loaded beside it.
void take_runtime_library(obThis* ctx, obThis* maker) {
  if (maker) ot_hold_runtime_library(ctx, ot_find_loaded_dll(maker, OB_SYSTEM_LIBRARY));
}

// The object manager's part of a runtime. The calling thread stays bound
// to the session it served before: the new session gets a thread of its
// own when it is activated.
// UNFINISHED: the interpreter and the window system of a runtime are made
// by hooks their subsystems install; without them a runtime is the object
// manager's alone.
obThis* KVAPI default_create_runtime(HINSTANCE, const char* app_name, char** lib_names, uint32_t lib_count,
                                     int32_t machine_code, KVSTG_POOL* pool, obThis* maker) {
  obThis* bound = rt_get_current_this();
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  obThis* ctx = ob_mgr_init_ex(trace, pool, nullptr);
  rt_add_task(bound);
  if (!ctx) {
    sh_dbg_term(trace);
    return nullptr;
  }
  ctx->run_mode = OB_MODE_EXECUTABLE;
  ctx->native_binding = machine_code;
  take_runtime_library(ctx, maker);
  ob_set_liblist(ctx, lib_names, static_cast<int>(lib_count));
  if (app_name && lib_count) ob_set_default_appl(ctx, lib_names[0], app_name);
  // The system classes come from the runtime library's own image.
  if (!ctx->system_group) ob_open_system_type_group(ctx);
  return ctx;
}

void KVAPI default_destroy_runtime(obThis* ctx) {
  auto* trace = ctx->trace;
  ob_mgr_terminate(ctx);
  sh_dbg_term(trace);
}

HINSTANCE KVAPI default_exe_instance(obThis*) { return GetModuleHandleA(nullptr); }

const OB_RUNTIME_HOOKS kDefaultHooks = {default_create_runtime, default_destroy_runtime, default_exe_instance};
const OB_RUNTIME_HOOKS* volatile g_installed = &kDefaultHooks;
OB_RUNTIME_HOOKS g_hooks = kDefaultHooks; // the installed ones, defaults for their null members
volatile LONG g_close_timeout = OB_SESSION_CLOSE_TIMEOUT;

// A closer nobody waits for: that of a session closed on its own thread
// (its last reference went there), with the thread that closed it. It is
// kept from its start to its end, so that the sessions' shutdown can wait
// for it; the closer takes itself out of the list as the last thing it does.
struct PendingCloser {
  HANDLE thread;
  DWORD id;
  DWORD served;
};
std::mutex g_pending_lock;
std::vector<PendingCloser> g_pending;

// The closer's way out: when the list still holds it (the shutdown has not
// taken it to wait for it), it leaves the list and its handle is let go.
void let_go_of_own_entry() {
  const DWORD self = GetCurrentThreadId();
  std::lock_guard<std::mutex> hold(g_pending_lock);
  for (size_t i = 0; i < g_pending.size(); ++i) {
    if (g_pending[i].id != self) continue;
    CloseHandle(g_pending[i].thread);
    g_pending.erase(g_pending.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

// Ends the session thread and the runtime. The object holds a reference
// for the closer, given back at the end (which deletes a session nobody
// holds any more).
DWORD close_runtime(OB_OWNED_SESSION* owned) {
  obThis* ctx = owned->session;
  // The thread has given up the context once the queue's shutdown has been
  // answered from this side; otherwise it may still run in the runtime.
  if (owned->activated && ob_deactivate_session(ctx, 0) < 0) return 1;
  ob_store_local_session(ctx, nullptr);
  g_hooks.destroy_runtime(ctx);
  owned->Lock();
  owned->session = nullptr;
  owned->state = OB_LSESSION_DETACHED;
  owned->Unlock();
  owned->Release();
  return 0;
}

// The thread of a closer its caller waits for: it only closes.
DWORD WINAPI waited_closer_thread(LPVOID arg) { return close_runtime(static_cast<OB_OWNED_SESSION*>(arg)); }

// The thread of a kept closer: it closes, then leaves the list.
DWORD WINAPI kept_closer_thread(LPVOID arg) {
  const DWORD code = close_runtime(static_cast<OB_OWNED_SESSION*>(arg));
  let_go_of_own_entry();
  return code;
}

// Starts the closer of a session closed on its own thread and keeps it in
// the list; the list's lock is held until it is there, so that the closer
// finds itself when it ends. Null when no thread could be made.
HANDLE start_kept_closer(OB_OWNED_SESSION* owned) {
  std::lock_guard<std::mutex> hold(g_pending_lock);
  DWORD id = 0;
  HANDLE closer = CreateThread(nullptr, 0, kept_closer_thread, owned, 0, &id);
  if (closer) g_pending.push_back({closer, id, GetCurrentThreadId()});
  return closer;
}

}  // namespace

size_t ob_procmgr_pending_closer_count() {
  std::lock_guard<std::mutex> hold(g_pending_lock);
  return g_pending.size();
}

void ob_procmgr_wait_pending_closers() {
  // A closer may close further sessions from their own threads: the wait
  // goes on until none is left, except those of the calling thread's own
  // session, which end only once the caller returns to its loop (and then
  // let go of themselves).
  const DWORD self = GetCurrentThreadId();
  for (;;) {
    std::vector<PendingCloser> waiting;
    {
      std::lock_guard<std::mutex> hold(g_pending_lock);
      for (size_t i = g_pending.size(); i-- > 0;)
        if (g_pending[i].served != self) {
          waiting.push_back(g_pending[i]);
          g_pending.erase(g_pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (waiting.empty()) return;
    for (const PendingCloser& closer : waiting) {
      WaitForSingleObject(closer.thread, static_cast<DWORD>(g_close_timeout));
      CloseHandle(closer.thread);
    }
  }
}

const OB_RUNTIME_HOOKS* ob_runtime_hooks() { return &g_hooks; }

OB_OWNED_SESSION::OB_OWNED_SESSION() { owns_runtime = 1; }

OB_OWNED_SESSION::~OB_OWNED_SESSION() {
  ob_procmgr_forget_session(this);
  if (pool) kvstg_end(pool);
}

int32_t KVAPI OB_OWNED_SESSION::Close() {
  Lock();
  const uint32_t was = state;
  if (was == OB_LSESSION_OPEN) state = OB_LSESSION_CLOSED;
  Unlock();
  // A detached session goes with its last reference; a direct Close of one
  // still held does nothing.
  if (was == OB_LSESSION_DETACHED) {
    if (*reinterpret_cast<volatile uint32_t*>(&refs) == 0) delete this;
    return 0;
  }
  if (was != OB_LSESSION_OPEN) return 0;
  AddRef();
  if (!activated) return close_runtime(this) == 0 ? 0 : OB_E_FAIL;
  // The closer runs on a thread of its own, so that a hung session costs
  // the caller the close timeout at most. On the session's own thread
  // nothing is waited for: the loop ends once the caller returns to it.
  const bool own_thread = ob_is_session_thread(session) != 0;
  AddRef();
  HANDLE closer =
      own_thread ? start_kept_closer(this) : CreateThread(nullptr, 0, waited_closer_thread, this, 0, nullptr);
  if (!closer) {
    Release();
    return !own_thread && close_runtime(this) == 0 ? 0 : OB_E_FAIL;
  }
  if (own_thread) {
    Release();
    return 0;
  }
  DWORD code = 1;
  if (WaitForSingleObject(closer, static_cast<DWORD>(g_close_timeout)) == WAIT_OBJECT_0)
    GetExitCodeThread(closer, &code);
  CloseHandle(closer);
  Release();
  return code == 0 ? 0 : OB_E_FAIL;
}

OBEXPORT int32_t OBAPI ob_create_local_session(HINSTANCE module, const char* app_name, char** lib_names,
                                               uint32_t lib_count, int32_t machine_code, OB_LOCAL_SESSION* parent,
                                               OB_LOCAL_SESSION** out) {
  *out = nullptr;
  auto* owned = new OB_OWNED_SESSION();
  owned->pool = kvstg_begin_nofast(0);
  obThis* ctx = owned->pool ? g_hooks.create_runtime(module, app_name, lib_names, lib_count, machine_code, owned->pool,
                                                     parent ? parent->GetContext() : nullptr)
                            : nullptr;
  if (!ctx) {
    delete owned;
    return OB_E_FAIL;
  }
  owned->session = ctx;
  ob_store_local_session(ctx, owned);
  owned->factory = new OB_CALL_FACTORY(owned);
  owned->factory->AddRef();
  owned->AddRef();
  *out = owned;
  return 0;
}

OBEXPORT const OB_RUNTIME_HOOKS* OBAPI ob_set_runtime_hooks(const OB_RUNTIME_HOOKS* hooks) {
  const OB_RUNTIME_HOOKS* previous = g_installed;
  g_installed = hooks ? hooks : &kDefaultHooks;
  g_hooks.create_runtime = g_installed->create_runtime ? g_installed->create_runtime : default_create_runtime;
  g_hooks.destroy_runtime = g_installed->destroy_runtime ? g_installed->destroy_runtime : default_destroy_runtime;
  g_hooks.exe_instance = g_installed->exe_instance ? g_installed->exe_instance : default_exe_instance;
  return previous;
}

OBEXPORT uint32_t OBAPI ob_set_session_close_timeout(uint32_t ms) {
  const LONG timeout = static_cast<LONG>(ms ? ms : OB_SESSION_CLOSE_TIMEOUT);
  return static_cast<uint32_t>(InterlockedExchange(&g_close_timeout, timeout));
}
