#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "libloaderapi.h"
#include "osfile.h"
#include "osfile_fixture.h"
#include "winerror.h"

namespace {

class OsOpenFileTest : public OsFileTest {};

TEST_F(OsOpenFileTest, FlagTable) {
  write_host("have.txt", "data");
  mkdir(host("sub").c_str(), 0755);
  const struct {
    const char* name;
    UINT flags;
    bool ok;
    HANDLE result;  // expected for the requests that open nothing
    WORD err;
    const char* path;
  } cases[] = {
      {"have.txt", OS_OF_EXIST, true, (HANDLE)1, 0, "C:\\have.txt"},
      {"missing.txt", OS_OF_EXIST, false, INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND, ""},
      {"sub", OS_OF_EXIST, false, INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND, ""},
      {"sub\\..\\missing.txt", OS_OF_PARSE, true, (HANDLE)1, 0, "C:\\missing.txt"},
      {"", OS_OF_EXIST, false, INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND, ""},
      {"missing.txt", OS_OF_READ, false, INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND, ""},
  };
  for (const auto& c : cases) {
    OS_OFSTRUCT of;
    memset(&of, 0xAB, sizeof of);
    HANDLE h = osOpenFile(c.name, &of, c.flags);
    EXPECT_EQ(h, c.result) << c.name;
    EXPECT_EQ(of.cBytes, 268) << c.name;
    EXPECT_EQ(of.nErrCode, c.err) << c.name;
    EXPECT_EQ(of.reserved, 0u) << c.name;
    EXPECT_STREQ(of.szPathName, c.path) << c.name;
  }
  EXPECT_EQ(osFileExists("have.txt"), 1);
  EXPECT_EQ(osFileExists("C:\\have.txt"), 1);
  EXPECT_EQ(osLibraryExists("missing.dll"), 0);
}

TEST_F(OsOpenFileTest, ANameOutsideTheCurrentDirectoryIsFoundAlongTheLibrarySearchPath) {
  mkdir(host("libs").c_str(), 0755);
  write_host("libs/kvrtc70j.dll", "library");
  write_host("libs/data.txt", "on the path");
  write_host("data.txt", "current");
  EXPECT_EQ(osLibraryExists("kvrtc70j.dll"), 0);
  ScopedEnv kvpath("KVPATH", host("libs"));
  EXPECT_EQ(osLibraryExists("kvrtc70j.dll"), 1);
  OS_OFSTRUCT of;
  EXPECT_EQ(osOpenFile("kvrtc70j.dll", &of, OS_OF_EXIST), (HANDLE)1);
  EXPECT_STREQ(of.szPathName, "C:\\libs\\kvrtc70j.dll");
  // The current directory comes first.
  EXPECT_EQ(osOpenFile("data.txt", &of, OS_OF_EXIST), (HANDLE)1);
  EXPECT_STREQ(of.szPathName, "C:\\data.txt");
  OS_FILE file;
  ASSERT_EQ(osFileOpenRead(pool_, nullptr, &file, "kvrtc70j.dll", 0), 1);
  char text[16] = "";
  EXPECT_EQ(osFileRead(&file, text, sizeof text), 7u);
  EXPECT_EQ(std::string(text, 7), "library");
  osFileClose(&file, 0);
}

TEST_F(OsOpenFileTest, PathOfMaxPathCharactersIsError111) {
  std::string name = "C:\\" + std::string(MAX_PATH - 3, 'x');
  OS_OFSTRUCT of;
  EXPECT_EQ(osOpenFile(name.c_str(), &of, OS_OF_PARSE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(of.nErrCode, 111);
  name.pop_back();
  EXPECT_EQ(osOpenFile(name.c_str(), &of, OS_OF_PARSE), (HANDLE)1);
}

TEST_F(OsOpenFileTest, CreateDeleteAndAccess) {
  OS_OFSTRUCT of;
  HANDLE h = osOpenFile("new.txt", &of, OS_OF_CREATE | OS_OF_READ);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(h, "hello", 5, &done, nullptr));  // create adds write access
  CloseHandle(h);
  EXPECT_EQ(read_host("new.txt"), "hello");
  h = osOpenFile("new.txt", &of, OS_OF_CREATE | OS_OF_WRITE);  // truncates
  CloseHandle(h);
  EXPECT_EQ(read_host("new.txt"), "");

  write_host("r.txt", "abc");
  h = osOpenFile("r.txt", &of, OS_OF_READ);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(h, "x", 1, &done, nullptr) && done == 1);
  CloseHandle(h);

  EXPECT_EQ(osOpenFile("r.txt", &of, OS_OF_DELETE), (HANDLE)1);
  EXPECT_EQ(access(host("r.txt").c_str(), F_OK), -1);
  EXPECT_EQ(osOpenFile("r.txt", &of, OS_OF_DELETE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
}

TEST_F(OsOpenFileTest, ShareModes) {
  write_host("s.txt", "abc");
  const struct {
    UINT first;
    UINT second;
    bool second_opens;
  } cases[] = {
      {OS_OF_READ | OS_OF_SHARE_EXCLUSIVE, OS_OF_READ | OS_OF_SHARE_DENY_NONE, false},
      {OS_OF_READ | OS_OF_SHARE_DENY_WRITE, OS_OF_READ | OS_OF_SHARE_DENY_NONE, true},
      {OS_OF_READ | OS_OF_SHARE_DENY_WRITE, OS_OF_WRITE | OS_OF_SHARE_DENY_NONE, false},
      {OS_OF_READ | OS_OF_SHARE_DENY_READ, OS_OF_READ | OS_OF_SHARE_DENY_NONE, false},
      {OS_OF_READ | OS_OF_SHARE_DENY_READ, OS_OF_WRITE | OS_OF_SHARE_DENY_NONE, true},
      {OS_OF_READWRITE | OS_OF_SHARE_COMPAT, OS_OF_READWRITE | OS_OF_SHARE_DENY_NONE, true},
  };
  for (const auto& c : cases) {
    OS_OFSTRUCT of1, of2;
    HANDLE a = osOpenFile("s.txt", &of1, c.first);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    HANDLE b = osOpenFile("s.txt", &of2, c.second);
    EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.second_opens) << c.first << " " << c.second;
    if (b != INVALID_HANDLE_VALUE)
      CloseHandle(b);
    else
      EXPECT_EQ(of2.nErrCode, ERROR_SHARING_VIOLATION);
    CloseHandle(a);
  }
}

// The directory of the test program (its Windows form and host form).
std::string app_dir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n);
  return s.substr(0, s.find_last_of("\\/") + 1);
}

