// dBase tables: read back by dbfread, recognised by file(1), and the byte
// layout's edge cases.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "savetest_support.h"

namespace {

using savetest::Col;
using savetest::Value;
using savetest::when;
using savetest::run;

// Each test works in a temporary directory of its own that TearDown removes with all its contents,
// so tests may reuse plain file names without seeing one another's output.
class Dbase : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = savetest::temp_dir(); }
  void TearDown() override { system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string path(const char* name) { return dir_ + "/" + name; }
  std::string dir_;
};

// The four entries stand in the order begin, column, item, end. Naming the functions here keeps
// these tests independent of the format numbers that osSaveFamilyOf maps.
const OS_SAVE_FAMILY_OPS kDbase3 = {osSaveDbase3Begin, osSaveDbase3Column, osSaveDbase3Item, osSaveDbase3End};
const OS_SAVE_FAMILY_OPS kDbase2 = {osSaveDbase2Begin, osSaveDbase2Column, osSaveDbase2Item, osSaveDbase2End};

// The header date as the layout stores it, against the local date now.
void expect_today(const std::string& bytes, size_t year_at, size_t month_at, size_t day_at) {
  // tm_year counts from 1900 and is held in one byte, so 2024 is stored as 124; tm_mon counts from
  // 0, so March is 2 + 1 = 3. The offsets are parameters because dBase III stores year, month, day
  // at 1, 2, 3 while dBase II stores month, day, year at 3, 4, 5.
  time_t now = time(nullptr);
  struct tm lt;
  localtime_r(&now, &lt);
  EXPECT_EQ(lt.tm_year & 0xFF, static_cast<uint8_t>(bytes[year_at]));
  EXPECT_EQ(lt.tm_mon + 1, static_cast<uint8_t>(bytes[month_at]));
  EXPECT_EQ(lt.tm_mday, static_cast<uint8_t>(bytes[day_at]));
}

TEST_F(Dbase, Dbase3ReadsBackInDbfreadWithNamesTypesLengthsAndValues) {
  // The columns are picked for their edges: a 13-byte name that is cut to the ten bytes of
  // CUSTOMER_N, and text widths 300 and 0 that both become 255. Numbers and decimals get 16 bytes
  // whatever width is given, here 8 and 2.
  const std::vector<Col> cols = {{"customer_name", 12, OS_SAVE_TEXT}, {"qty", 8, OS_SAVE_NUMBER},
                                 {"price", 2, OS_SAVE_DECIMAL},       {"day", 10, OS_SAVE_DATE},
                                 {"at", 8, OS_SAVE_TIME},             {"wide", 300, OS_SAVE_TEXT},
                                 {"free", 0, OS_SAVE_TEXT}};
  std::string wide(300, 'w');
  std::vector<std::vector<Value>> rows = {
      {std::string("\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x96\xbc"), 12.5, savetest::dec("1.25"), when(2024, 3, 7),
       when(2024, 3, 7, 12, 34, 56), wide, std::string("x")},
      // A 12-byte field cut inside the 7th double-byte character keeps six.
      {std::string("\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0"), Value{}, Value{}, Value{}, Value{},
       Value{}, Value{}},
  };
  savetest::Result r = savetest::save(kDbase3, path("t.dbf"), 0, cols, rows);
  ASSERT_TRUE(r.begun);
  EXPECT_EQ(1, r.end);
  std::string bytes = kvtest::read_file(path("t.dbf"));
  EXPECT_EQ(3, bytes[0]);
  expect_today(bytes, 1, 2, 3);
  // The header length is 32 fixed bytes, seven descriptors of 32 and one terminator: 257, stored
  // low byte first as 01 01. The casts stop a signed char from spreading its sign bit into the
  // sum.
  EXPECT_EQ(32 * 7 + 33, static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8);
  EXPECT_EQ('\x1A', bytes.back());
  // The number right-aligned: twelve blanks, then 12.5.
  size_t rec = 32 * 7 + 33;
  // rec is the offset of the first record. One byte of deletion flag and the 12 bytes of the first
  // field come before the number.
  EXPECT_EQ(std::string(12, ' ') + "12.5", bytes.substr(rec + 1 + 12, 16));
  // The first record takes 1 + 12 + 16 + 16 + 8 + 8 + 255 + 255 = 571 bytes; the flag and name of
  // the second follow. A null number is stored as a right-aligned 0, which is why dbfread answers
  // 0 for it and not None.
  EXPECT_EQ(std::string(15, ' ') + "0", bytes.substr(rec + 1 + 12 + 16 + 16 + 8 + 8 + 255 + 255 + 1 + 12, 16));

  if (system("command -v file >/dev/null 2>&1") == 0) {
    EXPECT_NE(std::string::npos, run("file -b '" + path("t.dbf") + "'").find("dBase III"));
  }
  // The skip stands after the byte checks, so those still run where dbfread is missing. Strict
  // decoding makes a character cut in half an error instead of a replaced character.
  if (system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) GTEST_SKIP() << "python3-dbfread is missing";
  std::string got = run("/usr/bin/python3 -c \"import dbfread,sys\nt=dbfread.DBF(sys.argv[1],encoding='cp932',"
                        "char_decode_errors='strict')\nprint([(f.name,f.type,f.length) for f in t.fields])\n"
                        "for r in t: print([r[k] if not isinstance(r[k],str) or len(r[k])<20 else len(r[k]) for k in r])\" '" +
                        path("t.dbf") + "'");
  EXPECT_EQ("[('CUSTOMER_N', 'C', 12), ('QTY', 'N', 16), ('PRICE', 'N', 16), ('DAY', 'D', 8), ('AT', 'C', 8), "
            "('WIDE', 'C', 255), ('FREE', 'C', 255)]\n"
            "['日本語の名', 12.5, 1.25, datetime.date(2024, 3, 7), '12:34:56', 255, 'x']\n"
            "['ああああああ', 0, 0.0, None, '', '', '']\n",
            got);
}

