// Thread-local storage indexes. Each index has a generation, raised when it
// is allocated; a thread's value counts only when it was stored under the
// current generation. So new threads read null, and an index freed and
// allocated again reads null in every thread, without visiting the threads.
#include <mutex>

#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "winerror.h"

namespace {

constexpr DWORD kIndexes = TLS_MINIMUM_AVAILABLE + 1024;

std::mutex g_lock;
bool g_used[kIndexes];
DWORD g_generation[kIndexes];  // read without the lock by TlsGetValue/TlsSetValue

thread_local LPVOID t_value[kIndexes];
thread_local DWORD t_generation[kIndexes];

bool valid(DWORD index) {
  if (index < kIndexes) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

DWORD WINAPI TlsAlloc(void) {
  std::lock_guard<std::mutex> g(g_lock);
  for (DWORD i = 0; i < kIndexes; ++i) {
    if (g_used[i]) continue;
    g_used[i] = true;
    __atomic_add_fetch(&g_generation[i], 1, __ATOMIC_RELEASE);
    return i;
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

BOOL WINAPI TlsFree(DWORD dwTlsIndex) {
  std::lock_guard<std::mutex> g(g_lock);
  if (!valid(dwTlsIndex) || !g_used[dwTlsIndex]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  g_used[dwTlsIndex] = false;
  return TRUE;
}

LPVOID WINAPI TlsGetValue(DWORD dwTlsIndex) {
  if (!valid(dwTlsIndex)) return nullptr;
  SetLastError(ERROR_SUCCESS);
  if (t_generation[dwTlsIndex] != __atomic_load_n(&g_generation[dwTlsIndex], __ATOMIC_ACQUIRE)) return nullptr;
  return t_value[dwTlsIndex];
}

BOOL WINAPI TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue) {
  if (!valid(dwTlsIndex)) return FALSE;
  t_generation[dwTlsIndex] = __atomic_load_n(&g_generation[dwTlsIndex], __ATOMIC_ACQUIRE);
  t_value[dwTlsIndex] = lpTlsValue;
  return TRUE;
}
