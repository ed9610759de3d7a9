// OB_PROCESS_MGR: the process-wide manager of sessions. It keeps the main
// session and its host values, makes sessions with them, lists the
// sessions it made and ends them all when the application ends.
#include <stdlib.h>
#include <string.h>

#include <processthreadsapi.h>

#include "core/api/obliblist.h"
#include "core/api/obmgr.h"
#include "core/api/obprocmgr.h"
#include "obmgr_internal.h"
#include "procmgr_private.h"
#include "synchapi.h"

namespace {

OB_PROCESS_MGR* volatile g_manager = nullptr;

// One block of the general allocator: count name pointers followed by the
// names; null for no names.
char** copy_names(char* const* names, uint32_t count) {
  if (!names || !count) return nullptr;
  size_t bytes = count * sizeof(char*);
  for (uint32_t i = 0; i < count; ++i) bytes += strlen(names[i]) + 1;
  auto** block = static_cast<char**>(malloc(bytes));
  if (!block) return nullptr;
  char* text = reinterpret_cast<char*>(block + count);
  for (uint32_t i = 0; i < count; ++i) {
    size_t length = strlen(names[i]) + 1;
    memcpy(text, names[i], length);
    block[i] = text;
    text += length;
  }
  return block;
}

// The application entry name without its extension.
char* application_name(const char* entry) {
  char* name = strdup(entry ? entry : "");
  if (char* dot = name ? strrchr(name, '.') : nullptr) *dot = '\0';
  return name;
}

// A reference on a session that is not being deleted; false for one whose
// count already reached 0. Called under the manager's lock, which a
// session's deletion waits for before it leaves the list.
bool take_live_reference(OB_LOCAL_SESSION* session) {
  auto* count = reinterpret_cast<volatile LONG*>(&session->refs);
  for (LONG seen = *count; seen > 0; seen = *count)
    if (InterlockedCompareExchange(count, seen + 1, seen) == seen) return true;
  return false;
}

void unlink(OB_PROCESS_MGR* mgr, OB_PROCMGR_NODE* node) {
  (node->prev ? node->prev->next : mgr->head) = node->next;
  (node->next ? node->next->prev : mgr->tail) = node->prev;
  free(node);
}

// A new session of its own runtime with the host values, appended to the
// list; under the manager's lock. The status of the creation.
int32_t create_listed(OB_PROCESS_MGR* mgr, const char* name, char** names, uint32_t count, int32_t machine,
                      OB_LOCAL_SESSION* parent, OB_LOCAL_SESSION** out) {
  int32_t status = ob_create_local_session(mgr->module_instance, name, names, count, machine, parent, out);
  if (status < 0 || !*out) return status;
  auto* node = static_cast<OB_PROCMGR_NODE*>(malloc(sizeof(OB_PROCMGR_NODE)));
  if (!node) {
    (*out)->Release();
    *out = nullptr;
    return OB_E_FAIL;
  }
  *node = OB_PROCMGR_NODE{nullptr, mgr->tail, *out};
  (mgr->tail ? mgr->tail->next : mgr->head) = node;
  mgr->tail = node;
  return status;
}

}  // namespace

OB_PROCESS_MGR::OB_PROCESS_MGR()
    : module_instance(nullptr), main_session(nullptr), app_name(nullptr), lib_names(nullptr), lib_count(0),
      machine_code(0), head(nullptr), tail(nullptr) {
  InitializeCriticalSection(&lock);
}

// The listed sessions are not released: the list does not hold them.
OB_PROCESS_MGR::~OB_PROCESS_MGR() {
  if (main_session) main_session->Release();
  while (head) unlink(this, head);
  free(app_name);
  free(lib_names);
  DeleteCriticalSection(&lock);
}

void KVAPI OB_PROCESS_MGR::Lock() { EnterCriticalSection(&lock); }
void KVAPI OB_PROCESS_MGR::Unlock() { LeaveCriticalSection(&lock); }

int32_t KVAPI OB_PROCESS_MGR::SetModuleInstance(HINSTANCE module) {
  Lock();
  module_instance = module;
  Unlock();
  return 0;
}

int32_t KVAPI OB_PROCESS_MGR::CreateSession(OB_LOCAL_SESSION** out) {
  Lock();
  int32_t status = create_listed(this, app_name, lib_names, lib_count, machine_code, main_session, out);
  Unlock();
  return status;
}

int32_t KVAPI OB_PROCESS_MGR::CreateSessionWith(const char* name, char** names, uint32_t count, int32_t machine,
                                                OB_LOCAL_SESSION** out) {
  Lock();
  int32_t status = create_listed(this, name, names, count, machine, nullptr, out);
  Unlock();
  return status;
}

