// The SetSort and Sort messages through the control's window procedure:
// sort texts of both grammars, texts that do not parse or are null
// keeping the keys, nothing to sort, and the display starting again at the
// first row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "sort_fixture.h"

namespace {

constexpr UINT kSort = 1308, kSetSort = 1309;

// id s n d r l u dt tm ts
const char kRows[] =
    "1, \"ab\", 2.5, 1.50, 0.5, -3, 4000000000, 2001-01-02, 10:00:00, 2001-01-02 10:00:00,\r\n"
    "2, \"Ab\", null, -2.25, null, 7, 1, null, null, null,\r\n"
    "3, \"a1\", -1, 10.00, 2.5, null, 2147483648, 1999-12-31, 09:59:59, 2001-01-02 09:00:00,\r\n"
    "4, \"b\", 100, null, -1, -100, null, 2001-01-02, null, 1999-05-05 00:00:00,\r\n"
    "5, null, 2.5, 0.01, 0.25, 0, 3000000000, 2000-06-15, 23:00:00, null,\r\n"
    "6, \"a_b\", 7, 1.49, 3, 5, 0, 1970-01-01, 00:00:01, 2030-01-01 00:00:00";

class SortMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(sorttest::Source("", kRows).c_str(), nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    control_ = rzCreateWindow(nullptr, "control", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, in_);
    ASSERT_NE(control_, nullptr);
    ASSERT_EQ(in_->row_store->primaryCount, 6);
  }
  void TearDown() override { DestroyWindow(control_); }
  LRESULT set_sort(const char* text) { return rzSendMessage(control_, kSetSort, 0, reinterpret_cast<LPARAM>(text)); }
  LRESULT sort() { return rzSendMessage(control_, kSort, 0, 0); }
  RZ_INSTANCE* in_ = nullptr;
  HWND control_ = nullptr;
};

TEST_F(SortMessages, SetSortTakesBothGrammarsAndSortOrdersByIt) {
  const struct Case {
    const char* order;
    std::vector<int32_t> ids;
  } cases[] = {
      {"id D", {6, 5, 4, 3, 2, 1}},
      {"l a", {3, 4, 1, 5, 6, 2}},
      {"n D, 1a", {2, 4, 6, 1, 5, 3}},
      // The expression parser: column numbers with "#", keys without ",".
      {"#6 d", {3, 2, 6, 5, 1, 4}},
      {"#3 d #1 d", {2, 4, 6, 5, 1, 3}},
      {"id * -1 a", {6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    ASSERT_EQ(set_sort(c.order), 1);
    EXPECT_EQ(sort(), 1);
    EXPECT_EQ(sorttest::Ids(in_), c.ids);
  }
}

TEST_F(SortMessages, ATextThatDoesNotParseOrIsNullKeepsTheKeys) {
  ASSERT_EQ(set_sort("id D"), 1);
  RZ_SORT_KEYS* keys = in_->row_store->sortKeys;
  // "x" is no column: the text after the key spoils the sort text.
  for (const char* text : {static_cast<const char*>(nullptr), "s x", "id D )", "nosuch A"}) {
    SCOPED_TRACE(text ? text : "(null)");
    EXPECT_EQ(set_sort(text), -1);
    EXPECT_EQ(in_->row_store->sortKeys, keys);
  }
  EXPECT_EQ(sort(), 1);
  EXPECT_EQ(sorttest::Ids(in_), (std::vector<int32_t>{6, 5, 4, 3, 2, 1}));
}

// A computed field named in a sort text after the control is attached is
// found among the control's objects.
TEST(SortMessagesComputed, AComputedFieldNamedAfterTheCompileIsFound) {
  const std::string source = sorttest::Source("", kRows) +
                             "compute(band=detail name=neg x=\"1\" y=\"1\" height=\"10\" width=\"40\" "
                             "expression=\"id * -1\")\r\n";
  RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(rzCompile(source.c_str(), nullptr, nullptr, 0));
  ASSERT_NE(in, nullptr);
  HWND control = rzCreateWindow(nullptr, "control", 0, 0, 0, 100, 50, nullptr, nullptr, nullptr, in);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(rzSendMessage(control, kSetSort, 0, reinterpret_cast<LPARAM>("neg a")), 1);
  EXPECT_EQ(rzSendMessage(control, kSort, 0, 0), 1);
  EXPECT_EQ(sorttest::Ids(in), (std::vector<int32_t>{6, 5, 4, 3, 2, 1}));
  DestroyWindow(control);
}

// A sort counts in the rows generation; nothing to sort does not.
TEST_F(SortMessages, NothingToSortAnswers0) {
  const uint32_t generation = in_->rows_generation;
  ASSERT_EQ(set_sort("   "), 1);
  EXPECT_EQ(in_->row_store->sortKeys, nullptr);
  EXPECT_EQ(sort(), 0);
  EXPECT_EQ(sorttest::Ids(in_), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(in_->rows_generation, generation);
  ASSERT_EQ(set_sort("id D"), 1);
  EXPECT_EQ(sort(), 1);
  EXPECT_EQ(in_->rows_generation, generation + 1);
  ASSERT_EQ(rzBufferEmpty(in_->row_store, in_->pool, RZ_PRIMARY), 1);
  EXPECT_EQ(sort(), 0);
  EXPECT_EQ(in_->rows_generation, generation + 1);
}

TEST_F(SortMessages, SortShowsTheRowsAgainFromTheFirst) {
  ASSERT_EQ(set_sort("id D"), 1);
  in_->vscroll[0] = 40;
  in_->row_store->firstVisible = 3;
  EXPECT_EQ(sort(), 1);
  EXPECT_EQ(in_->vscroll[0], 0);
  EXPECT_EQ(in_->row_store->firstVisible, 0);
}

}  // namespace
