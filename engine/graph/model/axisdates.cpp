// Date-time axis scales: the step unit and count chosen from the span (years,
// months, days, hours, minutes, seconds or microseconds, at most about ten
// steps), the maximum moved out to a whole step, and the division count.
#include <string.h>

#include "graph/api/bgraxis.h"

namespace {

const int32_t kDaySeconds = 86400;

// A missing part is marked by a sentinel, SH_NO_TIME in the hour or SH_NO_DATE in the year, which
// must not enter arithmetic. day_seconds and add_seconds ask here first.
bool has_time(const SH_TIME& t) { return t.hour != SH_NO_TIME; }
bool has_date(const SH_TIME& t) { return t.year != SH_NO_DATE; }

int32_t day_seconds(const SH_TIME& t) {
  return has_time(t) ? t.hour * 3600 + t.minute * 60 + t.second : 0;
}

// Takes 0 to 86399, since each part is narrowed to a byte; add_seconds brings its sum into that
// range before calling.
void set_day_seconds(SH_TIME* t, int32_t seconds) {
  t->hour = (uint8_t)(seconds / 3600);
  t->minute = (uint8_t)(seconds / 60 % 60);
  t->second = (uint8_t)(seconds % 60);
}

void clear_time(SH_TIME* t) {
  set_day_seconds(t, 0);
  t->microsecond = 0;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month counts from 0, so 1 is February, while the year is the full calendar year.
int month_days(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 1 && leap(year) ? 29 : days[month];
}

// The time of day moved by seconds; whole days carry into the date.
void add_seconds(SH_TIME* t, int32_t seconds) {
  int32_t s = day_seconds(*t) + seconds;
  int32_t days = s / kDaySeconds;
  s %= kDaySeconds;
  // Division truncates towards zero, so a negative rest is lifted by one day: 00:10 moved by -1200
  // gives -600, then 85800 with days at -1, which is 23:50 on the day before.
  if (s < 0) {
    s += kDaySeconds;
    days--;
  }
  set_day_seconds(t, s);
  // Without a date the carried days are dropped and the time of day wraps round midnight.
  if (days && has_date(*t)) shdtRelativeDate(t, t, days);
}

void add_microseconds(SH_TIME* t, int32_t microseconds) {
  int64_t us = (int64_t)t->microsecond + microseconds;
  int32_t carry = (int32_t)(us / 1000000);
  us %= 1000000;
  if (us < 0) {
    us += 1000000;
    carry--;
  }
  // Stored before the carry goes on, as add_seconds does not touch the microseconds.
  t->microsecond = (int32_t)us;
  if (carry) add_seconds(t, carry);
}

// Months move the date's month, the day kept inside the new month.
void add_months(SH_TIME* t, int32_t months) {
  // Years and zero-based months are joined into one month number. The year counts from 1900, so
  // earlier dates are negative: January 1900 less one month is -1, which ends as month 11 of year
  // -1, December 1899.
  int32_t m = t->year * 12 + t->month + months;
  int32_t year = m / 12, month = m % 12;
  if (month < 0) {
    month += 12;
    year--;
  }
  t->year = (int16_t)year;
  t->month = (uint8_t)month;
  const int last = month_days(year + 1900, month);
  // 31 January plus one month becomes 28 or 29 February instead of running over into March.
  if (t->day > last) t->day = (uint8_t)last;
}

// Needs a value of 0 or more and n of 1 or more. A multiple of n stays put: by 4, 22 gives 24 and
// 24 gives 24.
int32_t round_up(int32_t value, int32_t n) { return (value + n - 1) / n * n; }

// Whole seconds from a to b: the days between them and their times of day.
int32_t span_seconds(uint32_t kind, const SH_TIME& a, const SH_TIME& b) {
  const int32_t time = day_seconds(b) - day_seconds(a);
  if (kind == BGR_KIND_TIME) return time;
  return shdtDiffDate(&b, &a) * kDaySeconds + time;
}

// The least k of 1, 2, 3, ... for which span / (per * k) is at most 10.
int32_t least_count(int32_t span, int32_t per) {
  // The division drops fractions: 4000 days per 365 give 10 and keep k at 1, while 4015 give 11,
  // so k becomes 2 and 4015 / 730 is 5.
  int32_t k = 1;
  while (span / (per * k) > 10) k++;
  return k;
}

// Spans of under five seconds step by the least power of ten of
// microseconds giving at most ten steps.
int64_t span_microseconds(uint32_t kind, const SH_TIME& a, const SH_TIME& b) {
  // 32 bits would hold only about 2147 seconds of microseconds. The microsecond parts may differ
  // downwards: from 0.9 to 1.2 seconds the sum is 1000000 + 200000 - 900000 = 300000.
  return (int64_t)span_seconds(kind, a, b) * 1000000 + b.microsecond - a.microsecond;
}

// The step unit and count of a span that needs no more than days.
void time_rule(uint32_t kind, const SH_TIME& lo, const SH_TIME& hi, uint32_t* unit, int32_t* n) {
  const int32_t s = span_seconds(kind, lo, hi);
  if (s > 172800) {
    *unit = BGR_UNIT_DAYS;
    *n = least_count(s, kDaySeconds);
  } else if (s > 43200) {
    *unit = BGR_UNIT_HOURS;
    *n = 4;
  } else if (s > 3600) {
    *unit = BGR_UNIT_HOURS;
    *n = s > 21600 ? 2 : 1;
  } else if (s > 60) {
    *unit = BGR_UNIT_MINUTES;
    *n = 1;
    // The count can grow from 1 to 5, 10 and 20 minutes. A span of 3600 seconds gives 60 steps,
    // then 12, then 6, so it stops at 10 minutes.
    static const int32_t factors[] = {5, 2, 2};
    for (int32_t factor : factors)
      if (s / *n / 60 > 10) *n *= factor;
  } else if (s >= 5) {
    *unit = BGR_UNIT_SECONDS;
    *n = s > 10 ? 5 : 1;
    // 60 seconds make 12 steps of 5, so the step doubles to 10 and leaves 6; the second pass
    // changes nothing.
    for (int i = 0; i < 2; i++)
      if (s / *n > 10) *n *= 2;
  } else {
    *unit = BGR_UNIT_MICROSECONDS;
    const int64_t us = span_microseconds(kind, lo, hi);
    // The span is under five seconds, so the step ends at 1000000 at the most and fits the cast:
    // 2500000 microseconds give a step of one second.
    int64_t step = 1;
    while (us / step > 10) step *= 10;
    *n = (int32_t)step;
  }
}

// The maximum (and for days, months and years the minimum) moved out to a
// whole step of the unit.
void snap(uint32_t kind, uint32_t unit, int32_t n, SH_TIME* lo, SH_TIME* hi) {
  const bool timed = kind == BGR_KIND_DATETIME || kind == BGR_KIND_TIME;
  switch (unit) {
    case BGR_UNIT_MICROSECONDS: {
      const int32_t r = hi->microsecond % n;
      if (r) add_microseconds(hi, n - r);
      break;
    }
    case BGR_UNIT_SECONDS:
      hi->microsecond = 0;
      add_seconds(hi, round_up(hi->second, n) - hi->second);
      break;
    case BGR_UNIT_MINUTES:
      hi->microsecond = 0;
      hi->second = 0;
      add_seconds(hi, (round_up(hi->minute, n) - hi->minute) * 60);
      break;
    case BGR_UNIT_HOURS:
      hi->microsecond = 0;
      hi->second = 0;
      hi->minute = 0;
      // Hour 22 with a step of 4 rounds up to 24; add_seconds turns the two added hours into hour
      // 0 and moves the date on.
      add_seconds(hi, (round_up(hi->hour, n) - hi->hour) * 3600);
      break;
    case BGR_UNIT_DAYS:
      if (timed) {
        // A maximum inside a day keeps its data: it goes to the next midnight.
        const bool inside = day_seconds(*hi) != 0 || hi->microsecond != 0;
        // The clearing has to follow the test above, which reads the maximum's time of day. A
        // maximum of 5 March 14:00 ends at 6 March 00:00, one of 5 March 00:00 stays.
        clear_time(lo);
        clear_time(hi);
        if (inside) shdtRelativeDate(hi, hi, 1);
      }
      while (shdtDiffDate(hi, lo) % n) shdtRelativeDate(hi, hi, 1);
      break;
    // Steps are counted from January. With n of 2, 10 April goes back to 1 March (month 3 to 2),
    // and 15 July goes to 1 August (month 7), then up to 1 September (month 8): three steps.
    case BGR_UNIT_MONTHS: {
      lo->day = 1;
      if (timed) clear_time(lo);
      add_months(lo, -(lo->month % n));
      // A maximum already at the very start of a month must not be pushed on by another month.
      const bool first = hi->day == 1 && (!timed || (day_seconds(*hi) == 0 && hi->microsecond == 0));
      if (!first) {
        hi->day = 1;
        if (timed) clear_time(hi);
        add_months(hi, 1);
      }
      add_months(hi, (round_up(hi->month, n) - hi->month));
      break;
    }
    case BGR_UNIT_YEARS:
      lo->month = 0;
      lo->day = 1;
      if (timed) clear_time(lo);
      if (!(hi->month == 0 && hi->day == 1 && (!timed || (day_seconds(*hi) == 0 && hi->microsecond == 0)))) {
        if (timed) clear_time(hi);
        hi->year++;
        hi->month = 0;
        hi->day = 1;
      }
      break;
    default: break;
  }
}

// The span between the bounds in the unit.
int64_t span_in(uint32_t kind, uint32_t unit, const SH_TIME& lo, const SH_TIME& hi) {
  switch (unit) {
    case BGR_UNIT_YEARS: return hi.year - lo.year;
    case BGR_UNIT_MONTHS: return 12 * (hi.year - lo.year) + hi.month - lo.month;
    case BGR_UNIT_DAYS: return shdtDiffDate(&hi, &lo);
    case BGR_UNIT_HOURS: return span_seconds(kind, lo, hi) / 3600;
    case BGR_UNIT_MINUTES: return span_seconds(kind, lo, hi) / 60;
    case BGR_UNIT_SECONDS: return span_seconds(kind, lo, hi);
    case BGR_UNIT_MICROSECONDS: return span_microseconds(kind, lo, hi);
    default: return 0;
  }
}

}  // namespace

extern "C" int32_t BgrAxisSetRoundToUnit(BgrAxisScale* a, uint32_t unit) {
  bool taken;
  // The range tests rely on the units being numbered in order from years down to microseconds,
  // with days just before hours. The default unit is taken for any kind, and a refused unit leaves
  // the old one in place.
  switch (a->dataType) {
    case BGR_KIND_TEXT: taken = unit == BGR_UNIT_TEXT_DEFAULT; break;
    case BGR_KIND_NUMBER: taken = unit == BGR_UNIT_UNITS; break;
    case BGR_KIND_DATE: taken = unit >= BGR_UNIT_YEARS && unit <= BGR_UNIT_DAYS; break;
    case BGR_KIND_TIME: taken = unit >= BGR_UNIT_HOURS && unit <= BGR_UNIT_MICROSECONDS; break;
    case BGR_KIND_DATETIME: taken = unit >= BGR_UNIT_YEARS && unit <= BGR_UNIT_MICROSECONDS; break;
    default: taken = false;
  }
  if (unit != BGR_UNIT_DEFAULT && !taken) return -1;
  a->roundToUnit = unit;
  return 0;
}

// Answers -1 for a kind that is not date or time, 1 when bounds are needed but not given, and 0
// when scaled. With automatic scaling off and bounds stored, the arguments are ignored.
extern "C" int32_t BgrAxisScaleDates(BgrAxisScale* a, const SH_TIME* minimum, const SH_TIME* maximum) {
  const uint32_t kind = a->dataType;
  if (kind != BGR_KIND_DATETIME && kind != BGR_KIND_DATE && kind != BGR_KIND_TIME) return -1;
  if (a->autoScale || !a->hasBounds) {
    if (!minimum || !maximum) return 1;
    a->minValue = *minimum;
    a->maxValue = *maximum;
    a->hasBounds = 1;
    // The automatic minimum starts at midnight. A pure date is left out, because clearing would
    // write an hour into it.
    if (kind != BGR_KIND_DATE) clear_time(&a->minValue);
  }
  SH_TIME* lo = &a->minValue;
  SH_TIME* hi = &a->maxValue;
  // Equal bounds would leave a span of zero. Two times of 00:00 become 00:00 to 10:00, which the
  // rule below cuts into five steps of two hours.
  if (memcmp(lo, hi, sizeof *lo) == 0) {
    if (kind == BGR_KIND_TIME) add_seconds(hi, 10 * 3600);
    else add_months(hi, 6);
  }
  uint32_t unit = a->roundToUnit;
  int32_t n = (int32_t)a->roundTo;
  // A given step counts only with a date-time unit and a size of at least 1, which also keeps n
  // from being a zero divisor. Otherwise the span decides.
  if (!(a->roundTo >= 1 && unit >= BGR_UNIT_YEARS && unit <= BGR_UNIT_MICROSECONDS)) {
    // A time has no date to subtract, so its zero days lead straight to time_rule.
    const int32_t d = kind == BGR_KIND_TIME ? 0 : shdtDiffDate(hi, lo);
    if (d > 365) {
      unit = BGR_UNIT_YEARS;
      n = least_count(d, 365);
    } else if (d > 30) {
      unit = BGR_UNIT_MONTHS;
      n = least_count(d, 30);
    } else if (d > 7) {
      unit = BGR_UNIT_DAYS;
      n = least_count(d, 1);
    } else if (kind == BGR_KIND_DATE) {
      unit = BGR_UNIT_DAYS;
      n = 1;
    } else {
      time_rule(kind, *lo, *hi, &unit, &n);
    }
  }
  // Bounds fixed by the caller stay exactly where they were set.
  if (a->autoScale) snap(kind, unit, n, lo, hi);
  a->stepUnit = unit;
  const int64_t divisions = a->majorDivisions ? a->majorDivisions : span_in(kind, unit, *lo, *hi) / n;
  a->majorDivisionCount = (int16_t)divisions;
  a->majorInterval = n;
  a->minorInterval = a->minorDivisions > 0 ? (double)n / a->minorDivisions : 0;
  return 0;
}

// Moves t one major step on in place, using the unit and interval that BgrAxisScaleDates stored,
// so scaling has to come first. An unknown unit answers -1 and leaves t as it was.
extern "C" int32_t BgrAxisNextDate(const BgrAxisScale* a, SH_TIME* t) {
  const int32_t n = a->majorInterval >= 1 ? (int32_t)a->majorInterval : 1;
  switch (a->stepUnit) {
    case BGR_UNIT_YEARS: add_months(t, 12 * n); break;
    case BGR_UNIT_MONTHS: add_months(t, n); break;
    case BGR_UNIT_DAYS: shdtRelativeDate(t, t, n); break;
    case BGR_UNIT_HOURS: add_seconds(t, 3600 * n); break;
    case BGR_UNIT_MINUTES: add_seconds(t, 60 * n); break;
    case BGR_UNIT_SECONDS: add_seconds(t, n); break;
    case BGR_UNIT_MICROSECONDS: add_microseconds(t, n); break;
    default: return -1;
  }
  return 0;
}
