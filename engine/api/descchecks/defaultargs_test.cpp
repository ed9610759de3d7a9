// Default values for the retrieval-argument references of a statement: a
// reference outside quotes gives way to its declared type's default, names
// match without regard to case, an undeclared or overlong name fails, and
// the caller learns the first declaration the statement does not use. The
// dates come from the transaction's driver, whatever their length.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "kvdbi.h"
#include "kvrzentries.h"
#include "shdt.h"
#include "windows.h"

namespace {

// The declarations block: a count twice, then a 41-byte name and a type
// byte per argument.
std::string declarations(const std::vector<std::pair<std::string, uint8_t>>& args) {
  std::string block(4 + 42 * args.size(), '\0');
  const uint16_t count = static_cast<uint16_t>(args.size());
  memcpy(&block[0], &count, 2);
  memcpy(&block[2], &count, 2);
  for (size_t i = 0; i < args.size(); ++i) {
    memcpy(&block[4 + 42 * i], args[i].first.data(), std::min<size_t>(args[i].first.size(), 40));
    block[4 + 42 * i + 41] = static_cast<char>(args[i].second);
  }
  return block;
}

// A driver that gives each date-time a literal of its fields, padded to the
// asked width, and keeps the values it was asked for.
std::vector<SH_TIME> g_asked;
size_t g_width = 0;
char g_literal[512];

int KVAPI date_driver(DBI_TRANSACTION* t) {
  SH_TIME v;
  memcpy(&v, reinterpret_cast<const void*>(static_cast<uintptr_t>(t->argc)), sizeof v);
  g_asked.push_back(v);
  std::string text = "{";
  char part[64];
  if (v.year != SH_NO_DATE) snprintf(part, sizeof part, "d %04d-%02d-%02d", v.year + 1900, v.month + 1, v.day), text += part;
  if (v.hour != SH_NO_TIME) snprintf(part, sizeof part, "%st %02d:%02d:%02d", v.year != SH_NO_DATE ? " " : "", v.hour, v.minute, v.second), text += part;
  if (text.size() + 1 < g_width) text += std::string(g_width - text.size() - 1, '.');
  text += "}";
  snprintf(g_literal, sizeof g_literal, "%s", text.c_str());
  t->result = static_cast<DWORD>(reinterpret_cast<uintptr_t>(g_literal));
  return 0;
}

class DefaultArgs : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin_nofast(0);
    memset(&transaction_, 0, sizeof transaction_);
    transaction_.entry = date_driver;
    transaction_.module = GetModuleHandleA(nullptr);
    g_asked.clear();
    g_width = 0;
  }
  void TearDown() override { kvstg_end(pool_); }

  // The text made, "(null)" for none, and the index through *unused.
  std::string run(const char* statement, const std::string* block, int16_t* unused,
                  DBI_TRANSACTION* transaction = nullptr) {
    *unused = 77;
    char* text = rzDefaultArgs(pool_, statement, transaction, block ? block->data() : nullptr, unused);
    std::string out = text ? text : "(null)";
    rzDefaultArgsFree(pool_, text);
    return out;
  }

  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION transaction_;
};

