// Row moves past the rows a retrieval by need fetched so far: the next row
// of the last one fetches more and moves; the last row of a finished
// retrieval answers 1 and nothing moves.
#include "present/api/rzcontrol.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzretrieve.h"
#include "rows/retrieve/retrieve_fixture.h"

namespace {

using namespace retrievetest;

using ByNeed = PythonRowsTest<100>;

TEST_F(ByNeed, TheNextRowOfTheLastFetchedFetchesMoreThenMoves) {
  make_control(source(std::string(kColumns) + " retrieve=\"" + kPythonQuery + "\" retrieve.asneeded=yes"));
  attach();
  rzSetExtent(in_, 300, 200);
  rzLayout(in_, 0);
  rzVisibleRowsCompute(in_);
  const int32_t screen = retrieve();
  ASSERT_LT(screen, 100);
  RZ_ROW_STORE* s = in_->row_store;
  ASSERT_TRUE(s->flags & RZ_STORE_NEED_PENDING);
  s->currentRow = screen - 1;
  EXPECT_EQ(screen + 1, SendMessageA(control_, 1316, 0, 0));
  EXPECT_GT(s->primaryCount, screen);
  EXPECT_EQ(screen, s->currentRow);
  // The last row of all: nothing further to fetch or to move to.
  ASSERT_EQ(1, rzRetrieveMore(in_, 1));
  ASSERT_FALSE(s->flags & RZ_STORE_NEED_PENDING);
  EXPECT_EQ(100, SendMessageA(control_, 1326, 0, 0));
  EXPECT_EQ(1, rzScrollToCell(in_, RZ_MOVE_NEXT_ROW, 0));
  EXPECT_EQ(99, s->currentRow);
  EXPECT_EQ(100, s->primaryCount);
}

}  // namespace