TEST_F(OsOpenFileTest, RelativeNamesSearchCurrentThenApplicationDirectoryNeverPath) {
  // A directory on PATH holds a file of the name asked for: it must not be
  // found, nor opened in place of the one in the current directory.
  std::string pathdir = dir_ + "/onpath";
  mkdir(pathdir.c_str(), 0755);
  std::string name = "kvosfile_" + std::to_string(getpid()) + ".txt";
  std::ofstream(pathdir + "/" + name) << "planted";
  const char* old = getenv("PATH");
  ScopedEnv path("PATH", pathdir + ":" + (old ? old : ""));

  OS_OFSTRUCT of;
  EXPECT_EQ(osOpenFile(name.c_str(), &of, OS_OF_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(osFileExists(name.c_str()), 0);

  // In the application's directory it is found.
  char host_app[4096];
  ASSERT_GT(kvplat_path_to_host(app_dir().c_str(), host_app, sizeof host_app), 0);
  std::string app_file = std::string(host_app) + "/" + name;
  std::ofstream(app_file) << "app";
  EXPECT_EQ(osFileExists(name.c_str()), 1);
  OS_FILE f;
  ASSERT_EQ(osFileOpenRead(pool_, nullptr, &f, name.c_str(), 0), 1);
  char buf[16] = {};
  EXPECT_EQ(osFileRead(&f, buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "app");
  osFileClose(&f, 0);

  // The current directory comes first.
  write_host(name, "current");
  ASSERT_EQ(osFileOpenRead(pool_, nullptr, &f, name.c_str(), 0), 1);
  memset(buf, 0, sizeof buf);
  EXPECT_EQ(osFileRead(&f, buf, sizeof buf), 7u);
  EXPECT_STREQ(buf, "current");
  EXPECT_STREQ(f.of.szPathName, ("C:\\" + name).c_str());
  osFileClose(&f, 0);

  unlink(app_file.c_str());
}

}  // namespace
