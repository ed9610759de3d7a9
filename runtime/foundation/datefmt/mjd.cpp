// Modified Julian Day numbers: the date as days since 1858-11-17 (1900-01-01
// is day 15020) and the time of day as a fraction of the day.
#include <math.h>

#include "calendar.h"

using namespace kvfmt;

namespace {

const int kMJD1900 = 15020;
const int kSecondsPerDay = 86400;

}  // namespace

void KVAPI shdtToMJDDate(const SH_TIME* t, double* mjd) {
  if (!t || !mjd) return;
  *mjd = has_date(t) ? static_cast<double>(days_of(t) + kMJD1900) : 0.0;
}

void KVAPI shdtToMJDTime(const SH_TIME* t, double* fraction) {
  if (!t || !fraction) return;
  if (!has_time(t)) {
    *fraction = 0.0;
    return;
  }
  double seconds = t->hour * 3600 + t->minute * 60 + t->second;
  *fraction = (seconds + t->microsecond / 1000000.0) / kSecondsPerDay;
}

void KVAPI shdtToMJDTimestamp(const SH_TIME* t, double* mjd, double* fraction) {
  shdtToMJDDate(t, mjd);
  shdtToMJDTime(t, fraction);
}

void KVAPI shMJDDateTodt(SH_TIME* result, double mjd) {
  if (!result) return;
  SH_TIME t{};
  t.day = 1;
  double day = floor(mjd);
  // Beyond these bounds no day fits the record's years.
  if (!(day > -2e7 && day < 2e7) || !date_of_day(static_cast<int64_t>(day) - kMJD1900, &t)) t.year = SH_NO_DATE;
  *result = t;
}

void KVAPI shMJDTimeTodt(SH_TIME* result, double fraction) {
  if (!result) return;
  if (!isfinite(fraction)) {
    result->hour = SH_NO_TIME;
    result->minute = result->second = 0;
    result->microsecond = 0;
    return;
  }
  double seconds = (fraction - floor(fraction)) * kSecondsPerDay + 0.0000000005;
  double whole = floor(seconds);
  double rest = seconds - whole;
  int s = static_cast<int>(whole);
  if (s >= kSecondsPerDay) {  // a fraction a hair below 1 rounds up to the next day
    s = kSecondsPerDay - 1;
    rest = 0.999999;
  }
  result->hour = static_cast<uint8_t>(s / 3600);
  result->minute = static_cast<uint8_t>(s % 3600 / 60);
  result->second = static_cast<uint8_t>(s % 60);
  result->microsecond = static_cast<int32_t>(rest * 1000000);
}

void KVAPI shMJDTimestampTodt(SH_TIME* result, double mjd, double fraction) {
  shMJDDateTodt(result, mjd);
  shMJDTimeTodt(result, fraction);
}
