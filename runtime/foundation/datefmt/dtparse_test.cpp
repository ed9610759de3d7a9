// Parsing date and time text in the three date orders of the locale.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "datefmt_testing.h"
#include "shdt.h"

namespace {

// The parsed record as text, or "error n".
std::string parsed(const char* text, int kind) {
  SH_TIME t;
  // Every field starts with a recognisable value, so the text shows which ones the parser left
  // alone: a date-only parse still ends in "11:11.111111/77".
  shdtBuildTime(&t, 1111, 11, 11, 11, 11, 11, 111111);
  t.spare = 77;
  int e = shdtParse(&t, text, kind);
  if (e) return "error " + std::to_string(e);
  char s[64];
  // Year and month are shifted back to calendar numbers. A record without a date prints -1 as its
  // year, and an unset time shows up as hour 255.
  snprintf(s, sizeof s, "%d-%02d-%02d %d:%02d:%02d.%06d/%d", t.year == SH_NO_DATE ? -1 : t.year + 1900, t.month + 1,
           t.day, t.hour, t.minute, t.second, static_cast<int>(t.microsecond), t.spare);
  return s;
}

struct Case {
  const char* text;
  int kind;
  const char* result;
};

// The message names text and kind, since all rows fail at the same source line.
void run(const Case* cases, size_t n) {
  for (size_t i = 0; i < n; ++i)
    EXPECT_EQ(parsed(cases[i].text, cases[i].kind), cases[i].result)
        << "\"" << cases[i].text << "\" as kind " << cases[i].kind;
}

TEST(DateParse, MonthDayYear) {
  // Stops the test if the change was not noticed; the rows would otherwise be read in the previous
  // order.
  ASSERT_TRUE(dftest::write_intl("iDate=0\r\n"));
  // In "31/12/99" the 31 lands on the month, hence error 2, while "2001-12-31" passes because four
  // leading digits switch to year first. "Feb 30" passes the general limit of 31 and fails on the
  // length of the month. The last row has 19 digits, one more than a token may have.
  const Case cases[] = {
      {"12/31/99", SHDT_DATE, "1999-12-31 255:11:11.111111/77"},
      {"1/2/03", SHDT_DATE, "2003-01-02 255:11:11.111111/77"},
      {"2001-12-31", SHDT_DATE, "2001-12-31 255:11:11.111111/77"},
      {"31/12/99", SHDT_DATE, "error 2"},
      {"Feb 30, 2000", SHDT_DATE, "error 1"},
      {"feb 29, 2000", SHDT_DATE, "2000-02-29 255:11:11.111111/77"},
      {"Sep. 3, 1999", SHDT_DATE, "1999-09-03 255:11:11.111111/77"},
      {"DECEMBER 1 1950", SHDT_DATE, "1950-12-01 255:11:11.111111/77"},
      {"2/29/1900", SHDT_DATE, "error 1"},
      {"4/31/2001", SHDT_DATE, "error 1"},
      {"1/32/2001", SHDT_DATE, "error 1"},
      {"1/1/123", SHDT_DATE, "error 7"},
      {"1/1/49", SHDT_DATE, "2049-01-01 255:11:11.111111/77"},
      {"1/1/50", SHDT_DATE, "1950-01-01 255:11:11.111111/77"},
      {"1/1", SHDT_DATE, "error 6"},
      {"1/1/2000 10:00", SHDT_DATE, "error 6"},
      {"1//1/2000", SHDT_DATE, "error 6"},
      {"/1/1/2000", SHDT_DATE, "error 6"},
      {"1 Jan 2000", SHDT_DATE, "error 6"},  // a word only at the month field
      {"Foo 1 2000", SHDT_DATE, "error 6"},
      {"1/1/2000x", SHDT_DATE, "error 6"},
      {"12/31/1999 23:59:58.25", SHDT_DATETIME, "1999-12-31 23:59:58.250000/77"},
      {"12/31/1999 11:59 pm", SHDT_DATETIME, "1999-12-31 23:59:00.000000/77"},
      {"12/31/1999", SHDT_DATETIME, "1999-12-31 0:00:00.000000/77"},
      {"1/2/2003 4:05:06.1234567", SHDT_DATETIME, "error 8"},
      {"1234567890123456789/1/2000", SHDT_DATE, "error 6"},
  };
  run(cases, std::size(cases));
}

TEST(DateParse, DayMonthYear) {
  ASSERT_TRUE(dftest::write_intl("iDate=1\r\n"));
  // The 31 of "12/31/99" is now the month and fails, and a name is accepted in second place
  // instead of first.
  const Case cases[] = {
      {"31/12/99", SHDT_DATE, "1999-12-31 255:11:11.111111/77"},
      {"12/31/99", SHDT_DATE, "error 2"},
      {"3 Feb 2001", SHDT_DATE, "2001-02-03 255:11:11.111111/77"},
      {"2001-12-31", SHDT_DATE, "2001-12-31 255:11:11.111111/77"},
      {"Feb 3 2001", SHDT_DATE, "error 6"},
  };
  run(cases, std::size(cases));
}

TEST(DateParse, YearMonthDay) {
  ASSERT_TRUE(dftest::write_intl("iDate=2\r\n"));
  // With the year first, two digits suffice for it: "01 may 02" is 2 May 2001.
  const Case cases[] = {
      {"99/12/31", SHDT_DATE, "1999-12-31 255:11:11.111111/77"},
      {"2001.1.2", SHDT_DATE, "2001-01-02 255:11:11.111111/77"},
      {"01 may 02", SHDT_DATE, "2001-05-02 255:11:11.111111/77"},
      {"99/31/12", SHDT_DATE, "error 2"},
  };
  run(cases, std::size(cases));
}

TEST(DateParse, Times) {
  ASSERT_TRUE(dftest::write_intl(""));
  // Month and day stay at 11 because a time leaves them alone, while spare is cleared to 0. "13
  // pm" fails as hour 25. In "10:00:00:1:2" the 1 fills the fraction, so no slot is left for the
  // 2.
  const Case cases[] = {
      {"13:30", SHDT_TIME, "-1-11-11 13:30:00.000000/0"},
      {"1:30 pm", SHDT_TIME, "-1-11-11 13:30:00.000000/0"},
      {"12:15 am", SHDT_TIME, "-1-11-11 0:15:00.000000/0"},
      {"12:15 PM", SHDT_TIME, "-1-11-11 12:15:00.000000/0"},
      {"0:30 am", SHDT_TIME, "-1-11-11 0:30:00.000000/0"},
      {"0 am", SHDT_TIME, "error 5"},
      {"am", SHDT_TIME, "error 5"},
      {"12 pm", SHDT_TIME, "-1-11-11 12:00:00.000000/0"},
      {"13 pm", SHDT_TIME, "error 5"},
      {"12:61", SHDT_TIME, "error 4"},
      {"24:00", SHDT_TIME, "error 5"},
      {"10:00:60", SHDT_TIME, "error 3"},
      {"10:00:00.5", SHDT_TIME, "-1-11-11 10:00:00.500000/0"},
      {"10:00:00.000001", SHDT_TIME, "-1-11-11 10:00:00.000001/0"},
      {"10:00:00.12345", SHDT_TIME, "-1-11-11 10:00:00.123450/0"},
      {"10:00:00:1:2", SHDT_TIME, "error 6"},
      {"", SHDT_TIME, "error 6"},
      {"jan", SHDT_TIME, "error 6"},
      {"1:30 pm 5", SHDT_TIME, "-1-11-11 13:30:00.500000/0"},
  };
  run(cases, std::size(cases));
  // May stay unset, as both calls that pass it are refused before the record is touched.
  SH_TIME t;
  EXPECT_EQ(shdtParse(nullptr, "1:00", SHDT_TIME), 6);
  EXPECT_EQ(shdtParse(&t, nullptr, SHDT_TIME), 6);
  // A kind above SHDT_TIME is a syntax error as well.
  EXPECT_EQ(shdtParse(&t, "1:00", 4), 6);
}

// The date order is read again when win.ini changes behind the process's
// back, without a settings message, and when the process writes it.
TEST(DateParse, FollowsAChangedProfile) {
  ASSERT_TRUE(dftest::write_intl("iDate=1\r\n"));
  // "2/1/2001" is valid in both orders and gives 2 January or 1 February, so the result shows
  // which order was in force.
  EXPECT_EQ(parsed("2/1/2001", SHDT_DATE), "2001-01-02 255:11:11.111111/77");
  ASSERT_TRUE(dftest::write_intl("iDate=0\r\n"));
  EXPECT_EQ(parsed("2/1/2001", SHDT_DATE), "2001-02-01 255:11:11.111111/77");
  // iDate is no longer the first line here, so it must be found by its name.
  ASSERT_TRUE(dftest::write_intl("sDecimal=.\r\niDate=2\r\n"));
  EXPECT_EQ(parsed("01/2/03", SHDT_DATE), "2001-02-03 255:11:11.111111/77");
  // With no iDate the month comes first again.
  ASSERT_TRUE(dftest::write_intl(""));
  EXPECT_EQ(parsed("01/2/03", SHDT_DATE), "2003-01-02 255:11:11.111111/77");
  // No waiting here: a write by the process itself must count at the very next parse.
  ASSERT_TRUE(WriteProfileStringA("intl", "iDate", "1"));
  EXPECT_EQ(parsed("2/1/2001", SHDT_DATE), "2001-01-02 255:11:11.111111/77");
  // A null value deletes the entry, which brings back month first.
  ASSERT_TRUE(WriteProfileStringA("intl", "iDate", nullptr));
  EXPECT_EQ(parsed("2/1/2001", SHDT_DATE), "2001-02-01 255:11:11.111111/77");
}

// Every month name of the string table that the parser knows, in any case.
TEST(DateParse, MonthNames) {
  // Month first, because a name is accepted only where the month is expected.
  ASSERT_TRUE(dftest::write_intl("iDate=0\r\n"));
  const struct {
    const char* name;
    int month;
  } names[] = {
      {"jan", 1},  {"January", 1},  {"FEB", 2},  {"february", 2}, {"Mar", 3},  {"MARCH", 3},
      {"apr", 4},  {"April", 4},    {"May", 5},  {"JUN", 6},      {"june", 6}, {"Jul", 7},
      {"JULY", 7}, {"aug", 8},      {"August", 8}, {"SEP", 9},    {"September", 9}, {"oct", 10},
      {"OCTOBER", 10}, {"Nov", 11}, {"november", 11}, {"DEC", 12}, {"December", 12},
  };
  for (auto& n : names) {
    char want[40];
    // All rows share day and year, so the month is the one part that varies.
    snprintf(want, sizeof want, "2001-%02d-02 255:11:11.111111/77", n.month);
    EXPECT_EQ(parsed((std::string(n.name) + " 2 2001").c_str(), SHDT_DATE), want) << n.name;
  }
  // "Janu" runs past the end of "Jan" and stops short of "January", so neither matches.
  EXPECT_EQ(parsed("Janu 2 2001", SHDT_DATE), "error 6");  // whole names only
}

}  // namespace
