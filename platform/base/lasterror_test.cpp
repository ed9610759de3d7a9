// The last-error value, one per thread.
#include <thread>

#include <gtest/gtest.h>

#include "windows.h"

namespace {

TEST(LastError, OnePerThread) {
  SetLastError(1234);
  DWORD seen = 1, after = 0;
  // The new thread starts at 0, not 1234; join finishes it before the checks read seen and after.
  std::thread([&] {
    seen = GetLastError();
    SetLastError(77);
    after = GetLastError();
  }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(after, 77u);
  EXPECT_EQ(GetLastError(), 1234u);
}

}  // namespace
