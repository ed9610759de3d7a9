// Where a value stands along an axis: numbers by the numeric scale,
// date-times by their distance from the scale's first value in the unit the
// scaling stepped by.
#include <math.h>

#include "graph/api/bgrlayout.h"

namespace {

bool has_date(const SH_TIME& t) { return t.year != SH_NO_DATE; }
bool has_time(const SH_TIME& t) { return t.hour != SH_NO_TIME; }

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int month_days(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 1 && leap(year) ? 29 : days[month];
}

// Months from the year 1900, the day as a fraction of its month.
double months_of(const SH_TIME& t) {
  return t.year * 12.0 + t.month + (t.day - 1) / (double)month_days(t.year + 1900, t.month);
}

int32_t day_seconds(const SH_TIME& t) { return has_time(t) ? t.hour * 3600 + t.minute * 60 + t.second : 0; }

// The distance from a to b in the measure of the step unit.
double distance(uint32_t unit, const SH_TIME& a, const SH_TIME& b) {
  const bool dates = has_date(a) && has_date(b);
  switch (unit) {
    case BGR_UNIT_YEARS:
      return dates ? shdtDiffDate(&b, &a) : 0.0;
    case BGR_UNIT_MONTHS:
      return dates ? months_of(b) - months_of(a) : 0.0;
    case BGR_UNIT_DAYS: {
      double d = dates ? shdtDiffDate(&b, &a) * 86400.0 : 0.0;
      if (has_time(a) && has_time(b)) d += day_seconds(b) - day_seconds(a);
      return d;
    }
    default: {
      double d = dates ? shdtDiffDate(&b, &a) * 86400.0 : 0.0;
      d += day_seconds(b) - day_seconds(a);
      return d + (b.microsecond - a.microsecond) * 0.000001;
    }
  }
}

}  // namespace

extern "C" int32_t BgrAxisValueToPosition(const BgrAxisScale* axis, int32_t start, int32_t end, BgrValue* value) {
  double number = 0.0;
  if (!value) return start;
  if (value->GetDouble(&number) == 0) return BgrAxisNumberToPosition(axis, start, end, number);
  SH_TIME t;
  if (value->GetDateTime(&t) != 0 || !axis->hasBounds) return start;
  const SH_TIME &lo = axis->minValue, &hi = axis->maxValue;
  const double span = distance(axis->stepUnit, lo, hi), d = distance(axis->stepUnit, lo, t);
  if (d < 0) return start;
  if (d > span) return end;
  if (fabs(span) <= 0.0000001) return start;
  const double half = end >= start ? 0.5 : -0.5;
  return start + (int32_t)trunc(d / span * (end - start) + half);
}
