// The proleptic Gregorian calendar as day numbers.
#ifndef KV_CALENDAR_H
#define KV_CALENDAR_H

#include <stdint.h>

#include "shdt.h"

namespace kvfmt {

// Days of a month (0-11) of a full year.
int month_length(int year, int month);
// Days from 1900-01-01 to the date (full year, month 0-11, day 1-31; a day
// beyond its month counts on into the next).
int64_t days_from_1900(int year, int month, int day);
// The date of a day number; false when its year does not fit a SH_TIME.
bool date_of_day(int64_t days, SH_TIME* t);

inline bool has_date(const SH_TIME* t) { return t->year != SH_NO_DATE; }
inline bool has_time(const SH_TIME* t) { return t->hour != SH_NO_TIME; }
inline int64_t days_of(const SH_TIME* t) { return days_from_1900(t->year + 1900, t->month, t->day); }

}  // namespace kvfmt

#endif
