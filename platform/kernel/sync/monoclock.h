// The host's monotonic clock, the base of time-outs, sleeps and tick counts.
#ifndef KV_SYNC_MONOCLOCK_H
#define KV_SYNC_MONOCLOCK_H
#include <stdint.h>
#include <time.h>

inline int64_t kv_monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

// Milliseconds of the monotonic clock. The sum avoids a 64-bit division,
// which costs more than the read on i386.
inline uint64_t kv_monotonic_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000 + (uint32_t)ts.tv_nsec / 1000000u;
}

// The monotonic clock in 100-nanosecond units, the performance counter's,
// exactly the nanoseconds divided by 100 without the 64-bit division.
inline int64_t kv_monotonic_100ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 10000000 + (uint32_t)ts.tv_nsec / 100u;
}

// The tick source of tick counts, message times, timers and wait time-outs:
// the monotonic clock, or the virtual clock while tests have switched it on
// (kvplat_clock.h).
int64_t kv_clock_ns();
bool kv_clock_is_virtual();
// Wakes every waiting thread so that waits with a time-out look at the
// clock again; called when the virtual clock moves.
void kv_wait_clock_moved();

inline timespec kv_timespec_of_ns(int64_t ns) {
  timespec ts;
  ts.tv_sec = (time_t)(ns / 1000000000);
  ts.tv_nsec = (long)(ns % 1000000000);
  return ts;
}

#endif
