// Global and local memory: fixed and moveable blocks, lock counts, resizing.
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "errhandlingapi.h"
#include "globalmem.h"
#include "winerror.h"

namespace {

bool all_zero(const void* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (((const unsigned char*)p)[i] != 0) return false;
  return true;
}

TEST(GlobalMemory, FixedBlockHandleIsItsPointer) {
  HGLOBAL h = GlobalAlloc(GPTR, 10);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(all_zero(h, 10));
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalSize(h), 10u);
  EXPECT_EQ(GlobalHandle(h), h);
  EXPECT_EQ(GlobalFlags(h), 0u);
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_FALSE(GlobalUnlock(h)); // a fixed block is never locked
  EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
  EXPECT_EQ(GlobalFree(h), nullptr);
  SetLastError(0);
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(GlobalMemory, MoveableBlockCountsLocks) {
  HGLOBAL h = GlobalAlloc(GHND | GMEM_DDESHARE, 100);
  ASSERT_NE(h, nullptr);
  char* p = (char*)GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_NE((void*)p, h);
  EXPECT_EQ(*(void**)h, (void*)p); // a handle points at the data pointer
  EXPECT_TRUE(all_zero(p, 100));
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h), 2u | GMEM_DDESHARE);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_EQ(GlobalHandle(p + 1), nullptr);
  EXPECT_EQ(GlobalSize(h), 100u);

  EXPECT_TRUE(GlobalUnlock(h));
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFlags(h), (UINT)GMEM_INVALID_HANDLE);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(GlobalMemory, ReAllocMovesOnlyWhenAllowed) {
  const SIZE_T big = 1 << 20;
  // A locked moveable block stays where it is unless GMEM_MOVEABLE is given.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 20);
  char* p = (char*)GlobalLock(h);
  memcpy(p, "0123456789abcdefghij", 20);
  EXPECT_EQ(GlobalReAlloc(h, big, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(GlobalSize(h), 20u);
  EXPECT_EQ(GlobalReAlloc(h, big, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  p = (char*)GlobalLock(h);
  EXPECT_EQ(memcmp(p, "0123456789abcdefghij", 20), 0);
  EXPECT_TRUE(all_zero(p + 20, big - 20));
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  // Shrinking happens in place.
  EXPECT_EQ(GlobalReAlloc(h, 5, 0), h);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalSize(h), 5u);
  GlobalFree(h);

  // A fixed block moves (and changes its handle) only with GMEM_MOVEABLE.
  char* f = (char*)GlobalAlloc(GMEM_FIXED, 20);
  memcpy(f, "0123456789abcdefghij", 20);
  EXPECT_EQ(GlobalReAlloc(f, big, 0), nullptr);
  EXPECT_EQ(GlobalSize(f), 20u);
  EXPECT_EQ(GlobalReAlloc(f, 10, 0), (HGLOBAL)f);
  char* g = (char*)GlobalReAlloc(f, big, GMEM_MOVEABLE);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(memcmp(g, "0123456789", 10), 0);
  EXPECT_EQ(GlobalSize(g), big);
  EXPECT_EQ(GlobalLock(g), g);
  EXPECT_EQ(GlobalFree(g), nullptr);
}

TEST(GlobalMemory, ModifyTurnsFixedIntoMoveable) {
  char* p = (char*)GlobalAlloc(GMEM_FIXED, 8);
  HGLOBAL h = GlobalReAlloc(p, 0, GMEM_MODIFY | GMEM_MOVEABLE | GMEM_DISCARDABLE);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h, (HGLOBAL)p);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h), 1u | GMEM_DISCARDABLE);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_EQ(GlobalSize(p), 0u); // the pointer is no handle any more
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, DiscardedMoveableBlockHasAHandleButNoData) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISCARDED);
  EXPECT_EQ(GlobalFlags(h), (UINT)GMEM_DISCARDED);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_MOVEABLE), h);
  EXPECT_NE(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), nullptr); // locked: not discarded
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalFlags(h), (UINT)GMEM_DISCARDED);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, InvalidFlagsAndHandles) {
  SetLastError(0);
  EXPECT_EQ(GlobalAlloc(GMEM_MODIFY, 8), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(LocalAlloc(GMEM_SHARE, 8), nullptr); // no local flag
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  int not_a_block;
  EXPECT_EQ(GlobalSize(&not_a_block), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalReAlloc(&not_a_block, 8, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalHandle(&not_a_block), nullptr);
  EXPECT_FALSE(GlobalUnlock(&not_a_block));
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(LocalMemory, SharesTheTableWithItsOwnDiscardableFlag) {
  HLOCAL h = LocalAlloc(LHND | LMEM_DISCARDABLE, 16);
  ASSERT_NE(h, nullptr);
  void* p = LocalLock(h);
  EXPECT_TRUE(all_zero(p, 16));
  EXPECT_EQ(LocalFlags(h), 1u | LMEM_DISCARDABLE);
  EXPECT_EQ(GlobalFlags(h), 1u | GMEM_DISCARDABLE);
  EXPECT_EQ(LocalHandle(p), h);
  EXPECT_EQ(LocalReAlloc(h, 32, LMEM_MOVEABLE), h);
  EXPECT_EQ(LocalSize(h), 32u);
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_FALSE(LocalUnlock(h));
  EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(LocalFlags(h), (UINT)LMEM_INVALID_HANDLE);

  void* f = LocalAlloc(LPTR, 4);
  EXPECT_EQ(LocalLock(f), f);
  EXPECT_EQ(LocalFree(f), nullptr);
}

TEST(GlobalMemory, ThreadsShareOneTable) {
  HGLOBAL shared = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([shared, t] {
      for (int i = 0; i < 2000; ++i) {
        HGLOBAL own = GlobalAlloc((i & 1) ? GMEM_MOVEABLE : GMEM_FIXED, 8 + i % 64);
        unsigned char* p = (unsigned char*)GlobalLock(own);
        memset(p, t, 8);
        own = GlobalReAlloc(own, 200, GMEM_MOVEABLE);
        p = (unsigned char*)GlobalLock(own);
        if (p[7] != t) ADD_FAILURE() << "lost contents";
        GlobalLock(shared);
        GlobalUnlock(shared);
        GlobalFree(own);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(GlobalFlags(shared), 0u);
  GlobalFree(shared);
}

} // namespace
