// The checks of a typed expression against a design tool's columns: a
// computed field, a filter (a truth value, no aggregates) and a list of
// expressions, each in a sub-pool of its own, with the message of a
// failure in the context's error text.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "api/api/rzinfochecks.h"
#include "core/api/rzexpr.h"
#include "core/api/rzlibrary.h"
#include "list_texts.h"
#include "rows/api/rzcolumn.h"
#include "rows_fixture.h"
#include "windows.h"

namespace {

using rowstest::Cp932;

// A definition's columns as a tool fills them: id, name and salary, and a
// fourth column without a name. The numbers are left wrong on purpose:
// each check numbers the entries by their place.
class Verify : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rzLibraryStart(GetModuleHandleA(nullptr)); }

  void SetUp() override {
    pool_ = kvstg_begin_nofast(0);
    sub_ = kvstg_new_pool(pool_);
    memset(&pc_, 0, sizeof pc_);
    pc_.pool = pool_;
    pc_.sub = sub_;
    const char* names[] = {"id", "name", "salary", nullptr};
    const uint8_t types[] = {RZ_TYPE_NUMBER, RZ_TYPE_CHAR, RZ_TYPE_NUMBER, RZ_TYPE_NUMBER};
    for (int i = 0; i < 4; ++i) {
      if (names[i]) names_[i] = names[i];
      columns_[i] = RZ_PARSE_COLUMN{types[i], 0, names[i] ? names_[i].data() : nullptr, 77, 8};
    }
    pc_.columns = columns_;
    pc_.column_count = 5;
  }
  void TearDown() override { kvstg_end(pool_); }

  // The context's error text as it stands.
  std::string error() const { return pc_.error_text; }
  void set_error(const char* text) { snprintf(pc_.error_text, sizeof pc_.error_text, "%s", text); }

  KVSTG_POOL* pool_ = nullptr;
  KVSTG_SUBPOOL* sub_ = nullptr;
  RZ_PARSE_CONTEXT pc_;
  std::string names_[4];
  RZ_PARSE_COLUMN columns_[4];
};

TEST_F(Verify, AComputeIsAnExpressionOfAnyResultType) {
  const struct {
    const char* text;
    int32_t valid;
  } cases[] = {{"salary * 2", 1},         {"name + 'x'", 1},  {"sum(salary for all)", 1}, {"salary > 1", 1},
               {"today()", 1},            {"salary +", 0},    {"nosuch + 1", 0},           {"(salary", 0},
               {"salary salary", 0},      {"", 0}};
  for (const auto& c : cases) {
    set_error("");
    pc_.text = c.text;
    EXPECT_EQ(rzInfoVerifyCompute(&pc_), c.valid) << c.text;
    // A failure always says why: the parser's message or the general one.
    EXPECT_EQ(error().empty(), c.valid == 1) << c.text << ": " << error();
    EXPECT_EQ(pc_.sub, sub_) << "the context's own sub-pool is put back";
    EXPECT_EQ(pc_.column_hash, nullptr) << "the hash went with the check's sub-pool";
  }
  pc_.text = "";
  rzInfoVerifyCompute(&pc_);
  EXPECT_EQ(error(), Cp932("式は適切ではありません。")) << "nothing to parse: the general message";
}

TEST_F(Verify, AFilterMustGiveATruthValueWithoutAggregates) {
  const std::string previous = "left from before";
  const struct {
    const char* text;
    int16_t valid;
    std::string error;  // "" the error text as it was
  } cases[] = {
      {"salary > 10 and name = 'x'", 1, ""},
      {"id = 1 or isNull(name)", 1, ""},
      {"salary + 1", 0, Cp932("TRUE/FALSE を評価しない式です。")},
      {"name", 0, Cp932("TRUE/FALSE を評価しない式です。")},
      {"sum(salary for all) > 10", 0, Cp932("式には集合体関数は使用できません。")},
      {"salary > avg(salary for all) and id > 1", 0, Cp932("式には集合体関数は使用できません。")},
  };
  for (const auto& c : cases) {
    set_error(previous.c_str());
    pc_.text = c.text;
    EXPECT_EQ(rzInfoVerifyFilter(&pc_), c.valid) << c.text;
    EXPECT_EQ(error(), c.valid ? previous : c.error) << c.text;
  }
  // A text that does not parse: the parser's own message.
  pc_.text = "salary >";
  EXPECT_EQ(rzInfoVerifyFilter(&pc_), 0);
  EXPECT_NE(error(), previous);
  EXPECT_FALSE(error().empty());
}

