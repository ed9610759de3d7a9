// Clocks and calendar times. File times count 100 ns since 1601-01-01 UTC in
// the proleptic Gregorian calendar; the conversion to dates is done here, so
// it covers the whole Windows range (years 1601 to 30827).
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <atomic>
#include <mutex>
#include <type_traits>

#include "errhandlingapi.h"
#include "kvplat_clock.h"
#include "monoclock.h"
#include "sysinfoapi.h"
#include "winerror.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;
constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr int64_t kTicksFrom1601To1970 = kDaysFrom1601To1970 * kTicksPerDay;

int64_t ticks_of(const FILETIME* ft) { return (int64_t)(((uint64_t)ft->dwHighDateTime << 32) | ft->dwLowDateTime); }

void set_ticks(LPFILETIME ft, int64_t ticks) {
  ft->dwLowDateTime = (DWORD)(uint64_t)ticks;
  ft->dwHighDateTime = (DWORD)((uint64_t)ticks >> 32);
}

// Days since 1970-01-01 of a Gregorian date, and back (H. Hinnant's algorithm).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = (unsigned)(y - era * 400);
  unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (int64_t)doe - 719468;
}

void civil_from_days(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = (unsigned)(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = (int64_t)yoe + era * 400 + (*m <= 2);
}

bool leap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(unsigned y, unsigned m) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

void system_time_of(int64_t ticks, LPSYSTEMTIME st) {
  int64_t days = ticks / kTicksPerDay;
  int64_t rest = ticks % kTicksPerDay;
  int64_t y;
  unsigned m, d;
  civil_from_days(days - kDaysFrom1601To1970, &y, &m, &d);
  st->wYear = (WORD)y;
  st->wMonth = (WORD)m;
  st->wDay = (WORD)d;
  st->wDayOfWeek = (WORD)((days + 1) % 7);  // 1601-01-01 was a Monday
  st->wHour = (WORD)(rest / (3600 * kTicksPerSecond));
  st->wMinute = (WORD)(rest / (60 * kTicksPerSecond) % 60);
  st->wSecond = (WORD)(rest / kTicksPerSecond % 60);
  st->wMilliseconds = (WORD)(rest / 10000 % 1000);
}

int64_t now_ticks() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (int64_t)ts.tv_sec * kTicksPerSecond + ts.tv_nsec / 100 + kTicksFrom1601To1970;
}

// The zone local times are computed in. Reading it (tzset) looks at the
// system's zone file again whenever TZ is unset, which costs a file-system
// call on every clock read; so the zone is read once and again only when it
// may have changed. The TZ variable changes without notice (setenv,
// SetEnvironmentVariable): its text is compared on every call, a change is
// seen at once. The system's zone, which applies while TZ is unset, changes
// without notice too: it is looked at again when a second of the tick clock
// has passed since the last look.
class ZoneReader {
 public:
  void Refresh() {
    std::lock_guard<std::mutex> hold(lock_);
    const char* tz = getenv("TZ");
    const int64_t now = kv_clock_ns();
    const bool same = read_ && (tz != nullptr) == had_tz_ && (!tz || Kept(tz)) &&
                      (tz || (now >= looked_ns_ && now - looked_ns_ < kSystemZoneLookNs));
    if (same) return;
    tzset();
    read_ = true;
    had_tz_ = tz != nullptr;
    const size_t n = tz ? strlen(tz) : 0;
    kept_ = n < sizeof tz_;  // a longer text is read again on every call
    if (kept_) memcpy(tz_, tz ? tz : "", n + 1);
    looked_ns_ = now;
  }

 private:
  bool Kept(const char* tz) const { return kept_ && strcmp(tz_, tz) == 0; }

  static constexpr int64_t kSystemZoneLookNs = 1000000000;
  // Plain members only: no destructor runs at the process's end, when
  // other threads may still read the clock.
  std::mutex lock_;
  bool read_ = false;
  bool had_tz_ = false;
  bool kept_ = false;
  char tz_[256] = {};
  int64_t looked_ns_ = 0;
};
static_assert(std::is_trivially_destructible_v<ZoneReader>, "the zone reader outlives every clock read");

