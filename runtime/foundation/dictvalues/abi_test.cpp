// The dictionary interface tables called from C by slot number
// (abi/dict_abi.c).
#include <gtest/gtest.h>

extern "C" int dict_abi_check(void);

TEST(DictAbi, EverySlotFromC) { EXPECT_EQ(0, dict_abi_check()) << "line of abi/dict_abi.c that failed"; }
