// The date-time value: its three views, the field arithmetic of Add and
// Difference, the orders of Compare, parsing and the text form.
#include <gtest/gtest.h>
#include <string.h>

#include "timevalues_testing.h"

namespace {

using tvtest::at;
using tvtest::show;

// The caller owns the one reference returned and must release it. On failure the expectation is
// reported and null comes back.
IValueDateTime* make(const SH_TIME& t) {
  IValueDateTime* v = nullptr;
  EXPECT_EQ(CreateDateTimeFromPSH_TIME(&t, &v), S_OK);
  return v;
}

// The record of this moved by amount units.
std::string moved(const SH_TIME& t, ULONG unit, LONG amount) {
  IValueDateTime* v = make(t);
  IValueDateTime* r = nullptr;
  EXPECT_EQ(v->lpVtbl->Add(v, unit, &r, amount), S_OK);
  std::string s = r ? show(tvtest::record_of(r)) : "<none>";
  if (r) r->lpVtbl->Release(r);
  v->lpVtbl->Release(v);
  return s;
}

// Each row moves one field and names the whole record expected after the carry. From May 2023, 20
// months reach January 2025; from January 2024, 25 months back reach December 2021. The largest
// LONG in microseconds is 2147 seconds and 483647 microseconds, so 10:00:00.000005 becomes
// 10:35:47.483652. The last two rows use units outside 0 to 6, which must succeed and change
// nothing.
TEST(DateTimeAdd, MovesForwardAndBackwardAcrossFields) {
  // The smallest LONG is written as -2147483647 - 1 because 2147483648 on its own does not fit the
  // type.
  struct Case {
    SH_TIME from;
    ULONG unit;
    LONG amount;
    const char* result;
  } cases[] = {
      {at(2023, 12, 15, 8), SHDT_UNIT_MONTHS, 1, "2024-01-15 8:00:00.000000"},
      {at(2023, 5, 15, 8), SHDT_UNIT_MONTHS, 20, "2025-01-15 8:00:00.000000"},
      {at(2024, 1, 15, 8), SHDT_UNIT_MONTHS, -1, "2023-12-15 8:00:00.000000"},
      {at(2024, 1, 15, 8), SHDT_UNIT_MONTHS, -25, "2021-12-15 8:00:00.000000"},
      {at(2024, 2, 29, 8), SHDT_UNIT_YEARS, -4, "2020-02-29 8:00:00.000000"},
      {at(2024, 2, 28, 8), SHDT_UNIT_DAYS, 2, "2024-03-01 8:00:00.000000"},
      {at(2024, 3, 1, 8), SHDT_UNIT_DAYS, -1, "2024-02-29 8:00:00.000000"},
      {at(2024, 3, 10, 23), SHDT_UNIT_HOURS, 25, "2024-03-12 0:00:00.000000"},
      {at(2024, 1, 1, 0), SHDT_UNIT_HOURS, -1, "2023-12-31 23:00:00.000000"},
      {at(2024, 1, 1, 0), SHDT_UNIT_HOURS, -49, "2023-12-29 23:00:00.000000"},
      {at(2024, 3, 10, 23, 59), SHDT_UNIT_MINUTES, 1, "2024-03-11 0:00:00.000000"},
      {at(2024, 3, 10, 0, 0), SHDT_UNIT_MINUTES, -61, "2024-03-09 22:59:00.000000"},
      {at(2024, 12, 31, 23, 59, 59), SHDT_UNIT_SECONDS, 1, "2025-01-01 0:00:00.000000"},
      {at(2024, 3, 10, 10, 0, 0), SHDT_UNIT_SECONDS, -3601, "2024-03-10 8:59:59.000000"},
      {at(2024, 3, 1, 0, 0, 0, 0), SHDT_UNIT_MICROSECONDS, -1, "2024-02-29 23:59:59.999999"},
      {at(2024, 3, 1, 0, 0, 0, 999999), SHDT_UNIT_MICROSECONDS, 1000001, "2024-03-01 0:00:02.000000"},
      {at(2024, 3, 1, 10, 0, 0, 5), SHDT_UNIT_MICROSECONDS, 2147483647, "2024-03-01 10:35:47.483652"},
      {at(2024, 3, 1, 10, 0, 0, 5), SHDT_UNIT_MICROSECONDS, -2147483647 - 1, "2024-03-01 9:24:12.516357"},
      {at(2024, 3, 1, 10, 20, 30, 5), 9, 1000, "2024-03-01 10:20:30.000005"},
      {at(2024, 3, 1, 10, 20, 30, 5), 7, -5, "2024-03-01 10:20:30.000005"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(moved(c.from, c.unit, c.amount), c.result) << show(c.from) << " unit " << c.unit << " by " << c.amount;
}

// A missing part must stay missing and take no carry. With no date, 10:30 plus 20 hours is 6:30
// with the day unchanged, and adding months does nothing. With no time, adding minutes does
// nothing, but adding a day still works. The missing year prints as -1 and the missing hour as
// 255.
TEST(DateTimeAdd, KeepsMissingDateAndTime) {
  SH_TIME time_only = at(1900, 1, 1, 10, 30);
  time_only.year = SH_NO_DATE;
  SH_TIME date_only = at(2024, 3, 1, 0);
  date_only.hour = SH_NO_TIME;
  EXPECT_EQ(moved(time_only, SHDT_UNIT_HOURS, 20), "-1-01-01 6:30:00.000000");
  EXPECT_EQ(moved(time_only, SHDT_UNIT_MONTHS, 3), "-1-01-01 10:30:00.000000");
  EXPECT_EQ(moved(date_only, SHDT_UNIT_MINUTES, 90), "2024-03-01 255:00:00.000000");
  EXPECT_EQ(moved(date_only, SHDT_UNIT_DAYS, 1), "2024-03-02 255:00:00.000000");
}

TEST(DateTimeAdd, ViewsAnswerTheirOwnInterfaceOfANewObject) {
  // v, d and t are three references to one object. Each Add below makes a further object with its
  // own count.
  IValueDateTime* v = make(at(2024, 3, 1, 10));
  IValueDate* d = nullptr;
  IValueTime* t = nullptr;
  ASSERT_EQ(v->lpVtbl->GetDate(v, &d), S_OK);
  ASSERT_EQ(v->lpVtbl->GetTime(v, &t), S_OK);
  IValueDate* d2 = nullptr;
  IValueTime* t2 = nullptr;
  ASSERT_EQ(d->lpVtbl->Add(d, SHDT_UNIT_DAYS, &d2, 1), S_OK);
  ASSERT_EQ(t->lpVtbl->Add(t, SHDT_UNIT_HOURS, &t2, -11), S_OK);
  ULONG day = 0, hour = 0;
  EXPECT_EQ(d2->lpVtbl->GetDay(d2, &day), S_OK);
  EXPECT_EQ(day, 2u);
  EXPECT_EQ(t2->lpVtbl->GetHour(t2, &hour), S_OK);
  EXPECT_EQ(hour, 23u);
  EXPECT_NE(static_cast<void*>(d2), static_cast<void*>(d));
  SH_TIME back;
  ASSERT_EQ(CopyTimeToPSH_TIME(t2, &back), S_OK);
  // Going back 11 hours from 10:00 on 1 March lands on 23:00 of 29 February. Copying through the
  // time interface delivers the whole record, so the changed date is visible too.
  EXPECT_EQ(show(back), "2024-02-29 23:00:00.000000");
  ASSERT_EQ(CopyDateToPSH_TIME(d, &back), S_OK);
  EXPECT_EQ(show(back), "2024-03-01 10:00:00.000000");  // the original is unchanged
  d2->lpVtbl->Release(d2);
  t2->lpVtbl->Release(t2);
  d->lpVtbl->Release(d);
  t->lpVtbl->Release(t);
  // Zero here shows that d and t held the only other references and that the results of Add hold
  // none on the original.
  EXPECT_EQ(v->lpVtbl->Release(v), 0u);
}

// Every unit subtracts just its own field. The two moments lie about two months apart, yet the
// year difference is 1 and the month difference is 2 - 11 = -9, since nothing is borrowed from a
// neighbouring field.
TEST(DateTimeDifference, SubtractsOneFieldWithoutBorrow) {
  IValueDateTime* a = make(at(2024, 3, 1, 0, 5, 10, 100));
  IValueDateTime* b = make(at(2023, 12, 31, 23, 59, 58, 900));
  // The position in this list is the unit number: years, months, days, hours, minutes, seconds,
  // microseconds.
  const LONG expected[] = {1, -9, -30, -23, -54, -48, -800};
  for (ULONG unit = 0; unit < 7; ++unit) {
    // A start value that no row expects shows whether the call really wrote its result.
    LONG diff = 12345;
    EXPECT_EQ(a->lpVtbl->Difference(a, b, unit, &diff), S_OK);
    EXPECT_EQ(diff, expected[unit]) << "unit " << unit;
  }
  LONG diff = 12345;
  // An unknown unit is no error: the call succeeds and answers 0.
  EXPECT_EQ(a->lpVtbl->Difference(a, b, 9, &diff), S_OK);
  EXPECT_EQ(diff, 0);

  IValueTime *ta = nullptr, *tb = nullptr;
  ASSERT_EQ(a->lpVtbl->QueryInterface(a, &IID_IValueTime, reinterpret_cast<void**>(&ta)), S_OK);
  ASSERT_EQ(b->lpVtbl->QueryInterface(b, &IID_IValueTime, reinterpret_cast<void**>(&tb)), S_OK);
  // The operands are swapped against the loop above, so the hours give 23 - 0 and the sign turns
  // positive.
  EXPECT_EQ(tb->lpVtbl->Difference(tb, ta, SHDT_UNIT_HOURS, &diff), S_OK);
  EXPECT_EQ(diff, 23);
  ta->lpVtbl->Release(ta);
  tb->lpVtbl->Release(tb);
  a->lpVtbl->Release(a);
  b->lpVtbl->Release(b);
}

// Each pair is compared as a whole, by date and by time of day. In the third row the date is later
// but the hour earlier, so the whole follows the date while the times alone give -1. In the fifth
// row one second outweighs 999999 microseconds.
TEST(DateTimeCompare, OrdersByDateThenTimeThenMicroseconds) {
  struct Case {
    SH_TIME a, b;
    LONG all, dates, times;
  } cases[] = {
      {at(2024, 3, 1, 10), at(2024, 3, 1, 10), 0, 0, 0},
      {at(2024, 3, 1, 1), at(2024, 3, 2, 23), -1, -1, -1},
      {at(2024, 3, 2, 1), at(2024, 3, 1, 23), 1, 1, -1},
      {at(2024, 3, 1, 10, 0, 0, 2), at(2024, 3, 1, 10, 0, 0, 1), 1, 0, 1},
      {at(2024, 3, 1, 10, 0, 1, 0), at(2024, 3, 1, 10, 0, 0, 999999), 1, 0, 1},
      {at(1999, 12, 31, 23), at(2000, 1, 1, 0), -1, -1, 1},
  };
  for (const Case& c : cases) {
    IValueDateTime* a = make(c.a);
    IValueDateTime* b = make(c.b);
    IValueDate *da = nullptr, *db = nullptr;
    IValueTime *ta = nullptr, *tb = nullptr;
    a->lpVtbl->GetDate(a, &da);
    b->lpVtbl->GetDate(b, &db);
    a->lpVtbl->GetTime(a, &ta);
    b->lpVtbl->GetTime(b, &tb);
    // 9 lies outside -1, 0 and 1, so an order that was not written is noticed.
    LONG all = 9, dates = 9, times = 9;
    EXPECT_EQ(a->lpVtbl->Compare(a, b, &all), S_OK);
    EXPECT_EQ(da->lpVtbl->CompareDate(da, db, &dates), S_OK);
    EXPECT_EQ(ta->lpVtbl->CompareTime(ta, tb, &times), S_OK);
    EXPECT_EQ(all, c.all) << show(c.a) << " vs " << show(c.b);
    EXPECT_EQ(dates, c.dates) << show(c.a) << " vs " << show(c.b);
    EXPECT_EQ(times, c.times) << show(c.a) << " vs " << show(c.b);
    // Six references were taken on two objects, three on each. All these interfaces begin with the
    // IUnknown operations, so one cast is enough to release them in a loop.
    for (IUnknown* u : {reinterpret_cast<IUnknown*>(da), reinterpret_cast<IUnknown*>(db),
                        reinterpret_cast<IUnknown*>(ta), reinterpret_cast<IUnknown*>(tb),
                        reinterpret_cast<IUnknown*>(a), reinterpret_cast<IUnknown*>(b)})
      u->lpVtbl->Release(u);
  }
}

// The getters answer calendar numbers, with months from 1 and weekdays from 1 for Sunday. Six days
// after Sunday 1 January 2023 comes a Saturday, which must answer 7.
TEST(DateFields, ReadTheRecordInCalendarTerms) {
  SH_TIME t = at(2023, 1, 1, 7, 8, 9, 10);  // a Sunday
  IValueDate* d = nullptr;
  ASSERT_EQ(CreateDateFromPSH_TIME(&t, &d), S_OK);
  ULONG year = 0, month = 0, day = 0, weekday = 0;
  EXPECT_EQ(d->lpVtbl->GetYear(d, &year), S_OK);
  EXPECT_EQ(d->lpVtbl->GetMonth(d, &month), S_OK);
  EXPECT_EQ(d->lpVtbl->GetDay(d, &day), S_OK);
  EXPECT_EQ(d->lpVtbl->GetDayOfWeek(d, &weekday), S_OK);
  EXPECT_EQ(year, 2023u);
  EXPECT_EQ(month, 1u);
  EXPECT_EQ(day, 1u);
  EXPECT_EQ(weekday, 1u);
  IValueDate* sat = nullptr;
  ASSERT_EQ(d->lpVtbl->Add(d, SHDT_UNIT_DAYS, &sat, 6), S_OK);
  EXPECT_EQ(sat->lpVtbl->GetDayOfWeek(sat, &weekday), S_OK);
  EXPECT_EQ(weekday, 7u);
  sat->lpVtbl->Release(sat);

  IValueTime* tm = nullptr;
  // A value created as a date still answers the time interface, because the full record lies
  // behind both.
  ASSERT_EQ(d->lpVtbl->QueryInterface(d, &IID_IValueTime, reinterpret_cast<void**>(&tm)), S_OK);
  ULONG h = 0, m = 0, s = 0, us = 0;
  EXPECT_EQ(tm->lpVtbl->GetHour(tm, &h), S_OK);
  EXPECT_EQ(tm->lpVtbl->GetMinute(tm, &m), S_OK);
  EXPECT_EQ(tm->lpVtbl->GetSecond(tm, &s), S_OK);
  EXPECT_EQ(tm->lpVtbl->GetMicrosecond(tm, &us), S_OK);
  // Weighting the fields packs four checks into one number: 7 hours, 8 minutes, 9 seconds and 10
  // microseconds give 7080910.
  EXPECT_EQ(h * 1000000 + m * 10000 + s * 100 + us, 7080910u);
  EXPECT_EQ(d->lpVtbl->GetYear(d, nullptr), E_INVALIDARG);
  EXPECT_EQ(tm->lpVtbl->GetHour(tm, nullptr), E_INVALIDARG);
  tm->lpVtbl->Release(tm);
  d->lpVtbl->Release(d);
}

// The kind of creator decides which parts of the text are expected. A part that is not in the text
// is marked missing in the record rather than set to zero.
TEST(DateTimeText, ParsesEachModeAndRefusesWhatDoesNotParse) {
  IValueDateTime* dt = nullptr;
  ASSERT_EQ(CreateDateTimeFromLPTSTR("2001-12-31 10:20:30", &dt), S_OK);
  EXPECT_EQ(show(tvtest::record_of(dt)), "2001-12-31 10:20:30.000000");
  dt->lpVtbl->Release(dt);

  IValueDate* d = nullptr;
  ASSERT_EQ(CreateDateFromLPTSTR("2001-12-31", &d), S_OK);
  SH_TIME t;
  ASSERT_EQ(CopyDateToPSH_TIME(d, &t), S_OK);
  // Hour 0 would mean midnight, so the absent time must carry its own mark.
  EXPECT_EQ(t.hour, SH_NO_TIME);
  EXPECT_EQ(show(t).substr(0, 10), "2001-12-31");
  d->lpVtbl->Release(d);

  IValueString* text = nullptr;
  ASSERT_EQ(CreateString("10:20:30", &text), S_OK);
  IValueTime* tm = nullptr;
  ASSERT_EQ(CreateTimeFromString(text, &tm), S_OK);
  ASSERT_EQ(CopyTimeToPSH_TIME(tm, &t), S_OK);
  EXPECT_EQ(t.year, SH_NO_DATE);
  EXPECT_EQ(t.hour * 10000 + t.minute * 100 + t.second, 102030);
  tm->lpVtbl->Release(tm);
  text->lpVtbl->Release(text);

  // Besides plain nonsense and an empty text, these rows cover well-formed texts with impossible
  // values: 30 February and hour 25.
  struct Bad {
    const char* text;
  } bad[] = {{"not a date"}, {""}, {"2001-02-30 10:00"}, {"2001-12-31 25:00"}};
  for (const Bad& b : bad) {
    // The pointer starts with a value that is not null, so the check below proves that a failing
    // creator clears it.
    dt = reinterpret_cast<IValueDateTime*>(1);
    EXPECT_EQ(CreateDateTimeFromLPTSTR(b.text, &dt), E_INVALIDARG) << b.text;
    EXPECT_EQ(dt, nullptr);
  }
  d = reinterpret_cast<IValueDate*>(1);
  // A valid time is not accepted where a date is asked for.
  EXPECT_EQ(CreateDateFromLPTSTR("10:20", &d), E_INVALIDARG);
  EXPECT_EQ(d, nullptr);
  tm = reinterpret_cast<IValueTime*>(1);
  EXPECT_EQ(CreateTimeFromLPTSTR("99:99", &tm), E_INVALIDARG);
  EXPECT_EQ(tm, nullptr);
  EXPECT_EQ(CreateDateTimeFromLPTSTR(nullptr, &dt), E_INVALIDARG);
  EXPECT_EQ(CreateDateTimeFromString(nullptr, &dt), E_INVALIDARG);
}

// The expected text comes from the same formatter with the mask named in the row. The test
// therefore fixes which parts are shown, not how the short date is laid out.
TEST(DateTimeText, ShowsWhatTheRecordHolds) {
  SH_TIME both = at(2024, 3, 1, 10, 20, 30);
  // Hour 0 with minutes set guards against taking midnight for a missing time.
  SH_TIME half_past_midnight = at(2024, 3, 1, 0, 30);
  SH_TIME date_only = at(2024, 3, 1, 0);
  date_only.hour = SH_NO_TIME;
  SH_TIME time_only = at(1900, 1, 1, 10, 5);
  time_only.year = SH_NO_DATE;
  struct Case {
    SH_TIME t;
    const char* mask;
  } cases[] = {
      {both, "[SHORTDATE] [TIME]"},
      {half_past_midnight, "[SHORTDATE] [TIME]"},
      {date_only, "[SHORTDATE]"},
      {time_only, "[TIME]"},
  };
  for (const Case& c : cases) {
    IValueDateTime* v = make(c.t);
    std::string text = tvtest::to_string(v);
    EXPECT_EQ(text, tvtest::formatted(c.t, c.mask)) << show(c.t);
    v->lpVtbl->Release(v);
  }
  IValueDateTime* v = make(half_past_midnight);
  EXPECT_NE(tvtest::to_string(v), tvtest::formatted(half_past_midnight, "[SHORTDATE]"))
      << "the time of day of 00:30 is shown";
  v->lpVtbl->Release(v);
}

// A null value counts as nothing to copy and succeeds, whereas a null record is an error.
TEST(DateTimeCopy, NullValueLeavesTheRecordAndNullOutIsRefused) {
  SH_TIME t;
  // The fill pattern makes a write to any byte of the record show up in memcmp.
  memset(&t, 0x5A, sizeof t);
  SH_TIME before = t;
  EXPECT_EQ(CopyDateToPSH_TIME(nullptr, &t), S_OK);
  EXPECT_EQ(CopyDateTimeToPSH_TIME(nullptr, &t), S_OK);
  EXPECT_EQ(CopyTimeToPSH_TIME(nullptr, &t), S_OK);
  EXPECT_EQ(memcmp(&t, &before, sizeof t), 0);
  IValueDateTime* v = make(at(2024, 3, 1, 10));
  EXPECT_EQ(CopyDateTimeToPSH_TIME(v, nullptr), E_INVALIDARG);
  // The date-time interface is not a date interface.
  EXPECT_EQ(CopyDateToPSH_TIME(reinterpret_cast<IValueDate*>(v), &t), E_INVALIDARG);
  // The refused copy just above must not have touched the record either.
  EXPECT_EQ(memcmp(&t, &before, sizeof t), 0);
  v->lpVtbl->Release(v);
  // Both arguments of the creator are required, so each is left out once.
  EXPECT_EQ(CreateDateTimeFromPSH_TIME(nullptr, &v), E_INVALIDARG);
  EXPECT_EQ(CreateDateTimeFromPSH_TIME(&t, nullptr), E_INVALIDARG);
}

}  // namespace
