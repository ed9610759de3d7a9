// The order of two dates, two date-times and two times of day, field by
// field.
#include "core/api/rzeval.h"

namespace {

// Gives just -1, 0 or 1: a difference of up to 999999 would not fit in int16_t.
int16_t micro_order(const SH_TIME* a, const SH_TIME* b) {
  return a->microsecond < b->microsecond ? -1 : a->microsecond > b->microsecond ? 1 : 0;
}

// The first differing field decides and its difference is returned: 10:20:30 against 10:25:00
// gives -5.
int16_t clock_order(const SH_TIME* a, const SH_TIME* b) {
  if (a->hour != b->hour) return static_cast<int16_t>(a->hour - b->hour);
  if (a->minute != b->minute) return static_cast<int16_t>(a->minute - b->minute);
  if (a->second != b->second) return static_cast<int16_t>(a->second - b->second);
  return micro_order(a, b);
}

// 2003-05-01 against 2003-04-30 gives 1, from the month; the days are not reached.
int16_t date_order(const SH_TIME* a, const SH_TIME* b) {
  if (a->year != b->year) return static_cast<int16_t>(a->year - b->year);
  if (a->month != b->month) return static_cast<int16_t>(a->month - b->month);
  return static_cast<int16_t>(a->day - b->day);
}

}  // namespace

extern "C" int16_t rzCompareDate(const SH_TIME* a, const SH_TIME* b) { return date_order(a, b); }

// The clock counts only when the dates are equal.
extern "C" int16_t rzCompareDateTime(const SH_TIME* a, const SH_TIME* b) {
  const int16_t date = date_order(a, b);
  return date ? date : clock_order(a, b);
}

extern "C" int16_t rzCompareTime(const SH_TIME* a, const SH_TIME* b) { return clock_order(a, b); }
