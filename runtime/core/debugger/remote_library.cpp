// One load of the remote-debugging library per process, shared by all
// sessions; the lock makes the first use, the count of uses in flight and
// the unload safe across threads. A failed load is not remembered: the next
// use tries again.
#include "remote_library.h"

#include <mutex>

#include "rtdbgremote.h"

namespace dbgremote {

namespace {

const char* const kNames[kFunctionCount] = {
    "dbg_InitOstrelDebug",     "dbg_SetComponents",         "dbg_ReleaseOstrelDebug", "dbg_setRemoteBreakpoint",
    "dbg_unsetRemoteBreakpoint", "dbg_setRemoteWatchpoint", "dbg_unsetRemoteWatchpoint",
};

std::mutex g_lock;
HMODULE g_module = nullptr;
FARPROC g_functions[kFunctionCount] = {};
unsigned g_users = 0;          // uses in flight
bool g_unload_pending = false; // an unload waits for them

// Under the lock.
void unload_now() {
  if (g_module) FreeLibrary(g_module);
  g_module = nullptr;
  for (FARPROC& f : g_functions) f = nullptr;
  g_unload_pending = false;
}

}  // namespace

Use::Use(Function which) : fn_(nullptr) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_module) g_module = LoadLibraryA(RT_DBG_REMOTE_LIBRARY);
  if (!g_module) return;
  if (!g_functions[which]) g_functions[which] = GetProcAddress(g_module, kNames[which]);
  fn_ = g_functions[which];
  if (fn_) ++g_users;
}

Use::~Use() {
  if (!fn_) return;
  std::lock_guard<std::mutex> hold(g_lock);
  if (--g_users == 0 && g_unload_pending) unload_now();
}

void unload() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_users)
    g_unload_pending = true;
  else
    unload_now();
}

}  // namespace dbgremote
