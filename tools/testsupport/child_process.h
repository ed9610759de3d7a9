// Test support: a part of a test run in a child process, for state that
// holds for the rest of a process once set. The child's failures fail its
// exit code, which fails the test.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

namespace kvtest {

template <typename Body>
void in_child(Body body) {
  EXPECT_EXIT(
      {
        body();
        fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace kvtest
