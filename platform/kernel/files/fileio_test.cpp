// File pointer, size, end of file, 64-bit offsets, times and handle
// information.
#include "files_fixture.h"

namespace {

// Exercises open file handles: moving the pointer, changing the length, and reading back size,
// times and identity. The helpers create an empty file, write to it and ask for its size, each
// with its own checks, so the tests can concentrate on positions. Results are compared with the
// host's stat or content where possible, so that a mistake shared by a setter and its getter would
// still show.
class FileIoTest : public FilesTest {
 protected:
  HANDLE create(const char* name) {
    HANDLE h = open(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    return h;
  }
  static void write(HANDLE h, const std::string& data) {
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, data.data(), (DWORD)data.size(), &n, nullptr));
    EXPECT_EQ(n, data.size());
  }
  static uint64_t size_of(HANDLE h) {
    LARGE_INTEGER size;
    EXPECT_TRUE(GetFileSizeEx(h, &size));
    return (uint64_t)size.QuadPart;
  }
};

TEST_F(FileIoTest, SeekPastTheEndAndSetEndOfFile) {
  HANDLE h = create("C:\\io.dat");
  write(h, "abc");
  EXPECT_EQ(SetFilePointer(h, 10, nullptr, FILE_BEGIN), 10u);
  EXPECT_EQ(size_of(h), 3u);  // seeking alone does not grow the file
  write(h, "Z");
  // The write at offset 10 leaves positions 3 to 9 unwritten, and those 7 bytes read as zeros.
  EXPECT_EQ(read_host("io.dat"), std::string("abc") + std::string(7, '\0') + "Z");

  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(read_host("io.dat"), "ab");
  // The second call goes the other way: from 2 bytes to 6, adding four zeros.
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(read_host("io.dat"), std::string("ab") + std::string(4, '\0'));
  // The marker proves that the high word is written even when it is 0.
  DWORD high = 0xDEAD;
  EXPECT_EQ(GetFileSize(h, &high), 6u);
  EXPECT_EQ(high, 0u);
  CloseHandle(h);
}

struct SeekCase {
  LONG distance;
  DWORD method;
  DWORD result;  // INVALID_SET_FILE_POINTER on failure
  DWORD error;
  DWORD position_after;
};

// The file is 20 bytes long and each row starts at position 5, so -5 from the current position
// reaches 0 and -6 would reach -1. From the end, -21 also gives -1, while 30 gives 50, which is
// allowed.
TEST_F(FileIoTest, SetFilePointerTable) {
  HANDLE h = create("C:\\seek.dat");
  write(h, std::string(20, 'x'));
  const SeekCase cases[] = {
      {0, FILE_CURRENT, 5, NO_ERROR, 5},
      {-5, FILE_CURRENT, 0, NO_ERROR, 0},
      {-6, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 5},
      {-1, FILE_END, 19, NO_ERROR, 19},
      {-21, FILE_END, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 5},
      {30, FILE_END, 50, NO_ERROR, 50},
      {3, FILE_BEGIN, 3, NO_ERROR, 3},
      {-1, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 5},
      {1, 7, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER, 5},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " method " << c.method);
    // Going back to 5 keeps the rows independent of each other and of the write that left the
    // pointer at 20.
    ASSERT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
    SetLastError(0xDEAD);
    EXPECT_EQ(SetFilePointer(h, c.distance, nullptr, c.method), c.result);
    EXPECT_EQ(GetLastError(), c.error);
    // Moving by 0 reads the position without changing it. After a refused move it must still be 5.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), c.position_after);
  }
  CloseHandle(h);
}

