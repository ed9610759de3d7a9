// Rows from typed values: each value checked against its column, converted
// to the column's form, and what is left when a value does not fit.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/api/rzinstance.h"
#include "present/api/rznotify.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "shdec.h"
#include "shdt.h"

namespace {

// Columns 1 to 9: char(4), number, real, long, ulong, date, datetime, time,
// decimal(2).
const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=char(4) name=c dbname=\"c\") column=(type=number name=n dbname=\"n\") "
    "column=(type=real name=r dbname=\"r\") column=(type=long name=l dbname=\"l\") "
    "column=(type=ulong name=u dbname=\"u\") column=(type=date name=d dbname=\"d\") "
    "column=(type=datetime name=dt dbname=\"dt\") column=(type=time name=t dbname=\"t\") "
    "column=(type=decimal(2) name=m dbname=\"m\"))\r\n";
// Three real columns.
const char kReals[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=real name=a dbname=\"a\") column=(type=real name=b dbname=\"b\") "
    "column=(type=real name=c dbname=\"c\"))\r\n";

// An array of typed values: the codes of its columns and its rows of items.
struct Values {
  // The array points into these three vectors, and the items belong to the test, so both must
  // outlive each call that is given the array.
  std::vector<RZ_VALUE_COLUMN> columns;
  std::vector<std::vector<void*>> items;
  std::vector<void**> rows;
  RZ_VALUE_ROWS array{};
  Values(std::vector<uint8_t> codes, std::vector<std::vector<const void*>> values, uint32_t flags) {
    for (uint8_t code : codes) columns.push_back({0, code, 0});
    for (auto& row : values) {
      items.emplace_back();
      // The array's type asks for plain void pointers; the load only reads through them.
      for (const void* item : row) items.back().push_back(const_cast<void*>(item));
    }
    // Taken in a second pass, when each row has all its items: a push_back could still move a
    // row's storage and leave the pointer stale.
    for (auto& row : items) rows.push_back(row.data());
    array = {static_cast<uint32_t>(columns.size()), static_cast<uint32_t>(rows.size()), rows.data(), columns.data(),
             flags};
  }
};

// Each test gets a fresh control in in_, and may compile more. Whatever compile() makes is noted
// in made_ and freed at the end, so tests never free a control themselves.
class RowsFromValues : public ::testing::Test {
 protected:
  void SetUp() override { in_ = compile(kSource); }
  void TearDown() override {
    for (RZ_INSTANCE* in : made_) rzFree(in);
  }
  RZ_INSTANCE* compile(const char* source) {
    auto* in = static_cast<RZ_INSTANCE*>(rzCompile(source, nullptr, nullptr, 0));
    // ASSERT cannot be used in a function that returns a value, so a failed compile is reported
    // here and the pointer is returned all the same.
    EXPECT_TRUE(in && in->row_store);
    made_.push_back(in);
    return in;
  }
  // The item of primary row r (0-based), column c, in its stored form.
  template <class T>
  T item(RZ_INSTANCE* in, int32_t r, int16_t c) {
    // Zeroed first, so that a missing item is reported and the test goes on with a defined value.
    // T must be the column's stored form: float for real, double for number, SH_TIME for the date
    // and time types.
    T value{};
    const void* p = reinterpret_cast<const void*>(in->row_store->primaryRows[r][c]);
    EXPECT_NE(p, nullptr) << r << " " << c;
    if (p) memcpy(&value, p, sizeof value);
    return value;
  }
  std::string text(RZ_INSTANCE* in, int32_t r, int16_t c) {
    const char* p = reinterpret_cast<const char*>(in->row_store->primaryRows[r][c]);
    return p ? p : "(null)";
  }
  int32_t rows(RZ_INSTANCE* in) const { return in->row_store->primaryCount; }

  RZ_INSTANCE* in_ = nullptr;
  std::vector<RZ_INSTANCE*> made_;
};

// Loads two full rows, then offers an array with too few columns, to pin down that the reset comes
// before the count is compared.
TEST_F(RowsFromValues, TheColumnCountIsCheckedAfterTheReset) {
  RZ_INSTANCE* in = compile(kReals);
  const char *a = "1", *b = "2", *c = "3";
  Values three({RZ_VALUE_TEXT, RZ_VALUE_TEXT, RZ_VALUE_TEXT}, {{a, b, c}, {c, b, a}}, RZ_VALUE_ROWS_CHECK);
  ASSERT_EQ(rzRowsFromValues(&three.array, in), 0);
  ASSERT_EQ(rows(in), 2);
  // Row 1 is the second one given, {c, b, a}, so its first column holds "3", kept as a float in a
  // real column.
  EXPECT_EQ(item<float>(in, 1, 1), 3.0f);
  // Two columns for three: the control is emptied first, and stays so.
  Values two({RZ_VALUE_TEXT, RZ_VALUE_TEXT}, {{a, b}}, RZ_VALUE_ROWS_CHECK);
  // The answer is kColumnCountMisfit. The two rows loaded before are gone, since rzReset runs
  // ahead of the check.
  EXPECT_EQ(rzRowsFromValues(&two.array, in), -11);
  EXPECT_EQ(rows(in), 0);
}

// Gives every column its value as text and reads back what was stored, one column at a time.
TEST_F(RowsFromValues, TextsTakeTheFormOfTheirColumns) {
  const struct {
    int16_t column;
    const char* text;
    std::string stored;  // as the test reads it back
  } cases[] = {
      {1, "abcdef", "abcd"},
      {1, "abc\x82\xa0", "abc"},        // the double-byte character would not fit
      {1, "ab\x82\xa0z", "ab\x82\xa0"},  // it fits whole
      {2, "12.5kg", "12.5"},
      {2, "none", "0"},
      {3, "1.75", "1.75"},
      {4, "-42.9", "-42"},
      {5, "3.9", "3"},
      {6, "2024-02-29", "2024 1 29"},
      {8, "13:45:10", "13:45:10"},
      {9, "12.345", "12.35"},
  };
  // Only the column under test takes the case's text. The others get a plain "0", or a valid date
  // or time, because a bad one would end the load with -12 and hide the result. Indexes here are
  // one less than the column numbers.
  for (const auto& c : cases) {
    std::vector<uint8_t> codes(9, RZ_VALUE_TEXT);
    std::vector<const void*> row(9, "0");
    row[5] = "2000-01-01";
    row[6] = "2000-01-01 00:00:00";
    row[7] = "00:00:00";
    row[c.column - 1] = c.text;
    Values v(codes, {row}, 0);
    ASSERT_EQ(rzRowsFromValues(&v.array, in_), 0) << c.text;
    // No flag is given, so the control is not reset and rows pile up from case to case; the newest
    // is the last.
    const int32_t r = rows(in_) - 1;
    std::string got;
    char buffer[64] = {};
    switch (c.column) {
      case 1: got = text(in_, r, 1); break;
      case 2: snprintf(buffer, sizeof buffer, "%g", item<double>(in_, r, 2)); break;
      case 3: snprintf(buffer, sizeof buffer, "%g", item<float>(in_, r, 3)); break;
      case 4: snprintf(buffer, sizeof buffer, "%d", item<int32_t>(in_, r, 4)); break;
      case 5: snprintf(buffer, sizeof buffer, "%u", item<uint32_t>(in_, r, 5)); break;
      case 6: {
        const SH_TIME t = item<SH_TIME>(in_, r, 6);
        // The year is turned back to the calendar's, but the month is shown as stored, from 0:
        // February 29 reads as "1 29".
        snprintf(buffer, sizeof buffer, "%d %d %d", t.year + 1900, t.month, t.day);
        break;
      }
      case 8: {
        const SH_TIME t = item<SH_TIME>(in_, r, 8);
        snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        break;
      }
      case 9: {
        const SH_DEC d = item<SH_DEC>(in_, r, 9);
        // Shows the rounding to the column's two places: 12.345 comes back as 12.35.
        ConvDecimalToAscii(buffer, &d);
        break;
      }
    }
    // Only the char column fills got directly; the others leave their text in the buffer.
    if (got.empty()) got = buffer;
    EXPECT_EQ(got, c.stored) << c.column << " " << c.text;
  }
}

// Each case offers two rows and looks at the answer and at how many rows remain, so it covers both
// the error code and the rule that a failing row leaves nothing of itself.
TEST_F(RowsFromValues, AValueThatDoesNotFitItsColumnEndsTheLoad) {
  const int16_t small = 7;
  const double number = 2.5;
  const int32_t whole = 9;
  const RZ_VALUE_TIMESTAMP december{0, 2023, 12, 24, 18, 30, 5};
  std::vector<uint8_t> codes(9, RZ_VALUE_TEXT);
  // A row that loads without error; each case changes one column of it.
  std::vector<const void*> good(9, "1");
  good[5] = "2000-01-01";
  good[6] = "2000-01-01 00:00:00";
  good[7] = "00:00:00";
  const struct {
    const char* what;
    int column;  // 1-based
    uint8_t code;
    const void* value;
    uint32_t flags;
    int16_t answer;
    // Of the two rows given, the good one first: a code that does not fit
    // fails in both, a text in the second only. A failing row is never
    // loaded in part.
    int32_t rows_after;
  } cases[] = {
      {"i16 into char, checked", 1, RZ_VALUE_INT16, &small, RZ_VALUE_ROWS_CHECK, -10, 0},
      {"i16 into char, unchecked", 1, RZ_VALUE_INT16, &small, 0, -10, 0},
      {"a double into char", 1, RZ_VALUE_DOUBLE, &number, 0, -10, 0},
      {"an i32 into a date", 6, RZ_VALUE_INT32, &whole, RZ_VALUE_ROWS_CHECK, -10, 0},
      {"a date-time into a time", 8, RZ_VALUE_DATE, &december, 0, -10, 0},
      {"an unknown type", 2, 9, &number, 0, -10, 0},
      {"month 13", 6, RZ_VALUE_TEXT, "2023-13-01", 0, -12, 1},
      {"month 13, checked", 6, RZ_VALUE_TEXT, "2023-13-01", RZ_VALUE_ROWS_CHECK, -12, 1},
      {"a date text into datetime", 7, RZ_VALUE_TEXT, "yesterday", 0, -12, 1},
      {"a number into number", 2, RZ_VALUE_INT16, &small, RZ_VALUE_ROWS_CHECK, 0, 2},
  };
  for (const auto& c : cases) {
    // A new control for each case, so rows_after counts this load alone, with or without the reset
    // that the check flag brings.
    RZ_INSTANCE* in = compile(kSource);
    std::vector<uint8_t> these = codes;
    these[c.column - 1] = c.code;
    std::vector<const void*> bad = good;
    bad[c.column - 1] = c.value;
    // The good row's value in the changed column is of the same code.
    std::vector<const void*> first = good;
    // A code holds for the whole column, so the first row cannot keep its text there: it would be
    // read as a number or a record.
    if (c.code != RZ_VALUE_TEXT) first[c.column - 1] = c.value;
    Values v(these, {first, bad}, c.flags);
    // For "month 13" the first row loads. In the second, columns 1 to 5 are converted before
    // column 6 fails with -12; their blocks are freed and one row remains. A misfit of codes ends
    // with no rows: in the column check when the flag is set, otherwise at the first row's
    // conversion.
    EXPECT_EQ(rzRowsFromValues(&v.array, in), c.answer) << c.what;
    EXPECT_EQ(rows(in), c.rows_after) << c.what;
  }
}

// Values that are not texts: an int16, a date-time record and, in the loop below, the other
// numeric codes, all compared in their stored form.
TEST_F(RowsFromValues, NumbersAndDateTimeRecordsAreStoredAsTheColumnKeepsThem) {
  const int16_t small = -7;
  const int32_t whole = 123456;
  const double number = 2.25;
  // The fields run from microseconds through year, month, day and hour to minute and second, with
  // the month counted from 1 as in a calendar.
  const RZ_VALUE_TIMESTAMP december{250, 2023, 12, 24, 18, 30, 5};
  std::vector<uint8_t> codes(9, RZ_VALUE_TEXT);
  codes[1] = RZ_VALUE_INT16;
  codes[6] = RZ_VALUE_DATETIME;
  // The same record goes into the date column as well, to show what that column drops.
  codes[5] = RZ_VALUE_DATETIME;
  std::vector<const void*> row(9, "1");
  row[1] = &small;
  row[5] = &december;
  row[6] = &december;
  row[7] = "00:00:00";
  Values v(codes, {row}, RZ_VALUE_ROWS_CHECK);
  ASSERT_EQ(rzRowsFromValues(&v.array, in_), 0);
  // The int16 is widened to the double a number column keeps, with its sign.
  EXPECT_EQ(item<double>(in_, 0, 2), -7.0);
  // Column 7 is a datetime, so each field of the record must come through.
  const SH_TIME dt = item<SH_TIME>(in_, 0, 7);
  EXPECT_EQ(dt.year, 2023 - 1900);
  EXPECT_EQ(dt.month, 11);  // counted from 0
  EXPECT_EQ(dt.day, 24);
  EXPECT_EQ(dt.hour, 18);
  EXPECT_EQ(dt.minute, 30);
  EXPECT_EQ(dt.second, 5);
  EXPECT_EQ(dt.microsecond, 250);
  // Into a date column the record loses its time.
  const SH_TIME date = item<SH_TIME>(in_, 0, 6);
  EXPECT_EQ(date.month, 11);
  // A date column marks the missing time with SH_NO_TIME in the hour, so midnight and no time can
  // be told apart.
  EXPECT_EQ(date.hour, SH_NO_TIME);
  for (const auto& [code, value, expected] :
       {std::tuple<uint8_t, const void*, double>{RZ_VALUE_DOUBLE, &number, 2.25},
        {RZ_VALUE_INT32, &whole, 123456.0}, {RZ_VALUE_UINT32, &whole, 123456.0}}) {
    // Only the number column changes from pass to pass; its code and its item must be changed
    // together, or the bytes would be read as the wrong type.
    codes[1] = code;
    row[1] = value;
    Values w(codes, {row}, 0);
    ASSERT_EQ(rzRowsFromValues(&w.array, in_), 0);
    // Each pass appends one row to those before it, so the last one is read.
    EXPECT_EQ(item<double>(in_, rows(in_) - 1, 2), expected);
  }
}

// The table sorts by id, descending, and the same three values are loaded twice, first without and
// then with the refresh flag.
TEST_F(RowsFromValues, AskedToRefreshTheRowsAreSortedAfterTheLoad) {
  RZ_INSTANCE* in = compile(
      "release 7;\r\n"
      "rowscriber(units=0 processing=0)\r\n"
      "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
      "table(column=(type=number name=id dbname=\"id\") sort=\"id D\")\r\n");
  const char *one = "1", *two = "2", *three = "3";
  for (const auto& [flags, order] : {std::pair<uint32_t, std::vector<double>>{0, {1, 3, 2}},
                                     {RZ_VALUE_ROWS_REFRESH, {3, 3, 2, 2, 1, 1}}}) {
    // Neither pass sets the check flag, so the second load adds to the first: 1, 3, 2 becomes six
    // rows, which the refresh sorts to 3, 3, 2, 2, 1, 1.
    Values v({RZ_VALUE_TEXT}, {{one}, {three}, {two}}, flags);
    ASSERT_EQ(rzRowsFromValues(&v.array, in), 0);
    // An ASSERT, because the comparison below means little if the number of rows is already wrong.
    ASSERT_EQ(rows(in), static_cast<int32_t>(order.size()));
    std::vector<double> got;
    for (int32_t r = 0; r < rows(in); ++r) got.push_back(item<double>(in, r, 1));
    // Without the refresh the rows stay as loaded; with it all are sorted.
    EXPECT_EQ(got, order);
  }
}

}  // namespace
