#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <thread>

#include "sync_testing.h"

namespace {

unsigned long long ticks_of(const FILETIME& ft) { return ((unsigned long long)ft.dwHighDateTime << 32) | ft.dwLowDateTime; }

unsigned long long cpu_ns(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return (unsigned long long)ts.tv_sec * 1000000000ull + (unsigned long long)ts.tv_nsec;
}

// Spins until the clock has advanced by the nanoseconds.
void burn(clockid_t clock, unsigned long long ns) {
  const unsigned long long until = cpu_ns(clock) + ns;
  volatile unsigned sink = 0;
  while (cpu_ns(clock) < until) sink = sink + 1;
}

struct Times {
  unsigned long long kernel, user;
  unsigned long long sum() const { return kernel + user; }
};

Times process_times() {
  FILETIME c{1, 1}, e{1, 1}, k, u;
  EXPECT_TRUE(GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u));
  EXPECT_EQ(ticks_of(c), 0u);
  EXPECT_EQ(ticks_of(e), 0u);
  return {ticks_of(k), ticks_of(u)};
}

Times thread_times() {
  FILETIME c, e, k, u;
  EXPECT_TRUE(GetThreadTimes(GetCurrentThread(), &c, &e, &k, &u));
  return {ticks_of(k), ticks_of(u)};
}

TEST(CpuTimes, ThreadTimesCountTheCallingThreadAndProcessTimesEveryThread) {
  const Times thread_before = thread_times();
  const Times process_before = process_times();
  burn(CLOCK_THREAD_CPUTIME_ID, 60000000);  // 60 ms in this thread
  const Times thread_mid = thread_times();
  // In 100 ns units: at least 50 ms more, and the thread's own clock bounds it.
  EXPECT_GE(thread_mid.sum() - thread_before.sum(), 500000u);
  EXPECT_LE(thread_mid.sum(), cpu_ns(CLOCK_THREAD_CPUTIME_ID) / 100 + 20000u);

  // Another thread's work reaches the process's times, not this thread's.
  std::thread other([] { burn(CLOCK_THREAD_CPUTIME_ID, 80000000); });
  other.join();
  const Times thread_after = thread_times();
  const Times process_after = process_times();
  EXPECT_LT(thread_after.sum() - thread_mid.sum(), 300000u);
  EXPECT_GE(process_after.sum() - process_before.sum(), 1200000u);
  EXPECT_GE(process_after.sum(), thread_after.sum());
}

TEST(CpuTimes, OnlyThePseudoHandlesAreAnswered) {
  FILETIME c, e, k, u;
  SetLastError(0);
  EXPECT_FALSE(GetProcessTimes(GetCurrentThread(), &c, &e, &k, &u));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_FALSE(GetThreadTimes(GetCurrentProcess(), &c, &e, &k, &u));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

}  // namespace
