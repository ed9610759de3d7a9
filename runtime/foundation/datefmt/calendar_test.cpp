// Calendar arithmetic and Modified Julian Days, with a differential check of
// random dates against Python's datetime.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>

#include "datefmt_testing.h"
#include "shdt.h"

namespace {

// Checks the calendar functions first on fixed cases, then on random ones judged by an outside
// script. Records come from date(), whose clock is always 10:20:30.456789, so a test can tell
// whether a call kept, cleared or replaced the time. ymd() turns a record back into readable text
// for comparison. The last test writes one line of inputs and results per round to a temporary
// file, and the script's exit status decides the outcome.
SH_TIME date(int y, int m, int d) {
  SH_TIME t;
  shdtBuildTime(&t, y, m, d, 10, 20, 30, 456789);
  t.spare = 0;
  return t;
}

// Undoes the stored offsets, year less 1900 and month from 0.
std::string ymd(const SH_TIME& t) {
  char s[32];
  snprintf(s, sizeof s, "%04d-%02d-%02d", t.year + 1900, t.month + 1, t.day);
  return s;
}

TEST(Calendar, EdgeCases) {
  SH_TIME a = date(1899, 1, 1), b = date(2000, 1, 1);
  EXPECT_EQ(shdtDayOfWeek(&a), 0);
  EXPECT_EQ(shdtDayOfWeek(&b), 6);
  struct {
    SH_TIME a, b;
    // The expected counts pin the leap rules: 2000 has a February 29 and 1900 has none, 2001 to
    // 2101 holds 24 leap days (36500 + 24), and 400 years hold 97 (146000 + 97).
    int days;
  } diffs[] = {
      {date(2000, 3, 1), date(2000, 2, 28), 2}, {date(1900, 3, 1), date(1900, 2, 28), 1},
      {date(2000, 2, 28), date(2000, 3, 1), -2}, {date(2101, 1, 1), date(2001, 1, 1), 36524},
      {date(2001, 1, 1), date(1601, 1, 1), 146097},
  };
  for (auto& c : diffs) EXPECT_EQ(shdtDiffDate(&c.a, &c.b), c.days) << ymd(c.a) << " - " << ymd(c.b);

  struct {
    SH_TIME base;
    int days;
    const char* result;
  } moves[] = {
      {date(1999, 12, 31), 1, "2000-01-01"},    {date(2001, 1, 1), -366, "2000-01-01"},
      {date(2000, 2, 28), 1, "2000-02-29"},     {date(1900, 2, 28), 1, "1900-03-01"},
      {date(2000, 1, 31), 0, "2000-01-31"},     {date(1, 1, 1), -1, "0000-12-31"},
  };
  for (auto& c : moves) {
    SH_TIME r;
    shdtRelativeDate(&r, &c.base, c.days);
    EXPECT_EQ(ymd(r), c.result);
    EXPECT_EQ(r.hour, 10);  // the time fields are copied
    EXPECT_EQ(r.microsecond, 456789);
  }

  double mjd, fraction;
  SH_TIME y1900 = date(1900, 1, 1), y2000 = date(2000, 1, 1);
  shdtToMJDDate(&y1900, &mjd);
  EXPECT_EQ(mjd, 15020.0);
  shdtToMJDTimestamp(&y2000, &mjd, &fraction);
  // The hundred years from 1900 add 36524 days to 15020.
  EXPECT_EQ(mjd, 51544.0);
  // 10:20:30 is 36000 + 1200 + 30 = 37230 seconds.
  EXPECT_EQ(fraction, (37230 + 0.456789) / 86400);

  SH_TIME noon = date(2000, 1, 1);
  shMJDTimeTodt(&noon, 0.5);
  EXPECT_EQ(noon.hour, 12);
  EXPECT_EQ(noon.minute, 0);
  EXPECT_EQ(noon.second, 0);
  EXPECT_EQ(noon.microsecond, 0);
  EXPECT_EQ(ymd(noon), "2000-01-01");  // only the time is set

  SH_TIME back;
  // The date comes from the whole part of the first number, whose .75 is dropped; the hour comes
  // from the second, 0.25 of a day.
  shMJDTimestampTodt(&back, 51544.75, 0.25);
  EXPECT_EQ(ymd(back), "2000-01-01");
  EXPECT_EQ(back.hour, 6);
}

TEST(Calendar, NoDateAndNoTime) {
  SH_TIME t = date(2000, 1, 1);
  t.year = SH_NO_DATE;
  t.hour = SH_NO_TIME;
  double mjd = -1, fraction = -1;
  // Both outputs start at -1, so the zeros below prove that they were written.
  shdtToMJDTimestamp(&t, &mjd, &fraction);
  EXPECT_EQ(mjd, 0.0);
  EXPECT_EQ(fraction, 0.0);
  SH_TIME moved;
  shdtRelativeDate(&moved, &t, 10);  // a base without a date stays without one
  EXPECT_EQ(moved.year, SH_NO_DATE);
  // These two calls pass by returning without touching the null record.
  shdtRelativeDate(nullptr, &t, 1);
  shdtRelativeDate(&moved, nullptr, 1);
}

TEST(Calendar, ResultsOutsideTheRecordHaveNoDate) {
  // The record holds the years 1900 - 32768 to 1900 + 32767.
  SH_TIME base = date(2000, 1, 1), r;
  shdtRelativeDate(&r, &base, 2147483647);
  EXPECT_EQ(r.year, SH_NO_DATE);
  // Written as a subtraction because 2147483648 does not fit an int.
  shdtRelativeDate(&r, &base, -2147483647 - 1);
  EXPECT_EQ(r.year, SH_NO_DATE);
  // A far move that still fits: the year 31980 is below the limit of 34667.
  shdtRelativeDate(&r, &base, 365 * 30000);
  EXPECT_EQ(ymd(r), "31980-01-31");
  for (double v : {1e300, -1e300, double(NAN), double(INFINITY)}) {
    shMJDDateTodt(&r, v);
    EXPECT_EQ(r.year, SH_NO_DATE) << v;
  }
  shMJDDateTodt(&r, 15020.999);
  EXPECT_EQ(ymd(r), "1900-01-01");
  EXPECT_EQ(r.hour, 0);
}

TEST(Calendar, FractionsNearTheEndOfTheDay) {
  SH_TIME t = date(2000, 1, 1);
  // The largest double below 1 must be cut, not rounded, or the clock would reach 24:00:00.
  shMJDTimeTodt(&t, nextafter(1.0, 0.0));
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 59);
  EXPECT_EQ(t.microsecond, 999999);
  shMJDTimeTodt(&t, 3.25);  // the whole days are ignored
  EXPECT_EQ(t.hour, 6);
  // The fraction is taken above the next lower whole day: -0.25 is 0.75 past -1, hence 18 hours.
  shMJDTimeTodt(&t, -0.25);
  EXPECT_EQ(t.hour, 18);
  shMJDTimeTodt(&t, NAN);
  EXPECT_EQ(t.hour, SH_NO_TIME);
}

