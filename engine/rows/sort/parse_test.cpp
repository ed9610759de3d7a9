// Sort texts: the short form of names and numbers with A or D
// taken directly, everything else through the expression parser, failures
// keeping the old keys; and the sort texts of the syntax parsed when the
// compile finishes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/api/rzexpr.h"
#include "sort_fixture.h"

namespace {

// Column 11 b (blob), 12 a double-byte name, 13 a name of 49 bytes; the
// computed column becomes a compute object of that name.
const std::string kLongName = "c" + std::string(48, 'x');
const std::string kExtra =
    " column=(type=blob name=b dbname=\"b\")\r\n"
    " column=(compute=\"n * 2\" name=twice)\r\n"
    " column=(type=char(5) name=\x96\xbc\x91\x4f dbname=\"k\")\r\n"
    " column=(type=number name=" + kLongName + " dbname=\"x\")\r\n";

// A key as the test reads it: the source text, descending, and the column a
// plain reference reads (0 for any other tree).
struct Key {
  std::string source;
  int descending;
  int column;
  bool operator==(const Key& o) const {
    return source == o.source && descending == o.descending && column == o.column;
  }
};

std::ostream& operator<<(std::ostream& os, const Key& k) {
  return os << "{" << k.source << "," << k.descending << "," << k.column << "}";
}

std::vector<Key> keys_of(const RZ_SORT_KEYS* keys) {
  std::vector<Key> out;
  if (!keys) return out;
  for (uint16_t i = 0; i < keys->count; ++i) {
    const RZ_STATEMENT* s = keys->keys[i].statement;
    const auto* ref = static_cast<const RZ_COLUMN_REF*>(s->tree);
    int column = ref && ref->opcode >= RZX_COL_NUM && ref->opcode <= RZX_COL_DATETIME ? ref->column : 0;
    out.push_back(Key{s->source ? s->source : "", keys->keys[i].descending, column});
  }
  return out;
}

class SortParse : public ::testing::Test {
 protected:
  void SetUp() override {
    compiled_ = std::make_unique<rztest::Compiled>(sorttest::Source(kExtra, "").c_str());
    ASSERT_NE(compiled_->instance, nullptr) << compiled_->error;
    in_ = compiled_->instance;
    rzInitParseContext(in_);
  }
  std::unique_ptr<rztest::Compiled> compiled_;
  RZ_INSTANCE* in_ = nullptr;
};

TEST_F(SortParse, ShortFormOrExpressions) {
  const std::string upper_long = "C" + std::string(48, 'X');
  const struct {
    std::string order;
    std::vector<Key> keys;
  } cases[] = {
      // The short form: names (any case, blanks before the letter),
      // numbers with the letter right behind; sources are the columns'.
      {"n a, 2D", {{"n", 0, 3}, {"s", 1, 2}}},
      {"N D,,  S   a", {{"n", 1, 3}, {"s", 0, 2}}},
      {"00002a", {{"s", 0, 2}}},
      {"\x96\xbc\x91\x4f d", {{"\x96\xbc\x91\x4f", 1, 12}}},
      {upper_long + " A", {{kLongName, 0, 13}}},
      // The expression parser: sources as written.
      {"upper(s) a", {{"upper(s)", 0, 0}}},
      {"#2 d", {{"#2", 1, 2}}},
      {"S", {{"S", 0, 2}}},
      {"2 d", {{"2", 1, 0}}},
      {"000002A", {{"000002A", 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    in_->state1 &= ~RZ_SF1_CHANGED;
    ASSERT_EQ(rzSortParse(in_, in_->parse_context, c.order.c_str(), &in_->row_store->sortKeys, 0), 1);
    EXPECT_EQ(keys_of(in_->row_store->sortKeys), c.keys);
    EXPECT_TRUE(in_->state1 & RZ_SF1_CHANGED);
  }
}

// A column that computes its value is left to the expression parser, which
// keeps the text as written.
TEST_F(SortParse, ComputedColumnsAreNoShortKeys) {
  char compute[] = "id * 2";
  in_->row_store->column[3].compute.text = compute;
  EXPECT_EQ(rzSortParse(in_, in_->parse_context, "N A", &in_->row_store->sortKeys, 0), 1);
  in_->row_store->column[3].compute.text = nullptr;
  EXPECT_EQ(keys_of(in_->row_store->sortKeys), (std::vector<Key>{{"N", 0, 3}}));
}

TEST_F(SortParse, FailuresKeepTheOldKeysAndBlankTextsRemoveThem) {
  RZ_SORT_KEYS** slot = &in_->row_store->sortKeys;
  const std::vector<Key> old = {{"id", 1, 1}};
  const std::string too_long = "c" + std::string(49, 'x') + " A";
  const char* failing[] = {"nosuch A", "sA", "b A", too_long.c_str(), "n a, (", nullptr};
  for (const char* order : failing) {
    SCOPED_TRACE(order ? order : "(null)");
    ASSERT_EQ(rzSortParse(in_, in_->parse_context, "id d", slot, 0), 1);
    RZ_SORT_KEYS* before = *slot;
    in_->state1 &= ~RZ_SF1_CHANGED;
    EXPECT_EQ(rzSortParse(in_, in_->parse_context, order, slot, 0), -1);
    EXPECT_EQ(*slot, before);
    EXPECT_EQ(keys_of(*slot), old);
    EXPECT_FALSE(in_->state1 & RZ_SF1_CHANGED);
  }
  for (const char* blank : {"", "   ", " , ,"}) {
    SCOPED_TRACE(blank);
    ASSERT_EQ(rzSortParse(in_, in_->parse_context, "id d", slot, 0), 1);
    EXPECT_EQ(rzSortParse(in_, in_->parse_context, blank, slot, 0), 1);
    EXPECT_EQ(*slot, nullptr);
  }
}

// The sort texts of the table and group entries become sort keys when the
// compile finishes, without marking the definition changed, and are
// written as read; a text that does not parse stays as read.
TEST(CompileSort, SortTextsAreParsedWhenTheCompileFinishes) {
  const struct {
    const char* table_sort;
    const char* group_sort;
    std::vector<Key> table_keys;  // empty: kept as read
    std::vector<Key> group_keys;
  } cases[] = {
      {"s A, n D", "upper(s) D", {{"s", 0, 2}, {"n", 1, 3}}, {{"upper(s)", 1, 0}}},
      {"nosuch A", "#3 a, 1d", {}, {{"#3", 0, 3}, {"1d", 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table_sort);
    std::string source = sorttest::Source(std::string(" sort=\"") + c.table_sort + "\"\r\n", "") +
                         "group(level=1 header.height=0 trailer.height=0 by=(\"s\") sort=\"" + c.group_sort +
                         "\")\r\n";
    rztest::Compiled compiled(source.c_str());
    ASSERT_NE(compiled.instance, nullptr) << compiled.error;
    RZ_INSTANCE* in = compiled.instance;
    EXPECT_FALSE(in->state1 & RZ_SF1_CHANGED);
    RZ_SORT_KEYS* table = in->row_store->sortKeys;
    ASSERT_NE(table, nullptr);
    if (c.table_keys.empty()) {
      ASSERT_EQ(table->count, 1);
      EXPECT_TRUE(table->keys[0].statement->flags & RZ_STMTF_UNRESOLVED);
      EXPECT_STREQ(table->keys[0].statement->source, c.table_sort);
    } else {
      EXPECT_EQ(keys_of(table), c.table_keys);
    }
    ASSERT_NE(in->groups, nullptr);
    EXPECT_EQ(keys_of(in->groups->sort_keys), c.group_keys);
    const std::string written = rztest::Written(in);
    EXPECT_NE(written.find(std::string("sort=\"") + c.table_sort + "\""), std::string::npos) << written;
  }
}

}  // namespace
