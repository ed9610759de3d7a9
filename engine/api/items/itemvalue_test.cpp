// Items read and written as numbers, decimals and date-times: the
// conversions between the column types, the original values, the null and
// refusal answers, the values that have no integer, and a computed field,
// in memory and in disk storage alike.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <limits>
#include <string>

#include "kvrzentries.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzspill.h"
#include "rows/retrieve/retrieve_fixture.h"
#include "shdec.h"
#include "shdt.h"

namespace {

using namespace retrievetest;

const char kValues[] =
    "c.execute('create table v (n double, d decimal(10,2), r real, l integer, u integer, dt date, ts datetime, "
    "tm time, t text)')\n"
    "c.executemany('insert into v values (?, ?, ?, ?, ?, ?, ?, ?, ?)', ["
    "(2.25, '1.50', 0.5, -7, 4000000000, '2001-04-01', '2001-04-01 10:30:00', '10:30:00', 'abc'), "
    "(None, None, None, None, None, None, None, None, None), "
    "(7, '-3.25', 1.5, 12, 1, '2020-12-31', '2020-12-31 00:00:00', '23:59:59', 'x')])\n"
    "c.commit()\n";

std::string values_source() {
  return source("column=(type=number name=n dbname=\"n\") column=(type=decimal(2) name=d dbname=\"d\")"
                " column=(type=real name=r dbname=\"r\") column=(type=long name=l dbname=\"l\")"
                " column=(type=ulong name=u dbname=\"u\") column=(type=date name=dt dbname=\"dt\")"
                " column=(type=datetime name=ts dbname=\"ts\") column=(type=time name=tm dbname=\"tm\")"
                " column=(type=char(10) name=t dbname=\"t\")"
                " retrieve=\"SELECT n, d, r, l, u, dt, ts, tm, t FROM v\"") +
         "compute(band=detail name=total expression=\"n + l\" x=\"1\" y=\"1\" height=\"16\" width=\"60\")\r\n"
         "compute(band=detail name=tag expression=\"left(t, 3) + 'x'\" x=\"1\" y=\"1\" height=\"16\" width=\"60\")\r\n"
         "compute(band=detail name=twice expression=\"t + t\" x=\"1\" y=\"1\" height=\"16\" width=\"60\")\r\n"
         "compute(band=detail name=day expression=\"dayname(dt)\" x=\"1\" y=\"1\" height=\"16\" width=\"60\")\r\n";
}

constexpr int16_t kN = 1, kD = 2, kR = 3, kL = 4, kU = 5, kDt = 6, kTs = 7, kTm = 8, kT = 9;

SH_DEC dec(const char* text) {
  SH_DEC d;
  EXPECT_NE(ConvAsciiToDecimal(&d, text), nullptr) << text;
  return d;
}

// The decimal's text without trailing zeros of its places.
std::string dec_text(const SH_DEC& d) {
  char buffer[SHDEC_TEXT_SIZE];
  std::string text = ConvDecimalToAscii(buffer, &d);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

class ItemValues : public RetrievalTest, public ::testing::WithParamInterface<uint16_t> {
 protected:
  void SetUp() override {
    RetrievalTest::SetUp();
    make_database(kValues);
    make_control(values_source());
    attach();
    ASSERT_EQ(retrieve(), 3);
    if (GetParam() == RZ_STORAGE_DISK) {
      rzStorageModeSet(in_->row_store, in_->pool, in_->sub, RZ_STORAGE_DISK);
      ASSERT_EQ(in_->row_store->storageMode, RZ_STORAGE_DISK);
    }
  }
  double number(int32_t row, int16_t column, int32_t* answer, int16_t buffer = 0, int32_t original = 0) {
    double v = -999;
    *answer = rzGetItemDouble(control_, row, column, &v, buffer, original);
    return v;
  }
  std::string decimal(int32_t row, int16_t column, int32_t* answer, int32_t original = 0) {
    SH_DEC d = dec("-999");
    *answer = rzGetItemDecimal(control_, row, column, &d, 0, original);
    return dec_text(d);
  }
  // The stored value of the primary item, read back for the type.
  uint32_t bits(int32_t row, int16_t column) {
    double v = 0;
    EXPECT_EQ(rzGetItemDouble(control_, row, column, &v, 0, 0), 0);
    return column == kL ? static_cast<uint32_t>(static_cast<int32_t>(v)) : static_cast<uint32_t>(v);
  }
};

TEST_P(ItemValues, NumbersAndDecimalsOfEveryNumericColumn) {
  const struct {
    int16_t column;
    double number;
    const char* decimal;
  } cases[] = {
      {kN, 2.25, "2.25"}, {kD, 1.5, "1.5"}, {kR, 0.5, "0.5"}, {kL, -7, "-7"}, {kU, 4000000000.0, "4000000000"},
  };
  int32_t answer = 0;
  for (const auto& k : cases) {
    EXPECT_EQ(number(1, k.column, &answer), k.number) << k.column;
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(decimal(1, k.column, &answer), k.decimal) << k.column;
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(number(2, k.column, &answer), -999) << "a null item leaves the output";
    EXPECT_EQ(answer, -6);
  }
  for (int16_t column : {kDt, kTs, kTm, kT}) {
    EXPECT_EQ(number(1, column, &answer), -999);
    EXPECT_EQ(answer, -4) << column;
    EXPECT_EQ(decimal(1, column, &answer), "-999");
    EXPECT_EQ(answer, -4) << column;
  }
  // Refusals, in the order the checks are made.
  const struct {
    int32_t row;
    int16_t column, buffer, answer;
  } refusals[] = {{0, kN, 0, -1}, {4, kN, 0, -1}, {1, 0, 0, -2}, {1, 10, 0, -2}, {1, kN, 3, -5}, {1, kN, -1, -5},
                  {1, kN, 1, -1}, {1, 1001, 0, -2}};
  for (const auto& k : refusals) {
    EXPECT_EQ(number(k.row, k.column, &answer, k.buffer), -999);
    EXPECT_EQ(answer, k.answer) << k.row << " " << k.column << " " << k.buffer;
  }
  EXPECT_EQ(rzGetItemDouble(control_, 1, kN, nullptr, 0, 0), -5);
  EXPECT_EQ(rzGetItemDouble(nullptr, 1, kN, nullptr, 0, 0), -5);
}

TEST_P(ItemValues, DateTimesAsStoredAndFittedToTheirColumns) {
  SH_TIME t{};
  ASSERT_EQ(rzGetItemDateTime(control_, 1, kTs, &t, 0, 0), 0);
  EXPECT_EQ(t.year, 101);
  EXPECT_EQ(t.hour, 10);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(rzGetItemDateTime(control_, 1, kN, &t, 0, 0), -4);
  EXPECT_EQ(rzGetItemDateTime(control_, 2, kDt, &t, 0, 0), -6);
  // 10:30 on a day into a date column keeps no time; into a time column
  // no date; a date without time into a datetime column gets midnight.
  SH_TIME moment = t;
  moment.spare = 9;
  ASSERT_EQ(rzSetItemDateTime(control_, 3, kDt, &moment), 0);
  ASSERT_EQ(rzGetItemDateTime(control_, 3, kDt, &t, 0, 0), 0);
  EXPECT_EQ(t.hour, SH_NO_TIME);
  EXPECT_EQ(t.year, 101);
  ASSERT_EQ(rzSetItemDateTime(control_, 3, kTm, &moment), 0);
  ASSERT_EQ(rzGetItemDateTime(control_, 3, kTm, &t, 0, 0), 0);
  EXPECT_EQ(t.year, SH_NO_DATE);
  EXPECT_EQ(t.hour, 10);
  EXPECT_EQ(t.spare, 0);
  SH_TIME day = moment;
  day.hour = SH_NO_TIME;
  ASSERT_EQ(rzSetItemDateTime(control_, 3, kTs, &day), 0);
  ASSERT_EQ(rzGetItemDateTime(control_, 3, kTs, &t, 0, 0), 0);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.microsecond, 0);
  EXPECT_EQ(rzSetItemDateTime(control_, 3, kN, &day), -4);
  // The original is the retrieved value.
  ASSERT_EQ(rzGetItemDateTime(control_, 3, kTs, &t, 0, 1), 0);
  EXPECT_EQ(t.year, 120);
}

TEST_P(ItemValues, SettersConvertToTheColumnType) {
  const double minus = -2.7, big = 4294967295.0;
  const int32_t seven = 7;
  const float half = 0.5f;
  const uint32_t large = 3000000000u;
  const SH_DEC rounded = dec("2.345");
  int32_t answer = 0;
  EXPECT_EQ(rzSetItemLong(control_, 3, kN, &seven), 0);
  EXPECT_EQ(number(3, kN, &answer), 7.0);
  EXPECT_EQ(rzSetItemDouble(control_, 3, kL, &minus), 0);
  EXPECT_EQ(number(3, kL, &answer), -2) << "truncated toward zero";
  EXPECT_EQ(rzSetItemDouble(control_, 3, kU, &big), 0);
  EXPECT_EQ(number(3, kU, &answer), big) << "above the signed range, within the unsigned one";
  EXPECT_EQ(rzSetItemULong(control_, 3, kU, &large), 0);
  EXPECT_EQ(number(3, kU, &answer), 3000000000.0);
  EXPECT_EQ(rzSetItemULong(control_, 3, kL, &large), 0);
  EXPECT_EQ(number(3, kL, &answer), static_cast<double>(static_cast<int32_t>(large))) << "the 32 bits as they are";
  EXPECT_EQ(rzSetItemReal(control_, 3, kD, &half), 0);
  EXPECT_EQ(decimal(3, kD, &answer), "0.5");
  EXPECT_EQ(rzSetItemDecimal(control_, 3, kD, &rounded), 0);
  EXPECT_EQ(decimal(3, kD, &answer), "2.35") << "rounded to the column's precision";
  EXPECT_EQ(rzSetItemDecimal(control_, 3, kL, &rounded), 0);
  EXPECT_EQ(number(3, kL, &answer), 2);
  EXPECT_EQ(rzSetItemDouble(control_, 3, kR, &minus), 0);
  EXPECT_EQ(number(3, kR, &answer), static_cast<double>(-2.7f));
  // Types a numeric setter does not take.
  for (int16_t column : {kDt, kTs, kTm, kT}) EXPECT_EQ(rzSetItemLong(control_, 3, column, &seven), -4) << column;
  // Refusals in their order: column before row.
  EXPECT_EQ(rzSetItemLong(control_, 9, 0, &seven), -2);
  EXPECT_EQ(rzSetItemLong(control_, 9, kN, &seven), -1);
  EXPECT_EQ(rzSetItemLong(control_, 0, kN, &seven), -1);
  EXPECT_EQ(rzSetItemLong(nullptr, 1, kN, &seven), -5);
  // A null value makes the item null.
  EXPECT_EQ(rzSetItemLong(control_, 3, kN, nullptr), 0);
  EXPECT_EQ(number(3, kN, &answer), -999);
  EXPECT_EQ(answer, -6);
}

TEST_P(ItemValues, NumbersWithoutAnIntegerStoreZeroAndUnfitDecimalsNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    uint32_t stored;
  } cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {inf, 0},
      {-inf, 0},
      {1e19, 0},
      {-1e19, 0},
      {9223372036854775808.0, 0},
      {4294967296.0 + 5, 5},  // low 32 bits of a 64-bit integer
      {-1.5, 0xFFFFFFFFu},
  };
  for (int16_t column : {kL, kU})
    for (const auto& k : cases) {
      EXPECT_EQ(rzSetItemDouble(control_, 1, column, &k.value), 0) << k.value;
      EXPECT_EQ(bits(1, column), k.stored) << column << " " << k.value;
    }
  // The decimal cannot hold these: -4, the item as it was.
  int32_t answer = 0;
  for (double v : {std::numeric_limits<double>::quiet_NaN(), inf, 1e30}) {
    EXPECT_EQ(rzSetItemDouble(control_, 1, kD, &v), -4) << v;
    EXPECT_EQ(decimal(1, kD, &answer), "1.5");
  }
  const float huge = 1e30f;
  EXPECT_EQ(rzSetItemReal(control_, 1, kD, &huge), -4);
  EXPECT_EQ(decimal(1, kD, &answer), "1.5");
  EXPECT_EQ(rzRowStatus(in_->row_store, in_->row_store->primaryRows[0], kD), RZ_NOT_MODIFIED)
      << "the refused writes left the item unchanged";
}

