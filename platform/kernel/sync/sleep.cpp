// Giving up the processor: Sleep, SleepEx, SwitchToThread.
#include <errno.h>
#include <sched.h>
#include <unistd.h>

#include "monoclock.h"
#include "processthreadsapi.h"
#include "synchapi.h"

void WINAPI Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    // pause returns after a handled signal, so the loop is what makes the sleep endless.
    for (;;) pause();
  }
  // An absolute deadline lets the loop below resume after a signal without lengthening the sleep.
  timespec until = kv_timespec_of_ns(kv_monotonic_ns() + (int64_t)dwMilliseconds * 1000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

DWORD WINAPI SleepEx(DWORD dwMilliseconds, BOOL bAlertable) {
  Sleep(dwMilliseconds);
  return 0;
}

BOOL WINAPI SwitchToThread(void) {
  sched_yield();
  return TRUE;
}
