/*
 * Tests threads through their handles: start, suspension, priority, exit code and end. Events act
 * as gates that hold a thread at a known point while the test looks at it, and a wait on the
 * thread's handle tells when it has ended. Jobs capture the test's locals by reference, so a test
 * waits for its threads before those locals go away. The last test covers the sleep calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "sync_testing.h"

namespace {

// Calls ExitThread with several frames still on the stack, to show that a thread can end from any
// depth and not only from its start routine.
[[noreturn]] void leave_from_deep_inside(int depth, DWORD code) {
  if (depth == 0) ExitThread(code);
  leave_from_deep_inside(depth - 1, code);
}

}  // namespace

TEST(Threads, HandleIsSignalledAtTheEndWithTheExitCode) {
  struct Case {
    const char* how;
    ThreadJob job;
    DWORD code;
  } cases[] = {
      {"return", [] { return 7; }, 7},
      {"ExitThread", []() -> DWORD { leave_from_deep_inside(5, 9); }, 9},
  };
  for (Case& c : cases) {
    // Manual reset and not yet signalled. It keeps the thread alive while the checks for a running
    // thread are made.
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = start_thread([&] {
      WaitForSingleObject(go, INFINITE);
      return c.job();
    });
    ASSERT_NE(t, nullptr) << c.how;
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, (DWORD)STILL_ACTIVE) << c.how;
    EXPECT_EQ(WaitForSingleObject(t, 0), (DWORD)WAIT_TIMEOUT) << c.how;
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0) << c.how;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    // thread_ended stores the exit code and marks the thread ended under the same lock, so the
    // code is final once the wait returns.
    EXPECT_EQ(code, c.code) << c.how;
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0) << c.how;  // stays signalled
    CloseHandle(t);
    CloseHandle(go);
  }
}

// A thread made by std::thread gets its record on first use, and the pthread key's destructor
// signals it like any other.
TEST(Threads, HostThreadHandleIsSignalledWhenItEnds) {
  HANDLE h = nullptr;
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread host([&] {
    // GetCurrentThread returns a constant that means whichever thread uses it, so the thread
    // itself has to turn it into a real handle. h is written before ready is set, which lets the
    // main thread read it after its wait.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &h, 0, FALSE, 0);
    SetEvent(ready);
    WaitForSingleObject(go, INFINITE);
  });
  WaitForSingleObject(ready, INFINITE);
  EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_TIMEOUT);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  DWORD code = STILL_ACTIVE;
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  // No start routine result or ExitThread call sets a code here, so it stays at the record's
  // initial 0.
  EXPECT_EQ(code, 0u);
  host.join();
  for (HANDLE x : {h, ready, go}) CloseHandle(x);
}

TEST(Threads, IdsAreSmallDistinctAndKnownToTheCreator) {
  std::set<DWORD> ids = {GetCurrentThreadId()};
  for (int i = 0; i < 10; ++i) {
    DWORD from_create = 0;
    std::atomic<DWORD> from_inside{0};
    HANDLE t = start_thread(
        [&] {
          from_inside = GetCurrentThreadId();
          return 0;
        },
        0, &from_create);
    join_thread(t);
    EXPECT_EQ(from_create, from_inside.load());
    EXPECT_NE(from_create, 0u);
    // Ids come from a counter that starts at 0 and grows by 4, so the first is 4.
    EXPECT_EQ(from_create % 4, 0u);
    // insert reports false for an id already in the set.
    EXPECT_TRUE(ids.insert(from_create).second);
  }
  EXPECT_NE(GetCurrentProcessId(), 0u);
}

TEST(Threads, SuspendedThreadStartsOnlyWhenResumed) {
  std::atomic<bool> ran{false};
  HANDLE t = start_thread(
      [&] {
        ran = true;
        return 0;
      },
      CREATE_SUSPENDED);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, 30), (DWORD)WAIT_TIMEOUT);
  EXPECT_FALSE(ran);
  // Both calls return the count before the change: 1 goes to 2 here, then back to 1, which still
  // holds the thread. Only the step from 1 to 0 lets it start, and resuming it after that returns
  // 0.
  EXPECT_EQ(SuspendThread(t), 1u);
  EXPECT_EQ(ResumeThread(t), 2u);
  EXPECT_EQ(WaitForSingleObject(t, 0), (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(ResumeThread(t), 0u);
  CloseHandle(t);
}

TEST(Threads, RunningThreadsCannotBeSuspendedOrTerminated) {
  SetLastError(0);
  // The suspend count works only at the start gate. A thread past it has count 0, and
  // SuspendThread refuses that.
  EXPECT_EQ(SuspendThread(GetCurrentThread()), (DWORD)-1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CALL_NOT_IMPLEMENTED);
  SetLastError(0);
  EXPECT_FALSE(TerminateThread(GetCurrentThread(), 1));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CALL_NOT_IMPLEMENTED);
  EXPECT_EQ(ResumeThread((HANDLE)0x7FFFFFFC), (DWORD)-1);
}

TEST(Threads, PrioritiesAreRecorded) {
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE t = start_thread([&] { return WaitForSingleObject(go, INFINITE); });
  for (int p : {THREAD_PRIORITY_IDLE, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL}) {
    EXPECT_TRUE(SetThreadPriority(t, p)) << p;
    EXPECT_EQ(GetThreadPriority(t), p);
  }
  // These fall in the gaps around the accepted values, which are -2 to 2, -15 and 15.
  for (int p : {3, -3, 16, -16}) {
    SetLastError(0);
    EXPECT_FALSE(SetThreadPriority(t, p)) << p;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  // The refused calls left the last accepted value in place.
  EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_TIME_CRITICAL);
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);  // per thread
  EXPECT_EQ(GetThreadPriority((HANDLE)0x7FFFFFFC), THREAD_PRIORITY_ERROR_RETURN);
  SetEvent(go);
  join_thread(t);
  CloseHandle(go);
}

TEST(Threads, ClosingTheHandleDoesNotStopTheThread) {
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE t = start_thread([&] {
    WaitForSingleObject(go, INFINITE);
    SetEvent(done);
    return 0;
  });
  // The thread holds its own reference to its record, so closing the only handle does not destroy
  // it.
  CloseHandle(t);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
  CloseHandle(go);
  CloseHandle(done);
}

TEST(Threads, ManyShortThreadsAndStackSizes) {
  std::atomic<int> ran{0};
  std::vector<HANDLE> threads;
  // 0 keeps the pthread default; 1 is raised to the smallest stack pthreads allows and rounded up
  // to whole pages. Four sizes times ten threads give the 40 runs.
  for (SIZE_T stack : {(SIZE_T)0, (SIZE_T)1, (SIZE_T)65536, (SIZE_T)(1 << 20)})
    for (int i = 0; i < 10; ++i) {
      auto* job = new ThreadJob([&] {
        ++ran;
        return 0;
      });
      HANDLE t = CreateThread(nullptr, stack, run_thread_job, job, 0, nullptr);
      ASSERT_NE(t, nullptr);
      threads.push_back(t);
    }
  for (HANDLE t : threads) join_thread(t);
  EXPECT_EQ(ran, 40);
  SetLastError(0);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(Threads, SleepDoesNotReturnEarly) {
  ULONGLONG before = GetTickCount64();
  Sleep(20);
  EXPECT_GE(GetTickCount64() - before, 19u);
  // 0 means the time ran out, rather than the sleep being cut short by a queued call.
  EXPECT_EQ(SleepEx(1, TRUE), 0u);
  Sleep(0);
  EXPECT_TRUE(SwitchToThread());
}
