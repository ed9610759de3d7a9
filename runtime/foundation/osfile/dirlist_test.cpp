#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "osfile.h"
#include "osfile_fixture.h"

namespace {

class OsDirListTest : public OsFileTest {};

TEST_F(OsDirListTest, ExistsTable) {
  mkdir(host("d").c_str(), 0755);
  mkdir(host("d/inner").c_str(), 0755);
  mkdir(host("e").c_str(), 0755);
  mkdir(host("f").c_str(), 0755);
  write_host("d/a.txt", "a");
  write_host("d/.h.txt", "h");  // names with a leading dot are hidden
  write_host("f/.h.dat", "h");
  write_host("d/r.txt", "r");
  ASSERT_TRUE(SetFileAttributesA("C:\\d\\r.txt", FILE_ATTRIBUTE_READONLY));
  const struct {
    const char* wanted;
    UINT flags;
    int result;
    const char* pattern;  // wanted afterwards (unchanged on failure)
    const char* cwd;
  } cases[] = {
      {"C:\\d\\*.txt", 0, 1, "*.txt", "C:\\d"},
      {"C:\\d", 0, 1, "*.*", "C:\\d"},
      {"C:\\e\\*.*", 0, 0, "*.*", "C:\\e"},
      {"C:\\e\\*.*", OS_DDL_DIRECTORY, 0, "*.*", "C:\\e"},
      {"C:\\d\\*.zzz", 0, 0, "*.zzz", "C:\\d"},
      {"C:\\d\\*.zzz", OS_DDL_DIRECTORY, 1, "*.zzz", "C:\\d"},
      {"C:\\f\\*.*", 0, 0, "*.*", "C:\\f"},
      {"C:\\f\\*.*", OS_DDL_HIDDEN, 1, "*.*", "C:\\f"},
      {"C:\\d\\a*.txt", OS_DDL_EXCLUSIVE | OS_DDL_READONLY, 0, "a*.txt", "C:\\d"},
      {"C:\\d\\?.txt", OS_DDL_EXCLUSIVE | OS_DDL_READONLY, 1, "?.txt", "C:\\d"},
      {"C:\\d\\.h*", OS_DDL_EXCLUSIVE | OS_DDL_READONLY, 0, ".h*", "C:\\d"},
      {"C:\\d\\.*", OS_DDL_EXCLUSIVE | OS_DDL_HIDDEN, 1, ".*", "C:\\d"},
      {"C:\\d\\a.*", OS_DDL_EXCLUSIVE, 0, "a.*", "C:\\d"},
      {"C:\\e\\", OS_DDL_DRIVES, 1, "*.*", "C:\\e"},
      {"C:\\d\\*.txt", OS_DDL_DRIVES, 1, "*.txt", "C:\\d"},
      {"C:\\nodir\\*.*", 0, 0, "C:\\nodir\\*.*", "C:\\"},
      {"C:\\nodir", OS_DDL_DRIVES, 0, "C:\\nodir", "C:\\"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    char wanted[MAX_PATH];
    strcpy(wanted, c.wanted);
    EXPECT_EQ(osDlgDirListExists(nullptr, wanted, c.flags), c.result) << c.wanted << " " << c.flags;
    EXPECT_STREQ(wanted, c.pattern) << c.wanted;
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    EXPECT_STREQ(cwd, c.cwd) << c.wanted;
  }
}

}  // namespace