TEST_P(ItemValues, OriginalsAreTheRetrievedValues) {
  const double v = 99;
  ASSERT_EQ(rzSetItemDouble(control_, 1, kN, &v), 0);
  int32_t answer = 0;
  EXPECT_EQ(number(1, kN, &answer, 0, 1), 2.25);
  EXPECT_EQ(number(1, kN, &answer, 0, 0), 99);
  EXPECT_EQ(decimal(1, kN, &answer, 1), "2.25");
  EXPECT_EQ(number(3, kN, &answer, 0, 1), 7) << "an unchanged item reads its current value";
}

TEST_P(ItemValues, AComputedFieldIsEvaluatedForThePrimaryRowOfItsNumber) {
  ASSERT_EQ(rzGetColumnNumber(control_, "total"), 1001);
  int32_t answer = 0;
  EXPECT_EQ(number(3, 1001, &answer), 19);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(decimal(1, 1001, &answer), "-4.75");
  // The delete buffer's row count bounds the row; the primary row is read.
  ASSERT_EQ(rzRowsMove(control_, 1, 1, 0, control_, 1, 1, 0), 0);
  ASSERT_EQ(in_->row_store->primaryCount, 2);
  EXPECT_EQ(number(1, 1001, &answer, 1), -999) << "primary row 1 is the null row now";
  EXPECT_EQ(answer, -6);
  EXPECT_EQ(number(2, 1001, &answer, 0), 19);
  EXPECT_EQ(number(2, 1001, &answer, 1), -999) << "beyond the delete buffer's one row";
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(number(1, 1002, &answer), -999);
  EXPECT_EQ(answer, -2);
  char text[8];
  EXPECT_EQ(rzGetItemString(control_, 2, 1001, text, 3, 1, 0), -1);
  EXPECT_EQ(rzGetItemString(control_, 2, 1001, text, 3, 0, 0), 0);
  EXPECT_STREQ(text, "19") << "the display text, cut and terminated";
  EXPECT_EQ(rzGetItemString(control_, 2, 1002, text, 3, 0, 0), -2);
}

