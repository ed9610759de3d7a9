// The interface tables called by slot number from C.
#include <gtest/gtest.h>

extern "C" int timevalues_abi_check(void);

TEST(TimeValuesAbi, EverySlotFromC) { EXPECT_EQ(timevalues_abi_check(), 0) << "line of the failed check"; }
