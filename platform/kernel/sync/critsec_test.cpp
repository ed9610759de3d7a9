/*
 * Exercises critical sections and the interlocked calls from real threads, checking both results
 * and the public fields of the section. A free section shows LockCount -1 and a null OwningThread,
 * and the tests come back to that state to prove nothing is left held. Because the owner can
 * always enter again, whether a section is shut is asked from another thread. Events and short
 * timed waits put the threads in a known order before fields are compared.
 */
#include <gtest/gtest.h>

#include <stddef.h>

#include <thread>
#include <vector>

#include "sync_testing.h"

// These numbers hold only where pointers and handles take 4 bytes: six fields of 4 bytes make 24.
// A 64-bit build would fail here first.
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
  // Runs everything once without spinning and once with a spin count; the value is printed when
  // the plain count is wrong.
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
          // Rounds 0, 7, 14 and so on up to 19999 nest, so each thread enters twice in 2858 of its
          // rounds and must leave twice.
          if (i % 7 == 0) EnterCriticalSection(&cs);
          // Read and write are separate steps on an ordinary int, so two threads inside at once
          // would lose an increment and plain would end below 160000.
          int seen = plain;
          plain = seen + 1;
          if (i % 7 == 0) LeaveCriticalSection(&cs);
          LeaveCriticalSection(&cs);
          InterlockedIncrement(&up);
          InterlockedDecrement(&down);
          InterlockedExchangeAdd(&added, 3);
          LONG old;
          // The exchange returns the value it found. If that is not old, another thread got in
          // between and the addition of 2 is tried again from a fresh read.
          do old = swapped;
          while (InterlockedCompareExchange(&swapped, old + 2, old) != old);
        }
        return 0;
      }));
    // The threads use the section and the counters by reference, so all must have ended before
    // these are read or go out of scope.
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
  // Tries from a new thread, since a try by the owner would just succeed as a recursive entry. A
  // successful try leaves at once, so the probe does not change who holds the section.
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
  const HANDLE owner = cs.OwningThread;
  EXPECT_NE(owner, nullptr);
  EXPECT_FALSE(other_can_enter());
  std::thread([&] { LeaveCriticalSection(&cs); }).join();  // not the owner: no effect
  EXPECT_EQ(cs.RecursionCount, 2);
  EXPECT_EQ(cs.OwningThread, owner);
  LeaveCriticalSection(&cs);
  // One of the two entries is still held, so a single leave must not open the section.
  EXPECT_FALSE(other_can_enter());
  LeaveCriticalSection(&cs);
  EXPECT_EQ(cs.OwningThread, nullptr);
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
  // The thread handle is signalled only when the thread ends, so a timeout means it has not got
  // through its Enter.
  EXPECT_EQ(WaitForSingleObject(t, 20), (DWORD)WAIT_TIMEOUT);
  // Exchanging 0 for 0 is an atomic read: it can only store the value already there.
  EXPECT_EQ(InterlockedCompareExchange(&inside, 0, 0), 0);
  LeaveCriticalSection(&cs);
  join_thread(t);
  EXPECT_EQ(inside, 1);
  DeleteCriticalSection(&cs);
}

// Deep recursion on one thread, taken and left in every order of
// TryEnter and Enter: the section opens to another thread exactly at the
// last leave.
TEST(CriticalSections, DeepRecursionOpensAtTheLastLeave) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  const int kDepth = 1000;
  for (int i = 0; i < kDepth; ++i) {
    // Even rounds use TryEnter and odd ones Enter, so both must add to the same recursion count.
    if (i % 2) EnterCriticalSection(&cs);
    else ASSERT_TRUE(TryEnterCriticalSection(&cs));
  }
  EXPECT_EQ(cs.RecursionCount, kDepth);
  // At each probe i is the number of entries still held, from 1000 down to 1. Only the leave after
  // the probe at 1 frees the section.
  for (int i = kDepth; i > 0; --i) {
    BOOL other = TRUE;
    std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
    ASSERT_FALSE(other) << "still " << i << " entries";
    LeaveCriticalSection(&cs);
  }
  EXPECT_EQ(cs.LockCount, -1);
  EXPECT_EQ(cs.RecursionCount, 0);
  DeleteCriticalSection(&cs);
}

