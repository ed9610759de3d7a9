#include <gtest/gtest.h>

#include <stddef.h>

#include <thread>
#include <vector>

#include "sync_testing.h"

TEST(CriticalSections, HaveTheWindowsLayout) {
  EXPECT_EQ(sizeof(CRITICAL_SECTION), 24u);
  EXPECT_EQ(offsetof(CRITICAL_SECTION, LockCount), 4u);
  EXPECT_EQ(offsetof(CRITICAL_SECTION, RecursionCount), 8u);
  EXPECT_EQ(offsetof(CRITICAL_SECTION, OwningThread), 12u);
  EXPECT_EQ(offsetof(CRITICAL_SECTION, LockSemaphore), 16u);
  EXPECT_EQ(offsetof(CRITICAL_SECTION, SpinCount), 20u);
}

// Eight threads hammer one section (entering it recursively now and then)
// and four interlocked counters; every count comes out exact.
TEST(CriticalSections, EightThreadsKeepExactCounts) {
  for (DWORD spin : {0u, 4000u}) {
    CRITICAL_SECTION cs;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, spin));
    const int kThreads = 8, kRounds = 20000;
    int plain = 0;
    LONG up = 0, down = 0, added = 0, swapped = 0;
    std::vector<HANDLE> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.push_back(start_thread([&] {
        for (int i = 0; i < kRounds; ++i) {
          EnterCriticalSection(&cs);
          if (i % 7 == 0) EnterCriticalSection(&cs);
          int seen = plain;
          plain = seen + 1;
          if (i % 7 == 0) LeaveCriticalSection(&cs);
          LeaveCriticalSection(&cs);
          InterlockedIncrement(&up);
          InterlockedDecrement(&down);
          InterlockedExchangeAdd(&added, 3);
          LONG old;
          do old = swapped;
          while (InterlockedCompareExchange(&swapped, old + 2, old) != old);
        }
        return 0;
      }));
    for (HANDLE t : threads) join_thread(t);
    EXPECT_EQ(plain, kThreads * kRounds) << spin;
    EXPECT_EQ(up, kThreads * kRounds);
    EXPECT_EQ(down, -kThreads * kRounds);
    EXPECT_EQ(added, 3 * kThreads * kRounds);
    EXPECT_EQ(swapped, 2 * kThreads * kRounds);
    EXPECT_EQ(cs.LockCount, -1);
    EXPECT_EQ(cs.OwningThread, nullptr);
    DeleteCriticalSection(&cs);
  }
}

TEST(CriticalSections, OwnerEntersAgainOthersWaitForTheLastLeave) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  auto other_can_enter = [&] {
    BOOL entered = FALSE;
    std::thread([&] {
      entered = TryEnterCriticalSection(&cs);
      if (entered) LeaveCriticalSection(&cs);
    }).join();
    return entered;
  };
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  EXPECT_EQ(cs.RecursionCount, 2);
  EXPECT_EQ(cs.OwningThread, (HANDLE)(UINT_PTR)GetCurrentThreadId());
  EXPECT_FALSE(other_can_enter());
  std::thread([&] { LeaveCriticalSection(&cs); }).join();  // not the owner: no effect
  EXPECT_EQ(cs.RecursionCount, 2);
  LeaveCriticalSection(&cs);
  EXPECT_FALSE(other_can_enter());
  LeaveCriticalSection(&cs);
  EXPECT_TRUE(other_can_enter());
  LeaveCriticalSection(&cs);  // not owned by anybody now: no effect
  EXPECT_EQ(cs.LockCount, -1);
  EXPECT_TRUE(other_can_enter());
  DeleteCriticalSection(&cs);
}

TEST(CriticalSections, BlockedEnterProceedsAfterLeave) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  LONG inside = 0;
  HANDLE t = start_thread([&] {
    EnterCriticalSection(&cs);
    InterlockedExchange(&inside, 1);
    LeaveCriticalSection(&cs);
    return 0;
  });
  EXPECT_EQ(WaitForSingleObject(t, 20), (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(InterlockedCompareExchange(&inside, 0, 0), 0);
  LeaveCriticalSection(&cs);
  join_thread(t);
  EXPECT_EQ(inside, 1);
  DeleteCriticalSection(&cs);
}

TEST(Interlocked, AnswerTheValuesOfWindows) {
  LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, -4), 9);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 4), 5);  // no match: unchanged
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 5), 5);
  EXPECT_EQ(v, 1);
  LONG wrap = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&wrap), (LONG)0x80000000);

  int a = 0, b = 0;
  PVOID p = &a;
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &b, nullptr), &a);
  EXPECT_EQ(p, &a);
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &b, &a), &a);
  EXPECT_EQ(p, &b);
  EXPECT_EQ(InterlockedExchangePointer(&p, nullptr), &b);
  EXPECT_EQ(p, nullptr);
}
