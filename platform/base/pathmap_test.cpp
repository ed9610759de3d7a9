// Path translation on a temporary tree with names in mixed case and names
// with double-byte characters.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "test_env.h"
#include "windows.h"

namespace {

// UTF-8 and CP932 forms of the names used below.
#define HYO_U8 "\xE8\xA1\xA8"  // 表, CP932 0x95 0x5C: its trail byte is '\'
#define HYO_932 "\x95\x5C"
#define DI_U8 "\xE3\x83\x82"   // ヂ, CP932 0x83 0x61: trail byte 'a'
#define A_932 "\x83\x41"       // ア, trail byte 'A'
#define A_U8 "\xE3\x82\xA2"

class PathMap : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string& r = dir_.path();
    for (const char* d : {"/Dir", "/Dir/SubDir", "/" HYO_U8, "/" DI_U8, "/Dup", "/DUP"})
      ASSERT_EQ(mkdir((r + d).c_str(), 0700), 0) << d;
    for (const char* f : {"/Dir/SubDir/File.TXT", "/" HYO_U8 "/X.txt"}) {
      int fd = open((r + f).c_str(), O_WRONLY | O_CREAT, 0600);
      ASSERT_GE(fd, 0) << f;
      close(fd);
    }
  }

  std::string host(const char* win) {
    char out[512];
    int n = kvplat_path_to_host(win, out, sizeof out);
    if (n < 0) return "<error " + std::to_string(GetLastError()) + ">";
    EXPECT_EQ((size_t)n, strlen(out));
    return out;
  }

  std::string win(const std::string& hostpath) {
    char out[512];
    int n = kvplat_path_from_host(hostpath.c_str(), out, sizeof out);
    if (n < 0) return "<error " + std::to_string(GetLastError()) + ">";
    return out;
  }

  TempDir dir_;
  ScopedEnv root_{"KVDRIVE_ROOT", dir_.path().c_str()};
};

TEST_F(PathMap, DrivePathsFindNamesInAnyCase) {
  const std::string r = dir_.path();
  struct Case {
    const char* win;
    std::string host;
  } cases[] = {
      {"c:\\dir\\subdir\\file.txt", r + "/Dir/SubDir/File.TXT"},
      {"C:/DIR/SUBDIR/FILE.TXT", r + "/Dir/SubDir/File.TXT"},
      {"C:\\Dir\\SubDir\\File.TXT", r + "/Dir/SubDir/File.TXT"},
      {"c:\\dir\\subdir\\new.txt", r + "/Dir/SubDir/new.txt"},          // a file to create
      {"c:\\DIR\\NoDir\\x\\y.txt", r + "/Dir/NoDir/x/y.txt"},           // missing parts stay
      {"c:\\dir\\.\\subdir\\..\\SUBDIR\\\\\\file.txt", r + "/Dir/SubDir/File.TXT"},
      {"c:\\..\\..\\dir", r + "/Dir"},                                    // never above the root
      {"c:dir", r + "/Dir"},
      {"c:", r},
      {"c:\\", r},
      {"\\dir\\subdir", r + "/Dir/SubDir"},                               // root of drive C
      {"c:\\dup", r + "/DUP"},                                            // smallest of two matches
      {"c:\\" HYO_932 "\\x.TXT", r + "/" HYO_U8 "/X.txt"},               // not split at 0x5C
      {"c:\\" HYO_932 "new", r + "/" HYO_U8 "new"},
      {"c:\\" A_932, r + "/" A_U8},                                       // trail 'A' is no letter
      {"c:\\dir\\" A_932 "\\sub", r + "/Dir/" A_U8 "/sub"},
  };
  for (const Case& c : cases) EXPECT_EQ(host(c.win), c.host) << c.win;
}

