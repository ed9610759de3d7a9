#include <gtest/gtest.h>

#include <thread>

#include "obthis.h"
#include "rtentry.h"
#include "rtthread.h"

namespace {

class ThreadSlots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(1, rt_alloc_thread_slots()); }
  static void TearDownTestSuite() { rt_free_thread_slots(); }
  void TearDown() override { rt_free_task(); }
};

obThis session_in_mode(int mode) {
  obThis context{};
  context.run_mode = mode;
  return context;
}

void* word(int n) { return reinterpret_cast<void*>(static_cast<uintptr_t>(n)); }

TEST_F(ThreadSlots, NewThreadHasNothingBound) {
  obThis exe = session_in_mode(OB_MODE_EXECUTABLE);
  rt_add_task(&exe);
  rt_set_current_task_info(0, word(7));
  obThis* seen = &exe;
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
  EXPECT_EQ(&exe, rt_get_current_this());
}

TEST_F(ThreadSlots, RunningExeFollowsTheRunMode) {
  EXPECT_EQ(0, rt_is_running_exe());
  for (int mode : {0, 1, 3, 5, 9}) {
    obThis context = session_in_mode(mode);
    rt_add_task(&context);
    EXPECT_EQ(0, rt_is_running_exe()) << mode;
  }
  obThis exe = session_in_mode(OB_MODE_EXECUTABLE);
  rt_add_task(&exe);
  EXPECT_EQ(1, rt_is_running_exe());
}

TEST_F(ThreadSlots, TaskInfoIndexesOutsideZeroToThree) {
  for (int i = 0; i < 4; ++i) ASSERT_EQ(1, rt_set_current_task_info(i, word(10 + i)));
  for (int bad : {4, -1, 100}) {
    EXPECT_EQ(0, rt_set_current_task_info(bad, word(99))) << bad;
    EXPECT_EQ(nullptr, rt_get_current_task_info(bad)) << bad;
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(word(10 + i), rt_get_current_task_info(i));
}

TEST_F(ThreadSlots, MoveThreadClearsTaskInfoAddTaskKeepsIt) {
  obThis a{}, b{};
  for (int i = 0; i < 4; ++i) rt_set_current_task_info(i, word(20 + i));
  EXPECT_EQ(1, rt_add_task(&a));
  EXPECT_EQ(&a, rt_get_current_this());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(word(20 + i), rt_get_current_task_info(i));

  EXPECT_EQ(1, rt_move_thread(&b));
  EXPECT_EQ(&b, rt_get_current_this());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(nullptr, rt_get_current_task_info(i));
}

TEST_F(ThreadSlots, ClearAndFreeEmptyAllFiveSlots) {
  obThis a{};
  for (auto clear : {+[] { return rt_clear_thread(); }, +[] { return rt_free_task(); }}) {
    rt_add_task(&a);
    for (int i = 0; i < 4; ++i) rt_set_current_task_info(i, word(30 + i));
    EXPECT_NE(0, clear());
    EXPECT_EQ(nullptr, rt_get_current_this());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(nullptr, rt_get_current_task_info(i));
  }
  EXPECT_EQ(-1, rt_get_free_task_slot());
}

}  // namespace
