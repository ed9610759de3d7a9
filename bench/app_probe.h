// What the libraries of the benchmarks that run as applications share: the
// export form of the functions their scripts call (stdcall), and the
// process's CPU time.
#pragma once

#include <time.h>

#define KV_PROBE_EXPORT extern "C" __attribute__((visibility("default"))) __attribute__((stdcall))

inline double probe_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// The CPU time in microseconds, as a script's long holds it.
inline int probe_micros() { return static_cast<int>(probe_cpu_seconds() * 1e6); }