TEST_F(PathMap, HostRelativeDeviceAndUncPaths) {
  const std::string r = dir_.path();
  EXPECT_EQ(host((r + "/dir/SUBDIR/file.txt").c_str()), r + "/Dir/SubDir/File.TXT");
  EXPECT_EQ(host("/"), "/");
  for (const char* nul : {"nul", "NUL", "c:\\dir\\Nul.txt", "d:/x/nul", "nul.dat"})
    EXPECT_EQ(host(nul), "/dev/null") << nul;
  EXPECT_EQ(host("c:\\dir\\nullify"), r + "/Dir/nullify");
  EXPECT_EQ(host("\\\\server\\share\\x"), "<error 161>");
  EXPECT_EQ(host("\\/server/share"), "<error 161>");
  EXPECT_EQ(host(""), "<error 3>");

  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir(r.c_str()), 0);
  std::string rel = host("dir\\subdir\\FILE.txt");
  std::string up = host("dir\\..\\..\\x");
  std::string dot = host(".\\");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(rel, "Dir/SubDir/File.TXT");
  EXPECT_EQ(up, "../x");
  EXPECT_EQ(dot, ".");
}

// A name found by a listing is kept for the next look-ups, and only while
// its entry stays: renamed to another case or removed, the folder is read
// again.
TEST_F(PathMap, AFoundNameIsKeptWhileItsEntryStays) {
  const std::string r = dir_.path();
  ASSERT_EQ(mkdir((r + "/Kept").c_str(), 0700), 0);
  for (int round = 0; round < 3; ++round) EXPECT_EQ(host("c:\\kept\\x.txt"), r + "/Kept/x.txt") << round;
  ASSERT_EQ(rename((r + "/Kept").c_str(), (r + "/KEPT").c_str()), 0);
  EXPECT_EQ(host("c:\\kept\\x.txt"), r + "/KEPT/x.txt");
  ASSERT_EQ(rmdir((r + "/KEPT").c_str()), 0);
  EXPECT_EQ(host("c:\\kept\\x.txt"), r + "/kept/x.txt");  // no match: the name as asked
  // The smallest of several stays the answer after the first look-up.
  EXPECT_EQ(host("c:\\dup\\y"), r + "/DUP/y");
  EXPECT_EQ(host("c:\\dup\\y"), r + "/DUP/y");
}

TEST_F(PathMap, DriveOverridesAndBufferSize) {
  const std::string r = dir_.path();
  ScopedEnv d("KVDRIVE_D", (r + "/Dir/").c_str());
  EXPECT_EQ(host("d:\\subdir\\file.txt"), r + "/Dir/SubDir/File.TXT");
  EXPECT_EQ(host("c:\\subdir"), r + "/subdir");

  std::string expect = r + "/Dir";
  char out[512];
  EXPECT_EQ(kvplat_path_to_host("d:\\", out, (int)expect.size() + 1), (int)expect.size());
  SetLastError(0);
  EXPECT_EQ(kvplat_path_to_host("d:\\", out, (int)expect.size()), -1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(PathMap, FromHostUnderTheDriveMapping) {
  const std::string r = dir_.path();
  ScopedEnv d("KVDRIVE_D", (r + "/Dir").c_str());
  struct Case {
    std::string host;
    const char* win;
  } cases[] = {
      {r + "/Dir/SubDir/File.TXT", "D:\\SubDir\\File.TXT"},  // the longer root wins
      {r + "/Dir", "D:\\"},
      {r + "/Dirx/a", "C:\\Dirx\\a"},
      {r + "//" HYO_U8 "/X.txt", "C:\\" HYO_932 "\\X.txt"},
      {r, "C:\\"},
      {"/usr/lib", "/usr/lib"},  // outside every root: stays a host path
      {"a/b/" HYO_U8, "a\\b\\" HYO_932},
      {r + "/\xF0\x9F\x98\x80", "<error 1113>"},
  };
  for (const Case& c : cases) EXPECT_EQ(win(c.host), c.win) << c.host;
  // Back and forth gives the host path again.
  std::string p = r + "/" HYO_U8 "/X.txt";
  EXPECT_EQ(host(win(p).c_str()), p);
}

TEST(PathMapDefault, DriveRootIsTheHostRoot) {
  ScopedEnv unset("KVDRIVE_ROOT", nullptr);
  char out[64];
  ASSERT_GT(kvplat_path_to_host("C:\\", out, sizeof out), 0);
  EXPECT_STREQ(out, "/");
  ASSERT_GT(kvplat_path_to_host("c:\\DEV\\NULL", out, sizeof out), 0);
  EXPECT_STREQ(out, "/dev/null");
  ASSERT_GT(kvplat_path_from_host("/tmp/x", out, sizeof out), 0);
  EXPECT_STREQ(out, "C:\\tmp\\x");
}

}  // namespace
