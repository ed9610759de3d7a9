// The prototypes of the expression functions, into a list box with the
// range of the context, or into a list as they stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rzexprdialog.h"
#include "core/api/rztext.h"
#include "rzopcode_table.h"
#include "listbox_items.h"
#include "windows.h"

namespace {

// Each test gets a pool and a list box of its own. The box is a popup because it has no parent
// window, and it is never shown.
class InfoFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin_nofast(0);
    list_box_ = CreateWindowA("LISTBOX", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(list_box_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(list_box_);
    kvstg_end(pool_);
  }
  KVSTG_POOL* pool_ = nullptr;
  HWND list_box_ = nullptr;
};

// Covers the edges of the choice: 1 is the lowest group level, while -1 and -4 lie on either side
// of the two named negatives and fall back to "all".
TEST_F(InfoFunctions, TheContextNamesTheAggregatesRange) {
  struct Case {
    int32_t context;
    const char* third;
  } cases[] = {{2, "avg( #x for group 2 )"}, {1, "avg( #x for group 1 )"}, {0, "avg( #x for all )"},
               {-1, "avg( #x for all )"},    {-2, "avg( #x for page )"},   {-3, "avg( #x for crosstab )"},
               {-4, "avg( #x for all )"}};
  for (const Case& c : cases) {
    // One box serves all the cases; without the reset the second case would find twice the
    // expected items.
    SendMessageA(list_box_, LB_RESETCONTENT, 0, 0);
    int32_t count = 0;
    EXPECT_EQ(rzInfoFunctions(pool_, list_box_, c.context, &count, nullptr), 0);
    EXPECT_EQ(count, RZ_FUNCTION_PROTOTYPES);
    std::vector<std::string> shown = items(list_box_);
    // Stops the test here on a wrong size, since the indexing below relies on it.
    ASSERT_EQ(shown.size(), static_cast<size_t>(RZ_FUNCTION_PROTOTYPES));
    EXPECT_EQ(shown[2], c.third) << c.context;
    EXPECT_EQ(shown[0], "abs( x )");
  }
}

TEST_F(InfoFunctions, AListGetsThePrototypesAsTheyStand) {
  SH_LIST* list = shlist_new(pool_, nullptr);
  int32_t count = 0;
  // Context 2 would give "group 2" in a list box; here it must leave no trace.
  rzInfoFunctions(pool_, nullptr, 2, &count, list);
  EXPECT_EQ(count, RZ_FUNCTION_PROTOTYPES);
  ASSERT_EQ(list->count, static_cast<DWORD>(RZ_FUNCTION_PROTOTYPES));
  std::vector<std::string> texts;
  // Ends by the number of texts collected, so it does not depend on what the last node's next
  // holds.
  for (SH_LIST_NODE* n = list->first; texts.size() < list->count; n = n->next)
    texts.emplace_back(static_cast<const char*>(n->item));
  EXPECT_EQ(texts[2], "avg( #x for %s )");
  EXPECT_EQ(texts[66], "percent( #x for %s)");
  EXPECT_EQ(texts[102], "year( d )");
  // Neither a list box nor a list: nothing, the count untouched.
  count = 7;
  rzInfoFunctions(pool_, nullptr, 0, &count, nullptr);
  EXPECT_EQ(count, 7);
}

// Every prototype offers a function the parser knows: the name before its
// "(" is one of the parser's built-in functions.
TEST_F(InfoFunctions, EveryPrototypeNamesABuiltInFunction) {
  SH_LIST* list = shlist_new(pool_, nullptr);
  int32_t count = 0;
  rzInfoFunctions(pool_, nullptr, 0, &count, list);
  ASSERT_EQ(list->count, static_cast<DWORD>(RZ_FUNCTION_PROTOTYPES));
  for (void* item = shlist_get_first(list); item; item = shlist_get_next(list)) {
    std::string prototype = static_cast<const char*>(item);
    // "bitmap ( s )" yields "bitmap " with a blank at its end, which the loop below strips before
    // the lookup.
    std::string name = prototype.substr(0, prototype.find('('));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // A negative index means the word was not found. The expectation does not end the loop, so one
    // run reports every unknown name with its prototype.
    EXPECT_GE(rzLookupWord(name.c_str(), rzFunctionNames, rzFunctionNamesCount), 0) << prototype;
  }
}

}  // namespace
