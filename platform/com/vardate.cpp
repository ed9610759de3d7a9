// Automation dates: days since 1899-12-30 with the time of day as the
// fraction's magnitude (so -1.25 is 1899-12-29 06:00), between 0100-01-01
// and 9999-12-31.
#include <math.h>

#include "oleauto.h"
#include "vardate_local.h"

namespace {

// Converts between day numbers and calendar fields by way of a count of days from 1970-01-01,
// shifted by kEpoch. date_fields splits a date and date_from_fields builds one, both keeping the
// time as a magnitude next to a signed day. The exported functions wrap these two or the range
// test.
constexpr double kFirstDay = -657434.0;  // 0100-01-01
constexpr double kLastDay = 2958465.0;   // 9999-12-31

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // Years start in March here, which puts the leap day last. For 1970-01-01 this gives year 1969,
  // era 4, doy 306 and doe 135080, and the sum comes to 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = (unsigned)(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (int64_t)doe - 719468;
}

void civil_from_days(int64_t z, int* y, int* m, int* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = (unsigned)(z - era * 146097);
  // Takes out the leap days before dividing. On the last day of an era, 146096, the final term
  // keeps the result at 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = (int)(doy - (153 * mp + 2) / 5 + 1);
  *m = (int)(mp < 10 ? mp + 3 : mp - 9);
  *y = (int)(yoe + era * 400 + (*m <= 2));
}

const int64_t kEpoch = days_from_civil(1899, 12, 30);

}  // namespace

// The bounds lie a day outside because the time adds to the magnitude: -657434.75 is still
// 0100-01-01, at 18:00.
bool kvcom::date_in_range(double date) { return !isnan(date) && date > kFirstDay - 1.0 && date < kLastDay + 1.0; }

bool kvcom::date_fields(double date, DateFields* out) {
  if (!date_in_range(date)) return false;
  double day = trunc(date);
  int64_t seconds = llround(fabs(date - day) * 86400.0);
  int64_t calendar_day = (int64_t)day;
  // Rounding can fill the day: 0.999999 gives 86400 seconds, which becomes midnight of the next
  // day.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++calendar_day;
  }
  civil_from_days(calendar_day + kEpoch, &out->year, &out->month, &out->day);
  out->hour = (int)(seconds / 3600);
  out->minute = (int)(seconds / 60 % 60);
  out->second = (int)(seconds % 60);
  // The added 7 offsets the negative remainder of days before 1970; Sunday is 0.
  out->day_of_week = (int)(((calendar_day + kEpoch) % 7 + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  out->has_time = seconds != 0;
  out->has_date = calendar_day != 0;
  // Rounding up in the last second of 9999 can reach year 10000.
  return out->year >= 100 && out->year <= 9999;
}

bool kvcom::date_from_fields(int year, int month, int day, int hour, int minute, int second, double* out) {
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDays, where February has 29 days until the leap test
  // below.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  const double days = (double)(days_from_civil(year, (unsigned)month, (unsigned)day) - kEpoch);
  // Subtracted on negative days: 1899-12-29 06:00 is -1 - 0.25 = -1.25.
  const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
  *out = days < 0 ? days - time : days + time;
  return true;
}

HRESULT WINAPI VarDateFromR8(double dblIn, DATE* pdateOut) {
  if (!pdateOut) return E_INVALIDARG;
  if (!kvcom::date_in_range(dblIn)) return DISP_E_OVERFLOW;
  *pdateOut = dblIn;
  return S_OK;
}

INT WINAPI VariantTimeToSystemTime(DATE vtime, LPSYSTEMTIME lpSystemTime) {
  kvcom::DateFields f;
  if (!lpSystemTime || !kvcom::date_fields(vtime, &f)) return FALSE;
  lpSystemTime->wYear = (WORD)f.year;
  lpSystemTime->wMonth = (WORD)f.month;
  lpSystemTime->wDay = (WORD)f.day;
  lpSystemTime->wDayOfWeek = (WORD)f.day_of_week;
  lpSystemTime->wHour = (WORD)f.hour;
  lpSystemTime->wMinute = (WORD)f.minute;
  lpSystemTime->wSecond = (WORD)f.second;
  lpSystemTime->wMilliseconds = 0;
  return TRUE;
}

INT WINAPI SystemTimeToVariantTime(LPSYSTEMTIME st, DATE* pvtime) {
  if (!st || !pvtime) return FALSE;
  // Day of week and milliseconds are ignored.
  return kvcom::date_from_fields(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond, pvtime);
}
