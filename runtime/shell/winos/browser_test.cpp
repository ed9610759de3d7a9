// The default browser: the registered ".htm" program, else the URL-moniker
// navigation; the address reaches the program as one argument.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "argrecord.h"
#include "shwinos.h"
#include "winerror.h"
#include "winreg.h"

namespace {

// Blanks, both quotes, a shell's special characters and a double-byte character.
const char kAddress[] = "http://example.com/a b?q=\"x y\"&z='w';$(id) \x8A\xBF";
const char kAddressUtf8[] = "http://example.com/a b?q=\"x y\"&z='w';$(id) \xE6\xBC\xA2";

class BrowserTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "kvtest.htm\\shell\\open\\command");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "kvtest.htm\\shell\\open");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "kvtest.htm\\shell");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "kvtest.htm");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, ".htm");
    unsetenv("KVBROWSER");
  }
  static void associate(const std::string& command) {
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".htm", REG_SZ, "kvtest.htm", 10), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "kvtest.htm\\shell\\open\\command", REG_SZ, command.c_str(),
                           static_cast<DWORD>(command.size())),
              ERROR_SUCCESS);
  }
  ArgRecord record_{"browser_args"};
};

TEST_F(BrowserTest, TheRegisteredProgramGetsTheAddressAsOneArgument) {
  setenv("KVBROWSER", "/nonexistent/browser", 1);  // the navigation would fail
  const std::string program = KV_ARGRECORDER;     // lower case: the upper-cased command still finds it
  const std::string commands[] = {
      "\"" + program + "\" -nohome %1",
      program + " %1",
      program,
      "  \"" + program + "\"",
  };
  for (const std::string& command : commands) {
    associate(command);
    EXPECT_EQ(shRunDefltBrowser(kAddress), 0) << command;
    EXPECT_EQ(record_.take(), std::vector<std::string>{kAddressUtf8}) << command;
  }
}

TEST_F(BrowserTest, WithoutAWorkingAssociationTheNavigationReachesTheBrowser) {
  setenv("KVBROWSER", KV_ARGRECORDER, 1);
  EXPECT_EQ(shRunDefltBrowser(kAddress), 0);  // no ".htm" class at all
  EXPECT_EQ(record_.take(), std::vector<std::string>{kAddressUtf8});
  const std::string commands[] = {"/nonexistent/IEXPLORE.EXE %1", "no program here"};
  for (const std::string& command : commands) {
    associate(command);
    EXPECT_EQ(shRunDefltBrowser("http://a/"), 0) << command;
    EXPECT_EQ(record_.take(), std::vector<std::string>{"http://a/"}) << command;
  }
}

// No browser at all: neither the association nor the navigation starts a
// program, and the answer says so.
TEST_F(BrowserTest, WithoutAnyBrowserTheAnswerIsAFailure) {
  setenv("KVBROWSER", "/nonexistent/browser", 1);
  EXPECT_EQ(shRunDefltBrowser("http://a/"), -1);  // no ".htm" class
  associate("/nonexistent/IEXPLORE.EXE %1");
  EXPECT_EQ(shRunDefltBrowser("http://a/"), -1);
  EXPECT_EQ(record_.take(false), std::vector<std::string>{});
}

TEST_F(BrowserTest, LineBreaksAndAddressesTooLongAreRefused) {
  associate(std::string("\"") + KV_ARGRECORDER + "\"");
  setenv("KVBROWSER", KV_ARGRECORDER, 1);
  for (const char* address : {"http://a/\r\n--flag", "http://a/\nb", "\rhttp://a/", static_cast<const char*>(nullptr)})
    EXPECT_EQ(shRunDefltBrowser(address), -1);
  RegDeleteKeyA(HKEY_CLASSES_ROOT, ".htm");
  EXPECT_EQ(shRunDefltBrowser(std::string(300, 'a').c_str()), -1);  // beyond 260 characters for the navigation
  EXPECT_EQ(record_.take(false), std::vector<std::string>{});
}

}  // namespace
