// The first thread's stack bounds read from the auxiliary vector agree with
// the thread library's reading of the process's mappings; other threads are
// left to the thread library.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "native_stack.h"

namespace {

TEST(NativeStack, TheFirstThreadsBoundsAreTheThreadLibrarys) {
  ASSERT_EQ(getpid(), static_cast<pid_t>(syscall(SYS_gettid))) << "the tests run on the first thread";
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
  if (limit.rlim_cur == RLIM_INFINITY) GTEST_SKIP() << "no stack size limit: the thread library answers";
  uintptr_t low = 0, size = 0;
  ASSERT_TRUE(loopcall::first_thread_stack(&low, &size));
  pthread_attr_t attr;
  ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
  void* addr = nullptr;
  size_t bytes = 0;
  ASSERT_EQ(pthread_attr_getstack(&attr, &addr, &bytes), 0);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(low, reinterpret_cast<uintptr_t>(addr));
  EXPECT_EQ(size, static_cast<uintptr_t>(limit.rlim_cur) & ~static_cast<uintptr_t>(sysconf(_SC_PAGESIZE) - 1));
  // This frame lies within the bounds.
  const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  EXPECT_GT(here, low);
  EXPECT_LT(here, low + size);
}

TEST(NativeStack, AnotherThreadIsLeftToTheThreadLibrary) {
  bool answered = true;
  uintptr_t low = 1, size = 1;
  std::thread([&] { answered = loopcall::first_thread_stack(&low, &size); }).join();
  EXPECT_FALSE(answered);
  // and its floor is still learnt, inside its own stack
  uintptr_t floor = 0, here = 0;
  std::thread([&] {
    loopcall::native_stack_learn();
    floor = loopcall::t_native_stack.floor;
    here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  }).join();
  EXPECT_NE(floor, 0u);
  EXPECT_LT(floor, here);
}

}  // namespace
