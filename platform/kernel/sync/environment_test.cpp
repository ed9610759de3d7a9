/*
 * Checks the environment calls against the host's own getenv and setenv, and the command line text
 * against the arguments a process was started with. Changes made on one side are read back on the
 * other, which shows the code page conversion and the matching of names. For the command line the
 * program spawns itself with a marker variable set; the copy writes its line to a pipe from a
 * global test environment and exits, and the parent compares what it reads.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cmdline.h"
#include "sync_testing.h"

extern char** environ;

namespace {

// Started again with the variable below, the test program writes its
// command line to descriptor 3 and ends before any test runs.
const char kPrintCommandLine[] = "KV_SYNC_TEST_PRINT_COMMAND_LINE";
// The parent puts the pipe's write end on this descriptor. Standard output is not used, because
// the test framework prints there too.
constexpr int kChildOut = 3;

class CommandLineChild : public ::testing::Environment {
 public:
  // Runs before the first test in every start of the program, and returns at once unless the
  // marker variable is set.
  void SetUp() override {
    if (!getenv(kPrintCommandLine)) return;
    const char* line = GetCommandLineA();
    ssize_t written = write(kChildOut, line, strlen(line));
    // Ends the process here so the child runs no tests, which would otherwise spawn children
    // again. A short or failed write gives exit code 1, which the parent checks.
    _exit(written == (ssize_t)strlen(line) ? 0 : 1);
  }
};

// The variable exists so that registration happens during static initialization, before the tests
// start. The framework takes ownership of the object.
[[maybe_unused]] ::testing::Environment* const kChild = ::testing::AddGlobalTestEnvironment(new CommandLineChild);

// "日本" in code page 932 and in UTF-8.
const char kNihonCp932[] = "\x93\xfa\x96\x7b";
const char kNihonUtf8[] = "\xe6\x97\xa5\xe6\x9c\xac";

std::string get_var(const char* name) {
  char buf[256];
  DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  return n ? std::string(buf, n) : std::string("<none>");
}

// The count returned includes the terminator, so an empty result gives 1 and is not mistaken for a
// failure.
std::string expand(const char* text) {
  char buf[512];
  DWORD n = ExpandEnvironmentStringsA(text, buf, sizeof buf);
  return n ? std::string(buf) : std::string("<failed>");
}

}  // namespace

TEST(Environment, ValuesRoundTripWithBufferSizes) {
  ASSERT_TRUE(SetEnvironmentVariableA("KV_SYNC_TEST_A", "hello"));
  EXPECT_STREQ(getenv("KV_SYNC_TEST_A"), "hello");
  char buf[8];
  // The fill shows whether a call that reports a short buffer has left it untouched.
  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GetEnvironmentVariableA("KV_SYNC_TEST_A", buf, 5), 6u);  // too small: size with terminator
  EXPECT_EQ(buf[0], 'x');
  EXPECT_EQ(GetEnvironmentVariableA("KV_SYNC_TEST_A", buf, 6), 5u);  // exact fit: length
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(GetEnvironmentVariableA("KV_SYNC_TEST_A", nullptr, 0), 6u);

  ASSERT_TRUE(SetEnvironmentVariableA("KV_SYNC_TEST_A", ""));
  // Both an empty and a missing variable return 0, and only the last error tells them apart. A
  // nonzero value set beforehand proves that the call clears it.
  SetLastError(5);
  EXPECT_EQ(GetEnvironmentVariableA("KV_SYNC_TEST_A", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);  // empty, but there

  ASSERT_TRUE(SetEnvironmentVariableA("KV_SYNC_TEST_A", nullptr));
  EXPECT_EQ(getenv("KV_SYNC_TEST_A"), nullptr);
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableA("KV_SYNC_TEST_A", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ENVVAR_NOT_FOUND);
  EXPECT_TRUE(SetEnvironmentVariableA("KV_SYNC_TEST_A", nullptr));  // removing a missing one is fine
}

TEST(Environment, NamesMatchWithoutRegardToCase) {
  // Set through the host, because SetEnvironmentVariableA would not let two spellings of one name
  // stand side by side.
  setenv("KvSyncTestMixed", "1", 1);
  EXPECT_EQ(get_var("KVSYNCTESTMIXED"), "1");
  setenv("KVSYNCTESTMIXED", "exact", 1);
  EXPECT_EQ(get_var("KVSYNCTESTMIXED"), "exact");  // an exact match wins
  ASSERT_TRUE(SetEnvironmentVariableA("kvsynctestmixed", "2"));
  EXPECT_EQ(getenv("KvSyncTestMixed"), nullptr);  // one variable remains, in the new spelling
  EXPECT_EQ(getenv("KVSYNCTESTMIXED"), nullptr);
  EXPECT_STREQ(getenv("kvsynctestmixed"), "2");
  EXPECT_TRUE(SetEnvironmentVariableA("KVSYNCTESTMIXED", nullptr));
  EXPECT_EQ(getenv("kvsynctestmixed"), nullptr);
}

TEST(Environment, TextIsCp932HereAndUtf8InTheHost) {
  ASSERT_TRUE(SetEnvironmentVariableA("KV_SYNC_TEST_JA", kNihonCp932));
  EXPECT_STREQ(getenv("KV_SYNC_TEST_JA"), kNihonUtf8);
  setenv("KV_SYNC_TEST_JA", kNihonUtf8, 1);
  EXPECT_EQ(get_var("KV_SYNC_TEST_JA"), kNihonCp932);
  // Two characters of two bytes each in code page 932, plus the terminator; the UTF-8 form would
  // need 7.
  EXPECT_EQ(GetEnvironmentVariableA("KV_SYNC_TEST_JA", nullptr, 0), 5u);
  EXPECT_EQ(expand("<%KV_SYNC_TEST_JA%>"), std::string("<") + kNihonCp932 + ">");
  unsetenv("KV_SYNC_TEST_JA");
}

TEST(Environment, BadNamesAreRefused) {
  for (const char* name : {"", "A=B", "=C:"}) {
    SetLastError(0);
    EXPECT_FALSE(SetEnvironmentVariableA(name, "x")) << name;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << name;
  }
}

TEST(Environment, ExpandReplacesKnownNamesOnly) {
  setenv("KV_SYNC_X", "ex", 1);
  unsetenv("KV_SYNC_NONE");
  // An unknown name is copied without its closing percent sign, which may then open the next name:
  // "%KV_SYNC_NONE%KV_SYNC_X%" keeps "%KV_SYNC_NONE" and expands the rest to "ex". A percent sign
  // with no partner is copied as it is.
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"%KV_SYNC_X%", "ex"},
      {"a%kv_sync_x%b%KV_SYNC_X%c", "aexbexc"},
      {"%KV_SYNC_NONE%", "%KV_SYNC_NONE%"},
      {"%KV_SYNC_NONE%KV_SYNC_X%", "%KV_SYNC_NONEex"},
      {"100%", "100%"},
      {"%%", "%%"},
      {"50% of %KV_SYNC_X", "50% of %KV_SYNC_X"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(c.in), c.out) << c.in;

  // "ex!" is 3 characters and needs 4 with its terminator, so a buffer of 3 is refused whole, not
  // filled in part.
  char small[3] = {'x', 'x', 'x'};
  EXPECT_EQ(ExpandEnvironmentStringsA("%KV_SYNC_X%!", small, 3), 4u);  // needs 4 with the terminator
  EXPECT_EQ(small[0], 'x');
  EXPECT_EQ(ExpandEnvironmentStringsA("%KV_SYNC_X%!", small, 0), 4u);
  unsetenv("KV_SYNC_X");
}

TEST(CommandLine, JoinedArgumentsSplitBackTheWindowsWay) {
  std::vector<std::vector<std::string>> cases = {
      {"prog"},
      {"C:\\Program Files\\app.exe", "-x", "1"},
      {"prog", ""},
      {"prog", "two words", "tab\there"},
      {"prog", "say \"hi\"", "\"", "\\\""},
      {"prog", "back\\slash\\", "dir with space\\", "a\\\\b", "\\\\\"x"},
  };
  for (const auto& args : cases) EXPECT_EQ(kv_split_arguments(kv_join_command_line(args)), args) << kv_join_command_line(args);
  // A trailing backslash stays single in an argument without quotes.
  EXPECT_EQ(kv_join_command_line({"C:\\a b\\x.exe", "-x", "y z", "back\\"}), "\"C:\\a b\\x.exe\" -x \"y z\" back\\");
  // The space forces quotes here, so the last backslash is doubled to keep it from escaping the
  // closing quote; the one before the space stays single.
  EXPECT_EQ(kv_join_command_line({"p", "end\\ here\\"}), "p \"end\\ here\\\\\"");
}

TEST(CommandLine, IsTheProcessArgumentsInCp932) {
  // readlink adds no terminator, so one byte is kept free for it.
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  ASSERT_GT(n, 0);
  path[n] = '\0';
  std::vector<std::string> args = {path, "plain", "two words", "say \"hi\"", "", kNihonUtf8};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string env_entry = std::string(kPrintCommandLine) + "=1";
  std::vector<char*> envp;
  // The marker goes only into the child's copy of the environment, so this process never sees it
  // set.
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(env_entry.data());
  envp.push_back(nullptr);

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], kChildOut);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, path, &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's own write end must be closed, or the read loop below would never see the end of
  // the pipe.
  close(out[1]);
  std::string printed;
  char buf[512];
  while ((n = read(out[0], buf, sizeof buf)) > 0) printed.append(buf, (size_t)n);
  close(out[0]);
  int status = 0;
  // Waiting comes after reading to the end, so the child cannot be stuck on a full pipe.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string program = strchr(path, ' ') ? "\"" + std::string(path) + "\"" : std::string(path);
  EXPECT_EQ(printed, program + " plain \"two words\" \"say \\\"hi\\\"\" \"\" " + kNihonCp932);

  // Compares the pointers, not the text.
  EXPECT_EQ(GetCommandLineA(), GetCommandLineA());  // one text for the life of the process
  EXPECT_EQ(strncmp(GetCommandLineA(), program_invocation_name, strlen(program_invocation_name)), 0);
}
