#include <gtest/gtest.h>

#include <windows.h>

#include "fdhooks.h"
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
  // The library file manager reads the template through the hooks installed.
  EXPECT_EQ(self, fd_launcher_module());
  EXPECT_EQ(45u, fd_launcher_template_size());

  // A module without the resource records 0.
  HINSTANCE platform = GetModuleHandleA("kernel32");
  ASSERT_NE(nullptr, platform);
  EXPECT_EQ(1, KVSHR_Initialize(platform));
  EXPECT_EQ(0u, KVSHR_LauncherTemplateSize());
  EXPECT_EQ(0u, fd_launcher_template_size());
  KVSHR_Terminate(0);
  EXPECT_EQ(nullptr, fd_launcher_module());
}

}  // namespace
