// A transaction the host attaches to a control and detaches again; the
// detach ends a retrieval by need that still reads through it.
#include <gtest/gtest.h>

#include "kvrzentries.h"
#include "present/api/rzcontrol.h"
#include "rows/api/rzretrieve.h"
#include "rows/retrieve/retrieve_fixture.h"

namespace {

using namespace retrievetest;

using AttachedTransaction = PythonRowsTest<60>;

TEST_F(AttachedTransaction, ARetrievalByNeedEndsWhenItsTransactionIsDetached) {
  make_control(source(std::string(kColumns) + " retrieve=\"" + kPythonQuery + "\" retrieve.asneeded=yes"));
  t_ = connect();
  ASSERT_NE(t_, nullptr);
  EXPECT_EQ(rzSetTrans(control_, t_), 0);
  EXPECT_EQ(in_->row_store->transaction, t_);
  rzSetExtent(in_, 300, 200);
  rzLayout(in_, 0);
  rzVisibleRowsCompute(in_);
  const int32_t screen = retrieve();
  ASSERT_GT(screen, 0);
  ASSERT_LT(screen, 60);
  ASSERT_TRUE(in_->row_store->flags & RZ_STORE_NEED_PENDING);

  EXPECT_EQ(rzResetTrans(control_), 0);
  EXPECT_EQ(in_->row_store->transaction, nullptr);
  EXPECT_FALSE(in_->row_store->flags & RZ_STORE_NEED_PENDING);
  EXPECT_EQ(host_.count(RZ_NOTIFY_RETRIEVEEND), 1);
  EXPECT_EQ(rzRetrieveMore(in_, 1), 0) << "nothing is left to read";
  EXPECT_EQ(in_->row_store->primaryCount, screen);

  EXPECT_EQ(rzSetTrans(nullptr, t_), -5);
  EXPECT_EQ(rzResetTrans(nullptr), -5);
}

}  // namespace
