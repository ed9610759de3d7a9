// The date and time functions through the argument interface: fields, the
// weekday and its name, moves and distances across leap years and year ends,
// the clamps of a moved time, null results, and the calendar against
// Python's datetime on random dates.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "sysfunc/frame/sfhandler_testing.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shdt.h"

namespace {

// Takes a calendar year and a month from 1 to 12, while the record keeps the year minus 1900 and
// the month from 0: 2024-02 is stored as 124 and 1. The time defaults to midnight, and SH_NO_TIME
// as the hour makes a record without a time.
SH_TIME make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, long us = 0) {
  SH_TIME t{};
  shdtBuildTime(&t, y, mo, d, h, mi, s, us);
  return t;
}

// Argument records are allocated from the pool and freed by the handler that receives them, while
// heap results are freed by record and text. The tests that compare baseline_ with bytes_in_use
// rely on both halves of this.
class DateFunctions : public HandlerCallTest {
 protected:
  OT_DATA_NODE date(int y, int mo, int d) {
    SH_TIME t = make(y, mo, d, SH_NO_TIME);
    return heap(OT_DATE, &t, sizeof t);
  }
  // The builder gets a valid date first, and only then is the year overwritten with the mark for a
  // missing date. Month and day keep January 1.
  OT_DATA_NODE time(int h, int mi, int s, long us = 0) {
    SH_TIME t = make(1900, 1, 1, h, mi, s, us);
    t.year = SH_NO_DATE;
    return heap(OT_TIME, &t, sizeof t);
  }
  // Keeps the record as it is, so one argument can carry both a date and a time of day.
  OT_DATA_NODE stamp(const SH_TIME& t) { return heap(OT_DATETIME, &t, sizeof t); }
  static OT_DATA_NODE l(int32_t v) { return longv(v); }
  // A date or time result's record (freed), checking its type.
  SH_TIME record(uint16_t type, Handler h, std::vector<OT_DATA_NODE> args) {
    OT_STACK_NODE r = call(h, std::move(args));
    EXPECT_EQ(type, r.item.type);
    // The exact flags also rule out a null result, which would be 0x0D01.
    EXPECT_EQ(0x0D00, r.item.flags);
    SH_TIME t{};
    if (SH_TIME* p = at<SH_TIME>(r.item.value)) {
      // The record is copied out before its block is freed. A result without a block leaves the
      // zeroed record.
      t = *p;
      kvstg_fee(pool_, p);
    }
    return t;
  }
  // Only for results that are not NULL, because a std::string cannot be built from a null pointer.
  // The text is copied before the block is freed.
  std::string text(Handler h, std::vector<OT_DATA_NODE> args) {
    OT_STACK_NODE r = call(h, std::move(args));
    EXPECT_EQ(OT_STRING, r.item.type);
    std::string s = at<char>(r.item.value);
    kvstg_fee(pool_, at<char>(r.item.value));
    return s;
  }
  static std::string ymd(const SH_TIME& t) {
    char b[40];
    snprintf(b, sizeof b, "%d-%02d-%02d", t.year + 1900, t.month + 1, t.day);
    return b;
  }
  // Microseconds are printed with six digits, so one comparison covers the whole time of day.
  static std::string hms(const SH_TIME& t) {
    char b[40];
    snprintf(b, sizeof b, "%02d:%02d:%02d.%06d", t.hour, t.minute, t.second, (int)t.microsecond);
    return b;
  }
};

