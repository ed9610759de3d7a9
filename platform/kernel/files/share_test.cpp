// Share modes between handles of one process and of two, deletion sharing
// and FILE_FLAG_DELETE_ON_CLOSE.
#include <dirent.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <functional>

#include "files_fixture.h"

namespace {

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;

// Opens a file with chosen access and share modes, here or in a child process, and checks which
// later opens, deletions and moves are refused. SetUp provides s.dat; the delete-on-close tests
// mostly make files of their own. Many tests end with lock_files(), which must be back at zero
// once the handles are gone, even after a child ended without closing its own.
class ShareTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    write_host("s.dat", "shared content");
  }
  // Entries of the platform root's lock directory (none once all is closed).
  int lock_files() const {
    DIR* d = opendir((root_.path() + "/locks").c_str());
    if (!d) return 0;
    int n = 0;
    while (struct dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
    return n;
  }
  // Runs fn in a child process; returns its exit status.
  static int in_child(const std::function<int()>& fn) {
    pid_t pid = fork();
    // _exit ends the child here, without TearDown or the remaining tests. Only the low eight bits
    // of fn's result reach the parent, which is enough for the error codes compared below.
    if (pid == 0) _exit(fn());
    int status = -1;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which no exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

struct ShareCase {
  DWORD access1, share1, access2, share2;
  bool second_opens;
};

// The check runs both ways: the first handle must share the new one's access, and the new one must
// share the first's. In {W, SR, R, SR} the first handle allows reading, but the new one does not
// share writing, so it is refused; adding SW to its share mode lets it open.
TEST_F(ShareTest, SharingTable) {
  const ShareCase cases[] = {
      {R, SR, R, SR, true},
      {R, SR, W, SR | SW, false},  // the reader does not share writing
      {R, SR, R, 0, false},        // the new handle would deny the reader
      {R, SR | SW, W, SR | SW, true},
      {W, SR, R, SR, false},       // the new handle does not share the writer's writing
      {W, SR, R, SR | SW, true},
      {RW, 0, RW, 0, false},
      {0, 0, RW, 0, true},  // handles without data access take no part
      {RW, 0, 0, 0, true},
      {DELETE, SR | SW | SD, R, SR | SW, false},  // denies the delete access
      {DELETE, SR | SW | SD, R, SR | SW | SD, true},
      {R, SR, DELETE, SR | SW | SD, false},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.access1 << "/" << c.share1 << " then " << c.access2 << "/"
                                    << c.share2);
    HANDLE first = open("C:\\s.dat", c.access1, c.share1, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    SetLastError(0);
    HANDLE second = open("C:\\s.dat", c.access2, c.share2, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens);
    if (second != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(second));
    } else {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    }
    EXPECT_TRUE(CloseHandle(first));
    // With the first handle gone the second always opens.
    second = open("C:\\s.dat", c.access2, c.share2, OPEN_EXISTING);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
  }
  EXPECT_EQ(lock_files(), 0);
}

TEST_F(ShareTest, RefusedOpenDoesNotTruncate) {
  HANDLE reader = open("C:\\s.dat", R, SR, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Both dispositions would empty the file, so sharing has to be settled before the truncation.
  // The name in capitals must still lead to the same file.
  for (DWORD disposition : {CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(open("C:\\S.DAT", W, SR | SW, disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  }
  EXPECT_EQ(read_host("s.dat"), "shared content");
  CloseHandle(reader);
}

TEST_F(ShareTest, DeletionNeedsDeleteSharing) {
  HANDLE h = open("C:\\s.dat", R, SR | SW, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileA("C:\\s.dat"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MoveFileA("C:\\s.dat", "C:\\t.dat"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(host_exists("s.dat"));
  EXPECT_FALSE(host_exists("t.dat"));
  CloseHandle(h);

  h = open("C:\\s.dat", R, SR | SD, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(DeleteFileA("C:\\s.dat"));
  // The name goes at once although h is still open; the data stays readable through the handle.
  EXPECT_FALSE(host_exists("s.dat"));
  // The open handle still reads the file.
  char buf[32];
  DWORD n;
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "shared content");
  CloseHandle(h);
  EXPECT_EQ(lock_files(), 0);
}

TEST_F(ShareTest, DeleteOnCloseDeletesAtTheLastHandle) {
  HANDLE h = open("C:\\tmp.dat", RW, SR | SD, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n;
  EXPECT_TRUE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_TRUE(host_exists("tmp.dat"));
  // Another handle must share deletion.
  EXPECT_EQ(open("C:\\tmp.dat", R, SR | SW, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  // Sharing must include writing and deletion, because h has write access and delete-on-close
  // counts as delete access.
  HANDLE other = open("C:\\tmp.dat", R, SR | SW | SD, OPEN_EXISTING);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  // This close only marks the file for deletion; the name stays until the last handle, here
  // `other`, is closed.
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_TRUE(host_exists("tmp.dat"));  // still open through `other`
  // Marked for deletion: no new handles.
  EXPECT_EQ(open("C:\\tmp.dat", R, SR | SW | SD, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  // Not the sharing violation seen above: the mark itself refuses new handles, whatever they
  // share.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseHandle(other));
  EXPECT_FALSE(host_exists("tmp.dat"));


  h = open("C:\\tmp.dat", RW, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(host_exists("tmp.dat"));
  EXPECT_EQ(lock_files(), 0);
}

// With share mode 0 the name is removed during the open itself instead of at the last close, and
// the file lives on only through its handle.
TEST_F(ShareTest, DeleteOnCloseSharedWithNobodyGoesAtOnce) {
  HANDLE h = open("C:\\tmp.dat", RW, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(host_exists("tmp.dat"));
  // The handle keeps its file.
  DWORD n;
  char buf[8] = {};
  EXPECT_TRUE(WriteFile(h, "abc", 3, &n, nullptr));
  // The write left the position at 3; without this move the read would start at the end and return
  // nothing.
  EXPECT_NE(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "abc");
  // The name is free again; a file made under it survives the first close.
  write_host("tmp.dat", "new");
  // The close must not delete by name, because tmp.dat now names a different file.
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(read_host("tmp.dat"), "new");
  EXPECT_EQ(lock_files(), 0);

  // Any sharing keeps the name until the last close.
  const DWORD kShares[] = {SR, SW, SD};
  for (DWORD share : kShares) {
    // CREATE_NEW fails on an existing name, so the second and third rounds also need the previous
    // file to be gone.
    h = open("C:\\tmp2.dat", RW, share, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(host_exists("tmp2.dat")) << share;
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(host_exists("tmp2.dat")) << share;
  }
}

TEST_F(ShareTest, KilledProcessLeavesNoUnsharedTemporaryFile) {
  char path[MAX_PATH];
  // With 0 as the number, GetTempFileNameA creates the file itself, which is why the child opens
  // it with CREATE_ALWAYS and not CREATE_NEW.
  ASSERT_NE(GetTempFileNameA("C:\\", "KVR", 0, path), 0u);
  const char* name = strrchr(path, '\\') + 1;
  EXPECT_TRUE(host_exists(name));
  EXPECT_EQ(in_child([&] {
              HANDLE h = open(path, RW, 0, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
              if (h == INVALID_HANDLE_VALUE) return 1;
              DWORD n;
              WriteFile(h, "x", 1, &n, nullptr);
              // SIGKILL leaves no chance to clean up, so the file can be gone afterwards only if
              // the open already removed its name. in_child then returns -1.
              raise(SIGKILL);
              return 2;
            }),
            -1);
  EXPECT_FALSE(host_exists(name));
}

TEST_F(ShareTest, MarkLeftByADeadProcessIsDropped) {
  // The child marks the file for deletion and dies with a handle still open.
  EXPECT_EQ(in_child([] {
              HANDLE doc = open("C:\\s.dat", R, SR | SW | SD, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE);
              HANDLE other = open("C:\\s.dat", R, SR | SW | SD, OPEN_EXISTING);
              if (doc == INVALID_HANDLE_VALUE || other == INVALID_HANDLE_VALUE) return 1;
              // Closing doc marks s.dat while `other` keeps it open; the process then ends without
              // the last close that would delete the file.
              CloseHandle(doc);
              return 0;
            }),
            0);
  // No living process holds the file any more, so the old mark must neither block this open nor
  // make its close delete the file.
  HANDLE h = open("C:\\s.dat", R, SR, OPEN_EXISTING);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(read_host("s.dat"), "shared content");
  EXPECT_EQ(lock_files(), 0);
}

TEST_F(ShareTest, SharingHoldsAcrossProcesses) {
  HANDLE reader = open("C:\\s.dat", R, SR, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // These helpers return the error code as the child's exit status, or 0 on success.
  auto open_for_writing = [] {
    HANDLE h = open("C:\\s.dat", W, SR | SW, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) return (int)GetLastError();
    CloseHandle(h);
    return 0;
  };
  auto open_for_reading = [] {
    HANDLE h = open("C:\\s.dat", R, SR, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) return (int)GetLastError();
    CloseHandle(h);
    return 0;
  };
  auto delete_it = [] { return DeleteFileA("C:\\s.dat") ? 0 : (int)GetLastError(); };
  EXPECT_EQ(in_child(open_for_writing), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(in_child(delete_it), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(in_child(open_for_reading), 0);
  CloseHandle(reader);
  EXPECT_EQ(in_child(open_for_writing), 0);

  // A child's handle keeps this process out until the child ends.
  int ready[2], done[2];
  // `ready` tells the parent that the child has tried its open; `done` keeps the child, and so its
  // handle, alive until the parent has tried too.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  if (pid == 0) {
    HANDLE h = open("C:\\s.dat", RW, 0, OPEN_EXISTING);
    char c = h == INVALID_HANDLE_VALUE ? 'f' : 'o';
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);
    _exit(0);
  }
  // Neither 'o' nor 'f', so a failed read also shows up in the check below.
  char c = 0;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  if (read(ready[0], &c, 1) == 1 && c == 'o') {
    h = open("C:\\s.dat", R, SR | SW, OPEN_EXISTING);
    // Taken at once, before the pipe calls and the wait can change it.
    error = GetLastError();
  }
  (void)!write(done[1], "x", 1);  // the child ends whatever happened here
  int status;
  waitpid(pid, &status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
  EXPECT_EQ(c, 'o');
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(error, (DWORD)ERROR_SHARING_VIOLATION);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  // The child never closed its handle; its exit alone must release the file.
  h = open("C:\\s.dat", R, SR | SW, OPEN_EXISTING);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(lock_files(), 0);
}

}  // namespace
