#include <gtest/gtest.h>

#include <windows.h>

#include "kvshr.h"
#include "libhooks.h"

namespace {

TEST(ControlModuleStart, RecordsTheLauncherTemplateSize) {
  // This test program carries a 45-byte launcher template.
  HINSTANCE self = GetModuleHandleA(nullptr);
  ASSERT_NE(nullptr, self);
  EXPECT_EQ(1, KVSHR_Initialize(self));
  EXPECT_EQ(self, KVSHR_Instance);
  EXPECT_EQ(1, KVSHR_NewShell);  // the platform reports Windows NT 4.0
  EXPECT_EQ(45u, KVSHR_LauncherTemplateSize());

  // A module without the resource records 0.
  HINSTANCE platform = GetModuleHandleA("kernel32");
  ASSERT_NE(nullptr, platform);
  EXPECT_EQ(1, KVSHR_Initialize(platform));
  EXPECT_EQ(0u, KVSHR_LauncherTemplateSize());
  KVSHR_Terminate(0);
}

}  // namespace