TEST_P(ItemValues, InQueryModeTheRetrievedRowsAreReadAndWritten) {
  ASSERT_EQ(rzQueryModeSet(in_, 1), 1);
  int32_t answer = 0;
  EXPECT_EQ(number(1, kN, &answer), 2.25);
  const double v = 5;
  EXPECT_EQ(rzSetItemDouble(control_, 3, kN, &v), 0);
  EXPECT_EQ(rzSetItemDouble(control_, 9, kN, &v), -1);
  EXPECT_TRUE(in_->state1 & RZ_SF1_QUERY_MODE) << "the control is left in query mode";
  ASSERT_EQ(rzQueryModeSet(in_, 0), 1);
  EXPECT_EQ(number(3, kN, &answer), 5);
}

// Every way out of an item entry that switched query mode off for its work,
// refusals included, switches it on again: the criteria rows are shown
// with what they held, and the data rows are the same.
TEST_P(ItemValues, RefusedEntriesLeaveQueryModeAndItsCriteriaAsFound) {
  ASSERT_EQ(rzQueryModeSet(in_, 1), 1);
  ASSERT_EQ(rzSetItemString(control_, 1, kN, "> 2"), 0);
  double v = 0;
  SH_DEC d{};
  SH_TIME t{};
  const struct {
    const char* what;
    std::function<int32_t()> call;
    int32_t answer;
  } cases[] = {
      {"double, buffer 3", [&] { return rzGetItemDouble(control_, 1, kN, &v, 3, 0); }, -5},
      {"double, row 9", [&] { return rzGetItemDouble(control_, 9, kN, &v, 0, 0); }, -1},
      {"double, row 0", [&] { return rzGetItemDouble(control_, 0, kN, &v, 0, 0); }, -1},
      {"double, column 99", [&] { return rzGetItemDouble(control_, 1, 99, &v, 0, 0); }, -2},
      {"double of a text", [&] { return rzGetItemDouble(control_, 1, kT, &v, 0, 0); }, -4},
      {"decimal, null item", [&] { return rzGetItemDecimal(control_, 2, kD, &d, 0, 0); }, -6},
      {"date-time of a number", [&] { return rzGetItemDateTime(control_, 1, kN, &t, 0, 0); }, -4},
      {"set double, row 9", [&] { return rzSetItemDouble(control_, 9, kN, &v); }, -1},
      {"set date-time, a number", [&] { return rzSetItemDateTime(control_, 1, kN, &t); }, -4},
      {"status, buffer 3", [&] { return rzGetItemStatus(control_, 1, kN, 3); }, -5},
      {"status, row 9", [&] { return rzGetItemStatus(control_, 9, kN, 0); }, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), c.answer) << c.what;
    EXPECT_TRUE(in_->state1 & RZ_SF1_QUERY_MODE) << c.what;
    // The criteria texts are read back from memory storage only.
    if (GetParam() != RZ_STORAGE_MEMORY) continue;
    char text[8] = {};
    EXPECT_EQ(rzGetItemString(control_, 1, kN, text, sizeof text, 0, 0), 0) << c.what;
    EXPECT_STREQ(text, "> 2") << c.what << ": the criteria rows are shown again";
  }
  ASSERT_EQ(rzQueryModeSet(in_, 0), 1);
  EXPECT_EQ(in_->row_store->primaryCount, 3);
  int32_t answer = 0;
  EXPECT_EQ(number(1, kN, &answer), 2.25);
  EXPECT_EQ(number(3, kN, &answer), 7);
}

