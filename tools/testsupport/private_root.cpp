// Linked into a test program, this gives each of its processes a platform
// root of its own (KVROOT in a fresh temporary directory, removed at the
// end) holding its own, empty initialization file, so that settings such as
// the locale section of win.ini start from defaults and no test reads a
// setting that a test of another process (another program, or another
// shard of this one) has just written. The initialization file would
// otherwise lie beside the program, one file for every test process of the
// build: the init path recorded in the private root's registry points at
// the private root instead. The processes a test starts see the root in
// KVROOT, and with it the same initialization file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kvplat_base.h"
#include "shprofile.h"

// A program without the runtime's profile routines has no initialization
// file to keep apart.
#pragma weak UtilIniFile
#pragma weak OS_UtilPutInitPath

namespace {

class PrivateRoot : public ::testing::Environment {
 public:
  void SetUp() override {
    char dir[] = "/tmp/kvtest_root.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    setenv("KVROOT", dir, 1);
    kvplat_reset_settings();
    if (!UtilIniFile || !OS_UtilPutInitPath) return;
    // The file's name is the program's (the default path ends in it).
    char standard[MAX_PATH];
    ASSERT_GT(UtilIniFile(standard, sizeof standard, 0), 0);
    const char* name = strrchr(standard, '\\');
    std::ofstream(root_ + "/" + (name ? name + 1 : standard)).flush();
    char windows_dir[MAX_PATH];
    ASSERT_GT(kvplat_path_from_host(dir, windows_dir, sizeof windows_dir), 0);
    ASSERT_EQ(OS_UtilPutInitPath(windows_dir), 1);
    // A test may point KVROOT elsewhere before its first use of the root.
    kvplat_reset_settings();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

 private:
  std::string root_;
};

::testing::Environment* const g_root = ::testing::AddGlobalTestEnvironment(new PrivateRoot);

}  // namespace
