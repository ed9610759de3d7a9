// The processor time a process or a thread has used, from the host's
// resource usage of the process or of the calling thread.
#include <sys/resource.h>

#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "winerror.h"

namespace {

void set_time(LPFILETIME out, const struct timeval& tv) {
  if (!out) return;
  const unsigned long long ticks = (unsigned long long)tv.tv_sec * 10000000ull + (unsigned long long)tv.tv_usec * 10ull;
  out->dwLowDateTime = (DWORD)ticks;
  out->dwHighDateTime = (DWORD)(ticks >> 32);
}

BOOL times_of(int who, LPFILETIME creation, LPFILETIME exit_time, LPFILETIME kernel, LPFILETIME user) {
  struct rusage usage;
  if (getrusage(who, &usage) != 0) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  const struct timeval zero = {0, 0};
  set_time(creation, zero);
  set_time(exit_time, zero);
  set_time(kernel, usage.ru_stime);
  set_time(user, usage.ru_utime);
  return TRUE;
}

}  // namespace

BOOL WINAPI GetProcessTimes(HANDLE hProcess, LPFILETIME lpCreationTime, LPFILETIME lpExitTime,
                            LPFILETIME lpKernelTime, LPFILETIME lpUserTime) {
  if (hProcess != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return times_of(RUSAGE_SELF, lpCreationTime, lpExitTime, lpKernelTime, lpUserTime);
}

BOOL WINAPI GetThreadTimes(HANDLE hThread, LPFILETIME lpCreationTime, LPFILETIME lpExitTime, LPFILETIME lpKernelTime,
                           LPFILETIME lpUserTime) {
  if (hThread != GetCurrentThread()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return times_of(RUSAGE_THREAD, lpCreationTime, lpExitTime, lpKernelTime, lpUserTime);
}