TEST_P(ItemValues, LengthsByTypeAndTheTextsBytes) {
  const struct {
    int32_t row;
    int16_t column;
    int32_t length;
  } cases[] = {{1, kN, 8}, {2, kN, 8},  {1, kD, 16}, {1, kR, 4},  {1, kL, 4},  {1, kU, 4},  {1, kDt, 12},
               {1, kTs, 12}, {2, kTm, 12}, {1, kT, 3}, {2, kT, -6}, {0, kT, -1}, {1, 0, -2}, {1, 10, -2}};
  for (const auto& k : cases) {
    EXPECT_EQ(rzGetItemLength(control_, k.row, k.column, 0, 0), k.length) << k.row << " " << k.column;
    EXPECT_EQ(rzGetItemLengthLong(control_, k.row, k.column, 0, 0), k.length) << k.row << " " << k.column;
  }
  EXPECT_EQ(rzGetItemLength(control_, 1, kT, 3, 0), -5);
  ASSERT_EQ(rzSetItemString(control_, 1, kT, "longer"), 0);
  EXPECT_EQ(rzGetItemLength(control_, 1, kT, 0, 1), 3) << "the original's length";
}

// A computed field's length is the widest text its expression can make,
// whatever the row holds; a char(10) column counts the 11 bytes it keeps.
TEST_P(ItemValues, AComputedFieldsLengthIsItsExpressionsWidestText) {
  const struct {
    const char* name;
    int16_t number;
    int32_t length;
  } fields[] = {{"total", 1001, 8}, {"tag", 1002, 4}, {"twice", 1003, 22}, {"day", 1004, 10}};
  for (const auto& f : fields) {
    ASSERT_EQ(rzGetColumnNumber(control_, f.name), f.number) << f.name;
    for (int32_t row : {1, 2, 3}) {
      EXPECT_EQ(rzGetItemLength(control_, row, f.number, 0, 0), f.length) << f.name << " row " << row;
      EXPECT_EQ(rzGetItemLengthLong(control_, row, f.number, 0, 1), f.length) << f.name << " row " << row;
    }
  }
  EXPECT_EQ(rzGetItemLength(control_, 0, 1001, 0, 0), -1) << "the row is checked first";
  EXPECT_EQ(rzGetItemLength(control_, 1, 1005, 0, 0), -2) << "no computed field of that number";
  EXPECT_EQ(rzGetItemLength(control_, 1, 1001, 3, 0), -5);
}

