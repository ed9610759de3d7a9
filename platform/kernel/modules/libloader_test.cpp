// Loading modules by name, their reference counts, exports and file names.
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "module_testing.h"
#include "winerror.h"

using kvmod_testing::proc_as;
using kvmod_testing::TempDir;
using kvmod_testing::win_path;

namespace {

typedef int(WINAPI* AddProc)(int, int);
typedef int (*SevenProc)(void);

class LoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    cwd_ = std::filesystem::current_path();
    unsetenv("KVPATH");
  }
  void TearDown() override {
    std::filesystem::current_path(cwd_);
    unsetenv("KVPATH");
  }
  void set_kvpath(const std::string& value) { setenv("KVPATH", value.c_str(), 1); }

  TempDir dir_;
  std::filesystem::path cwd_;
};

int local_function() { return 1; }

TEST_F(LoaderTest, NameWithoutDirectoryIsFoundInKvpathAsWrittenOrInAnyCase) {
  std::string file = dir_.copy_module("mods/KvModTest.dll");
  set_kvpath("/nonexistent-kvmod;" + dir_.path() + "/mods:/also-missing");
  for (const char* name : {"KvModTest.dll", "kvmodtest", "KVMODTEST.DLL"}) {
    SCOPED_TRACE(name);
    HMODULE h = LoadLibraryA(name);
    ASSERT_NE(h, nullptr);
    char path[PATH_MAX];
    ASSERT_GT(GetModuleFileNameA(h, path, sizeof path), 0u);
    EXPECT_EQ(path, win_path(file));
    EXPECT_TRUE(FreeLibrary(h));
  }
  // A trailing dot: no extension, and none is appended.
  EXPECT_EQ(LoadLibraryA("kvModTest."), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

TEST_F(LoaderTest, NameOnlyInTheCurrentDirectoryIsNotFoundUnlessNamed) {
  dir_.copy_module("cwd/CwdOnly.dll");
  std::filesystem::current_path(dir_.path() + "/cwd");
  for (const char* name : {"CwdOnly.dll", "CwdOnly"}) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  }
  HMODULE h = LoadLibraryA(".\\CwdOnly.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(LoaderTest, NameWithDirectoryIsLoadedFromThereOnly) {
  std::string file = dir_.copy_module("a/KvModTest.dll");
  set_kvpath(dir_.path() + "/a");
  std::filesystem::create_directories(dir_.path() + "/b");
  EXPECT_EQ(LoadLibraryA(win_path(dir_.path() + "/b").append("\\KvModTest.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  HMODULE by_path = LoadLibraryA(win_path(file).c_str());
  HMODULE by_name = LoadLibraryA("kvmodtest");
  ASSERT_NE(by_path, nullptr);
  EXPECT_EQ(by_name, by_path);
  EXPECT_TRUE(FreeLibrary(by_name));
  EXPECT_TRUE(FreeLibrary(by_path));
}

// A name without a directory part answers a module of that file name loaded
// already, from wherever it was loaded, with one more reference; only when
// none is loaded is the name searched for.
TEST_F(LoaderTest, NameWithoutDirectoryFirstAnswersALoadedModuleOfThatFileName) {
  const std::string loaded = dir_.copy_module("loaded/KvModTest.dll");
  const std::string on_path = dir_.copy_module("onpath/KvModTest.dll");
  struct Case {
    const char* name;
    bool preload;       // the copy in "loaded" is loaded by its path first
    bool kvpath;        // the folder "onpath" is on KVPATH
    const char* found;  // the copy the name answers; nullptr: none
  } cases[] = {
      {"KvModTest.dll", true, true, "loaded"},
      {"KvModTest.dll", true, false, "loaded"},
      {"kvmodtest", true, false, "loaded"},      // ".dll" appended
      {"KVMODTEST.DLL", true, false, "loaded"},  // any case
      {"kVmOdTeSt", true, true, "loaded"},
      {"KvModTest.", true, false, nullptr},      // "KvModTest", no extension: another file name
      {"KvModTest.so", true, true, nullptr},
      {"KvModTest.dll", false, true, "onpath"},  // nothing loaded: the search
      {"kvmodtest", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.preload ? " preloaded" : "") + (c.kvpath ? " on KVPATH" : ""));
    if (c.kvpath) {
      set_kvpath(dir_.path() + "/onpath");
    } else {
      unsetenv("KVPATH");
    }
    HMODULE first = c.preload ? LoadLibraryA(win_path(loaded).c_str()) : nullptr;
    ASSERT_EQ(first != nullptr, c.preload);
    SetLastError(0);
    HMODULE h = LoadLibraryExA(c.name, nullptr, 0);
    if (c.found == nullptr) {
      EXPECT_EQ(h, nullptr);
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    } else {
      ASSERT_NE(h, nullptr);
      char path[PATH_MAX];
      ASSERT_GT(GetModuleFileNameA(h, path, sizeof path), 0u);
      EXPECT_EQ(path, win_path(dir_.path() + "/" + c.found + "/KvModTest.dll"));
      if (first != nullptr) {
        EXPECT_EQ(h, first);
      }
    }
    // Each load holds a reference of its own: the module stays until the
    // last is freed.
    if (first != nullptr) {
      EXPECT_TRUE(FreeLibrary(first));
      EXPECT_EQ(GetModuleHandleA(win_path(loaded).c_str()), h);
    }
    if (h != nullptr) {
      EXPECT_EQ(proc_as<AddProc>(GetProcAddress(h, "KvModAdd"))(2, 3), 5);
      EXPECT_TRUE(FreeLibrary(h));
    }
    EXPECT_EQ(GetModuleHandleA("KvModTest.dll"), nullptr);
  }
}

// As on Windows, another file of the same file name named by its path is a
// module of its own; a name without a directory part then answers the one
// loaded first.
TEST_F(LoaderTest, NameWithDirectoryLoadsThatFileBesideALoadedModuleOfTheSameFileName) {
  const std::string first_file = dir_.copy_module("first/KvModTest.dll");
  const std::string second_file = dir_.copy_module("second/KvModTest.dll");
  HMODULE first = LoadLibraryA(win_path(first_file).c_str());
  ASSERT_NE(first, nullptr);
  HMODULE second = LoadLibraryA(win_path(second_file).c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_NE(GetProcAddress(second, "KvModAdd"), GetProcAddress(first, "KvModAdd"));
  char path[PATH_MAX];
  ASSERT_GT(GetModuleFileNameA(second, path, sizeof path), 0u);
  EXPECT_EQ(path, win_path(second_file));
  HMODULE by_name = LoadLibraryA("kvmodtest");
  EXPECT_EQ(by_name, first);
  EXPECT_TRUE(FreeLibrary(by_name));
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA(win_path(first_file).c_str()), nullptr);
  EXPECT_EQ(GetModuleHandleA(win_path(second_file).c_str()), second);
  EXPECT_EQ(GetModuleHandleA("kvmodtest"), second);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleA("kvmodtest"), nullptr);
}

TEST_F(LoaderTest, DoubleByteNameEndingInBackslashByteHasNoDirectory) {
  dir_.copy_module("mods/\u8868test.dll"); // 表 is 0x95 0x5C in code page 932
  set_kvpath(dir_.path() + "/mods");
  HMODULE h = LoadLibraryA("\x95\x5Ctest");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetModuleHandleA("\x95\x5CTEST.DLL"), h);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(LoaderTest, FreeLibraryUnloadsAtTheLastReferenceOnly) {
  std::string file = dir_.copy_module("mods/KvModTest.dll");
  set_kvpath(dir_.path() + "/mods");
  std::string path = win_path(file);
  SetLastError(0);
  EXPECT_EQ(GetModuleHandleA("KvModTest.dll"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);

  HMODULE first = LoadLibraryA("kvmodtest");
  HMODULE second = LoadLibraryExA(path.c_str(), nullptr, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first);
  EXPECT_EQ(GetModuleHandleA("kvmodtest"), first);
  EXPECT_EQ(GetModuleHandleA(path.c_str()), first);

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA("KVMODTEST.dll"), first);
  EXPECT_EQ(proc_as<AddProc>(GetProcAddress(first, "KvModAdd"))(2, 3), 5);

  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleA("kvmodtest"), nullptr);
  EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
  EXPECT_FALSE(FreeLibrary(second));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

TEST_F(LoaderTest, GetProcAddressFindsOnlyTheModulesOwnExports) {
  HMODULE h = LoadLibraryA(win_path(dir_.copy_module("KvModTest.dll")).c_str());
  ASSERT_NE(h, nullptr);
  FARPROC plain = GetProcAddress(h, "KvModAdd");
  ASSERT_NE(plain, nullptr);
  for (const char* decorated : {"_KvModAdd@8", "KvModAdd@8"}) EXPECT_EQ(GetProcAddress(h, decorated), plain);
  // The callee removes its arguments: a caller that disagreed would drift.
  AddProc add = proc_as<AddProc>(plain);
  int sum = 0;
  for (int i = 0; i < 1000; ++i) sum = add(sum, i);
  EXPECT_EQ(sum, 999 * 1000 / 2);
  EXPECT_EQ(proc_as<SevenProc>(GetProcAddress(h, "KvModSeven"))(), 7);

  struct Missing {
    LPCSTR name;
    const char* why;
  } missing[] = {{"KvModMissing", "no such export"},
                 {"malloc", "an export of a dependency"},
                 {MAKEINTRESOURCEA(1), "an ordinal"},
                 {"_KvModAdd@x", "not a decoration"}};
  for (const Missing& m : missing) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(h, m.name), nullptr) << m.why;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND) << m.why;
  }
  EXPECT_EQ(GetProcAddress((HMODULE)((char*)h + 16), "KvModAdd"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(LoaderTest, ModuleHandleFromAnyAddressOfTheModule) {
  HMODULE h = LoadLibraryA(win_path(dir_.copy_module("KvModTest.dll")).c_str());
  ASSERT_NE(h, nullptr);
  const char* proc = proc_as<const char*>(GetProcAddress(h, "KvModSeven"));
  HMODULE found = nullptr;
  EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 proc, &found));
  EXPECT_EQ(found, h);
  EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 (LPCSTR)&local_function, &found));
  EXPECT_EQ(found, GetModuleHandleA(nullptr));

  // Without UNCHANGED_REFCOUNT the handle holds a reference of its own.
  HMODULE counted = nullptr;
  EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, proc, &counted));
  EXPECT_EQ(counted, h);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(GetModuleHandleA("KvModTest.dll"), h);
  EXPECT_TRUE(FreeLibrary(counted));
  EXPECT_EQ(GetModuleHandleA("KvModTest.dll"), nullptr);

  std::vector<char> heap(64);
  EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, heap.data(), &found));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(found, nullptr);
}

