// A new row's initial values by column type and keyword, in and out of
// query mode, and through row insertion.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>

#include "kvplat_base.h"
#include "rows/api/rzinitial.h"
#include "rows/api/rzrowops.h"
#include "rows_fixture.h"
#include "shdec.h"
#include "shdt.h"

namespace {

using rowstest::Cp932;
using rowstest::Control;
using rowstest::Source;

// One column with its initial attribute and what row 0 holds afterwards.
struct TextCase {
  std::string column;  // the column entry's type and initial
  std::string text;    // "-" for null
};

// Reads row 0 of the primary rows. The text is built from the returned length n, so it doesn't
// rely on a terminator in the buffer.
std::string ItemText(const Control& c, int16_t column) {
  char text[64];
  // The null code is tested before the sign. Another negative result becomes "?", which no case
  // expects, so a failed read can't pass for a null.
  int32_t n = rzItemGet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, 0, column, text, sizeof text);
  return n == RZ_ITEM_NULL ? "-" : n < 0 ? "?" : std::string(text, n);
}

TEST(RowAppendInitial, TextColumnsTakeKeywordsAndTexts) {
  // "spaces" fills the declared length, so char(3) gives three blanks. "empty" stores a text of
  // length zero, which is a value and not a null. "today" means nothing to a text column and gives
  // null, as does a column without an initial.
  const TextCase cases[] = {
      {"type=char(10) initial=\"spaces\"", std::string(10, ' ')},
      {"type=char(3) initial=\"SPACES\"", "   "},
      {"type=char(4) initial=\"" + Cp932("スペースで埋める") + "\"", "    "},
      {"type=char(10) initial=\"empty\"", ""},
      {"type=char(10) initial=\"" + Cp932("空白文字列を設定") + "\"", ""},
      {"type=char(10) initial=\"Null\"", "-"},
      {"type=char(10) initial=\"" + Cp932("Null を設定") + "\"", "-"},
      {"type=char(10) initial=\"today\"", "-"},
      {"type=char(10) initial=\"abc\"", "abc"},
      {"type=char(10)", "-"},
  };
  for (const TextCase& k : cases) {
    Control c(Source("column=(" + k.column + " name=a dbname=\"a\")", ""));
    ASSERT_NE(c.in(), nullptr) << k.column;
    rzRowAppendInitial(c.in());
    // This has to stop the case on failure, because the trailer check below indexes
    // primaryRows[0].
    ASSERT_EQ(c.store()->primaryCount, 1) << k.column;
    EXPECT_EQ(ItemText(c, 1), k.text) << k.column;
    EXPECT_EQ(rzRowTrailer(c.store()->primaryRows[0])->status, RZ_ROW_NEW) << k.column;
  }
}

// Text is converted as the column's type demands: the comma in "1,234.5" is dropped, a long cuts
// toward zero (12.9 gives 12, -12.9 gives -12), and a decimal rounds to its places, so 2.5 with
// none gives 3. Keywords that make no number leave the item null.
TEST(RowAppendInitial, NumericColumnsConvertTheText) {
  struct Case {
    const char* column;
    double value;  // the item read as a double; NAN for null
  } cases[] = {
      {"type=number initial=\"1,234.5\"", 1234.5},
      {"type=number initial=\"-0.25\"", -0.25},
      {"type=number initial=\"spaces\"", NAN},
      {"type=number initial=\"empty\"", NAN},
      {"type=number initial=\"today\"", NAN},
      {"type=real initial=\"2.5\"", 2.5},
      {"type=long initial=\"12.9\"", 12},
      {"type=long initial=\"-12.9\"", -12},
      {"type=ulong initial=\"7\"", 7},
      {"type=decimal(2) initial=\"3.14159\"", 3.14},
      {"type=decimal(0) initial=\"2.5\"", 3},
  };
  for (const Case& k : cases) {
    Control c(Source(std::string("column=(") + k.column + " name=a dbname=\"a\")", ""));
    ASSERT_NE(c.in(), nullptr) << k.column;
    rzRowAppendInitial(c.in());
    ASSERT_EQ(c.store()->primaryCount, 1);
    // The type is taken from the compiled column, not from the case's text, and picks the union
    // member to read. Columns count from 1.
    const uint8_t type = c.store()->column[1].type;
    // One buffer large enough for each numeric type in the cases. The item's bytes mean something
    // only through the member that matches the column's type.
    union {
      double d;
      float f;
      int32_t l;
      SH_DEC dec;
    } v;
    int32_t n = rzItemGet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, 0, 1, &v, sizeof v);
    // NAN compares unequal even to itself, so the null cases need isnan. They leave here before v
    // is read, since a null item gives no value to compare.
    if (std::isnan(k.value)) {
      EXPECT_EQ(n, RZ_ITEM_NULL) << k.column;
      continue;
    }
    ASSERT_GE(n, 0) << k.column;
    double fromDecimal = 0;
    if (type == RZ_TYPE_DECIMAL)
      ConvDecToDouble(&fromDecimal, &v.dec);
    // The ulong case reads the 32 bits through the signed member and casts them back, so a value
    // with the top bit set would not turn negative. Decimals were converted above and take the
    // last branch.
    double got = type == RZ_TYPE_NUMBER ? v.d
                 : type == RZ_TYPE_REAL ? v.f
                 : type == RZ_TYPE_LONG ? v.l
                 : type == RZ_TYPE_ULONG ? static_cast<uint32_t>(v.l)
                                          : fromDecimal;
    EXPECT_DOUBLE_EQ(got, k.value) << k.column;
  }
}

