// Calendar arithmetic of the edit mask: leap years, month tables, days of
// the year and the Japanese eras.
#include <string.h>

#include "kvefield.h"

// Eras in ascending order, with days packed as year * 10000 + month * 100 + day. The ranges adjoin
// without overlap, but a year of change belongs to two eras: 1912 is year 45 of the first and year
// 1 of the second.
const KVE_ERA kveEras[4] = {
    {{0x96, 0xBE, 0x8E, 0xA1, 0}, "ME", 1868, 45, 18680908, 19120729},
    {{0x91, 0xE5, 0x90, 0xB3, 0}, "TA", 1912, 15, 19120730, 19261224},
    {{0x8F, 0xBA, 0x98, 0x61, 0}, "SH", 1926, 64, 19261225, 19890107},
    {{0x95, 0xBD, 0x90, 0xAC, 0}, "HE", 1989, 99, 19890108, 20871231},
};

namespace {
const int kCommonBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
const int kLeapBefore[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
const int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}  // namespace

// Stored years count from 1900. With two digits, 49 becomes 2049 and 50 becomes 1950; with four,
// 49 stays 1949.
int kveFullYear(int stored_year, int year_digits) {
  return year_digits == 2 && stored_year < 50 ? 2000 + stored_year : 1900 + stored_year;
}

bool kveIsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int kveMonthLength(int month0, int full_year) {
  if (month0 < 0 || month0 > 11) return 31;
  return month0 == 1 && kveIsLeap(full_year) ? 29 : kLength[month0];
}

int kveDaysBefore(int month0, bool leap) { return (leap ? kLeapBefore : kCommonBefore)[month0 < 0 ? 0 : month0 > 11 ? 11 : month0]; }

// Takes the last month with fewer days before it than day_of_year. Day 60 is March 1 in a common
// year (59 days before) and February 29 in a leap year. The month returned is zero-based.
void kveDayOfYearToDate(int day_of_year, bool leap, int* month0, int* day) {
  const int* before = leap ? kLeapBefore : kCommonBefore;
  int m = 0;
  for (int i = 0; i < 12; ++i)
    if (before[i] < day_of_year) m = i;
  *month0 = m;
  *day = day_of_year - before[m];
}

int kveEraOfDate(const SH_TIME* value, int year_digits) {
  if (!value || value->year == SH_NO_DATE) return -1;
  int year = kveFullYear(value->year, year_digits);
  int only = -1;
  // The hint is an era's first year less 1900, signed because 1868 gives -32. A hint that matches
  // no era limits nothing.
  int hint = (signed char)value->spare;
  if (hint != 0) {
    for (int e = 0; e < 4; ++e)
      if (kveEras[e].first_year - 1900 == hint) only = e;
  }
  for (int e = 3; e >= 0; --e) {
    if (only >= 0 && e != only) continue;
    const KVE_ERA& era = kveEras[e];
    int month_day = (value->month + 1) * 100 + value->day;
    // Day 0 and days above 31 borrow the era's own first or last month and day, ignoring the
    // stored month. For 1926 without a hint, day 0 finds the era that begins that year and a day
    // above 31 the one that ends in it.
    if (value->day == 0) month_day = era.first_day % 10000;
    if (value->day > 31) month_day = era.last_day % 10000;
    int packed = year * 10000 + month_day;
    if (packed >= era.first_day && packed <= era.last_day) return e;
  }
  return -1;
}

int kveEraByName(const char* name) {
  for (int e = 0; e < 4; ++e)
    if (memcmp(name, kveEras[e].name, 4) == 0) return e;
  return -1;
}

// Here month counts from 1, unlike SH_TIME, and 0 means not given: month 0 compares years alone,
// day 0 year and month. Year 45 of era 0 with month 7 passes without a day but fails with day 30,
// since the era ends on the 29th.
bool kveDateInEra(int era, int era_year, int month, int day) {
  if (era < 0 || era > 3) return false;
  const KVE_ERA& e = kveEras[era];
  if (era_year < 1 || era_year > e.years) return false;
  int year = e.first_year + era_year - 1;
  if (month == 0) return year >= e.first_day / 10000 && year <= e.last_day / 10000;
  if (day == 0) {
    int ym = year * 100 + month;
    return ym >= e.first_day / 100 && ym <= e.last_day / 100;
  }
  int packed = year * 10000 + month * 100 + day;
  return packed >= e.first_day && packed <= e.last_day;
}
