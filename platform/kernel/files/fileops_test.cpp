// Deleting, moving and copying files, and directories.
#include <sys/sysmacros.h>

#include "files_fixture.h"

namespace {

class FileOpsTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    mkdir_host("m");
    write_host("m/a.txt", "alpha");
    write_host("m/b.txt", "beta");
    write_host("m/ro.txt", "read only");
    chmod(host("m/ro.txt").c_str(), 0444);
  }
  static mode_t mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : (mode_t)-1;
  }
};

struct NameCase {
  const char* name;
  DWORD error;
};

TEST_F(FileOpsTest, DeleteFile) {
  EXPECT_TRUE(DeleteFileA("C:\\M\\A.TXT"));
  EXPECT_FALSE(host_exists("m/a.txt"));
  const NameCase failures[] = {
      {"C:\\m\\a.txt", ERROR_FILE_NOT_FOUND},
      {"C:\\nodir\\a.txt", ERROR_PATH_NOT_FOUND},
      {"C:\\m", ERROR_ACCESS_DENIED},
      {"C:\\m\\ro.txt", ERROR_ACCESS_DENIED},
  };
  for (const NameCase& c : failures) {
    EXPECT_FALSE(DeleteFileA(c.name)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_TRUE(host_exists("m/ro.txt"));
  // A symbolic link is deleted, not its target.
  ASSERT_EQ(symlink("b.txt", host("m/link").c_str()), 0);
  EXPECT_TRUE(DeleteFileA("C:\\m\\link"));
  EXPECT_EQ(read_host("m/b.txt"), "beta");
}

TEST_F(FileOpsTest, MoveFile) {
  EXPECT_TRUE(MoveFileA("C:\\m\\a.txt", "C:\\m\\c.txt"));
  EXPECT_EQ(read_host("m/c.txt"), "alpha");
  EXPECT_FALSE(host_exists("m/a.txt"));

  EXPECT_FALSE(MoveFileA("C:\\m\\c.txt", "C:\\m\\B.TXT"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_EQ(read_host("m/b.txt"), "beta");
  EXPECT_TRUE(MoveFileExA("C:\\m\\c.txt", "C:\\m\\B.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(read_host("m/b.txt"), "alpha");
  EXPECT_FALSE(host_exists("m/c.txt"));

  EXPECT_FALSE(MoveFileExA("C:\\m\\b.txt", "C:\\m\\ro.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(MoveFileA("C:\\m\\none.txt", "C:\\m\\x.txt"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(MoveFileA("C:\\m\\b.txt", "C:\\nodir\\x.txt"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);

  // Only the case changes.
  EXPECT_TRUE(MoveFileA("C:\\m\\b.txt", "C:\\m\\Bee.TXT"));
  EXPECT_TRUE(MoveFileA("C:\\m\\bee.txt", "C:\\m\\BEE.txt"));
  EXPECT_TRUE(host_exists("m/BEE.txt"));
  EXPECT_FALSE(host_exists("m/Bee.TXT"));

  // Directories move too.
  EXPECT_TRUE(MoveFileA("C:\\m", "C:\\n"));
  EXPECT_EQ(read_host("n/BEE.txt"), "alpha");
}

TEST_F(FileOpsTest, CopyFile) {
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host("m/a.txt").c_str(), times, 0), 0);
  chmod(host("m/a.txt").c_str(), 0640);
  EXPECT_TRUE(CopyFileA("C:\\m\\a.txt", "C:\\m\\copy.txt", TRUE));
  EXPECT_EQ(read_host("m/copy.txt"), "alpha");
  EXPECT_EQ(mode_of(host("m/copy.txt")), 0640u);
  struct stat st;
  ASSERT_EQ(stat(host("m/copy.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);

  EXPECT_FALSE(CopyFileA("C:\\m\\b.txt", "C:\\m\\copy.txt", TRUE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  EXPECT_EQ(read_host("m/copy.txt"), "alpha");
  EXPECT_TRUE(CopyFileA("C:\\m\\b.txt", "C:\\m\\copy.txt", FALSE));
  EXPECT_EQ(read_host("m/copy.txt"), "beta");

  // A file copied onto itself stays whole.
  EXPECT_FALSE(CopyFileA("C:\\m\\b.txt", "C:\\M\\B.TXT", FALSE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  EXPECT_EQ(read_host("m/b.txt"), "beta");

  EXPECT_FALSE(CopyFileA("C:\\m\\a.txt", "C:\\m\\ro.txt", FALSE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(CopyFileA("C:\\m\\none", "C:\\m\\x", FALSE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(host_exists("m/x"));

  // The read-only attribute is copied with the permissions.
  EXPECT_TRUE(CopyFileA("C:\\m\\ro.txt", "C:\\m\\ro2.txt", TRUE));
  EXPECT_EQ(mode_of(host("m/ro2.txt")), 0444u);
}

TEST_F(FileOpsTest, Directories) {
  EXPECT_TRUE(CreateDirectoryA("C:\\m\\d", nullptr));
  EXPECT_TRUE(host_exists("m/d"));
  const NameCase create_failures[] = {
      {"C:\\m\\D", ERROR_ALREADY_EXISTS},
      {"C:\\m\\a.txt", ERROR_ALREADY_EXISTS},
      {"C:\\nodir\\d", ERROR_PATH_NOT_FOUND},
  };
  for (const NameCase& c : create_failures) {
    EXPECT_FALSE(CreateDirectoryA(c.name, nullptr)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  write_host("m/d/inside", "");
  const NameCase remove_failures[] = {
      {"C:\\m\\d", ERROR_DIR_NOT_EMPTY},
      {"C:\\m\\a.txt", ERROR_DIRECTORY},
      {"C:\\m\\none", ERROR_FILE_NOT_FOUND},
      {"C:\\nodir\\none", ERROR_PATH_NOT_FOUND},
  };
  for (const NameCase& c : remove_failures) {
    EXPECT_FALSE(RemoveDirectoryA(c.name)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_TRUE(DeleteFileA("C:\\m\\d\\inside"));
  EXPECT_TRUE(RemoveDirectoryA("C:\\m\\D"));
  EXPECT_FALSE(host_exists("m/d"));
}

TEST_F(FileOpsTest, DevicesAreLeftAlone) {
  // A private null device in the test tree stands for /dev/null ("nul").
  if (mknod(host("m/dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device";
  chmod(host("m/dev").c_str(), 0666);
  EXPECT_FALSE(DeleteFileA("C:\\m\\dev"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(MoveFileA("C:\\m\\dev", "C:\\m\\moved"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(MoveFileExA("C:\\m\\a.txt", "C:\\m\\dev", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(SetFileAttributesA("C:\\m\\dev", FILE_ATTRIBUTE_READONLY));
  chmod(host("m/a.txt").c_str(), 0600);
  CopyFileA("C:\\m\\a.txt", "C:\\m\\dev", FALSE);  // may be refused where devices cannot be opened
  struct stat st;
  ASSERT_EQ(lstat(host("m/dev").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(read_host("m/a.txt"), "alpha");
}

}  // namespace
