/*
 * Checks that the thread slots keep a session and four task words separately for each thread. The
 * fixture obtains the slots once for the whole suite and empties the calling thread's values after
 * each test, so tests share the indexes but no values. Extra threads show what a fresh thread
 * reads and what becomes of values stored before the slots were freed and obtained again.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "fake_session.h"
#include "foundation/api/rtentry.h"
#include "rtthread.h"

namespace {

class ThreadSlots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(1, rt_alloc_thread_slots()); }
  static void TearDownTestSuite() { rt_free_thread_slots(); }
  void TearDown() override { rt_free_task(); }
  fdtest::FakeSessionHooks hooks;
};

fdtest::FakeSession session_running_exe(int executable) {
  fdtest::FakeSession session;
  session.executable = executable;
  return session;
}

// A recognisable pointer value that is stored and compared but never dereferenced.
void* word(int n) { return reinterpret_cast<void*>(static_cast<uintptr_t>(n)); }

TEST_F(ThreadSlots, NewThreadHasNothingBound) {
  fdtest::FakeSession exe = session_running_exe(1);
  rt_add_task(exe.ctx());
  rt_set_current_task_info(0, word(7));
  // The results start out different from what is expected, so the checks pass only if the thread
  // really wrote them.
  obThis* seen = exe.ctx();
  int running = -1;
  void* info = word(1);
  std::thread([&] {
    seen = rt_get_current_this();
    running = rt_is_running_exe();
    info = rt_get_current_task_info(0);
  }).join();
  EXPECT_EQ(nullptr, seen);
  EXPECT_EQ(0, running);
  EXPECT_EQ(nullptr, info);
  EXPECT_EQ(exe.ctx(), rt_get_current_this());
}

// Whether the bound session runs an executable is the object manager's
// answer (its run mode; tested with the object manager's contexts).
TEST_F(ThreadSlots, RunningExeAsksTheBoundSession) {
  EXPECT_EQ(0, rt_is_running_exe());
  fdtest::FakeSession other = session_running_exe(0);
  rt_add_task(other.ctx());
  EXPECT_EQ(0, rt_is_running_exe());
  fdtest::FakeSession exe = session_running_exe(1);
  rt_add_task(exe.ctx());
  EXPECT_EQ(1, rt_is_running_exe());
  // Without the object manager's hooks no session runs an executable.
  const FD_SESSION_HOOKS* mine = fd_set_session_hooks(nullptr);
  EXPECT_EQ(0, rt_is_running_exe());
  fd_set_session_hooks(mine);
}

TEST_F(ThreadSlots, TaskInfoIndexesOutsideZeroToThree) {
  for (int i = 0; i < 4; ++i) ASSERT_EQ(1, rt_set_current_task_info(i, word(10 + i)));
  // The task index is shifted by one past the session slot: unchecked, 4 would reach slot 5,
  // beyond the array, and -1 would reach slot 0 and overwrite the session.
  for (int bad : {4, -1, 100}) {
    EXPECT_EQ(0, rt_set_current_task_info(bad, word(99))) << bad;
    EXPECT_EQ(nullptr, rt_get_current_task_info(bad)) << bad;
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(word(10 + i), rt_get_current_task_info(i));
}

TEST_F(ThreadSlots, MoveThreadClearsTaskInfoAddTaskKeepsIt) {
  fdtest::FakeSession a, b;
  for (int i = 0; i < 4; ++i) rt_set_current_task_info(i, word(20 + i));
  EXPECT_EQ(1, rt_add_task(a.ctx()));
  EXPECT_EQ(a.ctx(), rt_get_current_this());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(word(20 + i), rt_get_current_task_info(i));

  EXPECT_EQ(1, rt_move_thread(b.ctx()));
  EXPECT_EQ(b.ctx(), rt_get_current_this());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(nullptr, rt_get_current_task_info(i));
}

TEST_F(ThreadSlots, ClearAndFreeEmptyAllFiveSlots) {
  fdtest::FakeSession a;
  // The unary plus turns both lambdas into plain function pointers, giving the list one element
  // type.
  for (auto clear : {+[] { return rt_clear_thread(); }, +[] { return rt_free_task(); }}) {
    rt_add_task(a.ctx());
    for (int i = 0; i < 4; ++i) rt_set_current_task_info(i, word(30 + i));
    // rt_clear_thread answers whether the last slot could be written, so this holds only while the
    // slots are obtained; rt_free_task answers 1 regardless.
    EXPECT_NE(0, clear());
    EXPECT_EQ(nullptr, rt_get_current_this());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(nullptr, rt_get_current_task_info(i));
  }
  EXPECT_EQ(-1, rt_get_free_task_slot());
}

// Slots freed and obtained again hold nothing, in this thread and in one
// that stored values before; slots not obtained keep nothing.
TEST_F(ThreadSlots, SlotsObtainedAgainStartEmptyInEveryThread) {
  fdtest::FakeSession a, b;
  rt_add_task(a.ctx());
  rt_set_current_task_info(2, word(40));
  std::thread other;
  int step = 0;
  std::mutex lock;
  std::condition_variable changed;
  obThis* seen = a.ctx();
  void* info = word(1);
  other = std::thread([&] {
    rt_add_task(b.ctx());
    rt_set_current_task_info(2, word(41));
    std::unique_lock<std::mutex> hold(lock);
    step = 1;
    changed.notify_all();
    changed.wait(hold, [&] { return step == 2; });
    // This thread's record still holds b and word 41, but under the earlier stamp, so both reads
    // give null.
    seen = rt_get_current_this();
    info = rt_get_current_task_info(2);
  });
  {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [&] { return step == 1; });
  }
  rt_free_thread_slots();
  rt_add_task(a.ctx());
  rt_set_current_task_info(2, word(42));
  // Freeing leaves the stamp alone; here the missing indexes make the writes store nothing and the
  // reads give null.
  EXPECT_EQ(nullptr, rt_get_current_this());
  EXPECT_EQ(nullptr, rt_get_current_task_info(2));
  ASSERT_EQ(1, rt_alloc_thread_slots());
  EXPECT_EQ(nullptr, rt_get_current_this());
  EXPECT_EQ(nullptr, rt_get_current_task_info(2));
  {
    // Changing step under the lock keeps the other thread from missing the wake-up between testing
    // step and going to sleep.
    std::lock_guard<std::mutex> hold(lock);
    step = 2;
  }
  changed.notify_all();
  other.join();
  EXPECT_EQ(nullptr, seen);
  EXPECT_EQ(nullptr, info);
}

}  // namespace
