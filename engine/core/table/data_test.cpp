// The data entry: inline rows filled into the data columns and kept in the
// store.
#include <math.h>
#include <string.h>

#include "core/api/rzlibrary.h"
#include "shdec.h"
#include "shdt.h"
#include "table_fixture.h"

namespace {

class DataTest : public TableTest {
 protected:
  // The store of the table and data entries, or null.
  RZ_ROW_STORE* data(const std::string& table_attributes, const std::string& values) {
    return table(table_attributes, "data(" + values + ")\r\n");
  }
  // The value block of kept row r, column c (null for a null item).
  static const void* item(const RZ_ROW_STORE* store, int32_t r, int16_t c) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(store->keptRows[r][c]));
  }
  static const char* text(const RZ_ROW_STORE* store, int32_t r, int16_t c) {
    return static_cast<const char*>(item(store, r, c));
  }
  static double number(const RZ_ROW_STORE* store, int32_t r, int16_t c) {
    return *static_cast<const double*>(item(store, r, c));
  }
  static const SH_TIME& time(const RZ_ROW_STORE* store, int32_t r, int16_t c) {
    return *static_cast<const SH_TIME*>(item(store, r, c));
  }
};

const char kThree[] =
    "column=(type=number dbname=\"n\") column=(type=char(5) dbname=\"s\") column=(type=date dbname=\"d\")";

TEST_F(DataTest, ValuesFillTheDataColumnsRowByRow) {
  RZ_ROW_STORE* store = data(kThree, "1, \"a\", null");
  ASSERT_NE(store, nullptr) << error_;
  ASSERT_EQ(store->keptRowCount, 1);
  EXPECT_EQ(number(store, 0, 1), 1.0);
  EXPECT_STREQ(text(store, 0, 2), "a");
  EXPECT_EQ(item(store, 0, 3), nullptr);
  EXPECT_EQ(store->primaryCount, 0);  // the rows wait for the window
  store = data(kThree, "1 \"a\" NULL 2");
  ASSERT_NE(store, nullptr) << error_;
  ASSERT_EQ(store->keptRowCount, 2);
  EXPECT_EQ(number(store, 1, 1), 2.0);
  EXPECT_EQ(item(store, 1, 2), nullptr);
}

TEST_F(DataTest, ComputedAndBlobColumnsTakeNoValues) {
  RZ_ROW_STORE* store = data(
      "column=(compute=\"1\") column=(type=number dbname=\"n\") column=(type=blob dbname=\"b\") "
      "column=(type=char(3) dbname=\"s\")",
      "1, \"x\", 2, \"y\"");
  ASSERT_NE(store, nullptr) << error_;
  ASSERT_EQ(store->keptRowCount, 2);
  // The computed column is gone after the compile: n is 1, b is 2, s is 3.
  ASSERT_EQ(store->cellCount, 4);
  EXPECT_EQ(number(store, 0, 1), 1.0);
  EXPECT_EQ(item(store, 0, 2), nullptr);
  EXPECT_STREQ(text(store, 0, 3), "x");
  EXPECT_EQ(number(store, 1, 1), 2.0);
  EXPECT_STREQ(text(store, 1, 3), "y");
}

TEST_F(DataTest, NumbersOfEveryNumberType) {
  RZ_ROW_STORE* store = data(
      "column=(type=number dbname=\"a\") column=(type=decimal(2) dbname=\"b\") column=(type=real dbname=\"c\") "
      "column=(type=long dbname=\"d\") column=(type=ulong dbname=\"e\")",
      "-1.25, 12.345, 0.5, -2147483648, 4294967295, 1e3, -0.005, -7, 7.9, 0");
  ASSERT_NE(store, nullptr) << error_;
  ASSERT_EQ(store->keptRowCount, 2);
  EXPECT_EQ(number(store, 0, 1), -1.25);
  char digits[SHDEC_TEXT_SIZE];
  EXPECT_STREQ(ConvDecimalToAscii(digits, static_cast<const SH_DEC*>(item(store, 0, 2))), "12.35");
  EXPECT_EQ(*static_cast<const float*>(item(store, 0, 3)), 0.5f);
  EXPECT_EQ(*static_cast<const int32_t*>(item(store, 0, 4)), INT32_MIN);
  EXPECT_EQ(*static_cast<const uint32_t*>(item(store, 0, 5)), UINT32_MAX);
  EXPECT_EQ(number(store, 1, 1), 1000.0);
  EXPECT_STREQ(ConvDecimalToAscii(digits, static_cast<const SH_DEC*>(item(store, 1, 2))), "-0.01");
  EXPECT_EQ(*static_cast<const float*>(item(store, 1, 3)), -7.0f);
  EXPECT_EQ(*static_cast<const int32_t*>(item(store, 1, 4)), 7);
  EXPECT_EQ(*static_cast<const uint32_t*>(item(store, 1, 5)), 0u);
}