TEST_F(Verify, AListGivesCopiesOfItsMemberTextsInTheContextsSubPool) {
  pc_.text = "salary, name + 'x' ,  id * 2";
  SH_LIST* list = rzInfoVerifyStmt(&pc_);
  ASSERT_NE(list, nullptr) << error();
  EXPECT_EQ(list_texts(list), (std::vector<std::string>{"salary", "name + 'x'", "id * 2"}));
  EXPECT_EQ(pc_.sub, sub_);
  // The list and its texts outlive the check: they are the caller's, in
  // the sub-pool the context had; freeing that sub-pool frees them.
  KVSTG_STAT before, after;
  kvstg_stat(pool_, &before);
  kvstg_free_pool(pool_, sub_);
  kvstg_stat(pool_, &after);
  EXPECT_LT(after.blocks_in_use, before.blocks_in_use);
  sub_ = pc_.sub = kvstg_new_pool(pool_);

  set_error("");
  pc_.text = "salary, , id";
  EXPECT_EQ(rzInfoVerifyStmt(&pc_), nullptr);
  EXPECT_FALSE(error().empty());
}

TEST_F(Verify, TheParsedListIsKeptWithItsColumnsNumberedByPlace) {
  pc_.text = "salary, id";
  RZ_STATEMENT* s = rzInfoParseStmt(&pc_);
  ASSERT_NE(s, nullptr) << error();
  ASSERT_EQ(s->kind, RZX_LIST);
  const RZ_STMT_LIST_T* list = reinterpret_cast<const RZ_STMT_LIST_T*>(s);
  ASSERT_EQ(list->count, 2);
  const RZ_COLUMN_REF* salary = static_cast<const RZ_COLUMN_REF*>(list->elements[0]->tree);
  const RZ_COLUMN_REF* id = static_cast<const RZ_COLUMN_REF*>(list->elements[1]->tree);
  EXPECT_EQ(salary->column, 3);
  EXPECT_EQ(id->column, 1);
  EXPECT_STREQ(list->elements[0]->source, "salary");
  // The hash is the context's, in its own sub-pool, and finds the names.
  ASSERT_NE(pc_.column_hash, nullptr);
  EXPECT_EQ(shhash_search(pc_.column_hash, const_cast<char*>("name")), &columns_[1]);
  EXPECT_EQ(shhash_search(pc_.column_hash, const_cast<char*>("salary")), &columns_[2]);

  set_error("");
  pc_.text = "salary +";
  EXPECT_EQ(rzInfoParseStmt(&pc_), nullptr);
  EXPECT_FALSE(error().empty());
}

// A check frees what it parsed with its sub-pool: many checks leave the
// pool as one did.
TEST_F(Verify, ChecksLeaveNothingBehind) {
  auto run = [&] {
    pc_.text = "salary * 2 + len(name)";
    rzInfoVerifyCompute(&pc_);
    pc_.text = "salary > 2";
    rzInfoVerifyFilter(&pc_);
    pc_.text = "sum(salary for all) > 2";
    rzInfoVerifyFilter(&pc_);
  };
  run();
  KVSTG_STAT once, many;
  kvstg_stat(pool_, &once);
  for (int i = 0; i < 50; ++i) run();
  kvstg_stat(pool_, &many);
  EXPECT_EQ(many.blocks_in_use, once.blocks_in_use);
  EXPECT_EQ(many.bytes_in_use, once.bytes_in_use);
}

TEST_F(Verify, NoContextIsNoValidText) {
  EXPECT_EQ(rzInfoVerifyCompute(nullptr), 0);
  EXPECT_EQ(rzInfoVerifyFilter(nullptr), 0);
  EXPECT_EQ(rzInfoVerifyStmt(nullptr), nullptr);
  EXPECT_EQ(rzInfoParseStmt(nullptr), nullptr);
}

}  // namespace