TEST_F(DefaultArgs, ReferencesGiveWayToTheirTypesDefaults) {
  const std::string ids = declarations({{"minid", 1}, {"title", 3}});
  const std::string all = declarations({{"n", 2}, {"s", 4}, {"tail", 1}, {"other", 11}});
  const std::string long_name = declarations({{std::string(40, 'a'), 1}});
  const std::string wide = declarations({{"\x83\x65\x83\x58", 1}, {"x", 1}});
  const struct {
    std::string statement;
    const std::string* block;
    const char* text;
    int16_t unused;
  } cases[] = {
      // The quoted :title is no reference: title is the first not used.
      {"select * from t where a = :minid and b = ':title'", &ids, "select * from t where a = 0 and b = ':title'", 1},
      {"select * from t where a = :MINID and b = :Title", &ids, "select * from t where a = 0 and b = '0'", -1},
      {"a = :title", &ids, "a = '0'", 0},
      // A doubled quote goes on with the string; the text after it is
      // outside again.
      {"b = 'it''s :minid' and c = :minid", &ids, "b = 'it''s :minid' and c = 0", 1},
      // A colon before a digit or a blank, or at the end, is copied.
      {"a = :1 or b = : minid or c = x:", &ids, "a = :1 or b = : minid or c = x:", 0},
      // The name ends at the first byte that cannot be in one; "$", "_"
      // and digits can.
      {"in (:n,:s)+:tail", &all, "in (0,'0')+0", 3},
      {"a = :n_$1", &all, "(null)", -2},
      {"a = :other", &all, "a = ", 0},
      // 40 bytes match a declared name; 41 are none.
      {"a = :" + std::string(40, 'a'), &long_name, "a = 0", -1},
      {"a = :" + std::string(41, 'a'), &long_name, "(null)", -2},
      {"a = :" + std::string(300, 'a'), &long_name, "(null)", -2},
      // Double-byte names, and double-byte text copied as pairs.
      {"a = :\x83\x65\x83\x58 and b = '\x83\x65' and :x", &wide, "a = 0 and b = '\x83\x65' and 0", -1},
      {"\x95\x5c:x", &wide, "\x95\x5c" "0", 0},
      // An undeclared reference, or any without declarations.
      {"a = :nosuch", &ids, "(null)", -2},
      {"a = :x", nullptr, "(null)", -2},
      {"a = 1", nullptr, "a = 1", -1},
      {"a = ':x'", nullptr, "a = ':x'", -1},
      {"", &ids, "", 0},
  };
  for (const auto& c : cases) {
    int16_t unused = 0;
    EXPECT_EQ(run(c.statement.c_str(), c.block, &unused), c.text) << c.statement;
    EXPECT_EQ(unused, c.unused) << c.statement;
  }
}

TEST_F(DefaultArgs, DatesAndTimesAreTheDriversLiteralsOfTheFourteenthOfJuly1990) {
  const std::string dates = declarations({{"dt", 5}, {"dts", 6}, {"d", 7}, {"ds", 8}, {"t", 9}, {"ts", 10}});
  int16_t unused = 0;
  EXPECT_EQ(run("values (:dt, :d, :t)", &dates, &unused, &transaction_),
            "values ({d 1990-07-14 t 00:00:00}, {d 1990-07-14}, {t 00:00:00})");
  EXPECT_EQ(unused, 1);
  ASSERT_EQ(g_asked.size(), 3u);
  for (const SH_TIME& v : g_asked) {
    EXPECT_EQ(v.microsecond, 0);
    EXPECT_EQ(v.minute, 0);
    EXPECT_EQ(v.second, 0);
  }
  EXPECT_EQ(g_asked[1].hour, SH_NO_TIME);
  EXPECT_EQ(g_asked[2].year, SH_NO_DATE);
  EXPECT_EQ(run(":dts :ds :ts", &dates, &unused, &transaction_),
            "{d 1990-07-14 t 00:00:00} {d 1990-07-14} {t 00:00:00}");
  EXPECT_EQ(unused, 0);
  // Without a transaction no driver gives a literal: nothing is added.
  EXPECT_EQ(run("a = :d", &dates, &unused), "a = ");
  EXPECT_EQ(unused, 0);
}

// A driver's literal may be longer than the room kept for each colon: the
// text grows and keeps every byte.
TEST_F(DefaultArgs, LongLiteralsGrowTheText) {
  const std::string dates = declarations({{"d", 5}});
  g_width = 300;
  int16_t unused = 0;
  const std::string text = run(":d,:d,:d", &dates, &unused, &transaction_);
  const std::string literal = g_literal;
  ASSERT_EQ(literal.size(), 300u);
  EXPECT_EQ(text, literal + "," + literal + "," + literal);
  EXPECT_EQ(unused, -1);
}

TEST_F(DefaultArgs, NoTextIsNoResult) {
  int16_t unused = 5;
  EXPECT_EQ(rzDefaultArgs(pool_, nullptr, nullptr, nullptr, &unused), nullptr);
  EXPECT_EQ(unused, -2);
  rzDefaultArgsFree(pool_, nullptr);
}

}  // namespace
