// SearchPathA: a caller's path, the system's search (current directory,
// KVPATH), extensions, directory parts and buffer sizes.
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "errhandlingapi.h"
#include "fileapi.h"
#include "module_testing.h"
#include "winerror.h"

using kvmod_testing::TempDir;
using kvmod_testing::win_path;

namespace {

// Builds a small tree in a temporary directory and runs SearchPathA against it. The search depends
// on the process's current directory and on KVPATH, so SetUp records the first and clears the
// second, each test sets what it needs, and TearDown puts both back to a neutral state.
class SearchPath : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    cwd_ = std::filesystem::current_path();
    // A KVPATH inherited from the shell would add folders to the search and could change the
    // results.
    unsetenv("KVPATH");
    for (const char* f : {"lib/found.dll", "lib/notes.txt", "here/local.dat", "lib/sub/deeper.dll"}) {
      std::filesystem::path p = std::filesystem::path(dir_.path()) / f;
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p) << "x";
    }
    // A directory with a DLL's name: the search has to pass over it, so the folder.dll case
    // expects no match.
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "lib" / "folder.dll");
  }
  void TearDown() override {
    SetCurrentDirectoryA(win_path(cwd_.string()).c_str());
    unsetenv("KVPATH");
  }
  std::string win(const std::string& relative) { return win_path(dir_.path() + "/" + relative); }

  TempDir dir_;
  std::filesystem::path cwd_;
};

TEST_F(SearchPath, FindsTheFileAlongThePathOrTheSystemSearch) {
  ASSERT_TRUE(SetCurrentDirectoryA(win("here").c_str()));
  // The first entry does not exist, so finding lib/found.dll also shows that the search goes on
  // past a bad entry.
  setenv("KVPATH", ("/nonexistent-search;" + dir_.path() + "/lib").c_str(), 1);
  const std::string caller_path = win("here") + ";" + win("lib");
  const struct {
    const char* path;  // "caller": the caller's path; nullptr: the system's search
    const char* name;
    // Appended only to a name without an extension: "found" with ".dll" finds found.dll, while
    // "found.dll" with ".txt" is looked up as it stands.
    const char* extension;
    const char* found;  // relative to the test's folder; nullptr: not found
  } cases[] = {
      {nullptr, "found", ".dll", "lib/found.dll"},
      {nullptr, "found.dll", ".txt", "lib/found.dll"},
      {nullptr, "notes.txt", nullptr, "lib/notes.txt"},
      {nullptr, "local.dat", nullptr, "here/local.dat"},
      {nullptr, "missing.dll", nullptr, nullptr},
      {nullptr, "folder.dll", nullptr, nullptr},
      {nullptr, "deeper.dll", nullptr, nullptr},
      {"caller", "local", ".dat", "here/local.dat"},
      {"caller", "notes.txt", nullptr, "lib/notes.txt"},
      {"", "local.dat", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[PATH_MAX] = "";
    char* part = nullptr;
    // The empty path goes through unchanged and is not the same as nullptr: local.dat lies in the
    // current directory, yet that case expects no match.
    const char* path = c.path && !strcmp(c.path, "caller") ? caller_path.c_str() : c.path;
    DWORD n = SearchPathA(path, c.name, c.extension, sizeof buffer, buffer, &part);
    if (!c.found) {
      EXPECT_EQ(n, 0u);
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
      continue;
    }
    std::string want = win(c.found);
    EXPECT_EQ(buffer, want);
    // On success the count leaves out the terminator, unlike the size answered for a short buffer.
    EXPECT_EQ(n, want.size());
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part, strrchr(want.c_str(), '\\') + 1);
  }
}

TEST_F(SearchPath, ANameWithADirectoryIsThatFileAndAShortBufferGetsTheSizeNeeded) {
  ASSERT_TRUE(SetCurrentDirectoryA(win_path(dir_.path()).c_str()));
  char buffer[PATH_MAX];
  std::string want = win("lib/sub/deeper.dll");
  EXPECT_EQ(SearchPathA(nullptr, "lib\\sub\\deeper", ".dll", sizeof buffer, buffer, nullptr), want.size());
  EXPECT_EQ(buffer, want);
  // With a caller's path the directory part is joined to that path's folder: lib plus
  // sub\deeper.dll.
  EXPECT_EQ(SearchPathA(win("lib").c_str(), "sub\\deeper.dll", nullptr, sizeof buffer, buffer, nullptr), want.size());
  // Too small: nothing written, the size with the terminator answered.
  memset(buffer, 'z', sizeof buffer);
  // A size of want.size() is one byte short, since the terminator needs room too.
  EXPECT_EQ(SearchPathA(nullptr, "lib\\sub\\deeper.dll", nullptr, (DWORD)want.size(), buffer, nullptr),
            want.size() + 1);
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_EQ(SearchPathA(nullptr, "", nullptr, sizeof buffer, buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

}  // namespace
