// Programs started with an argument vector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "argrecord.h"
#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "winerror.h"

namespace {

TEST(StartProgram, EachArgumentArrivesWhole) {
  ArgRecord record("startprogram_args");
  // Code page 932 arguments arrive in UTF-8; an empty one stays an argument.
  const LPCSTR args[] = {"a b", "\"q\" 'r'", "", "*", "\x8A\xBF", nullptr};
  ASSERT_TRUE(kvplat_start_program(KV_ARGRECORDER, args));
  EXPECT_EQ(record.take(), (std::vector<std::string>{"a b", "\"q\" 'r'", "", "*", "\xE6\xBC\xA2"}));
  ASSERT_TRUE(kvplat_start_program(KV_ARGRECORDER, nullptr));
  EXPECT_EQ(record.take(), std::vector<std::string>{});
}

TEST(StartProgram, ProgramsThatCannotStart) {
  struct Case {
    const char* path;
    DWORD error;
  };
  const Case cases[] = {
      {"/nonexistent/program.exe", ERROR_FILE_NOT_FOUND},
      {"/dev/null", ERROR_ACCESS_DENIED},  // not executable
      {"true", ERROR_FILE_NOT_FOUND},  // a program of the PATH: never looked up there
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(kvplat_start_program(c.path, nullptr)) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
  SetLastError(0);
  EXPECT_FALSE(kvplat_start_program(nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
