// Values written as SQL literals of a destination (SQLite's date literals):
// quoting by the destination type, quotes doubled, numbers by the general
// and the exponent masks, dates moved between date, time and date-time,
// the " IS NULL" of a null, and a text quoted where it would be written
// bare and is not a number. Each literal also runs in SQLite as a value.
#include <string.h>

#include <gtest/gtest.h>

#include "pipe_testing.h"
#include "shdec.h"
#include "shdt.h"
#include "shformat.h"
#include "sqlite_file.h"

namespace {

class PipeLiteral : public PipeFixture {
 protected:
  void SetUp() override {
    PipeFixture::SetUp();
    lite_ = sqlite(db_.path());
    ASSERT_NE(lite_, nullptr);
    shformatCmplNumericMask(general_, "[GENERAL]", SH_FORMAT_SIZE - 1);
    shformatCmplNumericMask(exponent_, "0.0##############e+##0", SH_FORMAT_SIZE - 1);
    state_.general = general_;
    state_.exponent = exponent_;
  }
  void TearDown() override {
    DBI_Disconnect(lite_);
    PipeFixture::TearDown();
  }
  std::string literal(int32_t bind, int32_t dest, const void* value, int32_t indicator = 0) {
    char* text = nullptr;
    DWORD length = 0, capacity = 0;
    const DWORD cursor = lite_->cursorstate = 3;
    DP_AppendSQLLiteral(pool_, pipe_->sub, bind, dest, value, indicator, &state_, lite_, &text, &length, &capacity, 0);
    EXPECT_EQ(+lite_->cursorstate, cursor);
    std::string out = text ? text : "";
    if (text) kvstg_fee(pool_, text);
    return out;
  }

  kvtest::SqliteFile db_;
  DBI_TRANSACTION* lite_ = nullptr;
  SH_FORMAT general_[SH_FORMAT_SIZE];
  SH_FORMAT exponent_[SH_FORMAT_SIZE];
  DP_TRANSFER_STATE state_{};
};

TEST_F(PipeLiteral, ValuesByTheirDestinationType) {
  const double half = 2.5, big = 3e12, negative = -7;
  const float quarter = 0.25f;
  const int32_t minus = -42;
  const uint32_t large = 4000000000u;
  SH_DEC dec{};
  ConvAsciiToDecimal(&dec, "12.50");
  SH_TIME day{}, clock{}, stamp{};
  shdtParse(&day, "2026-03-04", SHDT_DATE);
  shdtParse(&clock, "13:14:15", SHDT_TIME);
  shdtParse(&stamp, "2026-03-04 13:14:15", SHDT_DATETIME);
  const struct {
    int32_t bind, dest;
    const void* value;
    const char* expected;
  } cases[] = {
      {1, 1, "it's", "'it''s'"},
      {1, 14, "", "''"},
      {1, 2, "a''b", "'a''''b'"},
      // A text into a numeric column goes bare only as a number.
      {1, 5, " 17 ", " 17 "},
      {1, 3, "-1.5e3", "-1.5e3"},
      {1, 5, "1); DROP TABLE t; --", "'1); DROP TABLE t; --'"},
      {1, 4, "", "''"},
      {1, 4, "1.", "1."},
      {3, 3, &half, "2.5"},
      {3, 2, &half, "'2.5'"},
      {3, 3, &negative, "-7"},
      {3, 3, &big, "3.0e+12"},
      {21, 21, &quarter, "0.25"},
      {4, 4, &dec, "12.50"},
      {4, 1, &dec, "'12.50'"},
      {22, 5, &minus, "-42"},
      {20, 20, &large, "4000000000"},
      {22, 1, &minus, "'-42'"},
      // Dates as the DBMS writes them; a date-time keeps only what the
      // destination column holds.
      {7, 7, &day, "'2026-03-04'"},
      {9, 9, &stamp, "'2026-03-04 13:14:15'"},
      {9, 7, &stamp, "'2026-03-04'"},
      {9, 8, &stamp, "'13:14:15'"},
      {8, 9, &clock, "'13:14:15'"},
      {7, 9, &day, "'2026-03-04'"},
      // Types that have no literal write nothing.
      {15, 15, "x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bind) + " -> " + std::to_string(c.dest));
    const std::string got = literal(c.bind, c.dest, c.value);
    EXPECT_EQ(got, c.expected);
    if (got.empty()) continue;
    // SQLite takes it as a value.
    EXPECT_EQ(db_.python("print(len(c.execute(\"select " + got + "\").fetchall()))"), "1\n") << got;
  }
  // A null is " IS NULL", whatever the type; appended after what is there.
  for (int32_t bind : {1, 3, 7}) EXPECT_EQ(literal(bind, 1, nullptr, -1), " IS NULL");
  char* text = kvstg_strdup(pool_, "a =", pipe_->sub);
  DWORD length = 3, capacity = 4;
  DP_AppendSQLLiteral(pool_, pipe_->sub, 1, 1, "x", 0, &state_, lite_, &text, &length, &capacity, 0);
  EXPECT_STREQ(text, "a ='x'");
  EXPECT_EQ(length, 6u);
  kvstg_fee(pool_, text);
}

}  // namespace