// Constant-initialised: clock reads from other libraries' start-up code find it ready.
constinit ZoneReader g_zone;

// The offset of local time from UTC at the given Unix time, in ticks.
int64_t local_offset_at(time_t when) {
  g_zone.Refresh();
  tm local;
  localtime_r(&when, &local);
  return (int64_t)local.tm_gmtoff * kTicksPerSecond;
}

int64_t local_offset_now() { return local_offset_at(time(nullptr)); }

// The virtual clock: while on, tick time only moves by kvplat_clock_advance.
std::atomic<bool> g_virtual{false};
std::atomic<int64_t> g_virtual_ns{0};

BOOL invalid_parameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

int64_t kv_clock_ns() { return g_virtual.load() ? g_virtual_ns.load() : kv_monotonic_ns(); }

bool kv_clock_is_virtual() { return g_virtual.load(); }

void kvplat_clock_set_virtual(int on) {
  if (on && !g_virtual.load()) g_virtual_ns.store(kv_monotonic_ns());
  g_virtual.store(on != 0);
  kv_wait_clock_moved();
}

int kvplat_clock_is_virtual(void) { return g_virtual.load() ? 1 : 0; }

void kvplat_clock_advance(DWORD milliseconds) {
  g_virtual_ns.fetch_add((int64_t)milliseconds * 1000000);
  kv_wait_clock_moved();
}

// Tick counts stamp every message: the monotonic clock's milliseconds
// without a 64-bit division; the virtual clock's from its nanoseconds.
static inline ULONGLONG tick_count() { return g_virtual.load() ? (ULONGLONG)(g_virtual_ns.load() / 1000000) : kv_monotonic_ms(); }

ULONGLONG WINAPI GetTickCount64(void) { return tick_count(); }

// Its own copy of the count, without a call through the export table.
DWORD WINAPI GetTickCount(void) { return (DWORD)tick_count(); }

DWORD kvplat_coarse_tick_count(void) {
  if (g_virtual.load()) return (DWORD)(g_virtual_ns.load() / 1000000);
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return (DWORD)((uint64_t)ts.tv_sec * 1000 + (uint32_t)ts.tv_nsec / 1000000u);
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  lpPerformanceCount->QuadPart = kv_monotonic_100ns();
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  lpFrequency->QuadPart = kTicksPerSecond;
  return TRUE;
}

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) { system_time_of(now_ticks(), lpSystemTime); }

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  int64_t utc = now_ticks();
  time_t unix_seconds = (time_t)((utc - kTicksFrom1601To1970) / kTicksPerSecond);
  system_time_of(utc + local_offset_at(unix_seconds), lpSystemTime);
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  set_ticks(lpSystemTimeAsFileTime, now_ticks());
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  int64_t ticks = ticks_of(lpFileTime);
  if (ticks < 0) return invalid_parameter();
  system_time_of(ticks, lpSystemTime);
  return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  const SYSTEMTIME& st = *lpSystemTime;
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > days_in_month(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999)
    return invalid_parameter();
  int64_t days = days_from_civil(st.wYear, st.wMonth, st.wDay) + kDaysFrom1601To1970;
  int64_t seconds = ((days * 24 + st.wHour) * 60 + st.wMinute) * 60 + st.wSecond;
  set_ticks(lpFileTime, seconds * kTicksPerSecond + st.wMilliseconds * 10000);
  return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  set_ticks(lpLocalFileTime, ticks_of(lpFileTime) + local_offset_now());
  return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  set_ticks(lpFileTime, ticks_of(lpLocalFileTime) - local_offset_now());
  return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
  uint64_t a = (uint64_t)ticks_of(lpFileTime1), b = (uint64_t)ticks_of(lpFileTime2);
  return a < b ? -1 : a > b ? 1 : 0;
}
