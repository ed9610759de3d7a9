// Start and end of the OLE module at library attach and detach.
#include "ole/api/kvroimodule.h"
#include "ole/api/kvroiapp.h"
#include "ole/oleappdata_local.h"

#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include "shell/api/libhooks.h"
#include "core/api/rthooks.h"

namespace {
HANDLE g_mutex = nullptr;
HINSTANCE g_module = nullptr;
KVROI_THREAD_ENTRY* g_threads = nullptr;
int g_thread_count = 0;
}  // namespace

int KVROI_ModuleLock(void) {
  if (g_mutex == nullptr) return 1;
  return WaitForSingleObject(g_mutex, KVROI_MODULE_WAIT_MS) == WAIT_OBJECT_0;
}

void KVROI_ModuleUnlock(void) {
  if (g_mutex != nullptr) ReleaseMutex(g_mutex);
}

int32_t KVROI_ThreadTableFreeEntry(void) {
  for (int i = 0; i < g_thread_count; ++i)
    if (g_threads[i].app == nullptr) return i;
  // Doubled; the earlier entries stay where they are.
  const int grown = g_thread_count > 0 ? g_thread_count * 2 : KVROI_THREAD_TABLE_START;
  auto* table = static_cast<KVROI_THREAD_ENTRY*>(realloc(g_threads, grown * sizeof *g_threads));
  if (table == nullptr) return -1;
  memset(table + g_thread_count, 0, (grown - g_thread_count) * sizeof *table);
  const int first = g_thread_count;
  g_threads = table;
  g_thread_count = grown;
  return first;
}

// A change waits for the module mutex; a wait that times out changes nothing.
int32_t KVROI_ThreadTableAdd(KVROIAPPLICATION* app) {
  if (!KVROI_ModuleLock()) return KVROI_E_TOO_MANY_TASKS;
  const int32_t index = KVROI_ThreadTableFreeEntry();
  if (index >= 0) {
    g_threads[index].app = app;
    g_threads[index].thread_id = GetCurrentThreadId();
  }
  KVROI_ModuleUnlock();
  return index >= 0 ? 0 : KVROI_E_TOO_MANY_TASKS;
}

int32_t KVROI_ThreadTableRemove(void) {
  if (!KVROI_ModuleLock()) return KVROI_E_NO_TASK;
  const DWORD id = GetCurrentThreadId();
  int32_t result = KVROI_E_NO_TASK;
  for (int i = 0; i < g_thread_count; ++i) {
    if (g_threads[i].thread_id == id && g_threads[i].app != nullptr) {
      g_threads[i] = KVROI_THREAD_ENTRY{};
      result = 0;
      break;
    }
  }
  KVROI_ModuleUnlock();
  return result;
}

KVROI_THREAD_ENTRY* KVROI_ThreadTable(int* count) {
  if (count != nullptr) *count = g_thread_count;
  return g_threads;
}

int KVAPI KVROI_ModuleInit(HINSTANCE module) {
  // The mutex is made once, owned by the attaching thread until the table stands.
  bool created = false;
  if (g_module == nullptr) {
    g_mutex = CreateMutexA(nullptr, TRUE, nullptr);
    created = g_mutex != nullptr;
  }
  g_module = module;
  // A start begins a fresh table; one a thread made without a start goes.
  free(g_threads);
  g_threads = static_cast<KVROI_THREAD_ENTRY*>(calloc(KVROI_THREAD_TABLE_START, sizeof *g_threads));
  g_thread_count = g_threads != nullptr ? KVROI_THREAD_TABLE_START : 0;
  if (created) ReleaseMutex(g_mutex);
  KVROI_TxnServerFigureOutWhich();
  rt_set_txn_server_hook(KVROI_TxnServerWhich);
  return 1;
}

int KVAPI KVROI_ModuleTerm(int) {
  rt_set_txn_server_hook(nullptr);
  const int held = KVROI_ModuleLock();
  KVROI_EndModuleRuntimes();
  free(g_threads);
  g_threads = nullptr;
  g_thread_count = 0;
  if (g_mutex != nullptr) {
    if (held) ReleaseMutex(g_mutex);
    CloseHandle(g_mutex);
    g_mutex = nullptr;
  }
  g_module = nullptr;
  return 1;
}