TEST_P(ItemValues, TheModifiedRowsWalkAndRowIdentities) {
  EXPECT_EQ(rzGetNextModifiedRow(control_, 0, 0), 0);
  const double v = 1;
  ASSERT_EQ(rzSetItemDouble(control_, 3, kN, &v), 0);
  const struct {
    int32_t row;
    int16_t buffer;
    int32_t next;
  } walk[] = {{0, 0, 3}, {2, 0, 3}, {3, 0, 0}, {9, 0, 0}, {-1, 0, -5}, {0, 3, -5}, {0, 1, 0}};
  for (const auto& k : walk) EXPECT_EQ(rzGetNextModifiedRow(control_, k.row, k.buffer), k.next) << k.row;
  // Each row keeps its identity where it moves; a deleted row's is not
  // found among the primary rows.
  const int32_t first = rzRowIdFromRow(control_, 1, 0), third = rzRowIdFromRow(control_, 3, 0);
  ASSERT_GT(first, 0);
  ASSERT_GT(third, first);
  EXPECT_EQ(rzRowFromRowId(control_, first, 0), 1);
  EXPECT_EQ(rzRowFromRowId(control_, third, 0), 3);
  ASSERT_EQ(rzRowsMove(control_, 1, 1, 0, control_, 1, 1, 0), 0);
  EXPECT_EQ(rzRowFromRowId(control_, first, 0), 0);
  EXPECT_EQ(rzRowFromRowId(control_, first, 1), 1);
  EXPECT_EQ(rzRowFromRowId(control_, third, 0), 2);
  EXPECT_EQ(rzRowIdFromRow(control_, 2, 0), third);
  const struct {
    int32_t value;
    int16_t buffer;
    int32_t id_answer, row_answer;
  } refusals[] = {{0, 0, -1, -1}, {9, 0, -1, 0}, {1, 3, -5, -5}};
  for (const auto& k : refusals) {
    EXPECT_EQ(rzRowIdFromRow(control_, k.value, k.buffer), k.id_answer) << k.value;
  }
  EXPECT_EQ(rzRowFromRowId(control_, 0, 0), -1);
  EXPECT_EQ(rzRowFromRowId(control_, static_cast<int32_t>(in_->row_store->rowIdentity) + 1, 0), -1);
  EXPECT_EQ(rzRowFromRowId(control_, first, 3), -5);
  EXPECT_EQ(rzRowIdFromRow(nullptr, 1, 0), -5);
  EXPECT_EQ(rzRowFromRowId(nullptr, 1, 0), -5);
}

