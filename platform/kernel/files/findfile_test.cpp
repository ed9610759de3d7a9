// FindFirstFileA / FindNextFileA over a directory tree.
#include <vector>

#include "files_fixture.h"

namespace {

// Builds a small directory tree and compares what a search returns, name by name and in order,
// with a fixed list. SetUp makes nine files of five bytes and the directory sub; the tests search
// through find(), or call FindFirstFileA themselves to check the record's fields. The names
// separate the wildcard rules: with and without a dot, one or two characters long, in mixed case,
// with a leading dot.
class FindTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    mkdir_host("f");
    for (const char* name : {"alpha.txt", "Beta.TXT", "gamma", "a.b.c", "ab", "q", "x.htm", "x.html", ".hidden"})
      write_host(std::string("f/") + name, "12345");
    mkdir_host("f/sub");
  }

  // All names a search returns, in order; empty with `error` set when the
  // search finds nothing.
  static std::vector<std::string> find(const char* pattern, DWORD* error = nullptr) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) {
      if (error) *error = GetLastError();
      return names;
    }
    // The first match arrives with the handle, so it is stored before FindNextFileA overwrites the
    // record.
    do names.push_back(data.cFileName);
    while (FindNextFileA(h, &data));
    // Read straight after the loop, since a later call may replace the last error.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_FALSE(FindNextFileA(h, &data));
    EXPECT_TRUE(FindClose(h));
    return names;
  }
  using Names = std::vector<std::string>;
};

struct FindCase {
  const char* pattern;
  std::vector<std::string> names;
};

TEST_F(FindTest, WildcardsTable) {
  const Names all = {".", "..", ".hidden", "a.b.c", "ab", "alpha.txt", "Beta.TXT", "gamma", "q", "sub", "x.htm",
                     "x.html"};
  const FindCase cases[] = {
      {"C:\\f\\*", all},
      {"C:\\f\\*.*", all},
      {"C:\\f\\*.txt", {"alpha.txt", "Beta.TXT"}},
      {"C:\\f\\*.", {".", "..", "ab", "gamma", "q", "sub"}},
      {"C:\\f\\?", {"q"}},
      {"C:\\f\\??", {"ab", "q"}},
      {"C:\\f\\a*", {"a.b.c", "ab", "alpha.txt"}},
      {"C:\\f\\ALPHA.TXT", {"alpha.txt"}},
      {"C:\\f\\x.htm", {"x.htm"}},
      {"C:\\f\\*.htm?", {"x.htm", "x.html"}},
      {"C:\\f\\gamma.*", {"gamma"}},
      {"C:\\F\\SUB", {"sub"}},
      {"c:/f/B*", {"Beta.TXT"}},
  };
  for (const FindCase& c : cases) EXPECT_EQ(find(c.pattern), c.names) << c.pattern;
}

