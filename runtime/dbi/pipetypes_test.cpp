// Pipeline column types: bind forms, the choice of a DBMS type from type
// lists that lack types, type names with widths, and the values not-null
// columns get for a null.
#include <gtest/gtest.h>

#include <string>

#include "pipe_testing.h"

namespace {

// Test columns start zeroed with width 12 and scale 3, which is where "numeric(12,3)" and
// "varchar(12)" in the expectations come from.
class PipeTypes : public PipeFixture {
 public:
  DP_COLUMN column(int32_t type, const char* dbtype = nullptr, int32_t native = 0) {
    DP_COLUMN c{};
    c.type = type;
    c.width = 12;
    c.scale = 3;
    c.nativetype = native;
    // The name has to be a pool copy: DP_MatchTypeName cuts it in place at the "(", and
    // DP_MatchKVtype may give it back to the pool before it stores a new one.
    if (dbtype) c.dbtype = kvstg_strdup(pool_, dbtype, nullptr);
    return c;
  }
};

TEST_F(PipeTypes, BindTypeOfEachTypeCode) {
  // Pairs of type code and expected bind form. 15 and the unlisted 99 both reach the default
  // branch, which keeps the code as it is.
  const int32_t expected[][2] = {{1, 1},   {2, 1},   {14, 1},  {3, 3},   {16, 3},  {4, 4},   {17, 4},
                                 {5, 22},  {6, 22},  {11, 22}, {22, 22}, {7, 7},   {8, 8},   {9, 9},
                                 {18, 18}, {19, 20}, {20, 20}, {21, 21}, {15, 15}, {99, 99}};
  for (const auto& e : expected) {
    DP_COLUMN c{};
    DP_SetBindType(&c, e[0]);
    EXPECT_EQ(+c.bindtype, e[1]) << "type " << e[0];
  }
}

// Each column type against DBMSs that lack double, long or timestamp.
TEST_F(PipeTypes, SubstitutesMissingTypes) {
  // Each entry reads name, native type, type code, takes width, takes scale. With 3 missing, the
  // floating order goes on to 4, so numeric is chosen although int8 and float4 are there too.
  SH_LIST* no_double = types({{"numeric", 2, 4, 1, 1}, {"float4", 700, 21, 0, 0}, {"integer", 23, 22, 0, 0},
                              {"int8", 20, 5, 0, 0},   {"varchar", 1043, 2, 1, 0}, {"date", 1082, 7, 0, 0}});
  // The list has 6 but neither 5, 22 nor 21. A 5 starts its search behind 6 in the order and ends
  // at 3, while an 11 starts at the front and finds 6 first.
  SH_LIST* no_long = types({{"smallint", 21, 6, 0, 0}, {"double precision", 701, 3, 0, 0},
                            {"character", 1042, 1, 1, 0}, {"timestamp", 1114, 9, 0, 0}});
  // No numeric code at all: the floating order runs out and the list's first entry, 14, is taken.
  // The text order tries 2, 1, 14, so a date gets 1 although that entry stands second.
  SH_LIST* texts_only = types({{"text", 25, 14, 0, 0}, {"char", 18, 1, 1, 0}});
  SH_LIST* odd = types({{"blob", 5, 15, 0, 0}});
  struct Case {
    const char* what;
    SH_LIST* list;
    int32_t type;
    int32_t chosen;
    const char* dbtype;
  } const cases[] = {
      {"double without double: decimal first", no_double, 3, 4, "numeric(12,3)"},
      {"bit without bit", no_double, 16, 4, "numeric(12,3)"},
      {"uint", no_double, 19, 4, "numeric(12,3)"},
      {"money without money: decimal", no_double, 17, 4, "numeric(12,3)"},
      {"int moves forward to long", no_double, 6, 5, "int8"},
      {"second int moves forward", no_double, 11, 5, "int8"},
      {"22 kept", no_double, 22, 22, "integer"},
      {"real kept", no_double, 21, 21, "float4"},
      {"time to the date", no_double, 8, 7, "date"},
      {"datetime to the date", no_double, 9, 7, "date"},
      {"timestamp to varchar", no_double, 18, 2, "varchar(31)"},
      {"string to varchar", no_double, 14, 2, "varchar(12)"},
      {"long on int and double: double, never back to int", no_long, 5, 3, "double precision"},
      {"22 on int and double: double", no_long, 22, 3, "double precision"},
      {"second int takes int", no_long, 11, 6, "smallint"},
      {"date to datetime", no_long, 7, 9, "timestamp"},
      {"money without decimal: the floating order", no_long, 17, 3, "double precision"},
      {"timestamp to char", no_long, 18, 1, "character(31)"},
      {"varchar to char", no_long, 2, 1, "character(12)"},
      {"decimal on texts only: the first entry", texts_only, 4, 14, "text"},
      {"date on texts only: the first text code", texts_only, 7, 1, "char(12)"},
      {"anything on a list of one", odd, 1, 15, "blob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The column has no type name and native type 0, so neither a match by name nor an earlier
    // native type can decide; only the code does.
    DP_COLUMN col = column(c.type);
    // The last argument, 1, has the width and scale appended to the name, for entries that take
    // them.
    EXPECT_EQ(DP_MatchKVtype(pool_, nullptr, c.list, &col, c.type, 1), 1);
    EXPECT_EQ(+col.type, c.chosen);
    EXPECT_EQ(text(col.dbtype), c.dbtype);
    // The expected bind form is that of the chosen code, not of the requested one: a 3 that became
    // 4 must bind as 4.
    DP_COLUMN bind{};
    DP_SetBindType(&bind, c.chosen);
    EXPECT_EQ(+col.bindtype, bind.bindtype);
    // Substituting 18 also sets the column's width to 31, one less than the buffer length of 32,
    // hence "varchar(31)" instead of 12.
    if (c.type == 18) {
      EXPECT_EQ(+col.buflen, 32);
    }
    kvstg_fee(pool_, col.dbtype);
  }
}

TEST_F(PipeTypes, MatchesTypeNames) {
  // The two "int" entries differ in native type alone, 4 before 5, so the result shows which of
  // them was picked.
  SH_LIST* list = types({{"varchar", 12, 2, 1, 0}, {"int", 4, 6, 0, 0}, {"numeric", 2, 4, 1, 1}, {"int", 5, 6, 0, 0}});
  // A name with a width matches an entry that takes one; its width goes
  // unless it is kept.
  DP_COLUMN c = column(1, "varchar(20)");
  // Mode 0 compares "varchar" without its "(20)"; the last 0 lets the match cut the column's text
  // there.
  EXPECT_EQ(DP_MatchTypeName(list, &c, 0, 0), 1);
  EXPECT_EQ(+c.type, 2);
  EXPECT_EQ(+c.nativetype, 12);
  EXPECT_EQ(+c.bindtype, 1);
  EXPECT_EQ(+c.widthgiven, 1);
  EXPECT_EQ(text(c.dbtype), "varchar");
  DP_COLUMN k = column(1, "numeric(9,2)");
  EXPECT_EQ(DP_MatchTypeName(list, &k, 0, 1), 1);
  EXPECT_EQ(text(k.dbtype), "numeric(9,2)");
  EXPECT_EQ(+k.scalegiven, 1);
  // An entry that takes no width compares with the whole text; mode 1 too.
  DP_COLUMN w = column(6, "int(5)");
  EXPECT_EQ(DP_MatchTypeName(list, &w, 0, 0), 0);
  DP_COLUMN m = column(2, "varchar(20)");
  // In mode 1 no "(" is looked for, so even an entry that takes a width is compared with all of
  // "varchar(20)".
  EXPECT_EQ(DP_MatchTypeName(list, &m, 1, 0), 0);
  // Names compare exactly.
  DP_COLUMN u = column(2, "VARCHAR(20)");
  EXPECT_EQ(DP_MatchTypeName(list, &u, 0, 0), 0);
  // Without a match by name the code decides, and the earlier native type
  // picks among entries of that code.
  DP_COLUMN again = column(6, "integer", 5);
  // The first entry of code 6 has native type 4, not the column's 5, so a second search for code
  // and native type together finds the later entry.
  EXPECT_EQ(DP_MatchKVtype(pool_, nullptr, list, &again, 6, 0), 1);
  EXPECT_EQ(+again.nativetype, 5);
  EXPECT_EQ(text(again.dbtype), "int");
  DP_COLUMN fresh = column(6);
  EXPECT_EQ(DP_MatchKVtype(pool_, nullptr, list, &fresh, 6, 0), 1);
  // A native type of 0 states no preference, and the first entry of the code stays.
  EXPECT_EQ(+fresh.nativetype, 4);
  DP_COLUMN byname = column(1, "numeric(9,2)");
  // The name goes before the requested code: 1 is asked for, but "numeric" matches and gives 4.
  // The final 0 also serves as the keep-width flag, so "(9,2)" is cut.
  EXPECT_EQ(DP_MatchKVtype(pool_, nullptr, list, &byname, 1, 0), 1);
  EXPECT_EQ(+byname.type, 4);
  EXPECT_EQ(text(byname.dbtype), "numeric");
}

TEST_F(PipeTypes, DefaultTexts) {
  const struct {
    int32_t type;
    const char* text;
  } cases[] = {{1, "spaces"}, {2, "spaces"}, {14, "spaces"}, {15, "spaces"}, {18, "spaces"}, {3, "0"},
               {4, "0"},      {5, "0"},      {6, "0"},       {11, "0"},      {16, "0"},      {17, "0"},
               {19, "0"},     {20, "0"},     {21, "0"},      {22, "0"},      {7, "today"},   {8, "today"},
               {9, "today"}};
  for (const auto& c : cases) {
    char* t = DP_SetDefaultText(pipe_, c.type);
    EXPECT_EQ(text(t), c.text) << "type " << c.type;
    kvstg_fee(pool_, t);
  }
}

TEST_F(PipeTypes, DefaultBindValues) {
  // Values are compared as raw bytes; a null pointer becomes the text "(null)", so that cases
  // without a value fit the same table.
  auto bytes = [](const void* p, size_t n) { return p ? std::string((const char*)p, n) : std::string("(null)"); };
  SH_TIME date{}, time{}, stamp{};
  ASSERT_EQ(shdtParse(&date, "2026-12-31", SHDT_DATE), 0);
  ASSERT_EQ(shdtParse(&time, "23:59:58", SHDT_TIME), 0);
  ASSERT_EQ(shdtParse(&stamp, "2026-12-31 23:59:58", SHDT_DATETIME), 0);
  SH_DEC dec{};
  ASSERT_NE(ConvAsciiToDecimal(&dec, "-12.50"), nullptr);
  const double dbl = 2.5;
  const float flt = 0.25f;
  const int32_t lng = -7;
  const uint32_t uns = 42;
  const struct {
    int32_t bind;
    const char* text;
    std::string value;
  } cases[] = {
      {1, "spaces", std::string(" ", 2)},
      {1, "abc", std::string("abc", 4)},
      {3, "2.5", bytes(&dbl, 8)},
      {4, "-12.50", bytes(&dec, 16)},
      {7, "2026-12-31", bytes(&date, 12)},
      {8, "23:59:58", bytes(&time, 12)},
      {9, "2026-12-31 23:59:58", bytes(&stamp, 12)},
      {7, "31st of December", "(null)"},
      {20, "42.9", bytes(&uns, 4)},
      {21, "0.25", bytes(&flt, 4)},
      {22, "-7", bytes(&lng, 4)},
      {15, "spaces", std::string("spaces", 7)},
      {22, "none", "(null)"},
      {1, nullptr, "(null)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bind) + " " + text(c.text));
    void* v = DP_SetDefaultBind(pipe_, c.bind, c.text);
    // Where null is expected the length is 0, so a block returned by mistake gives an empty string
    // and fails the comparison.
    EXPECT_EQ(bytes(v, c.value == "(null)" ? 0 : c.value.size()), c.value);
    if (v) kvstg_fee(pool_, v);
  }
  // "today" is the moment the value is made; a date keeps no time.
  auto* today = (SH_TIME*)DP_SetDefaultBind(pipe_, 7, "today");
  // Stops the test here on null, before the fields are read.
  ASSERT_NE(today, nullptr);
  SH_TIME now{};
  shdtNow(&now);
  EXPECT_EQ(+today->year, now.year);
  EXPECT_EQ(+today->hour, SH_NO_TIME);
  kvstg_fee(pool_, today);
}

}  // namespace