TEST(RowAppendInitial, TodayGivesTheClockWithoutTheOtherPart) {
  Control c(Source("column=(type=date initial=\"TODAY\" name=d dbname=\"d\") column=(type=time initial=\"today\" "
                   "name=t dbname=\"t\") column=(type=datetime initial=\"" +
                       Cp932("Today() を設定") + "\" name=dt dbname=\"dt\") column=(type=date initial=\"zz\" name=x "
                                                 "dbname=\"x\")",
                   ""));
  ASSERT_NE(c.in(), nullptr);
  // The clock is read before the row is made, as the reference for the date parts. It moves on
  // between the two reads, so the time parts are checked just for being present.
  SH_TIME before;
  shdtNow(&before);
  rzRowAppendInitial(c.in());
  SH_TIME d{}, t{}, dt{}, x{};
  ASSERT_GE(rzItemGet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, 0, 1, &d, sizeof d), 0);
  ASSERT_GE(rzItemGet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, 0, 2, &t, sizeof t), 0);
  ASSERT_GE(rzItemGet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, 0, 3, &dt, sizeof dt), 0);
  // "zz" is neither a keyword nor a date, so the column ends up null instead of making the append
  // fail.
  EXPECT_EQ(rzItemGet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, 0, 4, &x, sizeof x), RZ_ITEM_NULL);
  EXPECT_EQ(d.year, before.year);
  EXPECT_EQ(d.month, before.month);
  // A date column marks its time part as absent and a time column its date part. The datetime
  // column keeps both.
  EXPECT_EQ(d.hour, SH_NO_TIME);
  EXPECT_EQ(t.year, SH_NO_DATE);
  EXPECT_NE(t.hour, SH_NO_TIME);
  EXPECT_EQ(dt.year, before.year);
  EXPECT_NE(dt.hour, SH_NO_TIME);
}

TEST(RowAppendInitial, ComputedColumnsAndQueryModeGetNothing) {
  const std::string columns =
      "column=(type=char(10) initial=\"abc\" name=a dbname=\"a\") column=(type=number compute=\"1 + 1\" "
      "initial=\"5\" name=c)";
  Control c(Source(columns, ""));
  ASSERT_NE(c.in(), nullptr);
  rzRowAppendInitial(c.in());
  EXPECT_EQ(ItemText(c, 1), "abc");
  // Slot 2 of the row belongs to the computed column. Its initial "5" is ignored because the
  // column has a compute expression.
  EXPECT_EQ(c.store()->primaryRows[0][2], 0u);  // no value stored at all

  // The flag is set around this one append. The row is still added, making the count 2, but column
  // 1 holds null there although its initial is "abc".
  c.in()->state1 |= RZ_SF1_QUERY_MODE;
  rzRowAppendInitial(c.in());
  c.in()->state1 &= ~RZ_SF1_QUERY_MODE;
  ASSERT_EQ(c.store()->primaryCount, 2);
  char text[16];
  EXPECT_EQ(rzItemGet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, 1, 1, text, sizeof text), RZ_ITEM_NULL);

  // With nothing but computed columns there is no value to store: the append adds no row and the
  // insert answers -1.
  Control computed(Source("column=(type=number compute=\"1 + 1\" name=c)", ""));
  ASSERT_NE(computed.in(), nullptr);
  rzRowAppendInitial(computed.in());
  EXPECT_EQ(computed.store()->primaryCount, 0);
  EXPECT_EQ(rzInsertRow(computed.in(), 0), -1);
}

TEST(RowAppendInitial, InsertedRowsCarryInitialValuesBelowThePreviousRow) {
  Control c(Source("column=(type=char(10) initial=\"new\" name=a dbname=\"a\") column=(type=number name=n "
                   "dbname=\"n\")",
                   "\"r1\", 1, \"r2\", 2"));
  ASSERT_NE(c.in(), nullptr);
  // Row 0 means the end: the new row lands behind r1 and r2 and its number, 3, is returned.
  // Inserting at 1 then puts a row in front and pushes the others down, giving new, r1, r2, new.
  EXPECT_EQ(rzInsertRow(c.in(), 0), 3);
  EXPECT_EQ(rzInsertRow(c.in(), 1), 1);
  EXPECT_EQ(c.Texts(), (rowstest::Texts{"new", "r1", "r2", "new"}));
  // The number column has no initial text: the new rows hold null there.
  const double numbers[] = {NAN, 1, 2, NAN};
  for (int r = 0; r < 4; ++r) {
    double v = 0;
    int32_t n = rzItemGet(c.store(), c.in()->pool, c.in()->sub, RZ_PRIMARY, r, 2, &v, sizeof v);
    if (std::isnan(numbers[r]))
      EXPECT_EQ(n, RZ_ITEM_NULL) << r;
    else
      EXPECT_EQ(v, numbers[r]) << r;
  }
  // The two loaded rows keep status 0. Inserting around them must not mark them as new.
  EXPECT_EQ(c.Flags(), (std::vector<uint16_t>{RZ_ROW_NEW, 0, 0, RZ_ROW_NEW}));
  const int32_t height = c.store()->rowShape.height;
  // With a height of zero the loop below would also accept rows that all lie at the same top.
  ASSERT_GT(height, 0);
  // Each row must start one row height below the one before it. This covers r1 and r2 too, which
  // had to move down when a row was inserted above them.
  for (int r = 1; r < 4; ++r)
    EXPECT_EQ(rzRowTrailer(c.store()->primaryRows[r])->levels[0]->top,
              rzRowTrailer(c.store()->primaryRows[r - 1])->levels[0]->top + height)
        << r;
}

}  // namespace