TEST_F(Dbase, LimitsOfRowsColumnsAndRecordWidth) {
  struct Case {
    const OS_SAVE_FAMILY_OPS* ops;
    LONG rows;
    int columns;
    DWORD width;
    bool begun;
    bool columns_ok;
  };
  // The cases come in pairs on either side of a limit. For dBase III, 16 columns of 250 bytes
  // (4000) pass and 17 (4250) do not; for dBase II, 4 (1000) pass and 5 (1250) do not. The column
  // and row counts are known to Begin, so it refuses them itself; a record too wide only shows
  // while the columns are being added.
  const Case cases[] = {
      {&kDbase3, 0, 128, 10, true, true},      {&kDbase3, 0, 129, 10, false, false},
      {&kDbase3, 0, 16, 250, true, true},      {&kDbase3, 0, 17, 250, true, false},
      {&kDbase2, 0, 32, 10, true, true},       {&kDbase2, 0, 33, 10, false, false},
      {&kDbase2, 0, 4, 250, true, true},       {&kDbase2, 0, 5, 250, true, false},
      {&kDbase2, 65536, 1, 10, false, false},  {&kDbase3, 1000000001, 1, 10, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " columns of " << c.width << ", " << c.rows << " rows");
    std::vector<Col> cols(static_cast<size_t>(c.columns), Col{"c", c.width, OS_SAVE_TEXT});
    // The cases share one file name. A file left by the case before would make the check that a
    // refused Begin created nothing fail.
    unlink(path("l.dbf").c_str());
    savetest::Result r = savetest::save(*c.ops, path("l.dbf"), 0, cols, {}, c.rows);
    EXPECT_EQ(c.begun, r.begun);
    if (!c.begun) {
      EXPECT_NE(0, access(path("l.dbf").c_str(), F_OK)) << "created nothing";
      continue;
    }
    EXPECT_EQ(c.columns_ok ? 1 : 0, r.columns_ok);
    // End still closes a save stopped by a too wide record, with its 0x1A.
    EXPECT_EQ('\x1A', kvtest::read_file(path("l.dbf")).back());
  }
}

TEST_F(Dbase, Dbase2HasSlashedDatesAndItsDescriptorAreaEndsByFieldCount) {
  // Below 32 columns the terminator takes the first unused descriptor slot; with 32 no slot is
  // free and it follows the whole area. 31 and 32 are the two sides of that change.
  for (int n : {1, 31, 32}) {
    SCOPED_TRACE(n);
    std::vector<Col> cols(static_cast<size_t>(n), Col{"f", 10, OS_SAVE_DATETIME});
    cols[0] = {"stamp", 10, OS_SAVE_DATETIME};
    std::vector<Value> row(static_cast<size_t>(n), Value{});
    row[0] = when(2024, 3, 7, 12, 34, 56);
    savetest::Result r = savetest::save(kDbase2, path("t2.dbf"), 0, cols, {row});
    ASSERT_TRUE(r.begun);
    EXPECT_EQ(1, r.end);
    std::string b = kvtest::read_file(path("t2.dbf"));
    EXPECT_EQ(2, b[0]);
    EXPECT_EQ(1, static_cast<uint8_t>(b[1]) | static_cast<uint8_t>(b[2]) << 8);
    expect_today(b, 5, 3, 4);
    EXPECT_EQ(10 * n + 1, static_cast<uint8_t>(b[6]) | static_cast<uint8_t>(b[7]) << 8);
    // A descriptor has 16 bytes: 11 of name padded with NULs, the type C, the length 10 and three
    // zeros. The explicit length keeps the NULs in the expected string.
    EXPECT_EQ(std::string("STAMP\0\0\0\0\0\0C\x0A\0\0\0", 16), b.substr(8, 16));
    std::string tail = n < 32 ? std::string("\x0D", 1) + std::string(15, '\0') : std::string();
    if (n < 32) {
      EXPECT_EQ(tail, b.substr(8 + 16 * static_cast<size_t>(n), 16));
    }
    // The descriptor area has a fixed size of 32 * 16 bytes plus one, so records start at 8 + 513
    // = 521 for each field count.
    EXPECT_EQ(n < 32 ? '\0' : '\x0D', b[8 + 512]);
    // The first blank is the deletion flag. The field has ten bytes, which hold the date without
    // its time; the null columns after it are blanks.
    EXPECT_EQ(" 2024/03/07" + std::string(10 * static_cast<size_t>(n - 1), ' ') + "\x1A", b.substr(8 + 513));
  }
}

}  // namespace
