/*
 * Checks events, semaphores, mutexes and their names through the Windows calls, with real threads.
 * A wait with a timeout of 0 serves as the probe of an object's state, but a successful probe also
 * takes an auto-reset signal, a semaphore unit or a level of mutex ownership, so the order of the
 * probes matters. Threads from start_thread hand back a wait result or a round count as the exit
 * code that join_thread answers, while std::thread supplies threads not started through that
 * helper.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sync_testing.h"

TEST(Events, AutoResetLetsOneWaitThroughManualResetStays) {
  for (BOOL manual : {FALSE, TRUE}) {
    HANDLE e = CreateEventA(nullptr, manual, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), (DWORD)WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    // The wait before this one used up the signal of an auto-reset event, so only a manual-reset
    // event answers a second time.
    EXPECT_EQ(WaitForSingleObject(e, 0), manual ? WAIT_OBJECT_0 : (DWORD)WAIT_TIMEOUT) << manual;
    EXPECT_TRUE(SetEvent(e));
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), (DWORD)WAIT_TIMEOUT);
    CloseHandle(e);
  }
  HANDLE initially_set = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(initially_set, 0), WAIT_OBJECT_0);
  CloseHandle(initially_set);
}

// Setting a signalled event or resetting an unsignalled one changes
// nothing, and such calls racing with the waits and signals of another
// thread lose no wake.
TEST(Events, RepeatedSetsAndResetsKeepTheStateAndLoseNoWake) {
  for (BOOL manual : {FALSE, TRUE}) {
    HANDLE e = CreateEventA(nullptr, manual, FALSE, nullptr);
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), (DWORD)WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(e));
    // Signals are a state and not a count: after two sets an auto-reset event still lets just one
    // wait through.
    EXPECT_TRUE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), manual ? WAIT_OBJECT_0 : (DWORD)WAIT_TIMEOUT) << manual;
    CloseHandle(e);
  }
  HANDLE ping = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE pong = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  constexpr int kRounds = 2000;
  HANDLE other = start_thread([&] {
    for (int i = 0; i < kRounds; ++i) {
      // The exit code is the number of rounds completed, so a lost wake shows the round in which
      // it happened.
      if (WaitForSingleObject(ping, 10000) != WAIT_OBJECT_0) return (DWORD)i;
      ResetEvent(ping);  // taken by the wait already
      SetEvent(pong);
    }
    return (DWORD)kRounds;
  });
  int answered = 0;
  for (int i = 0; i < kRounds; ++i) {
    // This must come before SetEvent(ping): once ping is set the other thread may answer at any
    // moment, and a later reset could wipe out that answer.
    ResetEvent(pong);  // not set yet
    SetEvent(ping);
    // After a break here no more pings are sent, so the other thread's wait runs into its own 10
    // second limit and the join below still ends.
    if (WaitForSingleObject(pong, 10000) != WAIT_OBJECT_0) break;
    ++answered;
  }
  EXPECT_EQ(join_thread(other), (DWORD)kRounds);
  EXPECT_EQ(answered, kRounds);
  CloseHandle(ping);
  CloseHandle(pong);
}

TEST(Events, ManualResetReleasesEveryWaiter) {
  HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::vector<HANDLE> waiters;
  // Whether a waiter blocks before or after SetEvent makes no difference, since the event stays
  // set. The lambdas refer to the local e, which is closed only after the joins.
  for (int i = 0; i < 5; ++i) waiters.push_back(start_thread([&] { return WaitForSingleObject(e, INFINITE); }));
  SetEvent(e);
  for (HANDLE w : waiters) EXPECT_EQ(join_thread(w), WAIT_OBJECT_0);
  CloseHandle(e);
}

TEST(Events, OperationsRefuseOtherKinds) {
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  SetLastError(0);
  EXPECT_FALSE(SetEvent(sem));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReleaseMutex(sem));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(sem, 0), (DWORD)WAIT_TIMEOUT);  // SetEvent did not count as a release
  CloseHandle(sem);
}

TEST(Semaphores, CountStaysWithinItsMaximum) {
  HANDLE s = CreateSemaphoreA(nullptr, 2, 3, nullptr);
  ASSERT_NE(s, nullptr);
  LONG previous = -1;
  // The count goes from 2 to 3, its maximum, and previous receives the value before the release.
  EXPECT_TRUE(ReleaseSemaphore(s, 1, &previous));
  EXPECT_EQ(previous, 2);
  previous = -1;
  SetLastError(0);
  // 3 + 1 would pass the maximum, so the call fails as a whole and leaves previous at the -1
  // stored above.
  EXPECT_FALSE(ReleaseSemaphore(s, 1, &previous));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(previous, -1);
  // Three waits succeed and the fourth times out, which proves that the refused release added no
  // unit.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0) << i;
  EXPECT_EQ(WaitForSingleObject(s, 0), (DWORD)WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseSemaphore(s, 3, &previous));
  EXPECT_EQ(previous, 0);
  SetLastError(0);
  EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  CloseHandle(s);
}

TEST(Semaphores, BadCountsAreRefused) {
  // In order: an initial count below zero, one above the maximum (2 of 1), a maximum of zero and a
  // negative maximum.
  struct {
    LONG initial, max;
  } cases[] = {{-1, 1}, {2, 1}, {0, 0}, {0, -5}};
  for (auto c : cases) {
    SetLastError(0);
    EXPECT_EQ(CreateSemaphoreA(nullptr, c.initial, c.max, nullptr), nullptr) << c.initial << "/" << c.max;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
}

TEST(Semaphores, ReleaseWakesAsManyWaitersAsUnits) {
  HANDLE s = CreateSemaphoreA(nullptr, 0, 10, nullptr);
  std::vector<HANDLE> waiters;
  for (int i = 0; i < 3; ++i) waiters.push_back(start_thread([&] { return WaitForSingleObject(s, INFINITE); }));
  // A waiter that starts late still finds its unit in the count. Three units for three waiters
  // leave 0, so the probe after the joins times out.
  EXPECT_TRUE(ReleaseSemaphore(s, 3, nullptr));
  for (HANDLE w : waiters) EXPECT_EQ(join_thread(w), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), (DWORD)WAIT_TIMEOUT);
  CloseHandle(s);
}

TEST(Mutexes, OwnershipIsRecursiveAndOnlyTheOwnerReleases) {
  HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  // Creation with ownership counts as the first level and this wait as the second, so two releases
  // are needed before another thread can enter.
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // owner enters again
  // Tries a release and then a wait from a fresh thread that does not own the mutex. The last
  // error belongs to the calling thread, so it is read inside that thread and carried out by
  // reference.
  auto other_try = [&] {
    DWORD got = 0, error = 0;
    BOOL released = TRUE;
    std::thread([&] {
      SetLastError(0);
      released = ReleaseMutex(m);
      error = GetLastError();
      got = WaitForSingleObject(m, 0);
      // Without this release the thread would end as the owner and leave the mutex abandoned.
      if (got == WAIT_OBJECT_0) ReleaseMutex(m);
    }).join();
    EXPECT_FALSE(released);
    EXPECT_EQ(error, (DWORD)ERROR_NOT_OWNER);
    return got;
  };
  EXPECT_EQ(other_try(), (DWORD)WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(other_try(), (DWORD)WAIT_TIMEOUT);  // still held once
  EXPECT_TRUE(ReleaseMutex(m));
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
  EXPECT_EQ(other_try(), WAIT_OBJECT_0);
  CloseHandle(m);
}

TEST(Mutexes, OwnerEndingAbandonsTheMutex) {
  // The owner ends by returning, by ExitThread, and as a thread of the host.
  for (int way = 0; way < 3; ++way) {
    HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE owner = nullptr;
    std::thread host_thread;
    // The event is set only after both waits, so the main thread cannot reach the mutex before the
    // owner holds it and be answered with a plain WAIT_OBJECT_0.
    auto own = [&] {
      WaitForSingleObject(m, INFINITE);
      WaitForSingleObject(m, INFINITE);  // twice: abandonment clears all recursion
      SetEvent(e);
    };
    if (way == 0) owner = start_thread([&] { own(); return 0; });
    // ExitThread does not return, so there is no return statement to deduce the result from and
    // the lambda has to name DWORD.
    if (way == 1) owner = start_thread([&]() -> DWORD { own(); ExitThread(3); });
    if (way == 2) host_thread = std::thread(own);
    // This takes the auto-reset signal of e, so in the wait on both handles below only the mutex,
    // at index 1, can answer.
    WaitForSingleObject(e, INFINITE);
    // Waits until the owner has ended, then takes the mutex as abandoned.
    HANDLE set[2] = {e, m};
    EXPECT_EQ(WaitForMultipleObjects(2, set, FALSE, INFINITE), WAIT_ABANDONED_0 + 1) << way;
    // One release frees the mutex although the former owner had entered twice; the second release
    // therefore fails.
    EXPECT_TRUE(ReleaseMutex(m)) << way;
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(m)) << way;  // recursion started again at 1
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << way;  // abandonment reported once
    ReleaseMutex(m);
    if (owner) join_thread(owner);
    if (host_thread.joinable()) host_thread.join();
    CloseHandle(m);
    CloseHandle(e);
  }
}

TEST(Mutexes, WaitAllOnAbandonedMutexReportsItsIndex) {
  HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
  HANDLE e = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  // The thread ends while owning m. The wait below has a timeout of 0, so the mutex must already
  // be abandoned when the join returns.
  join_thread(start_thread([&] { return WaitForSingleObject(m, INFINITE); }));
  HANDLE set[2] = {e, m};
  // The wait needs both objects, yet the answer carries the index of the abandoned one: e is 0 and
  // m is 1.
  EXPECT_EQ(WaitForMultipleObjects(2, set, TRUE, 0), WAIT_ABANDONED_0 + 1);
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
  CloseHandle(e);
}

TEST(NamedObjects, CreatingAnExistingNameOpensIt) {
  const char* name = "kv.sync.test.event";
  HANDLE a = CreateEventA(nullptr, TRUE, FALSE, name);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  HANDLE b = CreateEventA(nullptr, FALSE, TRUE, name);  // other arguments are ignored
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_NE(a, b);
  EXPECT_EQ(WaitForSingleObject(a, 0), (DWORD)WAIT_TIMEOUT);  // not set by the second create
  // Setting through b and waiting through a shows that two different handles lead to one event.
  SetEvent(b);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);  // still manual reset

  HANDLE c = OpenEventA(EVENT_ALL_ACCESS, FALSE, name);
  ASSERT_NE(c, nullptr);
  ResetEvent(c);
  EXPECT_EQ(WaitForSingleObject(b, 0), (DWORD)WAIT_TIMEOUT);
  // The name lasts until the last of the three handles is closed; one left open would make the
  // OpenEventA below succeed.
  for (HANDLE h : {a, b, c}) CloseHandle(h);
  SetLastError(0);
  EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, name), nullptr);  // the name went with the object
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST(NamedObjects, NamesAreSharedAcrossKindsAndCaseMatters) {
  const char* name = "kv.sync.test.Shared";
  HANDLE m = CreateMutexA(nullptr, FALSE, name);
  ASSERT_NE(m, nullptr);
  SetLastError(0);
  // Events, semaphores and mutexes draw on one set of names, so a name held by a mutex fails here
  // instead of giving a second object.
  EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, name), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_EQ(CreateSemaphoreA(nullptr, 0, 1, name), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name);
  EXPECT_NE(opened, nullptr);

  HANDLE other_case = CreateEventA(nullptr, FALSE, FALSE, "KV.SYNC.TEST.SHARED");
  ASSERT_NE(other_case, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  for (HANDLE h : {m, opened, other_case}) CloseHandle(h);

  HANDLE reused = CreateSemaphoreA(nullptr, 0, 1, name);  // free again once closed
  EXPECT_NE(reused, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  CloseHandle(reused);
}

TEST(NamedObjects, ExistingMutexIsNotTakenByCreateWithOwner) {
  const char* name = "kv.sync.test.mutex";
  HANDLE mine = CreateMutexA(nullptr, TRUE, name);
  HANDLE theirs = nullptr;
  DWORD error = 0;
  BOOL released = TRUE;
  std::thread([&] {
    // The request for ownership has no effect on an existing mutex: the main thread stays the
    // owner, so the release from this thread is refused.
    theirs = CreateMutexA(nullptr, TRUE, name);
    error = GetLastError();
    released = ReleaseMutex(theirs);
  }).join();
  EXPECT_EQ(error, (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(released);
  EXPECT_TRUE(ReleaseMutex(mine));
  CloseHandle(theirs);
  CloseHandle(mine);
}

TEST(NamedObjects, EmptyNameMeansUnnamedAndOpenNeedsAName) {
  HANDLE a = CreateEventA(nullptr, FALSE, FALSE, "");
  HANDLE b = CreateEventA(nullptr, FALSE, FALSE, "");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  // Only a is set; b timing out shows that two empty names gave two separate events.
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), (DWORD)WAIT_TIMEOUT);
  SetLastError(0);
  EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  CloseHandle(a);
  CloseHandle(b);
}

TEST(NamedObjects, ConcurrentCreatesOfOneNameShareOneObject) {
  const char* name = "kv.sync.test.race";
  for (int round = 0; round < 50; ++round) {
    std::vector<HANDLE> hs(8);
    std::atomic<int> created{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&, t] {
        hs[t] = CreateSemaphoreA(nullptr, 0, 100, name);
        // Last error is per thread, so this reads the outcome of this thread's own create. Exactly
        // one of the eight should see ERROR_SUCCESS, the others ERROR_ALREADY_EXISTS.
        if (GetLastError() == ERROR_SUCCESS) ++created;
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(created, 1);
    for (HANDLE h : hs) ASSERT_NE(h, nullptr);
    // A unit released through the first handle and taken through the last shows that both reach
    // the same semaphore.
    ReleaseSemaphore(hs[0], 1, nullptr);
    EXPECT_EQ(WaitForSingleObject(hs[7], 0), WAIT_OBJECT_0);
    // Closing the eight handles frees the name; otherwise the next round would count no creator at
    // all.
    for (HANDLE h : hs) CloseHandle(h);
  }
}