// The owner leaves and ends while another thread waits in Enter: the waiter
// gets the section, and threads started after the first one ended (which
// may be given its thread control block again) are not taken for the owner:
// their TryEnter fails and their Leave changes nothing, on both kinds of
// thread.
TEST(CriticalSections, ThreadsAfterAnEndedOwnerAreNotTheOwner) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  // Manual-reset events stay signalled, so a thread that comes to its wait after the SetEvent
  // still passes.
  HANDLE in_first = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release_first = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE in_second = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release_second = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE first = start_thread([&] {
    EnterCriticalSection(&cs);
    SetEvent(in_first);
    WaitForSingleObject(release_first, INFINITE);
    LeaveCriticalSection(&cs);
    return 0;
  });
  ASSERT_EQ(WaitForSingleObject(in_first, 5000), WAIT_OBJECT_0);
  HANDLE second = start_thread([&] {
    EnterCriticalSection(&cs);  // waits for the first thread
    SetEvent(in_second);
    WaitForSingleObject(release_second, INFINITE);
    LeaveCriticalSection(&cs);
    return 0;
  });
  // The second thread sets this event only once inside, so the timeout shows it has not entered
  // while the first holds the section.
  EXPECT_EQ(WaitForSingleObject(in_second, 20), (DWORD)WAIT_TIMEOUT);
  SetEvent(release_first);
  join_thread(first);
  ASSERT_EQ(WaitForSingleObject(in_second, 5000), WAIT_OBJECT_0);
  // The first thread has been joined and the second is parked inside, so this value belongs to the
  // second and stays put during the probes.
  const HANDLE owner = cs.OwningThread;
  EXPECT_NE(owner, nullptr);
  for (int i = 0; i < 20; ++i) {
    BOOL entered = TRUE;
    HANDLE seen = nullptr;
    auto probe = [&] {
      entered = TryEnterCriticalSection(&cs);
      LeaveCriticalSection(&cs);  // not the owner: no effect
      seen = cs.OwningThread;
    };
    // Odd probes run on a std::thread and even ones on a thread from start_thread, covering both
    // ways a thread can come to exist.
    if (i % 2) std::thread(probe).join();
    else join_thread(start_thread([&] { probe(); return 0; }));
    ASSERT_FALSE(entered) << "probe " << i;
    EXPECT_EQ(seen, owner);
    EXPECT_EQ(cs.RecursionCount, 1);
  }
  SetEvent(release_second);
  join_thread(second);
  EXPECT_EQ(cs.LockCount, -1);
  EXPECT_EQ(cs.OwningThread, nullptr);
  for (HANDLE h : {in_first, release_first, in_second, release_second}) CloseHandle(h);
  DeleteCriticalSection(&cs);
}

// Threads alive at the same time name different owners.
TEST(CriticalSections, LiveThreadsNameDifferentOwners) {
  const int kThreads = 16;
  // One section per thread, so no thread waits for another and all sixteen can be owners at once.
  std::vector<CRITICAL_SECTION> sections(kThreads);
  for (auto& cs : sections) InitializeCriticalSection(&cs);
  HANDLE all_in = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  LONG entered = 0;
  std::vector<HANDLE> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.push_back(start_thread([&, t] {
      EnterCriticalSection(&sections[t]);
      InterlockedIncrement(&entered);
      // Keeps every thread alive and inside its section while the owners are compared; an owner
      // value could repeat once a thread has ended.
      WaitForSingleObject(all_in, INFINITE);
      LeaveCriticalSection(&sections[t]);
      return 0;
    }));
  while (InterlockedCompareExchange(&entered, 0, 0) < kThreads) SwitchToThread();
  for (int a = 0; a < kThreads; ++a) {
    EXPECT_NE(sections[a].OwningThread, nullptr);
    // Starting at a + 1 compares each pair once, 120 pairs for 16 threads.
    for (int b = a + 1; b < kThreads; ++b) EXPECT_NE(sections[a].OwningThread, sections[b].OwningThread);
  }
  SetEvent(all_in);
  for (HANDLE t : threads) join_thread(t);
  for (auto& cs : sections) EXPECT_EQ(cs.OwningThread, nullptr);
  CloseHandle(all_in);
}

// Increment and decrement answer the new value, while the exchange calls answer the value from
// before, whether or not they stored anything.
TEST(Interlocked, AnswerTheValuesOfWindows) {
  LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  // Answers the old 9 and leaves 9 - 4 = 5.
  EXPECT_EQ(InterlockedExchangeAdd(&v, -4), 9);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 4), 5);  // no match: unchanged
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 5), 5);
  EXPECT_EQ(v, 1);
  // The largest LONG wraps to the smallest instead of stopping or failing.
  LONG wrap = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&wrap), (LONG)0x80000000);

  int a = 0, b = 0;
  PVOID p = &a;
  // The last argument is the value compared with: p holds the address of a, not null, so nothing
  // is stored.
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &b, nullptr), &a);
  EXPECT_EQ(p, &a);
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &b, &a), &a);
  EXPECT_EQ(p, &b);
  EXPECT_EQ(InterlockedExchangePointer(&p, nullptr), &b);
  EXPECT_EQ(p, nullptr);
}
