#include "syncobjects.h"

#include <gtest/gtest.h>

#include <thread>

TEST(SyncObjects, CreationErrorsTellNewNamedObjectsFromExistingOnes) {
  SyncEvent unnamed(TRUE, FALSE);
  EXPECT_EQ(0u, unnamed.GetLastError());
  SyncEvent first(TRUE, FALSE, "kv-sync-test-event");
  EXPECT_EQ(0u, first.GetLastError());
  SyncEvent again(TRUE, FALSE, "kv-sync-test-event");
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), again.GetLastError());
  SyncEvent opened("kv-sync-test-event", FALSE, EVENT_ALL_ACCESS);
  EXPECT_EQ(0u, opened.GetLastError());
  SyncSemaphore missing("kv-sync-test-none", FALSE, SEMAPHORE_ALL_ACCESS);
  EXPECT_NE(0u, missing.GetLastError());
  EXPECT_EQ(nullptr, missing.GetHandle());
  SyncMutex mutex(FALSE, "kv-sync-test-mutex");
  EXPECT_EQ(0u, mutex.GetLastError());
  // The one signal of the event is seen through every handle.
  ASSERT_TRUE(first.Set());
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(opened.GetHandle(), 0));
}

TEST(SyncObjects, SemaphoreReleaseAnswersThePreviousCount) {
  SyncSemaphore s(1, 3);
  LONG previous = -1;
  ASSERT_TRUE(s.Release(2, &previous));
  EXPECT_EQ(1, previous);
  EXPECT_FALSE(s.Release(1));  // above the maximum
}

TEST(SyncObjects, LockGuardHoldsAMutexForItsScope) {
  SyncMutex mutex(FALSE);
  DWORD seen = 0;
  {
    LockGuard guard(&mutex);
    std::thread other([&] { seen = WaitForSingleObject(mutex.GetHandle(), 0); });
    other.join();
  }
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), seen);
  std::thread after([&] {
    seen = WaitForSingleObject(mutex.GetHandle(), 0);
    if (seen == WAIT_OBJECT_0) ReleaseMutex(mutex.GetHandle());
  });
  after.join();
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), seen);
}

namespace {
class ExitCode final : public Runnable {
 public:
  DWORD Run() override { return 42; }
};
}  // namespace

TEST(SyncObjects, WorkerThreadEndsWithItsRunnablesAnswer) {
  ExitCode job;
  WorkerThread thread(&job, CREATE_SUSPENDED);
  ASSERT_EQ(0u, thread.GetLastError());
  EXPECT_NE(0u, thread.ThreadId());
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(thread.GetHandle(), 0));
  thread.Resume();
  ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(thread.GetHandle(), INFINITE));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread.GetHandle(), &code));
  EXPECT_EQ(42u, code);
}