TEST_F(FileIoTest, OffsetsBeyondFourGigabytes) {
  HANDLE h = create("C:\\big.dat");
  // High word 1 and low word 0x10 make position 0x100000010. One byte written there gives a size
  // of 0x100000011.
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(h, 0x10, &high, FILE_BEGIN), 0x10u);
  EXPECT_EQ(high, 1);
  write(h, "X");
  EXPECT_EQ(size_of(h), 0x100000011ULL);
  DWORD size_high = 0;
  EXPECT_EQ(GetFileSize(h, &size_high), 0x11u);
  EXPECT_EQ(size_high, 1u);
  struct stat st;
  ASSERT_EQ(stat(host("big.dat").c_str(), &st), 0);
  EXPECT_EQ((uint64_t)st.st_size, 0x100000011ULL);

  // Without a high word the position must fit in 32 bits.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // A high word of -1 moves back.
  high = -1;
  // Both words together form the 64-bit value -1, so the pointer goes from 0x100000011 to
  // 0x100000010, where the X stands.
  EXPECT_EQ(SetFilePointer(h, (LONG)0xFFFFFFFF, &high, FILE_CURRENT), 0x10u);
  EXPECT_EQ(high, 1);
  char c = 0;
  DWORD n = 0;
  EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(c, 'X');

  // A low part of 0xFFFFFFFF is a position, told apart by NO_ERROR.
  high = 0;
  SetLastError(0xDEAD);
  EXPECT_EQ(SetFilePointer(h, (LONG)0xFFFFFFFF, &high, FILE_BEGIN), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
  EXPECT_EQ(high, 0);

  LARGE_INTEGER dist, pos;
  // Two bytes before the end of 0x100000011 is 0x10000000F. The next move, by -0x200000000 from
  // there, would fall below 0.
  dist.QuadPart = -2;
  EXPECT_TRUE(SetFilePointerEx(h, dist, &pos, FILE_END));
  EXPECT_EQ(pos.QuadPart, 0x10000000FLL);
  dist.QuadPart = -0x200000000LL;
  EXPECT_FALSE(SetFilePointerEx(h, dist, &pos, FILE_CURRENT));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
  CloseHandle(h);
}

TEST_F(FileIoTest, FileTimesRoundTrip) {
  HANDLE h = create("C:\\t.dat");
  // 2001-09-09 01:46:40 UTC, Unix time 1000000000.
  const uint64_t ticks = 126444736000000000ULL;
  FILETIME ft = {(DWORD)ticks, (DWORD)(ticks >> 32)};
  // The access time is one second later than the write time, so mixing up the two would be
  // noticed.
  FILETIME access = {(DWORD)(ticks + 10000000), (DWORD)((ticks + 10000000) >> 32)};
  EXPECT_TRUE(SetFileTime(h, nullptr, &access, &ft));
  struct stat st;
  ASSERT_EQ(stat(host("t.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  EXPECT_EQ(st.st_atime, 1000000001);

  FILETIME c, a, w;
  EXPECT_TRUE(GetFileTime(h, &c, &a, &w));
  EXPECT_EQ(w.dwLowDateTime, ft.dwLowDateTime);
  EXPECT_EQ(w.dwHighDateTime, ft.dwHighDateTime);
  EXPECT_EQ(a.dwLowDateTime, access.dwLowDateTime);
  // A null or zero time leaves its time alone.
  FILETIME zero = {0, 0};
  EXPECT_TRUE(SetFileTime(h, nullptr, &zero, nullptr));
  ASSERT_EQ(stat(host("t.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  EXPECT_EQ(st.st_atime, 1000000001);
  CloseHandle(h);

  HANDLE r = open("C:\\t.dat", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // The handle was opened for reading only, and changing times needs more than that.
  EXPECT_FALSE(SetFileTime(r, nullptr, nullptr, &ft));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  CloseHandle(r);
}

TEST_F(FileIoTest, TypeAndInformation) {
  HANDLE h = create("C:\\info.dat");
  write(h, "12345");
  EXPECT_EQ(GetFileType(h), (DWORD)FILE_TYPE_DISK);
  EXPECT_TRUE(FlushFileBuffers(h));
  BY_HANDLE_FILE_INFORMATION info;
  EXPECT_TRUE(GetFileInformationByHandle(h, &info));
  struct stat st;
  ASSERT_EQ(stat(host("info.dat").c_str(), &st), 0);
  EXPECT_EQ(info.nFileSizeLow, 5u);
  EXPECT_EQ(info.nFileSizeHigh, 0u);
  EXPECT_EQ(info.nNumberOfLinks, 1u);
  // The file index is the host's inode number, split over two 32-bit words.
  EXPECT_EQ(((uint64_t)info.nFileIndexHigh << 32 | info.nFileIndexLow), (uint64_t)st.st_ino);
  EXPECT_EQ(info.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_NORMAL);
  CloseHandle(h);

  HANDLE r = open("C:\\info.dat", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // Flushing needs write access, so a handle opened for reading is refused.
  EXPECT_FALSE(FlushFileBuffers(r));
  EXPECT_EQ(GetFileType(nullptr), (DWORD)FILE_TYPE_UNKNOWN);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  // A handle without data access still tells size and times.
  HANDLE q = open("C:\\info.dat", 0, 0, OPEN_EXISTING);
  // This open shares nothing while another handle is still reading the file. It succeeds because
  // it asks for no data access itself.
  ASSERT_NE(q, INVALID_HANDLE_VALUE);
  EXPECT_EQ(size_of(q), 5u);
  CloseHandle(q);
  CloseHandle(r);
}

}  // namespace