int32_t KVAPI OB_PROCESS_MGR::RemoveSession(OB_LOCAL_SESSION* session) {
  Lock();
  for (OB_PROCMGR_NODE* n = head; n; n = n->next) {
    if (n->session != session) continue;
    unlink(this, n);
    break;
  }
  Unlock();
  return 0;
}

int32_t KVAPI OB_PROCESS_MGR::RegisterMainSession(OB_LOCAL_SESSION* session) {
  Lock();
  if (app_name) {
    Unlock();
    return OB_E_FAIL;
  }
  session->AddRef();
  if (main_session) main_session->Release();
  main_session = session;
  obThis* ctx = session->GetContext();
  app_name = application_name(ctx->appl_entry);
  int count = 0;
  char** names = ob_get_liblist(ctx, &count);
  lib_names = copy_names(names, static_cast<uint32_t>(count));
  lib_count = lib_names ? static_cast<uint32_t>(count) : 0;
  if (names) kvstg_fee(ob_pool(ctx), names);
  module_instance = ob_runtime_hooks()->exe_instance(ctx);
  machine_code = ctx->native_binding;
  Unlock();
  return 0;
}

int32_t KVAPI OB_PROCESS_MGR::ShutdownSessions() {
  // The remote objects of every session go first, while all sessions still
  // answer; the walk runs over a copy, outside the lock.
  Lock();
  uint32_t count = 0;
  for (OB_PROCMGR_NODE* n = head; n; n = n->next) ++count;
  auto** copy = static_cast<OB_LOCAL_SESSION**>(malloc((count + 1) * sizeof(OB_LOCAL_SESSION*)));
  uint32_t taken = 0;
  for (OB_PROCMGR_NODE* n = head; copy && n; n = n->next)
    if (take_live_reference(n->session)) copy[taken++] = n->session;
  OB_LOCAL_SESSION* main = main_session;
  if (main) main->AddRef();
  Unlock();
  for (uint32_t i = 0; i < taken; ++i) {
    copy[i]->DestroyObjects();
    copy[i]->Release();
  }
  free(copy);
  if (main) {
    main->DestroyObjects();
    main->Release();
  }

  for (;;) {
    Lock();
    OB_PROCMGR_NODE* node = head;
    if (!node) {
      Unlock();
      break;
    }
    OB_LOCAL_SESSION* session = node->session;
    bool live = take_live_reference(session);
    unlink(this, node);
    Unlock();
    if (!live) continue;
    session->Close();
    session->Release();
  }
  // Sessions that closed themselves may still be destroying their runtimes.
  ob_procmgr_wait_pending_closers();

  Lock();
  free(app_name);
  free(lib_names);
  app_name = nullptr;
  lib_names = nullptr;
  lib_count = 0;
  module_instance = nullptr;
  machine_code = 0;
  Unlock();
  return 0;
}

void ob_procmgr_forget_session(OB_LOCAL_SESSION* session) {
  if (OB_PROCESS_MGR* mgr = g_manager) mgr->RemoveSession(session);
}

OBEXPORT int32_t OBAPI ob_get_process_mgr(OB_PROCESS_MGR** out) {
  OB_PROCESS_MGR* mgr = g_manager;
  if (!mgr) {
    auto* made = new OB_PROCESS_MGR();
    // Of racing first calls exactly one installs its manager.
    mgr = static_cast<OB_PROCESS_MGR*>(
        InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&g_manager), made, nullptr));
    if (mgr)
      delete made;
    else
      mgr = made;
  }
  *out = mgr;
  return 0;
}

OBEXPORT int32_t OBAPI ob_destroy_process_mgr(void) {
  OB_PROCESS_MGR* mgr = nullptr;
  ob_get_process_mgr(&mgr);
  mgr->ShutdownSessions();
  return 0;
}

OBEXPORT int32_t OBAPI ob_free_process_mgr(void) {
  auto* mgr = static_cast<OB_PROCESS_MGR*>(
      InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&g_manager), nullptr));
  delete mgr;
  return 0;
}

OBEXPORT int OBAPI ob_register_main_session(obThis* ctx) {
  OB_PROCESS_MGR* mgr = nullptr;
  ob_get_process_mgr(&mgr);
  ob_enter_critical_section(ctx);
  ob_store_session_thread_id(ctx, static_cast<int32_t>(GetCurrentThreadId()));
  ob_leave_critical_section(ctx);
  return mgr->RegisterMainSession(ob_get_local_session(ctx)) == 0 ? 1 : 0;
}

OBEXPORT int32_t OBAPI ob_lock_process_mgr(void) {
  OB_PROCESS_MGR* mgr = nullptr;
  int32_t status = ob_get_process_mgr(&mgr);
  mgr->Lock();
  return status;
}

OBEXPORT int32_t OBAPI ob_unlock_process_mgr(void) {
  OB_PROCESS_MGR* mgr = nullptr;
  int32_t status = ob_get_process_mgr(&mgr);
  mgr->Unlock();
  return status;
}