TEST_F(LoaderTest, MainProgramHandleAndFileName) {
  Dl_info info;
  ASSERT_NE(dladdr((void*)&local_function, &info), 0);
  EXPECT_EQ(GetModuleHandleA(nullptr), (HMODULE)info.dli_fbase);
  char exe[PATH_MAX] = "";
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  char path[PATH_MAX];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  EXPECT_EQ(std::string(path, n), win_path(exe));
  // Loading the program's own file gives its handle (the name has no
  // extension: a trailing dot keeps ".dll" from being appended).
  std::string self = std::string(path) + ".";
  HMODULE h = LoadLibraryA(self.c_str());
  EXPECT_EQ(h, GetModuleHandleA(nullptr));
  EXPECT_EQ(GetModuleHandleA(self.c_str()), h);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(LoaderTest, ModuleFileNameIsTruncatedAsOnWindows) {
  // 日本 is 0x93 0xFA 0x96 0x7B in code page 932.
  HMODULE h = LoadLibraryA(win_path(dir_.copy_module("\u65e5\u672c/KvModTest.dll")).c_str());
  ASSERT_NE(h, nullptr);
  char full[PATH_MAX];
  DWORD n = GetModuleFileNameA(h, full, sizeof full);
  ASSERT_GT(n, 0u);
  ASSERT_EQ(strlen(full), n);
  const char* nihon = strstr(full, "\x93\xFA\x96\x7B");
  ASSERT_NE(nihon, nullptr);
  DWORD kanji = (DWORD)(nihon - full);

  struct Case {
    DWORD size;
    DWORD result;
    size_t stored;
    DWORD error;
  } cases[] = {
      {n + 1, n, n, 0},                                   // fits
      {n, n, n - 1, ERROR_INSUFFICIENT_BUFFER},           // one byte short
      {kanji + 2, kanji + 2, kanji, ERROR_INSUFFICIENT_BUFFER}, // would split 日
      {kanji + 3, kanji + 3, kanji + 2, ERROR_INSUFFICIENT_BUFFER},
      {1, 1, 0, ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char buf[PATH_MAX];
    memset(buf, 'x', sizeof buf);
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(h, buf, c.size), c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(std::string(buf), std::string(full, c.stored));
  }
  EXPECT_EQ(GetModuleFileNameA(h, full, 0), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetModuleFileNameA((HMODULE)((char*)h + 16), full, sizeof full), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(LoaderTest, FileThatIsNoModuleFailsWithBadFormat) {
  std::filesystem::create_directories(dir_.path() + "/mods");
  std::ofstream(dir_.path() + "/mods/notamodule.dll") << "MZ this is no shared object\n";
  set_kvpath(dir_.path() + "/mods");
  EXPECT_EQ(LoadLibraryA("notamodule"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_EXE_FORMAT);
}

TEST_F(LoaderTest, LoadLibraryExFlagsAndArguments) {
  std::string path = win_path(dir_.copy_module("KvModTest.dll"));
  for (DWORD flags : {(DWORD)LOAD_LIBRARY_AS_DATAFILE, (DWORD)DONT_RESOLVE_DLL_REFERENCES,
                      (DWORD)LOAD_WITH_ALTERED_SEARCH_PATH}) {
    SCOPED_TRACE(flags);
    HMODULE h = LoadLibraryExA(path.c_str(), nullptr, flags);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(FindResourceA(h, MAKEINTRESOURCEA(5), RT_RCDATA), nullptr);
    EXPECT_TRUE(FreeLibrary(h));
  }
  struct Bad {
    LPCSTR name;
    HANDLE file;
    DWORD flags;
  } bad[] = {{path.c_str(), (HANDLE)1, 0}, {path.c_str(), nullptr, 0x100}, {nullptr, nullptr, 0}};
  for (const Bad& b : bad) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryExA(b.name, b.file, b.flags), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(GetModuleHandleA("KvModTest.dll"), nullptr);
}

} // namespace