TEST_F(DateFunctions, FieldsOfDatesAndTimes) {
  SH_TIME evening = make(2024, 2, 29, 23, 58, 7, 999999);
  // The heap arguments are allocated while the table is built and each is used for one call only,
  // since that call frees it. The years 999 and 10000 lie just outside the range that fnYear
  // reports.
  struct Case {
    const char* what;
    Handler h;
    OT_DATA_NODE arg;
    int16_t want;
  } cases[] = {
      {"Day", fnDay, stamp(evening), 29},
      {"Month", fnMonth, stamp(evening), 2},
      {"Month of December", fnMonth, date(1999, 12, 31), 12},
      {"Year", fnYear, stamp(evening), 2024},
      {"Year 1000", fnYear, date(1000, 1, 1), 1000},
      {"Year 9999", fnYear, date(9999, 12, 31), 9999},
      {"Year 999", fnYear, date(999, 12, 31), -1},
      {"Year 10000", fnYear, date(10000, 1, 1), -1},
      {"Hour", fnHour, stamp(evening), 23},
      {"Minute", fnMinute, stamp(evening), 58},
      {"Second", fnSecond, stamp(evening), 7},
      {"Hour of a time", fnHour, time(9, 5, 1), 9},
      {"Second of a time", fnSecond, time(9, 5, 1), 1},
  };
  for (const Case& c : cases) {
    OT_STACK_NODE r = call(c.h, {c.arg});
    EXPECT_EQ(OT_INTEGER, r.item.type) << c.what;
    EXPECT_EQ(0x0500, r.item.flags) << c.what;
    // The result is read as a signed 16-bit value, which lets the -1 of an unreported year compare
    // equal.
    EXPECT_EQ(c.want, (int16_t)r.item.value) << c.what;
  }
  // The argument records were the handlers' to free.
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(DateFunctions, WeekdaysAndTheirNames) {
  // CP932 bytes of the day names, Sunday first.
  const char* names[] = {"\x93\xfa\x97\x6a\x93\xfa", "\x8c\x8e\x97\x6a\x93\xfa", "\x89\xce\x97\x6a\x93\xfa",
                         "\x90\x85\x97\x6a\x93\xfa", "\x96\xd8\x97\x6a\x93\xfa", "\x8b\xe0\x97\x6a\x93\xfa",
                         "\x93\x79\x97\x6a\x93\xfa"};
  // 1899-01-01 and 2000-01-02 were Sundays; the weeks run across a year end
  // and a leap day.
  struct Week {
    int y, m, d;
  } sundays[] = {{1899, 1, 1}, {1999, 12, 26}, {2000, 2, 27}, {1000, 1, 5}, {9999, 12, 26}};
  // Starting from a Sunday, k days later is weekday k + 1, so k = 6 is Saturday with 7. The week
  // from 1999-12-26 ends on 2000-01-01, the one from 2000-02-27 crosses February 29, and the last
  // one ends on 10000-01-01.
  for (const Week& w : sundays) {
    SH_TIME sunday = make(w.y, w.m, w.d, SH_NO_TIME);
    for (int k = 0; k < 7; ++k) {
      SH_TIME day;
      // Moves the day with the library function directly, so that this test does not depend on
      // fnRelativeDate.
      shdtRelativeDate(&day, &sunday, k);
      EXPECT_EQ(k + 1, (int16_t)call(fnDayNumber, {stamp(day)}).item.value) << ymd(day);
      // A new stamp is needed for the second call because fnDayNumber has already freed the first
      // one.
      EXPECT_EQ(names[k], text(fnDayName, {stamp(day)})) << ymd(day);
    }
  }
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(DateFunctions, DistancesBetweenDatesAndTimes) {
  // The result is positive when the second argument is the later one. February 28 to March 1 is 2
  // days in 2000 but 1 in 1900. The whole range is 9000 years of 365 days plus 2182 leap days,
  // less one because the first day is not counted: 3287181.
  struct Case {
    const char* what;
    Handler h;
    OT_DATA_NODE from, to;
    int32_t want;
  } cases[] = {
      {"back to the leap day", fnDaysAfter, date(2000, 3, 1), date(2000, 2, 29), -1},
      {"back over the leap day", fnDaysAfter, date(2000, 3, 1), date(2000, 2, 28), -2},
      {"over the leap day", fnDaysAfter, date(2000, 2, 28), date(2000, 3, 1), 2},
      {"1900 has no leap day", fnDaysAfter, date(1900, 2, 28), date(1900, 3, 1), 1},
      {"the same day", fnDaysAfter, date(2026, 5, 5), date(2026, 5, 5), 0},
      {"the time of day does not count", fnDaysAfter, stamp(make(2026, 5, 5, 23, 59, 59)),
       stamp(make(2026, 5, 6, 0, 0, 0)), 1},
      {"the whole range", fnDaysAfter, date(1000, 1, 1), date(9999, 12, 31), 3287181},
      {"a minute back", fnSecondsAfter, time(10, 0, 0), time(9, 59, 0), -60},
      {"microseconds do not count", fnSecondsAfter, time(10, 0, 0, 999999), time(10, 0, 1, 0), 1},
      {"the whole day", fnSecondsAfter, time(0, 0, 0), time(23, 59, 59), 86399},
      {"the date does not count", fnSecondsAfter, stamp(make(2026, 1, 1, 12, 0, 0)), stamp(make(2027, 1, 1, 11, 0, 0)),
       -3600},
  };
  for (const Case& c : cases) {
    OT_STACK_NODE r = call(c.h, {c.from, c.to});
    EXPECT_EQ(OT_LONG, r.item.type) << c.what;
    EXPECT_EQ(0x1D00, r.item.flags) << c.what;
    // Distances can be negative, so the 32-bit word is compared as signed.
    EXPECT_EQ(c.want, (int32_t)r.item.value) << c.what;
  }
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(DateFunctions, MovingADateKeepsTheRestOfTheRecord) {
  // 146097 days are 400 Gregorian years, which takes 1600-01-01 to 2000-01-01. The last case
  // undoes the full range used in the distance test.
  struct Case {
    SH_TIME from;
    int32_t days;
    const char* want;
  } cases[] = {
      {make(1999, 12, 31), 1, "2000-01-01"},        {make(2000, 1, 1), -1, "1999-12-31"},
      {make(2000, 2, 28), 1, "2000-02-29"},         {make(1900, 2, 28), 1, "1900-03-01"},
      {make(2024, 6, 15), 0, "2024-06-15"},         {make(1600, 1, 1), 146097, "2000-01-01"},
      {make(9999, 12, 31), -3287181, "1000-01-01"},
  };
  for (const Case& c : cases) {
    SH_TIME from = c.from;
    // The table's dates are at midnight, so a distinctive time is set here. Losing or normalising
    // any part of it would show in the comparison below.
    from.hour = 17, from.minute = 4, from.second = 33, from.microsecond = 123456;
    // The argument is a datetime, but the result must be typed as a date while still carrying the
    // time of day.
    SH_TIME moved = record(OT_DATE, fnRelativeDate, {stamp(from), l(c.days)});
    EXPECT_EQ(c.want, ymd(moved)) << ymd(from) << " + " << c.days;
    EXPECT_EQ("17:04:33.123456", hms(moved)) << ymd(from) << " + " << c.days;
  }
  // An integer count is converted.
  EXPECT_EQ("2000-01-01", ymd(record(OT_DATE, fnRelativeDate, {date(1999, 12, 31), i(1)})));
}

TEST_F(DateFunctions, MovingATimeStopsAtTheEndsOfTheDay) {
  // Sums are made in seconds since midnight: 10:00:00 is 36000, plus 3661 is 39661, which is
  // 11:01:01. 23:59:00 plus 120 is 86460 and is cut to 86399. Noon plus INT32_MAX does not fit in
  // 32 bits, so those cases depend on the handler adding in 64 bits.
  struct Case {
    SH_TIME from;
    int32_t seconds;
    const char* want;
  } cases[] = {
      {make(1900, 1, 1, 23, 59, 0), 120, "23:59:59.000000"},
      {make(1900, 1, 1, 0, 0, 30), -60, "00:00:00.000000"},
      {make(1900, 1, 1, 10, 0, 0), 3661, "11:01:01.000000"},
      {make(1900, 1, 1, 23, 59, 58), 1, "23:59:59.000000"},
      {make(1900, 1, 1, 0, 0, 1), -1, "00:00:00.000000"},
      {make(1900, 1, 1, 12, 0, 0), INT32_MAX, "23:59:59.000000"},
      {make(1900, 1, 1, 12, 0, 0), INT32_MIN, "00:00:00.000000"},
      // The microseconds and the date are cleared.
      {make(2026, 7, 8, 8, 30, 0, 654321), -1800, "08:00:00.000000"},
  };
  for (const Case& c : cases) {
    SH_TIME moved = record(OT_TIME, fnRelativeTime, {stamp(c.from), l(c.seconds)});
    EXPECT_EQ(c.want, hms(moved)) << hms(c.from) << " + " << c.seconds;
    // The date fields are plain zeros from the cleared record, not the SH_NO_DATE mark.
    EXPECT_EQ(0, moved.year);
    EXPECT_EQ(0, moved.month);
    EXPECT_EQ(0, moved.day);
  }
}

TEST_F(DateFunctions, NullArgumentsGiveNullResultsWithTheirNeutralValues) {
  // A null result differs from a normal one of its type in the lowest flag bit, such as 0x0501
  // against 0x0500. Its value is 0, except for hour, minute and second, where 0 would be a real
  // reading and -1 is given. Cases with two arguments put the null in either place, because the
  // handlers must take both arguments before they test for null.
  struct Case {
    const char* what;
    Handler h;
    std::vector<OT_DATA_NODE> args;
    uint16_t type, flags;
    int32_t value;
  } cases[] = {
      {"Day", fnDay, {nullv(OT_DATE)}, OT_INTEGER, 0x0501, 0},
      {"Month", fnMonth, {nullv(OT_DATE)}, OT_INTEGER, 0x0501, 0},
      {"Year", fnYear, {nullv(OT_DATE)}, OT_INTEGER, 0x0501, 0},
      {"DayNumber", fnDayNumber, {nullv(OT_DATE)}, OT_INTEGER, 0x0501, 0},
      {"Hour", fnHour, {nullv(OT_TIME)}, OT_INTEGER, 0x0501, -1},
      {"Minute", fnMinute, {nullv(OT_TIME)}, OT_INTEGER, 0x0501, -1},
      {"Second", fnSecond, {nullv(OT_TIME)}, OT_INTEGER, 0x0501, -1},
      {"DayName", fnDayName, {nullv(OT_DATE)}, OT_STRING, 0x0D01, 0},
      {"DaysAfter first", fnDaysAfter, {nullv(OT_DATE), date(2000, 1, 1)}, OT_LONG, 0x1D01, 0},
      {"DaysAfter second", fnDaysAfter, {date(2000, 1, 1), nullv(OT_DATE)}, OT_LONG, 0x1D01, 0},
      {"SecondsAfter", fnSecondsAfter, {time(1, 0, 0), nullv(OT_TIME)}, OT_LONG, 0x1D01, 0},
      {"RelativeDate date", fnRelativeDate, {nullv(OT_DATE), l(1)}, OT_DATE, 0x0D01, 0},
      {"RelativeDate days", fnRelativeDate, {date(2000, 1, 1), nullv(OT_INTEGER)}, OT_DATE, 0x0D01, 0},
      {"RelativeTime seconds", fnRelativeTime, {time(1, 0, 0), nullv(OT_LONG)}, OT_TIME, 0x0D01, 0},
  };
  for (Case& c : cases) {
    OT_STACK_NODE r = call(c.h, c.args);
    EXPECT_EQ(c.type, r.item.type) << c.what;
    EXPECT_EQ(c.flags, r.item.flags) << c.what;
    // Only the low 16 bits of an integer result are compared, as signed, so that -1 matches. For
    // the other types the whole word must be 0, which also means that no block was returned.
    if (c.type == OT_INTEGER)
      EXPECT_EQ(c.value, (int16_t)r.item.value) << c.what;
    else
      EXPECT_EQ((uint32_t)c.value, r.item.value) << c.what;
  }
  // The other argument was freed all the same.
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(DateFunctions, TodayAndNowReadTheClock) {
  // Each handler's reading must lie between two direct readings of the clock taken around it.
  for (auto [h, type] : {std::pair<Handler, uint16_t>{fnToday, OT_DATE}, {fnNow, OT_TIME}}) {
    SH_TIME before, after;
    shdtNow(&before);
    SH_TIME now = record(type, h, {});
    shdtNow(&after);
    // Each reading is split into a day number and a fraction of a day. Comparing the sums keeps
    // the order right even if midnight passes between the readings.
    double b = 0, bf = 0, n = 0, nf = 0, a = 0, af = 0;
    shdtToMJDTimestamp(&before, &b, &bf);
    shdtToMJDTimestamp(&now, &n, &nf);
    shdtToMJDTimestamp(&after, &a, &af);
    // Both records hold the date and the time of day.
    EXPECT_LE(b + bf, n + nf);
    EXPECT_LE(n + nf, a + af);
    // The day number alone must be positive, so the result of fnNow has to carry a real date as
    // well as the time.
    EXPECT_GT(n, 0);
  }
}

// The script beside this test (the compiler cache may compile with a
// relative file name, so the folder comes from the build).
std::string cases_script() { return std::string(KV_SOURCE_DIR) + "/sfdate_cases.py"; }

TEST_F(DateFunctions, AgreeWithPythonOnRandomDates) {
  // A machine without python3 skips the test instead of failing it.
  if (system("python3 -c 'import datetime' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
  // The quotes keep a source path with spaces in one piece. The last argument has to agree with
  // the number of lines expected at the end.
  const std::string command = "python3 '" + cases_script() + "' 20261227 10000";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  int read = 0, wrong = 0;
  int y1, m1, d1, y2, m2, d2, diff, days, ry, rm, rd;
  // A line holds two dates, the days between them, a number of days, and the first date moved by
  // that number. Reading stops at the end of the output or at the first line that does not parse.
  while (fscanf(p, "%d %d %d %d %d %d %d %d %d %d %d", &y1, &m1, &d1, &y2, &m2, &d2, &diff, &days, &ry, &rm, &rd) ==
         11) {
    ++read;
    const int32_t got = (int32_t)call(fnDaysAfter, {date(y1, m1, d1), date(y2, m2, d2)}).item.value;
    // The time 06:07:08.000009 is added to both the moved and the expected record, so a move that
    // disturbs the time of day counts as wrong.
    SH_TIME from = make(y1, m1, d1, 6, 7, 8, 9);
    SH_TIME moved = record(OT_DATE, fnRelativeDate, {stamp(from), l(days)});
    SH_TIME want = make(ry, rm, rd, 6, 7, 8, 9);
    const bool same =
        moved.year == want.year && moved.month == want.month && moved.day == want.day && hms(moved) == hms(want);
    // wrong counts each mismatch, but only the first five are printed, which keeps a broad failure
    // readable.
    if ((got != diff || !same) && ++wrong <= 5)
      ADD_FAILURE() << y1 << "-" << m1 << "-" << d1 << ": DaysAfter to " << y2 << "-" << m2 << "-" << d2 << " " << got
                    << " (Python " << diff << "), RelativeDate " << days << " " << ymd(moved) << " (Python "
                    << ymd(want) << ")";
  }
  // pclose returns the exit status of the script, so a script that fails after printing is noticed
  // too.
  EXPECT_EQ(0, pclose(p)) << command;
  // Without this count, a script that printed too little or nothing would pass with no mismatches.
  EXPECT_EQ(10000, read);
  EXPECT_EQ(0, wrong);
}

}  // namespace
