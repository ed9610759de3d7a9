/* Dates and times: the record SH_TIME, calendar arithmetic in the proleptic
 * Gregorian calendar, Modified Julian Day numbers and the parser of date and
 * time text in the order of the user's locale. */
#ifndef KV_SHDT_H
#define KV_SHDT_H

#include <stddef.h>
#include <stdint.h>

#include "kvapi.h"

/* A date record has a time of day or the no-time mark (hour 255); a time
 * record has the no-date mark (year -32767). */
typedef struct SH_TIME {
  int32_t microsecond; /* 0 to 999999 */
  int16_t year;        /* year - 1900; SH_NO_DATE marks no date */
  uint8_t month;       /* 0 to 11 */
  uint8_t day;         /* 1 to 31 */
  uint8_t hour;        /* 0 to 23; SH_NO_TIME marks no time */
  uint8_t minute;
  uint8_t second;
  uint8_t spare; /* 0 when the parser writes a time alone */
} SH_TIME;

#define SH_NO_DATE (-32767)
#define SH_NO_TIME 255

#ifdef __cplusplus
static_assert(sizeof(SH_TIME) == 12, "SH_TIME is a stored record of 12 bytes");
static_assert(offsetof(SH_TIME, year) == 4 && offsetof(SH_TIME, month) == 6 && offsetof(SH_TIME, day) == 7 &&
                  offsetof(SH_TIME, hour) == 8 && offsetof(SH_TIME, minute) == 9 &&
                  offsetof(SH_TIME, second) == 10 && offsetof(SH_TIME, spare) == 11,
              "SH_TIME layout");
#endif

/* The local clock; returns t. */
KVEXPORT SH_TIME* KVAPI shdtNow(SH_TIME* t);
/* Stores the fields as given (full year, month 1 to 12), without checks. */
KVEXPORT void KVAPI shdtBuildTime(SH_TIME* t, int year, int month, int day, int hour, int minute, int second,
                                  long microsecond);
/* Days from b to a. */
KVEXPORT int32_t KVAPI shdtDiffDate(const SH_TIME* a, const SH_TIME* b);
/* Seconds from the time of day of b to that of a. */
KVEXPORT int32_t KVAPI shdtDiffTime(const SH_TIME* a, const SH_TIME* b);
/* The microsecond fields a - b. */
KVEXPORT int32_t KVAPI shdtDiffMSec(const SH_TIME* a, const SH_TIME* b);
/* 0 Sunday to 6 Saturday. */
KVEXPORT int KVAPI shdtDayOfWeek(const SH_TIME* t);
/* Copies the long name of the weekday (0 Sunday to 6 Saturday) into a buffer
 * of at least 30 bytes; 1, or 0 for another day or a null buffer. */
KVEXPORT int KVAPI shdtDayName(int16_t day, char* buffer);
/* result = base moved by the number of days (the time fields copied). A base
 * without a date stays without a date, and so does a result whose year does
 * not fit the record. */
KVEXPORT void KVAPI shdtRelativeDate(SH_TIME* result, const SH_TIME* base, int32_t days);

/* Modified Julian Day of the date (0.0 without a date), fraction of the day
 * of the time (0.0 without a time). */
KVEXPORT void KVAPI shdtToMJDDate(const SH_TIME* t, double* mjd);
KVEXPORT void KVAPI shdtToMJDTime(const SH_TIME* t, double* fraction);
KVEXPORT void KVAPI shdtToMJDTimestamp(const SH_TIME* t, double* mjd, double* fraction);
/* result = 1900-01-01 00:00:00.000000 moved by floor(mjd) - 15020 days (no
 * date for a value that is not a day of the record's range). */
KVEXPORT void KVAPI shMJDDateTodt(SH_TIME* result, double mjd);
/* Sets hour, minute, second and microseconds from the fraction of the day. */
KVEXPORT void KVAPI shMJDTimeTodt(SH_TIME* result, double fraction);
KVEXPORT void KVAPI shMJDTimestampTodt(SH_TIME* result, double mjd, double fraction);

/* The current date formatted with "[SHORTDATE]" and time with "hh:mm:ss",
 * each into a buffer of at least 11 bytes (10 characters at most); either
 * buffer may be null. */
KVEXPORT void KVAPI shdtString(char* date, char* time);

#define SHDT_DATETIME 1
#define SHDT_DATE 2
#define SHDT_TIME 3
/* Parses text as a date and time, a date or a time (kind SHDT_*); 0, or an
 * error number: 1 day, 2 month, 3 second, 4 minute, 5 hour or a misplaced
 * am/pm, 6 syntax or a missing field, 7 year, 8 fraction of a second. The
 * result is changed only on success. */
KVEXPORT int KVAPI shdtParse(SH_TIME* result, const char* text, int kind);

#endif
