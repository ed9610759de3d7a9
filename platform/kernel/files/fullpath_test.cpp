// GetFullPathNameA and the current directory.
#include "files_fixture.h"

namespace {

class FullPathTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    mkdir_host("work");
    mkdir_host("work/dir");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\work\\dir"));
  }
};

struct FullPathCase {
  const char* in;
  const char* full;
  int file_part;  // offset of the file part, -1: none
};

TEST_F(FullPathTest, Table) {
  const FullPathCase cases[] = {
      {"file.txt", "C:\\work\\dir\\file.txt", 12},
      {"..\\x", "C:\\work\\x", 8},
      {".\\a\\.\\b", "C:\\work\\dir\\a\\b", 14},
      {"a/b\\\\c", "C:\\work\\dir\\a\\b\\c", 16},
      {".", "C:\\work\\dir", 8},
      {"..", "C:\\work", 3},
      {"sub\\", "C:\\work\\dir\\sub\\", -1},
      {"\\root.txt", "C:\\root.txt", 3},
      {"C:\\a\\..\\..\\..\\b", "C:\\b", 3},
      {"C:\\a\\b\\", "C:\\a\\b\\", -1},
      {"C:\\", "C:\\", -1},
      {"C:", "C:\\work\\dir", 8},
      {"c:a.txt", "C:\\work\\dir\\a.txt", 12},
      {"D:x", "D:\\x", 3},
      {"d:/y/./z", "d:\\y\\z", 5},
      {"\\\\server\\share\\a\\..\\..\\b", "\\\\server\\share\\b", 15},
      // 0x5C as the trail byte of a double-byte character is no separator.
      {"C:\\a\\\x95\x5c", "C:\\a\\\x95\x5c", 5},
      {"\x95\x5c\\..\\y", "C:\\work\\dir\\y", 12},
  };
  for (const FullPathCase& c : cases) {
    char buf[MAX_PATH];
    char* part = (char*)1;
    DWORD n = GetFullPathNameA(c.in, sizeof buf, buf, &part);
    EXPECT_EQ(std::string(buf, n), c.full) << c.in;
    EXPECT_EQ(n, strlen(c.full)) << c.in;
    EXPECT_EQ(part ? (int)(part - buf) : -1, c.file_part) << c.in;
  }
}

TEST_F(FullPathTest, HostPathsAndBuffers) {
  // A host path below the drive root comes back in drive form; one outside
  // every root stays a host path.
  std::string inside = host("work/dir/../x");
  char buf[MAX_PATH];
  DWORD n = GetFullPathNameA(inside.c_str(), sizeof buf, buf, nullptr);
  EXPECT_EQ(std::string(buf, n), "C:\\work\\x");
  n = GetFullPathNameA("/proc/../proc/self", sizeof buf, buf, nullptr);
  EXPECT_EQ(std::string(buf, n), "/proc/self");

  // Too small: the size needed, terminator included, and nothing written.
  memset(buf, 'z', sizeof buf);
  EXPECT_EQ(GetFullPathNameA("file.txt", 20, buf, nullptr), 21u);
  EXPECT_EQ(buf[0], 'z');
  EXPECT_EQ(GetFullPathNameA("file.txt", 21, buf, nullptr), 20u);
  EXPECT_EQ(GetFullPathNameA("", sizeof buf, buf, nullptr), 0u);
}

TEST_F(FullPathTest, CurrentDirectory) {
  char buf[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), 11u);
  EXPECT_STREQ(buf, "C:\\work\\dir");
  EXPECT_EQ(GetCurrentDirectoryA(5, buf), 12u);

  // Relative, upward, with a trailing separator, in another case.
  ASSERT_TRUE(SetCurrentDirectoryA(".."));
  EXPECT_EQ(std::string(buf, GetCurrentDirectoryA(sizeof buf, buf)), "C:\\work");
  ASSERT_TRUE(SetCurrentDirectoryA("DIR\\"));
  EXPECT_EQ(std::string(buf, GetCurrentDirectoryA(sizeof buf, buf)), "C:\\work\\DIR");
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(std::string(cwd), host("work/dir"));

  // Relative names now start there.
  HANDLE h = open("made.txt", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(host_exists("work/dir/made.txt"));

  EXPECT_FALSE(SetCurrentDirectoryA("C:\\work\\missing"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(SetCurrentDirectoryA("C:\\nowhere\\missing"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(SetCurrentDirectoryA("made.txt"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
  EXPECT_EQ(std::string(buf, GetCurrentDirectoryA(sizeof buf, buf)), "C:\\work\\DIR");
}

}  // namespace
