// Asking and steering other threads through their handles: exit code, the
// start gate of suspended threads, priorities.
#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "syncobj.h"
#include "thread_record.h"
#include "winerror.h"

namespace {

// Accepts -2 to 2 and the two outliers -15 and 15, so 3 or -16 is refused.
bool valid_priority(int p) {
  return (p >= THREAD_PRIORITY_LOWEST && p <= THREAD_PRIORITY_HIGHEST) || p == THREAD_PRIORITY_IDLE ||
         p == THREAD_PRIORITY_TIME_CRITICAL;
}

}  // namespace

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  if (!lpExitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // exit_code stays STILL_ACTIVE until thread_ended copies pending_code into it, so a code given
  // to ExitThread shows only once the thread's cleanup has run.
  return kv_locked<KThread>(hThread, KVH_THREAD, [&](KThread& t) {
    *lpExitCode = t.exit_code;
    return TRUE;
  });
}

DWORD WINAPI ResumeThread(HANDLE hThread) {
  // Stays -1 when the handle is refused, as the callback then never runs.
  DWORD previous = (DWORD)-1;
  kv_locked<KThread>(hThread, KVH_THREAD, [&](KThread& t) {
    previous = t.suspend;
    // Only the step from 1 to 0 wakes the thread waiting in thread_main; a count already at 0 is
    // left alone and cannot wrap.
    if (t.suspend > 0 && --t.suspend == 0) pthread_cond_signal(&t.cv);
    return TRUE;
  });
  return previous;
}

DWORD WINAPI SuspendThread(HANDLE hThread) {
  DWORD previous = (DWORD)-1;
  kv_locked<KThread>(hThread, KVH_THREAD, [&](KThread& t) {
    // Count 0 means the start gate is open, and nothing could stop the thread any more.
    if (t.suspend == 0) {
      SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
      return FALSE;
    }
    previous = t.suspend++;
    return TRUE;
  });
  return previous;
}

BOOL WINAPI TerminateThread(HANDLE hThread, DWORD dwExitCode) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority) {
  if (!valid_priority(nPriority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return kv_locked<KThread>(hThread, KVH_THREAD, [&](KThread& t) {
    // Only recorded for GetThreadPriority; no scheduler call is made here.
    t.priority = nPriority;
    return TRUE;
  });
}

int WINAPI GetThreadPriority(HANDLE hThread) {
  int priority = THREAD_PRIORITY_ERROR_RETURN;
  kv_locked<KThread>(hThread, KVH_THREAD, [&](KThread& t) {
    priority = t.priority;
    return TRUE;
  });
  return priority;
}
