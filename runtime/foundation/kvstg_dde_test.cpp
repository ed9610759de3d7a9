// DDE memory: global memory that carries its handle ahead of the address.
#include <gtest/gtest.h>

#include <string.h>

#include "globalmem.h"
#include "kvstg.h"

namespace {

TEST(DdeMemory, HandleBeforeTheAddress) {
  char* p = static_cast<char*>(kvstg_dde_alloc(100));
  ASSERT_TRUE(p);
  HGLOBAL h = kvstg_dde_get_handle(p);
  ASSERT_TRUE(h);
  EXPECT_EQ(GlobalHandle(p - 4), h);
  EXPECT_GE(GlobalSize(h), 104u);
  EXPECT_TRUE(GlobalFlags(h) & GMEM_DDESHARE);
  memset(p, 'd', 100);
  // Locking again gives the same address; unlocking drops that lock only.
  EXPECT_EQ(kvstg_dde_lock(h), p);
  kvstg_dde_unlock(h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  EXPECT_EQ(p[99], 'd');
  EXPECT_EQ(kvstg_dde_free(p), 1);
}

TEST(DdeMemory, LargestSize) {
  char* p = static_cast<char*>(kvstg_dde_alloc(0xFFFF));
  ASSERT_TRUE(p);
  EXPECT_GE(GlobalSize(kvstg_dde_get_handle(p)), 0xFFFFu + 4);
  p[0xFFFE] = 1;
  kvstg_dde_free(p);
}

}  // namespace
