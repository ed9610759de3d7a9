// Helper applications: a second application with a runtime and a session
// thread of its own, started by name from a running application and found
// again by that name while it runs. Its open event runs as the first
// request its thread serves; ending the helpers ends their sessions, whose
// threads destroy their runtimes.
#include <stdlib.h>
#include <string.h>

#include <map>
#include <mutex>

#include "fnhost.h"
#include "shell/api/fnmsgloop.h"
#include "shell/api/fnrtctx.h"
#include "controls/api/kvshr.h"
#include "kvstg.h"
#include "core/api/obmgr.h"
#include "core/api/obreqqueue.h"
#include "shell/events/request_local.h"
#include "core/api/obsession.h"
#include "core/api/rtexec.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kHelperLimit = 10;
constexpr DWORD kPoolFlags = 0x2002;
constexpr uint32_t kOpenSlot = KV_SYSSLOT_APPLICATION_OPEN;
constexpr uint16_t kHeapText = 0x0D00;

struct Helper {
  char* name;  // owned (malloc)
  obThis* context;
};

// The longest wait for a helper's thread to destroy its runtime.
constexpr DWORD kEndWait = 30000;

// The process's helpers, guarded by their lock.
std::mutex helpers_lock;
Helper helpers[kHelperLimit];
uint32_t helper_count = 0;

obThis* find_helper(const char* name) {
  for (uint32_t k = 0; k < helper_count; ++k)
    if (strcmp(helpers[k].name, name) == 0) return helpers[k].context;
  return nullptr;
}

// The helper's open event with the command line as its argument.
class OpenRequest : public FnLocalRequest {
 public:
  OpenRequest(obThis* C, const char* command_line)
      : C_(C), line_(kvstg_strdup(ob_pool(C), command_line ? command_line : "", nullptr)) {}
  int32_t KVAPI Execute(obThis* session) override {
    OT_DATA_NODE arg{(uint32_t)(uintptr_t)line_, kHeapText, OT_STRING};
    line_ = nullptr;  // the call consumes its argument
    const FN_RTCONTEXT* rt = fn_rt_context(session);
    rtRoutineExec(session, 0, rt->application_object, RT_MODE_OBJECT, 0, &arg, 1, kOpenSlot, RT_KIND_EVENT, 1);
    return 0;
  }
  // Sent from the caller's session, not posted by the helper to itself.
  int KVAPI IsLocal() override { return 0; }

 private:
  ~OpenRequest() override {
    if (line_) kvstg_fee(ob_pool(C_), line_);
  }
  obThis* C_;
  char* line_;
};

// The event each helper's thread sets once its runtime is gone.
std::mutex ends_lock;
std::map<const obThis*, HANDLE>& ends() {
  static std::map<const obThis*, HANDLE> events;
  return events;
}

// What session threads run once helpers exist: the window layer's message
// loop, and at the end of a helper its runtime and pool destroyed (any
// other session's runtime as before).
void KVAPI helper_loop(obThis* C) { FN_RunMessageLoop(C); }
void KVAPI helper_destroy(obThis* C) {
  HANDLE ended = nullptr;
  {
    std::lock_guard<std::mutex> hold(ends_lock);
    if (auto it = ends().find(C); it != ends().end()) ended = it->second;
  }
  if (!ended) {
    ob_mgr_terminate(C);
    return;
  }
  KVSTG_POOL* pool = ob_pool(C);
  FN_RuntimeDestroy(C);
  kvstg_end(pool);
  // The look the helper started is given back with its runtime.
  KVC_Terminate();
  SetEvent(ended);
}
const OB_SESSION_THREAD_HOOKS kHelperThreads = {helper_loop, helper_destroy};

}  // namespace

obThis* OBAPI FN_RunHelperApp(HINSTANCE module, const char* name, const char** libraries, uint32_t count,
                              int32_t machine_code, const char* command_line, obThis* share, int32_t* status) {
  *status = 0;
  if (!name) return nullptr;
  {
    std::lock_guard<std::mutex> hold(helpers_lock);
    if (obThis* running = find_helper(name)) {
      const FN_RTCONTEXT* rt = fn_rt_context(running);
      if (rt && rt->frame_window) SetWindowPos(rt->frame_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return running;
    }
  }
  KVSTG_POOL* pool = kvstg_begin_allocflags(0, kPoolFlags);
  if (!pool) {
    *status = 1;
    return nullptr;
  }
  int32_t made = 0;
  obThis* C = FN_RuntimeCreate(module, name, libraries, count, pool, machine_code, share, &made);
  if (!C || ob_create_request_queue(C) != 0) {
    if (C) FN_RuntimeDestroy(C);
    kvstg_end(pool);
    *status = 2;
    return nullptr;
  }
  KVC_Initialize(module);
  fn_rt_context(C)->helper_window = GetActiveWindow();
  kvstg_set_pool_name(pool, nullptr, "HelperApplication");
  {
    std::lock_guard<std::mutex> hold(helpers_lock);
    // A full list still starts the helper; it is not found by name later.
    if (helper_count < kHelperLimit) helpers[helper_count++] = Helper{strdup(name), C};
  }
  {
    std::lock_guard<std::mutex> hold(ends_lock);
    ends()[C] = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  ob_set_session_thread_hooks(&kHelperThreads);
  ob_activate_session(C);
  OpenRequest* open = new OpenRequest(C, command_line);
  open->AddRef();
  ob_add_request(C, open);
  open->Release();
  return C;
}

void OBAPI FN_TerminateHelperApps(void) {
  std::lock_guard<std::mutex> hold(helpers_lock);
  for (uint32_t k = 0; k < helper_count; ++k) {
    obThis* C = helpers[k].context;
    HANDLE ended = nullptr;
    {
      std::lock_guard<std::mutex> lock(ends_lock);
      if (auto it = ends().find(C); it != ends().end()) ended = it->second;
    }
    ob_deactivate_session(C, 1);
    // A thread that does not end in time keeps its runtime and its event.
    if (ended && WaitForSingleObject(ended, kEndWait) == WAIT_OBJECT_0) {
      std::lock_guard<std::mutex> lock(ends_lock);
      ends().erase(C);
      CloseHandle(ended);
    }
    free(helpers[k].name);
  }
  helper_count = 0;
}
