// Start and end of the OLE module at library attach and detach.
#include "ole/api/kvroimodule.h"

#include <stdlib.h>

#include <windows.h>

#include "shell/api/libhooks.h"
#include "core/api/rthooks.h"

namespace {
HANDLE g_mutex = nullptr;
HINSTANCE g_module = nullptr;
KVROI_THREAD_ENTRY* g_threads = nullptr;
int g_thread_count = 0;
}  // namespace

void KVROI_ModuleLock(void) {
  if (g_mutex != nullptr) WaitForSingleObject(g_mutex, KVROI_MODULE_WAIT_MS);
}

void KVROI_ModuleUnlock(void) {
  if (g_mutex != nullptr) ReleaseMutex(g_mutex);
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
  g_threads = static_cast<KVROI_THREAD_ENTRY*>(calloc(KVROI_THREAD_TABLE_START, sizeof *g_threads));
  g_thread_count = g_threads != nullptr ? KVROI_THREAD_TABLE_START : 0;
  if (created) ReleaseMutex(g_mutex);
  KVROI_TxnServerFigureOutWhich();
  rt_set_txn_server_hook(KVROI_TxnServerWhich);
  return 1;
}

int KVAPI KVROI_ModuleTerm(int) {
  rt_set_txn_server_hook(nullptr);
  KVROI_ModuleLock();
  free(g_threads);
  g_threads = nullptr;
  g_thread_count = 0;
  if (g_mutex != nullptr) {
    ReleaseMutex(g_mutex);
    CloseHandle(g_mutex);
    g_mutex = nullptr;
  }
  g_module = nullptr;
  return 1;
}
