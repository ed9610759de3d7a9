// LockFile / UnlockFile between handles of one process and of two.
#include <sys/wait.h>

#include "files_fixture.h"

namespace {

// Opens the same 100-byte file twice, so that a_ can hold ranges while b_ tries to take them. Both
// handles share reading and writing; otherwise the second open would be refused. A test that
// closes a_ must set it to INVALID_HANDLE_VALUE, or TearDown closes it again.
class LockTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    write_host("l.dat", std::string(100, 'l'));
    a_ = open("C:\\l.dat", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    b_ = open("C:\\l.dat", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(a_, INVALID_HANDLE_VALUE);
    ASSERT_NE(b_, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    if (a_ != INVALID_HANDLE_VALUE) CloseHandle(a_);
    CloseHandle(b_);
    FilesTest::TearDown();
  }
  HANDLE a_ = INVALID_HANDLE_VALUE, b_ = INVALID_HANDLE_VALUE;
};

struct RangeCase {
  DWORD offset, length;
  bool locks;  // for the other handle while [10, 20) is held
};

TEST_F(LockTest, OverlapTable) {
  ASSERT_TRUE(LockFile(a_, 10, 0, 10, 0));
  // Ranges are half-open: {0, 10} ends just before byte 10 and may lock, while {5, 6} covers bytes
  // 5 to 10 and collides on the last one.
  const RangeCase cases[] = {
      {0, 10, true},  {20, 5, true},   {19, 1, false}, {5, 6, false},
      {0, 100, false}, {12, 2, false}, {9, 1, true},   {0, 0xFFFFFFFF, false},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.length);
    SetLastError(0);
    EXPECT_EQ(LockFile(b_, c.offset, 0, c.length, 0), c.locks ? TRUE : FALSE);
    if (c.locks) {
      // Released at once, so that the next case meets only a_'s range.
      EXPECT_TRUE(UnlockFile(b_, c.offset, 0, c.length, 0));
    } else {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_LOCK_VIOLATION);
    }
  }
  // The same handle may not lock an overlapping range either.
  EXPECT_FALSE(LockFile(a_, 15, 0, 10, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_LOCK_VIOLATION);
  // Touching ranges do not merge: [10, 20) can still be unlocked on its own below.
  EXPECT_TRUE(LockFile(a_, 20, 0, 10, 0));
  // Unlocking takes exactly a locked range.
  EXPECT_FALSE(UnlockFile(a_, 10, 0, 5, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
  EXPECT_FALSE(UnlockFile(b_, 10, 0, 10, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
  EXPECT_TRUE(UnlockFile(a_, 10, 0, 10, 0));
  EXPECT_TRUE(LockFile(b_, 10, 0, 10, 0));
  EXPECT_FALSE(LockFile(b_, 25, 0, 1, 0));  // [20, 30) is still a_'s
}

TEST_F(LockTest, ClosingAHandleReleasesItsLocks) {
  ASSERT_TRUE(LockFile(a_, 0, 0, 50, 0));
  // The third argument is the high half of the offset, so this locks the single byte at 2^32.
  ASSERT_TRUE(LockFile(a_, 0, 1, 1, 0));  // beyond 4 GiB
  EXPECT_FALSE(LockFile(b_, 0, 1, 1, 0));
  EXPECT_TRUE(LockFile(b_, 1, 1, 1, 0));
  EXPECT_TRUE(CloseHandle(a_));
  a_ = INVALID_HANDLE_VALUE;
  EXPECT_TRUE(LockFile(b_, 0, 0, 50, 0));
  EXPECT_TRUE(LockFile(b_, 0, 1, 1, 0));
}

TEST_F(LockTest, LocksHoldAcrossProcesses) {
  ASSERT_TRUE(LockFile(a_, 40, 0, 10, 0));
  pid_t pid = fork();
  if (pid == 0) {
    HANDLE h = open("C:\\l.dat", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) _exit(100);
    int code = LockFile(h, 45, 0, 1, 0) ? 0 : (int)GetLastError();
    // Byte 50 is the first one past the held range, so locking it must work; 101 reports a failure
    // there, 100 a failed open.
    if (code == ERROR_LOCK_VIOLATION && !LockFile(h, 50, 0, 1, 0)) code = 101;
    // _exit keeps the child from running TearDown and the remaining tests.
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ERROR_LOCK_VIOLATION);
}

TEST_F(LockTest, LockingNeedsDataAccess) {
  HANDLE q = open("C:\\l.dat", 0, 0, OPEN_EXISTING);
  ASSERT_NE(q, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(LockFile(q, 0, 0, 1, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  CloseHandle(q);
}

}  // namespace
