// Attributes by name, short and long path names, and drives.
#include "files_fixture.h"

namespace {

// Gives the tests one small tree, made with host calls and then read back through Win32 names on
// drive C:, so that both views of the same file can be compared.
class AttributesTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    mkdir_host("LongDir");
    write_host("LongDir/File.txt", "0123456789");
    write_host("LongDir/.dot", "");
    write_host("LongDir/ro", "");
    // Comes after the write, since a file without write permission could not be filled by an
    // ordinary user.
    chmod(host("LongDir/ro").c_str(), 0444);
    // A FIFO with no writer at its other end would block a plain open for reading, so a lookup
    // that opened the file would hang the test here.
    mkfifo(host("LongDir/pipe").c_str(), 0644);
  }
};

// The names differ from the host's in case, so the table also covers the case-insensitive lookup.
// NORMAL stands alone, for a file with no other attribute.
TEST_F(AttributesTest, AttributesTable) {
  const struct {
    const char* name;
    DWORD attributes;
  } cases[] = {
      {"C:\\longdir", FILE_ATTRIBUTE_DIRECTORY},
      {"C:\\LongDir\\file.TXT", FILE_ATTRIBUTE_NORMAL},
      {"C:\\LongDir\\.dot", FILE_ATTRIBUTE_HIDDEN},
      {"C:\\LongDir\\ro", FILE_ATTRIBUTE_READONLY},
      {"C:\\LongDir\\pipe", FILE_ATTRIBUTE_DEVICE},  // told from a file without opening it
      {"C:\\", FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFileAttributesA(c.name), c.attributes) << c.name;
  // A missing last component and a missing directory before it give different errors. Each is read
  // straight after its call, before another call can replace it.
  EXPECT_EQ(GetFileAttributesA("C:\\LongDir\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA("C:\\NoDir\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST_F(AttributesTest, SetReadOnly) {
  EXPECT_TRUE(SetFileAttributesA("C:\\LongDir\\File.txt", FILE_ATTRIBUTE_READONLY));
  struct stat st;
  ASSERT_EQ(stat(host("LongDir/File.txt").c_str(), &st), 0);
  // All three write bits go, not just the owner's: 0644 & ~0222 is 0444.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(GetFileAttributesA("C:\\LongDir\\File.txt"), (DWORD)FILE_ATTRIBUTE_READONLY);
  // The host would allow this, because unlinking depends on the directory's permissions and not
  // the file's. The refusal has to come from the read-only attribute.
  EXPECT_FALSE(DeleteFileA("C:\\LongDir\\File.txt"));

  EXPECT_TRUE(SetFileAttributesA("C:\\LongDir\\File.txt", FILE_ATTRIBUTE_NORMAL));
  ASSERT_EQ(stat(host("LongDir/File.txt").c_str(), &st), 0);
  // Only the owner's bit is checked because only that one is given back: 0444 becomes 0644, and a
  // group write bit cleared earlier stays cleared.
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  EXPECT_EQ(GetFileAttributesA("C:\\LongDir\\File.txt"), (DWORD)FILE_ATTRIBUTE_NORMAL);

  // A directory keeps its permissions.
  EXPECT_TRUE(SetFileAttributesA("C:\\LongDir", FILE_ATTRIBUTE_READONLY));
  ASSERT_EQ(stat(host("LongDir").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_FALSE(SetFileAttributesA("C:\\none", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(AttributesTest, AttributesEx) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA("C:\\LongDir\\File.txt", GetFileExInfoStandard, &data));
  struct stat st;
  ASSERT_EQ(stat(host("LongDir/File.txt").c_str(), &st), 0);
  EXPECT_EQ(data.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.nFileSizeLow, 10u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  // File times count 100 ns steps from 1601, host times seconds from 1970, hence the 11644473600
  // seconds added. Nanoseconds are cut, not rounded: 250 ns gives 2 steps.
  uint64_t ticks = ((uint64_t)st.st_mtim.tv_sec + 11644473600ULL) * 10000000ULL + st.st_mtim.tv_nsec / 100;
  EXPECT_EQ(((uint64_t)data.ftLastWriteTime.dwHighDateTime << 32 | data.ftLastWriteTime.dwLowDateTime), ticks);
  // The file exists, so the failure can only come from the information level.
  EXPECT_FALSE(GetFileAttributesExA("C:\\LongDir\\File.txt", GetFileExMaxInfoLevel, &data));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GetFileAttributesExA("C:\\LongDir\\none", GetFileExInfoStandard, &data));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(AttributesTest, ShortAndLongNames) {
  char buf[MAX_PATH];
  const struct {
    const char* in;
    const char* lng;
  } cases[] = {
      {"C:\\LONGDIR\\FILE.TXT", "C:\\LongDir\\File.txt"},
      {"c:/longdir/./file.txt", "c:/LongDir/./File.txt"},
      {"longdir\\file.txt", "LongDir\\File.txt"},
      {"C:\\longdir\\", "C:\\LongDir\\"},
  };
  for (const auto& c : cases) {
    DWORD n = GetLongPathNameA(c.in, buf, sizeof buf);
    // On success the result is the length without the terminator. A failed call gives 0, hence an
    // empty string that matches no row.
    EXPECT_EQ(std::string(buf, n), c.lng) << c.in;
    n = GetShortPathNameA(c.in, buf, sizeof buf);
    // The short form is the input unchanged, case included; no 8.3 name is made up.
    EXPECT_EQ(std::string(buf, n), c.in);
  }
  // With too small a buffer the result is the size needed, terminator included: 19 characters and
  // 1.
  EXPECT_EQ(GetLongPathNameA("C:\\LONGDIR\\FILE.TXT", buf, 5), 20u);
  EXPECT_EQ(GetLongPathNameA("C:\\LongDir\\none", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetShortPathNameA("C:\\nodir\\none", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  // In place, as Windows allows.
  strcpy(buf, "C:\\longdir");
  // Here the call succeeds, so the 10 leaves the terminator out.
  EXPECT_EQ(GetShortPathNameA(buf, buf, sizeof buf), 10u);
  EXPECT_STREQ(buf, "C:\\longdir");
}

TEST_F(AttributesTest, Drives) {
  // Maps Q: to a host directory that does not exist, for this test's scope: a configured drive
  // without a root must count as absent.
  ScopedEnv q("KVDRIVE_Q", "/nonexistent/drive/q");
  DWORD drives = GetLogicalDrives();
  // Bit 0 is A:, so C: is bit 2 (value 4) and Q: bit 16.
  EXPECT_NE(drives & (1u << ('C' - 'A')), 0u);
  EXPECT_EQ(drives & (1u << ('Q' - 'A')), 0u);
  EXPECT_EQ(GetDriveTypeA("C:\\"), (UINT)DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("c:"), (UINT)DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA(nullptr), (UINT)DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("Q:\\"), (UINT)DRIVE_NO_ROOT_DIR);
  // The directory exists but is not the root of a drive, and only a root has a type.
  EXPECT_EQ(GetDriveTypeA("C:\\LongDir\\"), (UINT)DRIVE_NO_ROOT_DIR);

  DWORD spc = 0, bps = 0, free_clusters = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &spc, &bps, &free_clusters, &total));
  EXPECT_EQ(bps, 512u);
  // The host's disk decides these figures, so only their bounds can be tested.
  EXPECT_GE(spc, 1u);
  EXPECT_GT(total, 0u);
  EXPECT_LE(free_clusters, total);
  EXPECT_FALSE(GetDiskFreeSpaceA("Q:\\", &spc, &bps, &free_clusters, &total));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

}  // namespace
