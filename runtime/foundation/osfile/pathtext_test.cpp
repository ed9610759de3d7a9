/*
 * Checks the path functions against tables of literal paths, comparing returned lengths as well as
 * the texts written. The split, fit, join and extension tests need only stack buffers, while the
 * list and long-name tests use a fixture that supplies a pool and a host directory seen as drive
 * C:. A finished list is flattened into one string, so that its items and their order are compared
 * at once.
 */
#include <string>

#include <gtest/gtest.h>

#include "osfile.h"
#include "osfile_fixture.h"

namespace {

struct SplitCase {
  const char* path;
  const char* dir;
  const char* name;
};

TEST(OsPathText, DirectoryAndFileParts) {
  const SplitCase cases[] = {
      {"C:\\a\\b.txt", "C:\\a", "b.txt"}, {"C:\\b.txt", "C:\\", "b.txt"},
      {"\\b.txt", "\\", "b.txt"},         {"C:b.txt", "C:", "b.txt"},
      {"b.txt", "", "b.txt"},             {"a/b/c.txt", "a/b", "c.txt"},
      {"C:\\a\\", "C:\\a", ""},
      // The trail byte 0x5C of a double-byte character is no separator.
      {"C:\\\x95\x5C\\x.txt", "C:\\\x95\x5C", "x.txt"},
      {"\x95\x5C.txt", "", "\x95\x5C.txt"},
  };
  for (const auto& c : cases) {
    char out[64];
    EXPECT_EQ(osFileGetDirectory(c.path, out, sizeof out), (int)strlen(c.dir)) << c.path;
    EXPECT_STREQ(out, c.dir) << c.path;
    EXPECT_EQ(osFileGetFileName(c.path, out, sizeof out), (int)strlen(c.name)) << c.path;
    EXPECT_STREQ(out, c.name) << c.path;
  }
}

TEST(OsPathText, PartsThatDoNotFit) {
  char out[5];
  // "C:\ab" has 5 characters and would need 6 bytes with its terminator; "C:\a" on the next line
  // fills the 5 bytes exactly.
  EXPECT_EQ(osFileGetDirectory("C:\\ab\\x", out, sizeof out), -1);
  EXPECT_EQ(osFileGetDirectory("C:\\a\\x", out, sizeof out), 4);
  EXPECT_EQ(osFileGetFileName("C:\\abcde", out, sizeof out), -1);
  EXPECT_EQ(osFileMakePath("ab", "cd", out, sizeof out), -1);
  EXPECT_EQ(osFileMakePath("a", "cd", out, sizeof out), 4);
}

TEST(OsPathText, MakePath) {
  const struct {
    const char* dir;
    const char* name;
    const char* path;
  } cases[] = {
      {"C:\\a", "b.txt", "C:\\a\\b.txt"},
      {"C:\\", "b.txt", "C:\\b.txt"},
      {"", "b.txt", "b.txt"},
  };
  for (const auto& c : cases) {
    char out[64];
    EXPECT_EQ(osFileMakePath(c.dir, c.name, out, sizeof out), (int)strlen(c.path)) << c.dir;
    EXPECT_STREQ(out, c.path);
  }
}

// The whole extension is compared, with case: "NAME.EXE" and "a.exec" are refused, and "exe" has
// no dot and so no extension.
TEST(OsPathText, ApplicationNames) {
  const struct {
    const char* name;
    int app;
    int app_or_lib;
  } cases[] = {
      {"a.exe", 1, 1},   {"NAME.EXE", 0, 0}, {"a.dll", 0, 1}, {"a.ocx", 0, 1},
      {"a.exe.txt", 0, 0}, {"exe", 0, 0},    {"a.", 0, 0},    {"a.exec", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(osIsApplication(c.name), c.app) << c.name;
    EXPECT_EQ(osIsApplicationOrLibrary(c.name), c.app_or_lib) << c.name;
  }
}

class OsFileListTest : public OsFileTest {};

// The bar behind each item keeps the borders visible, so two items cannot pass for one.
std::string list_text(SH_LIST* list) {
  std::string all;
  for (char* s = (char*)shlist_get_first(list); s; s = (char*)shlist_get_next(list))
    all += std::string(s) + "|";
  return all;
}

TEST_F(OsFileListTest, MultiStringToList) {
  const struct {
    const char* multi;
    size_t size;
    const char* items;
  } cases[] = {
      {"C:\\dir\0a.txt\0b.txt\0", 20, "C:\\dir\\a.txt|C:\\dir\\b.txt|"},
      {"C:\\dir\\one.txt\0", 16, "C:\\dir\\one.txt|"},
      {"C:\\\0a.txt\0", 11, "C:\\a.txt|"},
  };
  for (const auto& c : cases) {
    // The size is given because a string built from the pointer alone would stop at the first NUL.
    // In the first case 6 + 1 + 5 + 1 + 5 + 1 bytes and the literal's own NUL make 20.
    std::string multi(c.multi, c.size);
    multi += '\0';
    SH_LIST* list = osMakeFileList(pool_, nullptr, multi.data());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list_text(list), c.items);
    shlist_deleteFree(list);
  }
}

TEST_F(OsFileListTest, LongNameTakesTheNamesOnDisk) {
  // The names on disk have capitals that the inputs lack, so the expected text can come only from
  // the lookup. "missing.txt" is not found and stays as given, behind a directory that is still
  // corrected.
  mkdir(host("LongDir").c_str(), 0755);
  write_host("LongDir/File Name.txt", "x");
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\longdir\\file name.txt", "C:\\LongDir\\File Name.txt"},
      {"C:\\longdir\\missing.txt", "C:\\LongDir\\missing.txt"},
      {"\\\\server\\share\\longdir", "\\\\server\\share\\longdir"},
  };
  for (const auto& c : cases) {
    char out[MAX_PATH];
    EXPECT_EQ(osFileGetLongName(c.in, out, sizeof out), (int)strlen(c.out)) << c.in;
    EXPECT_STREQ(out, c.out);
  }
  char small[10];
  // The input alone has 24 characters, so it is refused before a lookup takes place.
  EXPECT_EQ(osFileGetLongName("C:\\longdir\\file name.txt", small, sizeof small), -1);
}

}  // namespace
