// The launcher: the cut of the program name, and the launcher started as a
// process with a stand-in runtime that records its call.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher.h"

extern char** environ;

namespace {

TEST(LauncherCut, TheProgramNameIsCutOffAsTheLauncherReadsIt) {
  const struct {
    const char* name;
    const char* line;
    const char* arguments;
  } cases[] = {
      {"quoted name with a blank, one blank", "\"C:\\Program Files\\app.exe\" -x 1", "-x 1"},
      {"quoted name alone", "\"C:\\Program Files\\app.exe\"", ""},
      {"quoted name, one trailing blank", "\"C:\\Program Files\\app.exe\" ", ""},
      {"quoted name, two blanks", "\"app.exe\"  -x", " -x"},
      {"quoted name, no blank: its next character goes", "\"app.exe\"-x", "x"},
      {"quoted name, two characters behind", "\"app.exe\" x", "x"},
      {"unclosed quote", "\"C:\\app.exe -x 1", ""},
      {"unclosed quote alone", "\"", ""},
      {"unquoted name, one blank", "app.exe -x y", "-x y"},
      {"unquoted name, two blanks", "app.exe  -x", " -x"},
      {"unquoted name alone", "app.exe", ""},
      {"unquoted name, trailing blank", "app.exe ", ""},
      {"one character", "a", ""},
      {"a blank first is the name's", " -x", ""},
      {"a blank first and another", "  -x", "-x"},
      {"empty", "", ""},
      {"debug switch", "app.exe /KVDEBUG", "/KVDEBUG"},
      {"a quote in a double-byte character", "\"a\x81\"b\" -x", "-x"},
      {"a blank in a double-byte character", "a\x81 b -x", "-x"},
      {"a quote byte that ends a double-byte name", "\"\x83\x41\" -x", "-x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(launcher_argument_text(c.line), c.arguments);
  }
  EXPECT_STREQ(launcher_argument_text(nullptr), "");
  // the argument text is the rest of the line itself, not a copy
  const char* line = "app.exe -x";
  EXPECT_EQ(launcher_argument_text(line), line + 8);
}

std::string hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

// Starts the launcher with the arguments (the first the program name it
// sees) and the stand-in runtime returning the code; the exit status, and
// the stand-in's record in *record.
int run_launcher(const std::vector<std::string>& args, const std::string& code, std::string* record) {
  char dir[] = "/tmp/kvlauncherXXXXXX";
  if (!mkdtemp(dir)) return -1;
  const std::string out = std::string(dir) + "/record";
  // A sanitizer's run time need not come first: the stand-in is loaded ahead.
  const char* sanitizer = getenv("ASAN_OPTIONS");
  std::vector<std::string> env = {"LD_PRELOAD=" KV_RUNTIME_STANDIN, "KV_STANDIN_OUT=" + out, "KV_STANDIN_CODE=" + code,
                                  std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":verify_asan_link_order=0"};
  for (char** e = environ; *e; ++e)
    if (strncmp(*e, "LD_PRELOAD=", 11) != 0 && strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.push_back(*e);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid;
  int status = -1;
  if (posix_spawn(&pid, KV_LAUNCHER, nullptr, nullptr, argv.data(), envp.data()) != 0 || waitpid(pid, &status, 0) != pid)
    return -1;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  *record = text.str();
  unlink(out.c_str());
  rmdir(dir);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LauncherProcess, TheRuntimeGetsTheArgumentsUnchangedAndItsCodeIsTheExitStatus) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* code;
    std::string arguments;  // as the runtime receives them
    int status;
  } cases[] = {
      {"quoted program name", {"C:\\Program Files\\kv app.exe", "-x", "1"}, "7", "-x 1", 7},
      {"no arguments", {KV_LAUNCHER}, "0x12345", "", 0x45},
      {"debug switches", {KV_LAUNCHER, "/KVDEBUG", "-DEBUG=5"}, "-1", "/KVDEBUG -DEBUG=5", 255},
      {"a blank, no CP932 form, Japanese", {KV_LAUNCHER, "a b", "\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac"}, "256",
       "\"a b\" ? \x93\xfa\x96\x7b", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string record;
    EXPECT_EQ(run_launcher(c.args, c.code, &record), c.status);
    EXPECT_EQ(record,
              "instance is the program's 1\n"
              "previous 0\n"
              "arguments " + hex(c.arguments) + "\n"
              "show 1\n"
              "icon id 1000\n"
              "machine code 0\n"
              "icon 1\n"
              "small icon 16x16 1\n");
  }
}

}  // namespace
