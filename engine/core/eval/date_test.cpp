// The date-time evaluator's functions: literals, the current moment, the
// conversions from text, datetimes and numbers, and the relative dates and
// times, each over hand-built nodes.
#include <math.h>

#include <vector>

#include "date_fixture.h"
#include "eval_fixture.h"
#include "shdt.h"

namespace {

using namespace evaltest;

// Builds each operation as nodes in a Store, evaluates it at one row and compares the whole result
// record. eval_time fills the record with 0x5A first and records are compared byte for byte, so an
// expected value fixes the unused bytes too: a null answer carries both missing marks and zeros
// elsewhere. Tables of cases go through expect_answers, and operands from never and never_time
// show where an evaluator must stop. The last test instead changes the instance's print state
// between evaluations of the same two nodes.
const SH_TIME kNull{0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0};

// The spare byte takes part in the comparison, so a non-zero value shows whether a conversion
// carries it over or clears it. The record is passed by value and the caller's own stays
// unchanged.
SH_TIME with_spare(SH_TIME t, uint8_t spare) {
  t.spare = spare;
  return t;
}

// Operands that must never be evaluated: their statement's tree is no
// node, so evaluating one would fault.
void* never(Store& s) { return s.statement<RZ_STMT_NUM_T>(RZX_STMT_NUM, reinterpret_cast<void*>(16)); }
// For operands read as a date-time instead of a number.
void* never_time(Store& s) { return s.statement<RZ_STMT_TIME_T>(RZX_STMT_TIME, reinterpret_cast<void*>(16)); }

// Appends a row whose number item (column 1) is null; the reference to it.
void* null_number_row(Store& s, int32_t* row) {
  *row = s.append();
  // Item 1 must be the number column, so callers create their Store with RZ_TYPE_NUMBER first. The
  // cases have to be evaluated at the row stored through the pointer, or the reference reads
  // another row's value.
  s.set(*row, 1, nullptr);
  return s.col(RZX_COL_NUM, 1);
}

// Checks which bytes each conversion keeps, not only the date or time it shows.
TEST(DateTimeEval, LiteralsAndConversions) {
  Store s({RZ_TYPE_CHAR});
  const int32_t row = s.append();
  s.set(row, 1, nullptr);  // a null text
  // Every part is set, the microseconds and the spare byte included, so a byte that is wrongly
  // kept or cleared changes the comparison.
  const SH_TIME stamp = with_spare(datetime(2001, 5, 6, 7, 8, 9, 10), 3);
  SH_TIME stamp_date = stamp, stamp_time = stamp;
  stamp_date.hour = SH_NO_TIME;  // minute, second and microseconds stay
  // Only the year is marked missing and the spare byte cleared; the month and day bytes stay as
  // they are in stamp.
  stamp_time.year = SH_NO_DATE, stamp_time.spare = 0;
  void* dt = s.when(RZX_CONST_DATETIME, stamp);
  void* d = s.when(RZX_CONST_DATE, date(2001, 5, 6));
  void* t = s.when(RZX_CONST_TIME, tod(10, 30, 15, 500));
  void* bare_time = s.when(RZX_CONST_TIME, tod(10, 30, 15, 500));  // a time without a time part
  // The record follows the four-byte opcode word, so byte 12 of the node is byte 8 of the record,
  // its hour. Minute, second and microseconds stay set, which shows that the hour alone decides
  // whether there is a time.
  static_cast<uint8_t*>(bare_time)[12] = SH_NO_TIME;
  // DATETIME with two operands starts from the second one's record and copies year, month and day
  // over it, so microseconds 10 and spare 3 arrive with the time of dt. With a null second operand
  // it starts from midnight with every other byte zero. A first operand without a date ends the
  // work early, which is why never_time can stand second there.
  const std::vector<Case<SH_TIME>> cases = {
      {"a date literal drops stored time bytes' hour", s.when(RZX_CONST_DATE, stamp), row, stamp_date},
      {"a time literal drops its date", s.when(RZX_CONST_TIME, stamp), row, stamp_time},
      {"a datetime literal as stored", dt, row, stamp},
      {"DATE(text)", s.op(RZX_DATE_STR, {s.str("2001-12-31")}), row, date(2001, 12, 31)},
      {"DATE(text) not a day", s.op(RZX_DATE_STR, {s.str("2001-02-29")}), row, kNull},
      {"DATE(text) of a time", s.op(RZX_DATE_STR, {s.str("10:30")}), row, kNull},
      {"DATE(null text)", s.op(RZX_DATE_STR, {s.col(RZX_COL_STR, 1)}), row, kNull},
      {"DATETIME(text)", s.op(RZX_DATETIME_STR, {s.str("2001-12-31 10:30:15")}), row,
       datetime(2001, 12, 31, 10, 30, 15)},
      {"DATETIME(garbage)", s.op(RZX_DATETIME_STR, {s.str("yesterday")}), row, kNull},
      {"TIME(text)", s.op(RZX_TIME_STR, {s.str("10:30:15")}), row, tod(10, 30, 15)},
      {"TIME(null text)", s.op(RZX_TIME_STR, {s.col(RZX_COL_STR, 1)}), row, kNull},
      {"DATE(datetime) keeps the other time bytes", s.op(RZX_DATE_DT, {dt}), row, stamp_date},
      {"TIME(datetime) keeps the microseconds", s.op(RZX_TIME_DT, {dt}), row, stamp_time},
      {"DATETIME(date)", s.op(RZX_DATETIME_DT, {d, nullptr}), row, datetime(2001, 5, 6, 0, 0, 0)},
      {"DATETIME(datetime) resets the time", s.op(RZX_DATETIME_DT, {dt, nullptr}), row,
       datetime(2001, 5, 6, 0, 0, 0)},
      {"DATETIME(date, time)", s.op(RZX_DATETIME_DT, {d, t}), row, datetime(2001, 5, 6, 10, 30, 15, 500)},
      {"DATETIME(date, datetime) takes its time and pad", s.op(RZX_DATETIME_DT, {d, dt}), row,
       with_spare(datetime(2001, 5, 6, 7, 8, 9, 10), 3)},
      {"DATETIME(date, no time part)", s.op(RZX_DATETIME_DT, {d, bare_time}), row, kNull},
      {"DATETIME(a time alone)", s.op(RZX_DATETIME_DT, {t, never_time(s)}), row, kNull},
  };
  expect_answers(s, cases, eval_time);
}

// Year, month and day are evaluated in that order, each checked before the next is touched. The
// never operands stand in the places that a failed check must leave alone.
TEST(DateTimeEval, DateOfThreeNumbers) {
  Store s({RZ_TYPE_NUMBER});
  int32_t row;
  void* null_number = null_number_row(s, &row);
  auto ymd = [&](void* y, void* m, void* d) { return s.op(RZX_DATE_YMD, {y, m, d}); };
  auto n = [&](double v) { return s.num(v); };
  // The ranges apply before the fraction is cut: year 0.5 is below 1 and gives null, while 2001.9,
  // 2.9 and 3.9 pass and become 2001-02-03. The day is only held to 1 to 31, so 29 February 2001
  // is accepted here although DATE(text) refuses it. NaN fails every comparison and so lies in no
  // range.
  const std::vector<Case<SH_TIME>> cases = {
      {"not checked against the calendar", ymd(n(2001), n(2), n(29)), row, date(2001, 2, 29)},
      {"the first year", ymd(n(1), n(1), n(1)), row, date(1, 1, 1)},
      {"the last year", ymd(n(32000), n(12), n(31)), row, date(32000, 12, 31)},
      {"cut toward zero", ymd(n(2001.9), n(2.9), n(3.9)), row, date(2001, 2, 3)},
      {"year 0", ymd(n(0), never(s), never(s)), row, kNull},
      {"year 0.5", ymd(n(0.5), never(s), never(s)), row, kNull},
      {"year 32001", ymd(n(32001), never(s), never(s)), row, kNull},
      {"a null year evaluates nothing more", ymd(null_number, never(s), never(s)), row, kNull},
      {"NaN year", ymd(n(NAN), never(s), never(s)), row, kNull},
      {"month 0", ymd(n(2001), n(0), never(s)), row, kNull},
      {"month 13", ymd(n(2001), n(13), never(s)), row, kNull},
      {"a null month", ymd(n(2001), null_number, never(s)), row, kNull},
      {"day 0", ymd(n(2001), n(1), n(0)), row, kNull},
      {"day 32", ymd(n(2001), n(1), n(32)), row, kNull},
      {"a null day", ymd(n(2001), n(1), null_number), row, kNull},
  };
  expect_answers(s, cases, eval_time);
}

TEST(DateTimeEval, RelativeDatesAndTimes) {
  Store s({RZ_TYPE_NUMBER});
  int32_t row;
  void* null_number = null_number_row(s, &row);
  // The base is stored as a datetime literal even when it is a date or a time alone, because that
  // literal is answered as stored and its missing marks reach the evaluator unchanged.
  auto rd = [&](const SH_TIME& base, void* n) {
    return s.op(RZX_RELATIVEDATE, {s.when(RZX_CONST_DATETIME, base), n});
  };
  auto rt = [&](const SH_TIME& base, void* n) {
    return s.op(RZX_RELATIVETIME, {s.when(RZX_CONST_DATETIME, base), n});
  };
  auto n = [&](double v) { return s.num(v); };
  // Counts are cut toward zero, so -1.9 days moves back one day and 0.9 moves none. A count of
  // 1e300 is refused before any conversion to an integer; -1e9 fits one, but the date it leads to
  // has no record. For times, 10:00:00 is second 36000, and -61.5 becomes -61, giving 35939 or
  // 9:58:59. 23:59:59 plus one is 86400, just outside the day, and gives null instead of wrapping.
  const std::vector<Case<SH_TIME>> cases = {
      {"into a leap day", rd(date(2000, 2, 28), n(1)), row, date(2000, 2, 29)},
      {"1900 has no leap day", rd(date(1900, 2, 28), n(1)), row, date(1900, 3, 1)},
      {"back over a year", rd(date(2001, 1, 1), n(-1)), row, date(2000, 12, 31)},
      {"a fraction of a day", rd(date(2001, 1, 1), n(0.9)), row, date(2001, 1, 1)},
      {"back by a fraction", rd(date(2001, 1, 1), n(-1.9)), row, date(2000, 12, 31)},
      {"a datetime keeps its time", rd(datetime(2001, 12, 31, 23, 59, 59, 7), n(1)), row,
       datetime(2002, 1, 1, 23, 59, 59, 7)},
      {"no date evaluates no count", rd(tod(1, 0, 0), never(s)), row, kNull},
      {"a null count", rd(date(2001, 1, 1), null_number), row, kNull},
      {"beyond any record", rd(date(2001, 1, 1), n(1e300)), row, kNull},
      {"beyond the record's years", rd(date(2001, 1, 1), n(-1e9)), row, kNull},
      {"an hour later", rt(tod(10, 0, 0), n(3600)), row, tod(11, 0, 0)},
      {"the microseconds are dropped", rt(tod(10, 0, 0, 999), n(0)), row, tod(10, 0, 0)},
      {"a datetime gives a time", rt(datetime(2001, 1, 1, 10, 0, 0), n(-61.5)), row, tod(9, 58, 59)},
      {"the last second of the day", rt(tod(23, 59, 58), n(1)), row, tod(23, 59, 59)},
      {"not past midnight", rt(tod(23, 59, 59), n(1)), row, kNull},
      {"not before midnight", rt(tod(0, 0, 0), n(-1)), row, kNull},
      {"a huge count", rt(tod(0, 0, 0), n(-1e300)), row, kNull},
      {"no time evaluates no count", rt(date(2001, 1, 1), never(s)), row, kNull},
      {"a null count of seconds", rt(tod(1, 0, 0), null_number), row, kNull},
  };
  expect_answers(s, cases, eval_time);
}

// Orders records by their fields, a date before its time.
bool not_after(const SH_TIME& a, const SH_TIME& b) {
  // Widening the fields to one type lets a single loop compare them, most significant first. The
  // spare byte is left out because it says nothing about the moment.
  const long long ka[] = {a.year, a.month, a.day, a.hour, a.minute, a.second, a.microsecond};
  const long long kb[] = {b.year, b.month, b.day, b.hour, b.minute, b.second, b.microsecond};
  for (int i = 0; i < 7; ++i)
    if (ka[i] != kb[i]) return ka[i] < kb[i];
  // Equal records count as not after, so two clock reads that return the same moment still pass.
  return true;
}

TEST(DateTimeEval, TodayAndNow) {
  Store s({RZ_TYPE_NUMBER});
  const int32_t row = s.append();
  RZ_EVAL_CONTEXT context = s.at(row);
  void* today = s.op(RZX_TODAY);
  void* now = s.op(RZX_NOW);
  // A moment the clock cannot show, recorded by a print job.
  const SH_TIME started = datetime(1999, 12, 31, 23, 59, 58, 250000);
  // The start is recorded before the printer flag is set, so the first half also shows that a
  // recorded start alone does not replace the clock.
  s.instance.print_start = started;
  s.instance.print_start_recorded = 1;

  // Not printing to a printer: the local clock.
  SH_TIME before, after;
  // Reading the clock on both sides of the evaluations gives bounds for TODAY without knowing the
  // actual time.
  shdtNow(&before);
  const SH_TIME clock_today = eval_time(today, &context), clock_now = eval_time(now, &context);
  shdtNow(&after);
  // TODAY carries the time of day as well as the date, while NOW has its year marked missing and
  // its spare byte cleared.
  EXPECT_NE(clock_today.hour, SH_NO_TIME);
  EXPECT_TRUE(not_after(before, clock_today) && not_after(clock_today, after)) << testing::PrintToString(clock_today);
  EXPECT_EQ(clock_now.year, SH_NO_DATE);
  EXPECT_EQ(clock_now.spare, 0);
  SH_TIME now_on_day = clock_now;
  now_on_day.year = after.year, now_on_day.month = after.month, now_on_day.day = after.day;
  EXPECT_TRUE(not_after(now_on_day, after)) << testing::PrintToString(clock_now);

  // A printer's device context: every evaluation gives the job's start.
  s.instance.state1 |= RZ_SF1_PRINTER_DC;
  SH_TIME start_time = started;
  // NOW drops the date by marking the year; month and day keep the start's values and must match
  // too.
  start_time.year = SH_NO_DATE;
  // Two rounds stand for two pages of one job, and both must show the same moment.
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(eval_time(today, &context), started);
    EXPECT_EQ(eval_time(now, &context), start_time);
  }
  // A printer without a recorded start: the clock again.
  s.instance.print_start_recorded = 0;
  // The printer flag is still set here, so this shows that both conditions are needed. The year is
  // enough to tell the two sources apart, since the clock cannot read 1999.
  EXPECT_NE(eval_time(today, &context).year, started.year);
}

}  // namespace