TEST_F(DataTest, NumbersReadTheSameUnderACommaSeparator) {
  // The syntax writes "." before a fraction whatever the user's locale;
  // the value does not depend on the locale's separator.
  char separator = rzLibrary()->decimal_separator;
  rzLibrary()->decimal_separator = ',';
  RZ_ROW_STORE* store = data(
      "column=(type=number dbname=\"a\") column=(type=real dbname=\"b\") column=(type=decimal(3) dbname=\"c\")",
      "2.5, -0.25, 1.125");
  rzLibrary()->decimal_separator = separator;
  ASSERT_NE(store, nullptr) << error_;
  EXPECT_EQ(number(store, 0, 1), 2.5);
  EXPECT_EQ(*static_cast<const float*>(item(store, 0, 2)), -0.25f);
  char digits[SHDEC_TEXT_SIZE];
  EXPECT_STREQ(ConvDecimalToAscii(digits, static_cast<const SH_DEC*>(item(store, 0, 3))), "1.125");
}

TEST_F(DataTest, ValuesOutsideTheirColumnsFail) {
  struct Case {
    const char* type;
    const char* value;
  } cases[] = {
      {"number", "\"1\""},           {"char(3)", "1"},          {"char(3)", "-\"a\""},
      {"date", "\"2024-01-31\""},    {"date", "12:30:00"},      {"time", "2024-01-31"},
      {"long", "2147483648"},        {"long", "-2147483649"},   {"ulong", "-1"},
      {"ulong", "4294967296"},       {"timestamp", "1"},        {"number", "maybe"},
      {"number", "- x"},             {"decimal(2)", "1e400"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(data(std::string("column=(type=") + c.type + " dbname=\"a\")", c.value), nullptr)
        << c.type << " " << c.value;
  EXPECT_EQ(compile("data(1)"), nullptr);  // no table
}

TEST_F(DataTest, DatesTimesAndDateTimes) {
  RZ_ROW_STORE* store = data(
      "column=(type=date dbname=\"a\") column=(type=time dbname=\"b\") column=(type=datetime dbname=\"c\") "
      "column=(type=datetime dbname=\"d\") column=(type=date dbname=\"e\") column=(type=datetime dbname=\"f\")",
      "2024-01-31, 12:30:15, 2024-02-29 23:59:58, 1999-12-31, 2024-03-01 10:11:12, 08:09:10");
  ASSERT_NE(store, nullptr) << error_;
  const SH_TIME& date = time(store, 0, 1);
  EXPECT_EQ(date.year, 124);
  EXPECT_EQ(date.month, 0);
  EXPECT_EQ(date.day, 31);
  EXPECT_EQ(date.hour, SH_NO_TIME);
  const SH_TIME& clock = time(store, 0, 2);
  EXPECT_EQ(clock.year, SH_NO_DATE);
  EXPECT_EQ(clock.hour, 12);
  EXPECT_EQ(clock.minute, 30);
  EXPECT_EQ(clock.second, 15);
  const SH_TIME& both = time(store, 0, 3);
  EXPECT_EQ(both.month, 1);
  EXPECT_EQ(both.day, 29);
  EXPECT_EQ(both.hour, 23);
  EXPECT_EQ(both.second, 58);
  const SH_TIME& midnight = time(store, 0, 4);  // a date into a date-time
  EXPECT_EQ(midnight.year, 99);
  EXPECT_EQ(midnight.hour, 0);
  const SH_TIME& day = time(store, 0, 5);  // a date-time into a date
  EXPECT_EQ(day.day, 1);
  EXPECT_EQ(day.hour, SH_NO_TIME);
  const SH_TIME& alone = time(store, 0, 6);  // a time into a date-time
  EXPECT_EQ(alone.hour, 8);
  EXPECT_EQ(alone.second, 10);
}

TEST_F(DataTest, ASecondDataEntryReplacesTheFirst) {
  RZ_ROW_STORE* store = table(kThree, "data(1 \"a\" null 2 \"b\" null)\r\ndata(3)\r\n");
  ASSERT_NE(store, nullptr) << error_;
  ASSERT_EQ(store->keptRowCount, 1);
  EXPECT_EQ(number(store, 0, 1), 3.0);
}

TEST_F(DataTest, DiskStorageIsKeptWhileTheRowsAreReadIntoMemory) {
  RZ_ROW_STORE* store = data(std::string(kThree) + " data.storage=disk", "5");
  ASSERT_NE(store, nullptr) << error_;
  EXPECT_EQ(store->storageMode, RZ_STORAGE_DISK);
  EXPECT_EQ(number(store, 0, 1), 5.0);
}

TEST_F(DataTest, PunctuationEndsTheValues) {
  EXPECT_EQ(data(kThree, "1; 2"), nullptr);  // ";" ends the values, ")" is missing
  RZ_ROW_STORE* store = data(kThree, "");
  ASSERT_NE(store, nullptr) << error_;
  EXPECT_EQ(store->keptRowCount, 0);
  // A table without data columns reads nothing.
  EXPECT_NE(data("column=(compute=\"1\")", ""), nullptr) << error_;
  EXPECT_EQ(data("column=(compute=\"1\")", "1"), nullptr);
}

}  // namespace