TEST_P(ItemValues, ItemAndRowStatusReadAndSet) {
  const double v = 8;
  ASSERT_EQ(rzSetItemDouble(control_, 3, kN, &v), 0);
  const struct {
    int32_t row;
    int16_t column, buffer, status;
  } read[] = {{3, 0, 0, 1}, {3, kN, 0, 1}, {3, kD, 0, 0}, {1, 0, 0, 0}, {3, -1, 0, -2}, {3, 10, 0, -2},
              {4, 0, 0, -1}, {3, 0, 3, -5}};
  for (const auto& k : read) EXPECT_EQ(rzGetItemStatus(control_, k.row, k.column, k.buffer), k.status) << k.column;
  // Marking an unchanged item modified keeps its value as the original.
  ASSERT_EQ(rzSetItemStatus(control_, 1, kD, 0, 1), 0);
  EXPECT_EQ(rzGetItemStatus(control_, 1, kD, 0), 1);
  EXPECT_EQ(rzGetItemStatus(control_, 1, 0, 0), 1);
  int32_t answer = 0;
  EXPECT_EQ(decimal(1, kD, &answer, 1), "1.5");
  EXPECT_EQ(decimal(1, kD, &answer, 0), "1.5");
  // Not modified again: the original goes, and with the last one the
  // row's modified flag.
  ASSERT_EQ(rzSetItemStatus(control_, 1, kD, 0, 0), 0);
  EXPECT_EQ(rzGetItemStatus(control_, 1, 0, 0), 0);
  EXPECT_EQ(rzRowTrailer(in_->row_store->primaryRows[0])->original, nullptr);
  // Row statuses: new and modified, then not modified keeps it new.
  ASSERT_EQ(rzSetItemStatus(control_, 3, 0, 0, 3), 0);
  EXPECT_EQ(rzGetItemStatus(control_, 3, 0, 0), 3);
  ASSERT_EQ(rzSetItemStatus(control_, 3, 0, 0, 0), 0);
  EXPECT_EQ(rzGetItemStatus(control_, 3, 0, 0), 2);
  EXPECT_EQ(number(3, kN, &answer, 0, 1), 8) << "no original is left";
  ASSERT_EQ(rzSetItemStatus(control_, 3, 0, 0, 1), 0);
  EXPECT_EQ(rzGetItemStatus(control_, 3, 0, 0), 1);
  // Refusals.
  EXPECT_EQ(rzSetItemStatus(control_, 3, kN, 0, 2), -5);
  EXPECT_EQ(rzSetItemStatus(control_, 3, 0, 0, 4), -5);
  EXPECT_EQ(rzSetItemStatus(control_, 9, 0, 0, 0), -1);
  EXPECT_EQ(rzSetItemStatus(control_, 3, 10, 0, 0), -2);
  EXPECT_EQ(rzSetItemStatus(control_, 3, 0, 3, 0), -5);
  EXPECT_EQ(rzSetItemStatus(nullptr, 3, 0, 0, 0), -5);
}

