// The interface tables called from C by slot number (abi/values_abi.c).
#include <gtest/gtest.h>

extern "C" int values_abi_check(void);

TEST(ValueAbi, EverySlotFromC) { EXPECT_EQ(0, values_abi_check()) << "line of abi/values_abi.c that failed"; }