// The error tells how far the search got: ERROR_FILE_NOT_FOUND when the directory exists but gives
// no match, ERROR_PATH_NOT_FOUND when the part before the last separator is no directory, as with
// the file gamma.
TEST_F(FindTest, FailuresTable) {
  const struct {
    const char* pattern;
    DWORD error;
  } cases[] = {
      {"C:\\f\\nomatch*", ERROR_FILE_NOT_FOUND},
      {"C:\\f\\missing.txt", ERROR_FILE_NOT_FOUND},
      {"C:\\nodir\\*", ERROR_PATH_NOT_FOUND},
      {"C:\\f\\gamma\\*", ERROR_PATH_NOT_FOUND},
      {"C:\\f\\", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    DWORD error = 0;
    EXPECT_TRUE(find(c.pattern, &error).empty()) << c.pattern;
    EXPECT_EQ(error, c.error) << c.pattern;
  }
}

TEST_F(FindTest, RelativePatternsAndTheRoot) {
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\f"));
  EXPECT_EQ(find("*.txt"), (Names{"alpha.txt", "Beta.TXT"}));
  EXPECT_EQ(find("sub\\..\\g*"), (Names{"gamma"}));
  EXPECT_EQ(find("C:al*"), (Names{"alpha.txt"}));  // drive-relative: the current directory
  // A drive root lists no "." and "..".
  EXPECT_EQ(find("C:\\*"), (Names{"f"}));
}

TEST_F(FindTest, RecordIsFilled) {
  // This size needs both halves of the record: 0x140000000 is 1 * 2^32 + 0x40000000, the two
  // values expected for gamma below.
  ASSERT_EQ(truncate(host("f/gamma").c_str(), 0x140000000LL), 0);  // 5 GiB, sparse
  struct stat st;
  ASSERT_EQ(stat(host("f/alpha.txt").c_str(), &st), 0);
  // Unix time counts from 1970, FILETIME from 1601 in units of 100 ns. For tv_sec 0 and tv_nsec
  // 250 this gives 116444736000000000 + 2; the division drops the rest.
  const uint64_t write_ticks = ((uint64_t)st.st_mtim.tv_sec + 11644473600ULL) * 10000000ULL + st.st_mtim.tv_nsec / 100;

  WIN32_FIND_DATAA data;
  // With this filler, a field the call leaves unset fails the checks for zero.
  memset(&data, 0x55, sizeof data);
  HANDLE h = FindFirstFileA("C:\\f\\alpha.txt", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FindClose(h);
  EXPECT_EQ(data.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.cAlternateFileName[0], '\0');
  EXPECT_EQ(data.dwReserved0, 0u);
  EXPECT_EQ(((uint64_t)data.ftLastWriteTime.dwHighDateTime << 32 | data.ftLastWriteTime.dwLowDateTime),
            write_ticks);

  const struct {
    const char* pattern;
    DWORD attributes;
    DWORD size_high, size_low;
  } cases[] = {
      {"C:\\f\\gamma", FILE_ATTRIBUTE_NORMAL, 1, 0x40000000},
      {"C:\\f\\sub", FILE_ATTRIBUTE_DIRECTORY, 0, 0},
      {"C:\\f\\.hidden", FILE_ATTRIBUTE_HIDDEN, 0, 5},
  };
  for (const auto& c : cases) {
    h = FindFirstFileA(c.pattern, &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.pattern;
    FindClose(h);
    EXPECT_EQ(data.dwFileAttributes, c.attributes) << c.pattern;
    EXPECT_EQ(data.nFileSizeHigh, c.size_high) << c.pattern;
    EXPECT_EQ(data.nFileSizeLow, c.size_low) << c.pattern;
  }
  EXPECT_FALSE(FindClose(h));  // closed already
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, Cp932NamesRoundTrip) {
  const char* nihongo = "C:\\f\\\x93\xfa\x96\x7b\x8c\xea.txt";  // 日本語.txt
  const char* hyou = "C:\\f\\\x95\x5c.dat";                       // 表.dat: trail byte 0x5C
  for (const char* name : {nihongo, hyou}) {
    HANDLE h = open(name, GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  EXPECT_TRUE(host_exists("f/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt"));
  EXPECT_TRUE(host_exists("f/\xe8\xa1\xa8.dat"));
  EXPECT_EQ(find("C:\\f\\*.txt"), (Names{"alpha.txt", "Beta.TXT", "\x93\xfa\x96\x7b\x8c\xea.txt"}));
  // "?" stands for one character, not one byte, so here it covers both 0x95 and 0x5C.
  EXPECT_EQ(find("C:\\f\\?.dat"), (Names{"\x95\x5c.dat"}));
  EXPECT_EQ(find("C:\\f\\\x95\x5c*"), (Names{"\x95\x5c.dat"}));
  // A directory whose name ends in the byte 0x5C.
  ASSERT_TRUE(CreateDirectoryA("C:\\f\\\x95\x5c", nullptr));
  write_host("f/\xe8\xa1\xa8/in.txt", "");
  EXPECT_EQ(find("C:\\f\\\x95\x5c\\*.txt"), (Names{"in.txt"}));
}

// A host name that cannot be given to a Windows program is skipped, not returned in altered form.
// A backslash inside a name would read as a separator.
TEST_F(FindTest, HostNamesWithoutCp932FormAreLeftOut) {
  mkdir_host("odd");
  write_host("odd/ok.txt", "");
  write_host("odd/smile\xf0\x9f\x98\x80.txt", "");  // U+1F600 has no CP932 form
  write_host("odd/back\\slash.txt", "");
  EXPECT_EQ(find("C:\\odd\\*.txt"), (Names{"ok.txt"}));
}

}  // namespace