TEST_P(ItemValues, TheEnginesTextGetterCopiesOrAllocatesInTheCallersPool) {
  KVSTG_POOL* pool = kvstg_begin(0);
  char* text = nullptr;
  int32_t size = -1;
  ASSERT_EQ(rzGetItemText(control_, 1, kN, &text, 0, 0, 0, &size, pool, nullptr), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "2.25");
  EXPECT_EQ(size, 5) << "the text and its terminator";
  EXPECT_GE(kvstg_sz(pool, text), 5u);
  char room[4];
  text = room;
  size = -1;
  ASSERT_EQ(rzGetItemText(control_, 1, kT, &text, sizeof room, 0, 0, &size, nullptr, nullptr), 0);
  EXPECT_EQ(text, room);
  EXPECT_STREQ(room, "abc");
  EXPECT_EQ(size, -1) << "a copy into the buffer leaves the length";
  EXPECT_EQ(rzGetItemText(control_, 2, kN, &text, 0, 0, 0, &size, pool, nullptr), -6);
  EXPECT_EQ(text, nullptr);
  text = nullptr;
  EXPECT_EQ(rzGetItemText(control_, 1, kN, &text, 4, 0, 0, &size, pool, nullptr), -5) << "a length without a buffer";
  EXPECT_EQ(rzGetItemText(control_, 1, kN, &text, -1, 0, 0, &size, pool, nullptr), -5);
  EXPECT_EQ(rzGetItemText(control_, 9, kN, &text, 0, 0, 0, &size, pool, nullptr), -1);
  kvstg_end(pool);
}

INSTANTIATE_TEST_SUITE_P(Storage, ItemValues, ::testing::Values(RZ_STORAGE_MEMORY, RZ_STORAGE_DISK),
                         [](const auto& info) { return info.param == RZ_STORAGE_MEMORY ? "Memory" : "Disk"; });

}  // namespace
