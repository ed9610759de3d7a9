// GetTempPathA and GetTempFileNameA.
#include <set>
#include <thread>
#include <vector>

#include "files_fixture.h"

namespace {

// "C:\tmp\kvt" + 1 to 4 upper-case hex digits + ".TMP"
bool has_temp_form(const std::string& name) {
  // The shortest name that can pass has 15 characters: 10 of head, one digit and 4 of tail.
  const std::string head = "C:\\tmp\\kvt", tail = ".TMP";
  // The length test must come before the tail comparison: with a shorter name, name.size() -
  // tail.size() could wrap or let head and tail overlap.
  if (name.compare(0, head.size(), head) != 0 || name.size() < head.size() + tail.size() + 1 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  std::string hex = name.substr(head.size(), name.size() - head.size() - tail.size());
  return hex.size() <= 4 && hex.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// The directory has to exist beforehand, because GetTempFileNameA creates files but no
// directories.
class TempFileTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    mkdir_host("tmp");
  }
};

TEST_F(TempFileTest, UniqueExclusiveFilesUnderThreads) {
  constexpr int kThreads = 8, kEach = 40;
  std::vector<std::vector<std::string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread appends only to its own list, and the outer vector has its full size before the
    // first thread starts, so no lock is needed.
    threads.emplace_back([&names, t] {
      for (int i = 0; i < kEach; ++i) {
        char buf[MAX_PATH];
        UINT unique = GetTempFileNameA("C:\\tmp", "kvt", 0, buf);
        // A failed call adds nothing, which the count check after the join then reports.
        if (unique) names[t].push_back(buf);
      }
    });
  }
  for (auto& th : threads) th.join();

  std::set<std::string> all;
  for (const auto& list : names) {
    EXPECT_EQ(list.size(), (size_t)kEach);
    for (const std::string& name : list) {
      EXPECT_TRUE(has_temp_form(name)) << name;
      all.insert(name);
      struct stat st;
      // substr(7) drops "C:\tmp\" to leave the bare file name. A failed stat ends the test, since
      // st would hold nothing to check.
      ASSERT_EQ(stat(host("tmp/" + name.substr(7)).c_str(), &st), 0) << name;
      EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
      EXPECT_EQ(st.st_size, 0);
    }
  }
  // The set merges equal names, so one file given to two callers would make it smaller than 320.
  EXPECT_EQ(all.size(), (size_t)(kThreads * kEach));
}

TEST_F(TempFileTest, ExistingNamesAreSkipped) {
  char buf[MAX_PATH];
  UINT first = GetTempFileNameA("C:\\tmp", "c", 0, buf);
  ASSERT_NE(first, 0u);
  // The next calls of this process try the following numbers: make the next
  // two exist (in another case), so that the call must go on to the third.
  char name[32];
  // Numbers run from 1 to 0xFFFF and wrap past 0, which would mean "create a file" if passed as
  // uUnique. With first = 0x10 the loop takes 0x11 and 0x12 and the call must return 0x13; with
  // first = 0xFFFF it takes 1 and 2 and the call returns 3.
  for (UINT k = 1; k <= 2; ++k) {
    snprintf(name, sizeof name, "tmp/c%x.tmp", (first - 1 + k) % 0xFFFF + 1);
    write_host(name, "taken");
  }
  UINT third = GetTempFileNameA("C:\\tmp", "c", 0, buf);
  EXPECT_EQ(third, (first - 1 + 3) % 0xFFFF + 1);
  snprintf(name, sizeof name, "C:\\tmp\\c%X.TMP", third);
  EXPECT_STREQ(buf, name);
}

TEST_F(TempFileTest, GivenNumberOnlyMakesTheName) {
  // The rows cover a prefix cut to three characters, a number cut to 16 bits (0x12345 gives 2345),
  // a directory that does not exist, and double-byte characters whose second byte is 0x5C. Such a
  // character counts as one in the prefix, and at the end of a path it is no separator, so a
  // backslash is still added. The split literal keeps the "1" out of the hex escape.
  const struct {
    const char* path;
    const char* prefix;
    UINT unique;
    const char* name;
  } cases[] = {
      {"C:\\tmp", "abcdef", 0x1A2B, "C:\\tmp\\abc1A2B.TMP"},
      {"C:\\tmp\\", "", 0x12345, "C:\\tmp\\2345.TMP"},
      {"C:\\nodir", "x", 7, "C:\\nodir\\x7.TMP"},
      {"C:\\tmp", "\x95\x5c\x95\x5c\x95\x5c\x95\x5c", 1, "C:\\tmp\\\x95\x5c\x95\x5c\x95\x5c" "1.TMP"},
      {"C:\\\x95\x5c", "p", 2, "C:\\\x95\x5c\\p2.TMP"},
  };
  for (const auto& c : cases) {
    char buf[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA(c.path, c.prefix, c.unique, buf), c.unique & 0xFFFF);
    EXPECT_STREQ(buf, c.name);
  }
  EXPECT_FALSE(host_exists("tmp/abc1A2B.TMP"));

  char buf[MAX_PATH];
  // With number 0 the file must really be created, so the missing directory now matters.
  EXPECT_EQ(GetTempFileNameA("C:\\nodir", "x", 0, buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
}

TEST_F(TempFileTest, TempPathFromTheSettings) {
  char buf[MAX_PATH];
  {
    ScopedEnv tmp("TMP", host("tmp").c_str());
    EXPECT_EQ(std::string(buf, GetTempPathA(sizeof buf, buf)), "C:\\tmp\\");
    // A buffer that is too small yields the size needed: 7 characters and the terminator.
    EXPECT_EQ(GetTempPathA(3, buf), 8u);
  }
  {
    ScopedEnv tmp("TMP", nullptr);
    // The slash at the end must not lead to a second backslash.
    ScopedEnv temp("TEMP", (host("tmp") + "/").c_str());
    EXPECT_EQ(std::string(buf, GetTempPathA(sizeof buf, buf)), "C:\\tmp\\");
  }
  {
    ScopedEnv tmp("TMP", nullptr);
    ScopedEnv temp("TEMP", nullptr);
    // With neither variable set the host's /tmp is used, which is C:\tmp only while the drive root
    // is "/".
    ScopedEnv drive("KVDRIVE_ROOT", "/");
    EXPECT_EQ(std::string(buf, GetTempPathA(sizeof buf, buf)), "C:\\tmp\\");
  }
}

}  // namespace
