// Calendar arithmetic on SH_TIME: day numbers, differences, weekdays and
// moving a date by days.
#include "calendar.h"

#include "cp932text.h"
#include "intl.h"

namespace kvfmt {
namespace {

// Turns dates into a running day count and back, so that differences, weekdays and moves become
// integer arithmetic. days_from_1900 and date_of_day are the two directions, and the exported
// functions reach the first through days_of. The arithmetic uses full years, while SH_TIME holds
// the year less 1900, with SH_NO_DATE marking a missing date.
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Rounds down where C++ division truncates: floor_div(-1, 400) is -1, which keeps years before 0
// in the right era.
constexpr int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 0000-03-01 of the proleptic calendar: whole 400-year eras of
// 146097 days, years counted from March so that February comes last.
constexpr int64_t days_from_march_0(int64_t year, int month, int day) {
  int64_t y = month < 2 ? year - 1 : year;
  int64_t era = floor_div(y, 400);
  int64_t yoe = y - era * 400;
  int mp = (month + 10) % 12;  // March 0 ... February 11
  // The fraction yields the days before month mp: April, mp 1, gives 155 / 5 = 31.
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

constexpr int64_t kDay1900 = days_from_march_0(1900, 0, 1);

bool is_leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

}  // namespace

int month_length(int year, int month) { return month == 1 && is_leap(year) ? 29 : kMonthDays[month]; }

int64_t days_from_1900(int year, int month, int day) {
  // A month outside 0-11 (a record built without checks) counts whole years.
  int64_t y = year + floor_div(month, 12);
  // Month 13 becomes month 1 of the following year.
  int m = static_cast<int>(month - floor_div(month, 12) * 12);
  return days_from_march_0(y, m, day) - kDay1900;
}

bool date_of_day(int64_t days, SH_TIME* t) {
  int64_t z = days + kDay1900;
  int64_t era = floor_div(z, 146097);
  int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing: the era's last day, 146096, gives 145999 /
  // 365 = 399.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 2 : mp - 10);
  // January and February end a March-based year, so they belong to the next calendar year.
  int64_t year = yoe + era * 400 + (month < 2 ? 1 : 0);
  int64_t stored = year - 1900;
  // Tested before any write, so t is unchanged on false; a year equal to the marker would read as
  // no date.
  if (stored < INT16_MIN || stored > INT16_MAX || stored == SH_NO_DATE) return false;
  t->year = static_cast<int16_t>(stored);
  t->month = static_cast<uint8_t>(month);
  t->day = static_cast<uint8_t>(day);
  return true;
}

}  // namespace kvfmt

using namespace kvfmt;

void KVAPI shdtBuildTime(SH_TIME* t, int year, int month, int day, int hour, int minute, int second,
                         long microsecond) {
  t->year = static_cast<int16_t>(year - 1900);
  t->month = static_cast<uint8_t>(month - 1);
  t->day = static_cast<uint8_t>(day);
  t->hour = static_cast<uint8_t>(hour);
  t->minute = static_cast<uint8_t>(minute);
  t->second = static_cast<uint8_t>(second);
  t->microsecond = static_cast<int32_t>(microsecond);
}

int32_t KVAPI shdtDiffDate(const SH_TIME* a, const SH_TIME* b) { return static_cast<int32_t>(days_of(a) - days_of(b)); }

int32_t KVAPI shdtDiffTime(const SH_TIME* a, const SH_TIME* b) {
  // Only the clock fields count; dates and microseconds are ignored.
  return (a->hour - b->hour) * 3600 + (a->minute - b->minute) * 60 + (a->second - b->second);
}

int32_t KVAPI shdtDiffMSec(const SH_TIME* a, const SH_TIME* b) { return a->microsecond - b->microsecond; }

int KVAPI shdtDayOfWeek(const SH_TIME* t) {
  // 1899-01-01, 365 days before 1900-01-01, was a Sunday.
  int64_t d = (days_of(t) + 365) % 7;
  // The remainder is negative for early dates, so -1 becomes 6, Saturday.
  return static_cast<int>(d < 0 ? d + 7 : d);
}

int KVAPI shdtDayName(int16_t day, char* buffer) {
  if (day < 0 || day > 6 || !buffer) return 0;
  copy_cut(buffer, kNameRoom, intl_name(kLongDays, day));
  return 1;
}

void KVAPI shdtRelativeDate(SH_TIME* result, const SH_TIME* base, int32_t days) {
  if (!result || !base) return;
  // Working on a copy lets result and base be the same record.
  SH_TIME moved = *base;
  if (days != 0 && has_date(base) && !date_of_day(days_of(base) + days, &moved)) moved.year = SH_NO_DATE;
  *result = moved;
}
