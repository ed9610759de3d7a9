/*
 * Checks the FILETIME and SYSTEMTIME conversions, the clock reads and the tick counters against
 * fixed instants, the host's C library and each other. ft_of and ticks_of carry values between a
 * FILETIME and one 64-bit tick count, in which the tests do their arithmetic. Where a clock is
 * running, a reading is bracketed between two others, so the order of the reads matters. Tests
 * that change TZ use ZoneTest, which restores it even when an assertion ends the test early.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <random>
#include <string>

#include "kvplat_clock.h"
#include "sync_testing.h"

namespace {

// The casts split the count: 0x100000000 becomes low half 0 and high half 1. FILETIME declares its
// low half first.
FILETIME ft_of(ULONGLONG ticks) { return FILETIME{(DWORD)ticks, (DWORD)(ticks >> 32)}; }

ULONGLONG ticks_of(const FILETIME& ft) { return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime; }

// A tick is 100 ns, so 10000 ticks make a millisecond.
constexpr ULONGLONG kTicksPerSecond = 10000000;
// 1970-01-01 00:00 UTC in ticks since 1601: 11644473600 seconds times 10000000.
constexpr ULONGLONG kUnixEpoch = 0x19db1ded53e8000ULL;

// Sets TZ for the length of a test and puts it back.
class ZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    had_tz_ = tz != nullptr;
    // A copy is needed, since the text getenv points to may change once a test calls setenv.
    // had_tz_ keeps an unset TZ apart from an empty one.
    if (tz) saved_ = tz;
  }
  void TearDown() override {
    if (had_tz_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    // The C library keeps its own parsed zone, so it has to read the restored TZ again.
    tzset();
  }
  bool had_tz_ = false;
  std::string saved_;
};

}  // namespace

// Expected values computed with Python's datetime.
TEST(FileTimes, KnownInstantsConvertBothWays) {
  // The rows sit on calendar edges. 1900 has no leap day, so 1 ms (0x2710 ticks) after 28 February
  // 23:59:59.999 comes 1 March; 2000 has one. The 2038 row is 2^31 seconds after 1970, one more
  // than a signed 32-bit count holds.
  struct {
    ULONGLONG ticks;
    WORD y, mo, dow, d, h, mi, s, ms;
  } cases[] = {
      {0x0ULL, 1601, 1, 1, 1, 0, 0, 0, 0},
      {0x19db1ded53e8000ULL, 1970, 1, 4, 1, 0, 0, 0, 0},
      {0x14f6598c43f58f0ULL, 1900, 2, 3, 28, 23, 59, 59, 999},
      {0x14f6598c43f8000ULL, 1900, 3, 4, 1, 0, 0, 0, 0},
      {0x1bf82b162c9fc50ULL, 2000, 2, 2, 29, 12, 34, 56, 789},
      {0x1e9fd1ed53e8000ULL, 2038, 1, 2, 19, 3, 14, 8, 0},
      {0x24c85a5ed1c018f0ULL, 9999, 12, 5, 31, 23, 59, 59, 999},
  };
  for (const auto& c : cases) {
    FILETIME ft = ft_of(c.ticks);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    EXPECT_EQ(st.wYear, c.y);
    EXPECT_EQ(st.wMonth, c.mo);
    EXPECT_EQ(st.wDayOfWeek, c.dow) << c.y;
    EXPECT_EQ(st.wDay, c.d);
    EXPECT_EQ(st.wHour, c.h);
    EXPECT_EQ(st.wMinute, c.mi);
    EXPECT_EQ(st.wSecond, c.s);
    EXPECT_EQ(st.wMilliseconds, c.ms);
    st.wDayOfWeek = 0;  // ignored on the way back
    FILETIME back;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    // The rows are whole milliseconds, so the way back must give the very same ticks.
    EXPECT_EQ(ticks_of(back), c.ticks) << c.y;
  }
  // Sub-millisecond ticks are cut, and the last valid time is 30828-09-14 02:48:05.477.
  FILETIME last = ft_of(0x7FFFFFFFFFFFFFFFULL);
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&last, &st));
  EXPECT_EQ(st.wYear, 30828);
  EXPECT_EQ(st.wMonth, 9);
  EXPECT_EQ(st.wDay, 14);
  EXPECT_EQ(st.wHour, 2);
  EXPECT_EQ(st.wMinute, 48);
  EXPECT_EQ(st.wSecond, 5);
  EXPECT_EQ(st.wMilliseconds, 477);
  // One tick past the largest signed 64-bit value is refused. The last error is cleared first, so
  // the code found afterwards comes from this call.
  FILETIME beyond = ft_of(0x8000000000000000ULL);
  SetLastError(0);
  EXPECT_FALSE(FileTimeToSystemTime(&beyond, &st));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(FileTimes, AgreeWithTheHostCalendarOnRandomInstants) {
  std::mt19937_64 rng(1601);
  // From 1601-01-01 00:00:00, which is tick 0, to 9999-12-31 23:59:59, in seconds relative to
  // 1970.
  std::uniform_int_distribution<long long> seconds(-11644473600LL, 253402300799LL);
  for (int i = 0; i < 5000; ++i) {
    time_t t = (time_t)seconds(rng);
    tm host;
    ASSERT_NE(gmtime_r(&t, &host), nullptr);
    // The sum is done signed because t is negative before 1970; at the lower bound it comes to
    // exactly 0. The extra 1234567 ticks are 123.4567 ms, which leaves the second unchanged and
    // must read as 123 ms.
    FILETIME ft = ft_of((ULONGLONG)(t * (long long)kTicksPerSecond + (long long)kUnixEpoch) + 1234567);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    ASSERT_EQ(st.wYear, host.tm_year + 1900) << t;
    ASSERT_EQ(st.wMonth, host.tm_mon + 1) << t;
    ASSERT_EQ(st.wDay, host.tm_mday) << t;
    ASSERT_EQ(st.wDayOfWeek, host.tm_wday) << t;
    ASSERT_EQ(st.wHour, host.tm_hour) << t;
    ASSERT_EQ(st.wMinute, host.tm_min) << t;
    ASSERT_EQ(st.wSecond, host.tm_sec) << t;
    ASSERT_EQ(st.wMilliseconds, 123) << t;
  }
}

TEST(FileTimes, InvalidSystemTimesAreRefused) {
  // A leap day in its last millisecond, so each row below breaks the time by changing one field.
  // Year 1900 fails because it has no 29 February. 1600 and 30828 are leap years, so those rows
  // fail on the year's range alone, although FileTimeToSystemTime can return 30828.
  const SYSTEMTIME valid = {2000, 2, 0, 29, 23, 59, 59, 999};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&valid, &ft));
  struct {
    const char* what;
    WORD SYSTEMTIME::*field;
    WORD value;
  } cases[] = {
      {"year 1600", &SYSTEMTIME::wYear, 1600},     {"year 30828", &SYSTEMTIME::wYear, 30828},
      {"no leap day in 1900", &SYSTEMTIME::wYear, 1900}, {"month 0", &SYSTEMTIME::wMonth, 0},
      {"month 13", &SYSTEMTIME::wMonth, 13},       {"day 0", &SYSTEMTIME::wDay, 0},
      {"day 30 of February", &SYSTEMTIME::wDay, 30}, {"hour 24", &SYSTEMTIME::wHour, 24},
      {"minute 60", &SYSTEMTIME::wMinute, 60},     {"second 60", &SYSTEMTIME::wSecond, 60},
      {"millisecond 1000", &SYSTEMTIME::wMilliseconds, 1000},
  };
  for (const auto& c : cases) {
    SYSTEMTIME st = valid;
    st.*c.field = c.value;
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << c.what;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << c.what;
  }
}

// The last two pairs have the larger low half on the smaller value: 0x100000000 has low half 0
// against 0xFFFFFFFF, yet it is greater. Comparing low halves first would get both wrong.
TEST(FileTimes, CompareOrdersBothHalves) {
  struct {
    ULONGLONG a, b;
    LONG expected;
  } cases[] = {{0, 0, 0}, {1, 2, -1}, {2, 1, 1}, {0x100000000ULL, 0xFFFFFFFFULL, 1}, {0x1FFFFFFFFULL, 0x200000000ULL, -1}};
  for (const auto& c : cases) {
    FILETIME a = ft_of(c.a), b = ft_of(c.b);
    EXPECT_EQ(CompareFileTime(&a, &b), c.expected) << c.a << " " << c.b;
  }
}

TEST(Clocks, SystemTimeIsTheHostsWallClock) {
  // time() reads the coarse clock, which can lag the precise one by a tick:
  // the bounds come from the precise clock the system time reads.
  auto now = [] {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  time_t before = now();
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  SYSTEMTIME st;
  GetSystemTime(&st);
  time_t after = now();
  auto unix_seconds = [](ULONGLONG ticks) { return (time_t)((ticks - kUnixEpoch) / kTicksPerSecond); };
  EXPECT_GE(unix_seconds(ticks_of(ft)), before);
  EXPECT_LE(unix_seconds(ticks_of(ft)), after);
  // GetSystemTime drops the part below a millisecond, but before is a whole second, so the cut
  // cannot push the result under it.
  FILETIME from_st;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &from_st));
  EXPECT_GE(unix_seconds(ticks_of(from_st)), before);
  EXPECT_LE(unix_seconds(ticks_of(from_st)), after);
}

TEST_F(ZoneTest, LocalTimeFollowsTz) {
  // POSIX writes the offset as what is added to local time to reach UTC, so "JST-9" lies nine
  // hours east and local time is UTC plus 9.
  for (auto [tz, offset_hours] : {std::pair{"JST-9", 9LL}, std::pair{"UTC0", 0LL}, std::pair{"EST5", -5LL}}) {
    setenv("TZ", tz, 1);
    FILETIME before, after, local_ft;
    GetSystemTimeAsFileTime(&before);
    SYSTEMTIME local;
    GetLocalTime(&local);
    GetSystemTimeAsFileTime(&after);
    ASSERT_TRUE(SystemTimeToFileTime(&local, &local_ft));
    long long offset = offset_hours * 3600 * (long long)kTicksPerSecond;
    long long as_utc = (long long)ticks_of(local_ft) - offset;
    // The lower bound is cut to a whole millisecond (10000 ticks) as well, or a local time read
    // within the same millisecond could seem earlier than before.
    EXPECT_GE(as_utc, (long long)ticks_of(before) / 10000 * 10000) << tz;  // local time has whole ms
    EXPECT_LE(as_utc, (long long)ticks_of(after)) << tz;

    FILETIME utc = ft_of(0x1bf82b162c9fc50ULL), shifted, back;
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &shifted));
    EXPECT_EQ((long long)ticks_of(shifted) - (long long)ticks_of(utc), offset) << tz;
    ASSERT_TRUE(LocalFileTimeToFileTime(&shifted, &back));
    EXPECT_EQ(ticks_of(back), ticks_of(utc)) << tz;
  }
}

// The zone is read once and kept, but every change of TZ is seen by the
// next conversion: to another zone, to the empty text (UTC), back to the
// same text, and away to the system's zone when TZ is unset (its offset as
// date(1) in a child without TZ gives it).
TEST_F(ZoneTest, EveryChangeOfTzIsSeenByTheNextConversion) {
  const ULONGLONG instant = 0x1bf82b162c9fc50ULL;  // 2000-02-29 12:34:56.789 UTC
  // Converts one fixed instant and returns how far it moved, so a step's result depends on the
  // zone alone. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
  auto offset_seconds = [&] {
    FILETIME utc = ft_of(instant), shifted;
    EXPECT_TRUE(FileTimeToLocalFileTime(&utc, &shifted));
    return ((long long)ticks_of(shifted) - (long long)instant) / (long long)kTicksPerSecond;
  };
  // Must come before popen, since the child inherits this environment.
  unsetenv("TZ");
  long long system_offset = 0;
  {
    FILE* date = popen("date -d @951827696 +%z", "r");
    ASSERT_NE(date, nullptr);
    char text[16] = {};
    ASSERT_NE(fgets(text, sizeof text, date), nullptr);
    pclose(date);
    // The sign is taken apart from the digits: "+0545" gives 545, then 5 * 3600 + 45 * 60 = 20700
    // seconds.
    const long long hhmm = std::stoll(std::string(text).substr(1, 4));
    system_offset = (text[0] == '-' ? -1 : 1) * (hhmm / 100 * 3600 + hhmm % 100 * 60);
  }
  // "EST5" comes twice in a row to cover a zone that is kept, and "NPT-5:45" covers an offset that
  // is not a whole hour.
  const struct {
    const char* tz;  // null: unset
    long long offset;
  } steps[] = {{"JST-9", 9 * 3600},  {nullptr, system_offset}, {"EST5", -5 * 3600}, {"EST5", -5 * 3600},
               {"", 0},              {"JST-9", 9 * 3600},      {nullptr, system_offset}, {"NPT-5:45", 5 * 3600 + 45 * 60},
               {"UTC0", 0}};
  for (const auto& step : steps) {
    if (step.tz)
      setenv("TZ", step.tz, 1);
    else
      unsetenv("TZ");
    EXPECT_EQ(offset_seconds(), step.offset) << (step.tz ? step.tz : "(unset)");
  }
}

TEST(Clocks, TickCountsAndPerformanceCounterMoveForward) {
  LARGE_INTEGER freq, c0, c1;
  ASSERT_TRUE(QueryPerformanceFrequency(&freq));
  EXPECT_EQ(freq.QuadPart, 10000000);
  ULONGLONG t0 = GetTickCount64();
  DWORD low = GetTickCount();
  QueryPerformanceCounter(&c0);
  Sleep(20);
  QueryPerformanceCounter(&c1);
  ULONGLONG t1 = GetTickCount64();
  EXPECT_GE(t1 - t0, 19u);
  // 20 ms at 10000000 counts a second is 200000 counts; one count is allowed for rounding.
  EXPECT_GE(c1.QuadPart - c0.QuadPart, 20 * freq.QuadPart / 1000 - 1);
  EXPECT_GE(low, (DWORD)t0);  // the 32-bit count is the low half of the 64-bit one
  EXPECT_LE(low, (DWORD)t1);
}

// The coarse count lags the tick count by at most the host's clock tick
// (10 ms at the slowest common rate), is never ahead of it, and follows the
// virtual clock while that is on.
TEST(Clocks, CoarseTickCountTrailsTheTickCountByATickAtMost) {
  for (int i = 0; i < 200; ++i) {
    const DWORD before = GetTickCount();
    const DWORD coarse = kvplat_coarse_tick_count();
    const DWORD after = GetTickCount();
    // The unsigned difference is read as signed, so the order still comes out right if the 32-bit
    // count wraps between two reads.
    ASSERT_LE((LONG)(coarse - after), 0) << "ahead of the tick count";
    ASSERT_LE((LONG)(before - coarse), 11) << "more than a tick behind";
    // Sleeps on rounds 0, 50, 100 and 150, so the samples are spread over more than one short
    // burst.
    if (i % 50 == 0) Sleep(3);
  }
  const DWORD first = kvplat_coarse_tick_count();
  Sleep(40);
  // With a lag of up to 11 ms at the second read, 40 ms of sleep still shows at least 29.
  EXPECT_GE(kvplat_coarse_tick_count() - first, 25u);
  kvplat_clock_set_virtual(1);
  const DWORD v = GetTickCount();
  // While the virtual clock is on the two counts must be equal, not merely close. These checks use
  // EXPECT, so a failure still reaches the call that turns it off.
  EXPECT_EQ(kvplat_coarse_tick_count(), v);
  kvplat_clock_advance(1500);
  EXPECT_EQ(kvplat_coarse_tick_count(), v + 1500);
  kvplat_clock_set_virtual(0);
}

TEST(Clocks, TickCountsNeverGoBackAndAdvanceWithTime) {
  LARGE_INTEGER freq, start, now;
  QueryPerformanceFrequency(&freq);
  const ULONGLONG first = GetTickCount64();  // read before start
  QueryPerformanceCounter(&start);
  ULONGLONG last = first;
  do {
    ULONGLONG t = GetTickCount64();
    ASSERT_GE(t, last);
    last = t;
    QueryPerformanceCounter(&now);
  } while (now.QuadPart - start.QuadPart < 30 * freq.QuadPart / 1000);
  const ULONGLONG final_count = GetTickCount64();  // read after now
  const LONGLONG elapsed_ms = (now.QuadPart - start.QuadPart) * 1000 / freq.QuadPart;
  // first and final_count enclose the counter's interval, so the tick difference may fall short
  // only by the rounding to whole milliseconds.
  EXPECT_GE((LONGLONG)(final_count - first), elapsed_ms - 1) << "whole milliseconds";
}
