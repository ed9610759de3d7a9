// Moving a date-time record and subtracting its fields.
#include "timeshift.h"

namespace {

// Quotient and remainder rounded toward minus infinity, so that a negative
// amount borrows from the larger field instead of wrapping the smaller one.
long long floor_div(long long a, long long b) { return a / b - (a % b != 0 && (a % b < 0) != (b < 0)); }
// For a positive b the result lies in 0 to b - 1 even when a is negative: floor_mod(-1, 60) is 59
// and floor_div(-1, 60) is -1.
long long floor_mod(long long a, long long b) { return a - floor_div(a, b) * b; }

void add_days(SH_TIME* t, long long days) {
  // The source is copied first so that the library function does not read the record it is
  // writing. The narrowing is harmless, as amounts start as a LONG and carries from smaller units
  // are smaller still.
  SH_TIME base = *t;
  shdtRelativeDate(t, &base, static_cast<int32_t>(days));
}

void add_hours(SH_TIME* t, long long amount) {
  long long h = t->hour + amount;
  t->hour = static_cast<uint8_t>(floor_mod(h, 24));
  add_days(t, floor_div(h, 24));
}

void add_minutes(SH_TIME* t, long long amount) {
  long long m = t->minute + amount;
  t->minute = static_cast<uint8_t>(floor_mod(m, 60));
  add_hours(t, floor_div(m, 60));
}

// The wrapped field is stored first and the quotient goes up to the next unit. Taking 45 seconds
// from 10:00:30 gives -15, so the second becomes 45 and -1 minute is carried; that makes the
// minute 59 and the hour 9.
void add_seconds(SH_TIME* t, long long amount) {
  long long s = t->second + amount;
  t->second = static_cast<uint8_t>(floor_mod(s, 60));
  add_minutes(t, floor_div(s, 60));
}

void add_microseconds(SH_TIME* t, long long amount) {
  long long us = static_cast<long long>(t->microsecond) + amount;
  t->microsecond = static_cast<int32_t>(floor_mod(us, 1000000));
  add_seconds(t, floor_div(us, 1000000));
}

}  // namespace

void tv_shift(SH_TIME* t, ULONG unit, LONG amount) {
  // Both markers are read before anything is changed. Without the time check, the marker in the
  // hour field would be reduced modulo 24 and come out as an ordinary hour.
  bool dated = t->year != SH_NO_DATE;
  bool timed = t->hour != SH_NO_TIME;
  switch (unit) {
    case SHDT_UNIT_YEARS:
      if (dated) t->year = static_cast<int16_t>(t->year + amount);
      break;
    case SHDT_UNIT_MONTHS:
      if (dated) {
        long long m = t->month + static_cast<long long>(amount);
        t->month = static_cast<uint8_t>(floor_mod(m, 12));
        t->year = static_cast<int16_t>(t->year + floor_div(m, 12));
      }
      break;
    case SHDT_UNIT_DAYS:
      add_days(t, amount);
      break;
    case SHDT_UNIT_HOURS:
      if (timed) add_hours(t, amount);
      break;
    case SHDT_UNIT_MINUTES:
      if (timed) add_minutes(t, amount);
      break;
    case SHDT_UNIT_SECONDS:
      if (timed) add_seconds(t, amount);
      break;
    case SHDT_UNIT_MICROSECONDS:
      if (timed) add_microseconds(t, amount);
      break;
    default:
      break;
  }
}

// Each unit looks at its own field only: for 10:05 and 9:50 the hours differ by 1 and the minutes
// by -45. The result is therefore not the elapsed time.
LONG tv_field_difference(const SH_TIME* a, const SH_TIME* b, ULONG unit) {
  switch (unit) {
    case SHDT_UNIT_YEARS:
      return a->year - b->year;
    case SHDT_UNIT_MONTHS:
      return a->month - b->month;
    case SHDT_UNIT_DAYS:
      return a->day - b->day;
    case SHDT_UNIT_HOURS:
      return a->hour - b->hour;
    case SHDT_UNIT_MINUTES:
      return a->minute - b->minute;
    case SHDT_UNIT_SECONDS:
      return a->second - b->second;
    case SHDT_UNIT_MICROSECONDS:
      // The subtraction is done unsigned so that extreme field values wrap instead of overflowing
      // a signed integer.
      return static_cast<LONG>(static_cast<uint32_t>(a->microsecond) - static_cast<uint32_t>(b->microsecond));
    default:
      return 0;
  }
}
