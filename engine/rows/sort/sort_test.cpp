// Sorting the primary buffer: every sortable column type in both
// directions with nulls first, evaluated keys beside keys compared on the
// stored items, two keys, the huge-array sort, the order of rows sorted on
// plain column keys against the row comparison, and the sort after the
// inline rows are loaded into a control.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/api/rzeval.h"
#include "core/api/rzwindow.h"
#include "sort_fixture.h"
#include "sort_local.h"

namespace {

// id s n d r l u dt tm ts
const char kRows[] =
    "1, \"ab\", 2.5, 1.50, 0.5, -3, 4000000000, 2001-01-02, 10:00:00, 2001-01-02 10:00:00,\r\n"
    "2, \"Ab\", null, -2.25, null, 7, 1, null, null, null,\r\n"
    "3, \"a1\", -1, 10.00, 2.5, null, 2147483648, 1999-12-31, 09:59:59, 2001-01-02 09:00:00,\r\n"
    "4, \"b\", 100, null, -1, -100, null, 2001-01-02, null, 1999-05-05 00:00:00,\r\n"
    "5, null, 2.5, 0.01, 0.25, 0, 3000000000, 2000-06-15, 23:00:00, null,\r\n"
    "6, \"a_b\", 7, 1.49, 3, 5, 0, 1970-01-01, 00:00:01, 2030-01-01 00:00:00";

class Sorting : public ::testing::Test {
 protected:
  void SetUp() override {
    compiled_ = std::make_unique<rztest::Compiled>(sorttest::Source("", kRows).c_str());
    ASSERT_NE(compiled_->instance, nullptr) << compiled_->error;
    in_ = compiled_->instance;
    ASSERT_EQ(rzInlineRowsLoad(in_->row_store, in_->pool, in_->sub), 6);
    if (!in_->parse_context) rzInitParseContext(in_);
  }
  int sortBy(const char* order) {
    if (rzSortParse(in_, in_->parse_context, order, &in_->row_store->sortKeys, 0) != 1) return -1;
    return rzSortRows(in_);
  }
  std::unique_ptr<rztest::Compiled> compiled_;
  RZ_INSTANCE* in_ = nullptr;
};

TEST_F(Sorting, EveryColumnTypeInBothDirectionsWithNullsFirst) {
  const struct {
    const char* order;
    std::vector<int32_t> ids;
  } cases[] = {
      // The platform's collation: "a_b" < "a1" < "ab" < "Ab" < "b".
      {"s A", {5, 6, 3, 1, 2, 4}},
      {"s D", {5, 4, 2, 1, 3, 6}},
      {"n A, id D", {2, 3, 5, 1, 6, 4}},
      {"n D, id A", {2, 4, 6, 1, 5, 3}},
      {"d A", {4, 2, 5, 6, 1, 3}},
      {"r D", {2, 6, 3, 1, 5, 4}},
      {"l A", {3, 4, 1, 5, 6, 2}},
      // Unsigned: 2147483648 and above after 1.
      {"u A", {4, 6, 2, 3, 5, 1}},
      {"u D", {4, 1, 5, 3, 2, 6}},
      {"dt A, id D", {2, 6, 3, 5, 4, 1}},
      {"tm D, id A", {2, 4, 5, 1, 3, 6}},
      {"ts A, id A", {2, 5, 4, 3, 1, 6}},
      {"ts D, id D", {5, 2, 6, 1, 3, 4}},
      // Column numbers and expressions give the same orders.
      {"2D", {5, 4, 2, 1, 3, 6}},
      {"#7 a", {4, 6, 2, 3, 5, 1}},
      {"upper(s) A, id A", {5, 6, 3, 1, 2, 4}},
      {"upper(s) D, id D", {5, 4, 2, 1, 3, 6}},
      {"n + 0 D, id A", {2, 4, 6, 1, 5, 3}},
      {"string(id) D", {6, 5, 4, 3, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    ASSERT_EQ(sortBy(c.order), 1);
    EXPECT_EQ(sorttest::Ids(in_), c.ids);
  }
}

TEST_F(Sorting, NothingToSortWithoutKeysOrRows) {
  ASSERT_EQ(sortBy("id D"), 1);
  const std::vector<int32_t> before = sorttest::Ids(in_);
  EXPECT_EQ(sortBy(""), 0);
  EXPECT_EQ(in_->row_store->sortKeys, nullptr);
  EXPECT_EQ(sorttest::Ids(in_), before);
  ASSERT_EQ(rzSortParse(in_, in_->parse_context, "id A", &in_->row_store->sortKeys, 0), 1);
  ASSERT_EQ(rzBufferEmpty(in_->row_store, in_->pool, RZ_PRIMARY), 1);
  EXPECT_EQ(rzSortRows(in_), 0);
}

TEST_F(Sorting, PlainColumnKeysAreComparedDirectlyOnlyDuringTheSort) {
  ASSERT_EQ(rzSortParse(in_, in_->parse_context, "s A, #3 D, n + 0 A, d A, dt A, tm D, ts A, u A",
                        &in_->row_store->sortKeys, 0),
            1);
  RZ_SORT_KEYS* keys = in_->row_store->sortKeys;
  ASSERT_EQ(keys->count, 8);
  std::vector<uint16_t> before;
  for (uint16_t i = 0; i < keys->count; ++i) before.push_back(keys->keys[i].statement->kind);
  rzSortKeysFastPath(in_->row_store, keys);
  std::vector<uint16_t> direct;
  for (uint16_t i = 0; i < keys->count; ++i) direct.push_back(keys->keys[i].statement->kind);
  const std::vector<uint16_t> expected = {RZ_SORT_DIRECT_CHAR,    RZ_SORT_DIRECT_NUMBER, RZX_STMT_NUM,
                                          RZ_SORT_DIRECT_DECIMAL, direct[4],             direct[5],
                                          direct[6],              RZ_SORT_DIRECT_ULONG};
  EXPECT_EQ(direct, expected);
  for (int i = 4; i < 7; ++i) EXPECT_TRUE(direct[i] >= RZ_SORT_DIRECT_DATETIME && direct[i] <= RZ_SORT_DIRECT_TIME);
  rzSortKeysRestore(keys);
  std::vector<uint16_t> after;
  for (uint16_t i = 0; i < keys->count; ++i) after.push_back(keys->keys[i].statement->kind);
  EXPECT_EQ(after, before);
  // The sort leaves the kinds as they were.
  ASSERT_EQ(rzSortRows(in_), 1);
  after.clear();
  for (uint16_t i = 0; i < keys->count; ++i) after.push_back(keys->keys[i].statement->kind);
  EXPECT_EQ(after, before);
}

// A key reading the original value or another row is evaluated: the sort
// never reads beside the row it compares.
TEST_F(Sorting, RowOffsetKeysReadNoOtherRow) {
  ASSERT_EQ(sortBy("n[-1] A, id D"), 1);
  // Every row's neighbour is out of reach: the first key is null for all.
  EXPECT_EQ(sorttest::Ids(in_), (std::vector<int32_t>{6, 5, 4, 3, 2, 1}));
}

// Beyond 16000 rows: numbers with nulls, descending, nulls first, and every
// row kept.
TEST(HugeSort, SixteenThousandAndOneRowsDescendingNullsFirst) {
  rztest::Compiled compiled(sorttest::Source("", "").c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  RZ_ROW_STORE* store = in->row_store;
  std::mt19937 random(7);
  std::vector<double> numbers;
  const int32_t count = 16001;
  for (int32_t r = 0; r < count; ++r) {
    int32_t* id = static_cast<int32_t*>(rzItemValueCopy(in->pool, in->sub, RZ_TYPE_LONG, &r));
    ASSERT_EQ(rzLoadItem(store, in->pool, in->sub, r, 1, id), 1);
    if (random() % 10 == 0) continue;
    const double n = static_cast<double>(random() % 5000) - 2500.0;
    numbers.push_back(n);
    ASSERT_EQ(rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, r, 3, &n), 1);
  }
  if (!in->parse_context) rzInitParseContext(in);
  ASSERT_EQ(rzSortParse(in, in->parse_context, "n D", &store->sortKeys, 0), 1);
  ASSERT_EQ(rzSortRows(in), 1);
  ASSERT_EQ(store->primaryCount, count);
  std::sort(numbers.begin(), numbers.end(), [](double a, double b) { return a > b; });
  const int32_t nulls = count - static_cast<int32_t>(numbers.size());
  std::vector<bool> seen(count, false);
  for (int32_t r = 0; r < count; ++r) {
    double n = 0;
    const int32_t got = rzItemGet(store, in->pool, in->sub, RZ_PRIMARY, r, 3, &n, sizeof n);
    if (r < nulls) {
      ASSERT_EQ(got, RZ_ITEM_NULL) << r;
    } else {
      ASSERT_NE(got, RZ_ITEM_NULL) << r;
      ASSERT_EQ(n, numbers[r - nulls]) << r;
    }
    int32_t id = -1;
    ASSERT_GE(rzItemGet(store, in->pool, in->sub, RZ_PRIMARY, r, 1, &id, sizeof id), 0);
    ASSERT_FALSE(seen[id]) << id;
    seen[id] = true;
  }
}

// Rows in memory sorted on plain column keys come out as the row comparison
// orders them under the same heap sort, rows equal on every key included.
TEST(DirectKeySort, SameOrderAsTheRowComparison) {
  rztest::Compiled compiled(sorttest::Source("", "").c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  RZ_ROW_STORE* store = in->row_store;
  std::mt19937 random(68);
  // Texts shorter and longer than an entry holds.
  const char* texts[] = {"a", "A", "b", "a-", "", nullptr, "abcdefghijklmnop", "abcdefghijklmnoq"};
  const double numbers[] = {1.5, -2, 0};
  for (int32_t r = 0; r < 3000; ++r) {
    int32_t* id = static_cast<int32_t*>(rzItemValueCopy(in->pool, in->sub, RZ_TYPE_LONG, &r));
    ASSERT_EQ(rzLoadItem(store, in->pool, in->sub, r, 1, id), 1);
    ASSERT_EQ(rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, r, 2, texts[random() % 8]), 1);
    if (const uint32_t k = random() % 4; k < 3) {
      ASSERT_EQ(rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, r, 3, &numbers[k]), 1);
    }
    const int32_t l = static_cast<int32_t>(random() % 2);
    if (random() % 3) {
      ASSERT_EQ(rzItemSet(store, in->pool, in->sub, RZ_PRIMARY, r, 6, &l), 1);
    }
  }
  if (!in->parse_context) rzInitParseContext(in);
  for (const char* order : {"s A, n D, l A", "n D, s D", "l D"}) {
    SCOPED_TRACE(order);
    ASSERT_EQ(rzSortParse(in, in->parse_context, order, &store->sortKeys, 0), 1);
    std::vector<RZ_ROW*> expected(store->primaryRows, store->primaryRows + store->primaryCount);
    rzSortKeysFastPath(store, store->sortKeys);
    RZ_EVAL_CONTEXT context{in, 0, store};
    rzSortPointers(&context, reinterpret_cast<void**>(expected.data()), store->primaryCount, store->primaryCount,
                   rzTableSortCmp);
    rzSortKeysRestore(store->sortKeys);
    ASSERT_EQ(rzSortRows(in), 1);
    const std::vector<RZ_ROW*> got(store->primaryRows, store->primaryRows + store->primaryCount);
    EXPECT_EQ(got, expected);
  }
}

// Attaching the control to its window sorts the rows its data entry kept.
TEST(AttachSort, InlineRowsAreSortedWhenTheControlIsAttached) {
  const std::string source = sorttest::Source(" sort=\"s D\"\r\n", kRows);
  rztest::Compiled compiled(source.c_str());
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  HWND window = rzCreateWindow(nullptr, "control", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, compiled.instance);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(sorttest::Ids(compiled.instance), (std::vector<int32_t>{5, 4, 2, 1, 3, 6}));
  DestroyWindow(window);
}

}  // namespace