TEST(Calendar, DayNames) {
  dftest::set_intl("");
  char name[30];
  ASSERT_EQ(shdtDayName(1, name), 1);
  // The plain j is the byte 6A, the second half of the character that starts with 97.
  EXPECT_EQ(dftest::shown(name), "<8c><8e><97>j<93><fa>");  // 月曜日 in code page 932
  EXPECT_EQ(shdtDayName(7, name), 0);
  EXPECT_EQ(shdtDayName(-1, name), 0);
  EXPECT_EQ(shdtDayName(0, nullptr), 0);
}

// The script in this test's folder (the compiler cache may compile with a
// relative file name, so the folder comes from the build).
std::string checker() { return std::string(KV_SOURCE_DIR) + "/dates_check.py"; }

TEST(Calendar, AgreesWithPythonOnRandomDates) {
  if (system("python3 -c 'import datetime' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
  char path[] = "/tmp/datefmt_dates.XXXXXX";
  // mkstemp writes the real name into path, so it has to be a modifiable array.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  FILE* f = fdopen(fd, "w");
  // A fixed seed makes the generator give the same number sequence in each run.
  std::mt19937 rng(20240607);
  auto any_date = [&]() {
    // Every tenth date near a leap day or the turn of a century.
    if (rng() % 10 == 0) {
      static const int years[] = {1, 4, 100, 1600, 1700, 1899, 1900, 2000, 2100, 2400, 9999};
      int y = years[rng() % 11] + static_cast<int>(rng() % 3) - 1;
      // Python's datetime covers the years 1 to 9999, and the step to a neighbouring year could
      // leave that range.
      y = y < 1 ? 1 : y > 9999 ? 9999 : y;
      int m = rng() % 2 ? 2 : 3;
      int d = m == 2 ? 28 + static_cast<int>(rng() % ((y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 2 : 1)) : 1;
      return date(y, m, d);
    }
    // A separate table keeps the test from relying on month_length.
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int y = 1 + static_cast<int>(rng() % 9999), m = 1 + static_cast<int>(rng() % 12);
    int len = lengths[m - 1] + (m == 2 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0));
    return date(y, m, 1 + static_cast<int>(rng() % len));
  };
  for (int i = 0; i < 100000; ++i) {
    SH_TIME a = any_date(), b = any_date();
    // Moves reach 3500000 days, over 9500 years, either way, so many results leave Python's range.
    int days = static_cast<int>(rng() % 7000001) - 3500000;
    SH_TIME moved, back, clock;
    shdtRelativeDate(&moved, &a, days);
    int ry = moved.year + 1900;
    // Such results are written as year 0, month 1 and day 0, because the month is printed plus
    // one.
    if (ry < 1 || ry > 9999) ry = moved.month = moved.day = 0;
    double mjd, fraction;
    shdtToMJDDate(&a, &mjd);
    shMJDDateTodt(&back, mjd);
    shdtBuildTime(&clock, 2000, 1, 1, rng() % 24, rng() % 60, rng() % 60, rng() % 1000000);
    shdtToMJDTime(&clock, &fraction);
    SH_TIME again = clock;
    shMJDTimeTodt(&again, fraction);
    // Seventeen significant digits let the script recover the exact double.
    fprintf(f, "%d %d %d %d %d %d %d %d %.0f %d %d %d %d %d %d %d %d %d %d %d %.17g %d %d %d %d\n", a.year + 1900,
            a.month + 1, a.day, b.year + 1900, b.month + 1, b.day, shdtDiffDate(&a, &b), shdtDayOfWeek(&a), mjd, days,
            ry, moved.month + 1, moved.day, back.year + 1900, back.month + 1, back.day, clock.hour, clock.minute,
            clock.second, clock.microsecond, fraction, again.hour, again.minute, again.second, again.microsecond);
  }
  // Closing flushes the buffered lines, which must be in the file before the script reads it.
  fclose(f);
  std::string command = "python3 '" + checker() + "' " + path;
  int status = system(command.c_str());
  unlink(path);
  EXPECT_EQ(status, 0) << command;
}

}  // namespace
