// One load of the remote-debugging library per process, shared by all
// sessions; the lock makes the first use and the unload safe across
// threads. A failed load is not remembered: the next use tries again.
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

}  // namespace

FARPROC function(Function which) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_module) g_module = LoadLibraryA(RT_DBG_REMOTE_LIBRARY);
  if (!g_module) return nullptr;
  if (!g_functions[which]) g_functions[which] = GetProcAddress(g_module, kNames[which]);
  return g_functions[which];
}

void unload() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_module) FreeLibrary(g_module);
  g_module = nullptr;
  for (FARPROC& f : g_functions) f = nullptr;
}

}  // namespace dbgremote
