// Programs started from a command line.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "argrecord.h"
#include "cmdline.h"
#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "processthreadsapi.h"
#include "synchapi.h"
#include "winerror.h"

namespace {

using Args = std::vector<std::string>;

// Starts line; true with its handles closed again when it started.
bool start(std::string line, PROCESS_INFORMATION* out = nullptr) {
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi)) return false;
  if (out) {
    *out = pi;
  } else {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  return true;
}

// The exit code of a started program once it has ended.
DWORD run_to_end(const std::string& line) {
  PROCESS_INFORMATION pi{};
  if (!start(line, &pi)) return 0xDEAD;
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0) << line;
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

TEST(CommandLineSplit, ProgramThenArgumentsByTheRuntimeRules) {
  struct Case {
    const char* line;
    const char* program;
    Args args;
  } cases[] = {
      {"prog a b", "prog", {"a", "b"}},
      {"  \"C:\\Program Files\\x.exe\"a b", "C:\\Program Files\\x.exe", {"a", "b"}},
      {"\"unclosed prog", "unclosed prog", {}},
      {"prog\ta\t\tb ", "prog", {"a", "b"}},
      {"p \"two words\" x\"y z\"w", "p", {"two words", "xy zw"}},
      {"p \"\" \"\"", "p", {"", ""}},
      {"p a\\\\\\\"b", "p", {"a\\\"b"}},         // 3 backslashes: 1 and a quote
      {"p \"a\\\\\" b", "p", {"a\\", "b"}},       // 2 backslashes: 1, the quote closes
      {"p a\\b\\\\c\\", "p", {"a\\b\\\\c\\"}},    // not before a quote: literal
      {"p \"say \"\"hi\"\"\"", "p", {"say \"hi\""}},  // "" within quotes
      {"p \\\"", "p", {"\""}},
      {"p ; | $(x) &&", "p", {";", "|", "$(x)", "&&"}},
  };
  for (const Case& c : cases) {
    std::string line = c.line, program;
    size_t rest = kv_command_program(line, &program);
    EXPECT_EQ(program, c.program) << c.line;
    EXPECT_EQ(kv_split_arguments(line.substr(rest)), c.args) << c.line;
  }
}

TEST(CreateProcess, TheRecorderReceivesTheSplitVector) {
  ArgRecord record("createprocess_args");
  struct Case {
    std::string tail;
    Args args;
  } cases[] = {
      {" a \"b c\" \"\" d", {"a", "b c", "", "d"}},
      {" x\\\\\\\"y \"z\\\\\"", {"x\\\"y", "z\\"}},
      // Code page 932 arrives in UTF-8; the trail byte 0x5C of the second
      // character is no backslash before the quote.
      {" \"\x93\xfa\x96\x7b\" \"\x95\x5c\"", {"\xe6\x97\xa5\xe6\x9c\xac", "\xe8\xa1\xa8"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(start(std::string("\"") + KV_ARGRECORDER + "\"" + c.tail)) << c.tail;
    EXPECT_EQ(record.take(), c.args) << c.tail;
  }
}

TEST(CreateProcess, ShellCharactersArePlainText) {
  ArgRecord record("createprocess_shell");
  std::string marker = ::testing::TempDir() + "createprocess_marker." + std::to_string(getpid());
  unlink(marker.c_str());
  const std::string touch = "touch " + marker;
  ASSERT_TRUE(start(std::string(KV_ARGRECORDER) + " ; " + touch + " | " + touch + " $(" + touch + ") && " + touch));
  EXPECT_EQ(record.take(), (Args{";", "touch", marker, "|", "touch", marker, "$(touch", marker + ")", "&&", "touch", marker}));
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

// A copy of the recorder under a name of the test's own in a new directory.
std::string recorder_copy(const std::string& name) {
  std::string dir = ::testing::TempDir() + "createprocess_dir." + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  std::string copy = dir + "/" + name;
  std::ifstream in(KV_ARGRECORDER, std::ios::binary);
  std::ofstream(copy, std::ios::binary) << in.rdbuf();
  chmod(copy.c_str(), 0700);
  return dir;
}

TEST(CreateProcess, BareNamesInTheProgramDirectoryThenAbsolutePathEntries) {
  ArgRecord record("createprocess_bare");
  const char* old = getenv("PATH");
  std::string saved = old ? old : "";
  std::string dir = recorder_copy("kv_path_recorder.exe");

  // The recorder is built beside this test program.
  std::string recorder = KV_ARGRECORDER;
  setenv("PATH", "", 1);
  ASSERT_TRUE(start(recorder.substr(recorder.rfind('/') + 1) + " own"));
  EXPECT_EQ(record.take(), Args{"own"});

  setenv("PATH", ("/nonexistent:" + dir).c_str(), 1);
  ASSERT_TRUE(start("kv_path_recorder.exe one"));
  EXPECT_EQ(record.take(), Args{"one"});
  ASSERT_TRUE(start("kv_path_recorder two"));  // ".exe" added to a name without an extension
  EXPECT_EQ(record.take(), Args{"two"});

  // Neither a relative entry nor the current directory is searched.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  setenv("PATH", ".:bin", 1);
  SetLastError(0);
  EXPECT_FALSE(start("kv_path_recorder.exe"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(chdir(cwd), 0);
  setenv("PATH", saved.c_str(), 1);
  unlink((dir + "/kv_path_recorder.exe").c_str());
  rmdir(dir.c_str());
}

TEST(CreateProcess, ProgramsThatCannotStartFailTheCall) {
  struct Case {
    const char* line;
    DWORD error;
  } cases[] = {
      {"/nonexistent/program.exe a", ERROR_FILE_NOT_FOUND},
      {"kv_no_such_program_anywhere", ERROR_FILE_NOT_FOUND},
      {"/dev/null", ERROR_ACCESS_DENIED},
      {"", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(start(c.line)) << c.line;
    EXPECT_EQ(GetLastError(), c.error) << c.line;
  }
  char line[] = "/bin/true";
  PROCESS_INFORMATION pi{};
  SetLastError(0);
  EXPECT_FALSE(CreateProcessA("/bin/true", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CreateProcess, EndSignalsTheHandleWithTheExitCodeAndNoZombieStays) {
  EXPECT_EQ(run_to_end("/bin/sh -c \"exit 7\""), 7u);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(start("/bin/sleep 0.2", &pi));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 10000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0u);
  pid_t pid = static_cast<pid_t>(pi.dwProcessId);
  siginfo_t info{};
  // Ended, and kept while its handles are open.
  EXPECT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT), 0);
  EXPECT_EQ(info.si_pid, pid);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // Reaped soon after (the watcher lets go of it once it has seen the end).
  int rc = 0;
  for (int i = 0; i < 1000 && (rc = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT)) == 0; ++i)
    usleep(10000);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_FALSE(GetExitCodeProcess(pi.hProcess, &code));
}

TEST(CreateProcess, NoDescriptorAboveTwoIsInherited) {
  int fd = open("/dev/null", O_RDONLY);  // inheritable
  ASSERT_GT(fd, 2);
  std::string probe = "/bin/sh -c \"test -e /proc/self/fd/" + std::to_string(fd) + "\"";
  EXPECT_EQ(run_to_end(probe), 1u);
  EXPECT_EQ(run_to_end("/bin/sh -c \"test -e /proc/self/fd/2\""), 0u);  // the probe can see
  close(fd);
}

}  // namespace
