// Help requests and beeps written to the request log instead of served.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "htmlhelp.h"
#include "libloaderapi.h"
#include "test_env.h"
#include "winuser.h"

namespace {

// Each test points KVROOT at its own temporary directory, so the log holds just the lines that the
// test caused. The constructor puts a small help file there, to have one name that exists beside
// others that do not. The tests call the help and beep functions, check the answers and compare
// the whole log as one string, so the order of lines and the separators count too.
class RequestLog : public ::testing::Test {
 protected:
  RequestLog() : root_env_("KVROOT", root_.path().c_str()) {
    help_ = root_.path() + "/book.hlp";
    std::ofstream(help_) << "help";
  }
  // The lines written so far.
  std::string lines() const {
    // Before the first request there is no log, and the result is an empty string.
    std::ifstream f(root_.path() + "/requests.log", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // Stands before root_env_, whose initializer needs its path: members are built in the order of
  // their declaration.
  TempDir root_;
  ScopedEnv root_env_;
  std::string help_;
};

TEST_F(RequestLog, WinHelpRecordsEachRequestAndAnswersWhetherTheFileExists) {
  std::string missing = root_.path() + "/none.hlp";
  // The partial key goes in as code page 932 bytes and is expected in the log as UTF-8; the suffix
  // after ">" is logged but not looked up.
  struct Case {
    std::string file;
    UINT command;
    ULONG_PTR data;
    BOOL answer;
    std::string line;
  } cases[] = {
      {help_, HELP_CONTEXT, 42, TRUE, "WinHelp\t" + help_ + "\t1\t42\n"},
      {help_ + ">main", HELP_PARTIALKEY, (ULONG_PTR) "\x93\xfa\x96\x7b", TRUE,
       "WinHelp\t" + help_ + ">main\t261\t\xe6\x97\xa5\xe6\x9c\xac\n"},
      {missing, HELP_CONTENTS, 0, FALSE, "WinHelp\t" + missing + "\t3\t0\n"},
      {"", HELP_QUIT, 0, TRUE, "WinHelp\t\t2\t0\n"},
  };
  std::string expected;
  for (const Case& c : cases) {
    EXPECT_EQ(WinHelpA(nullptr, c.file.c_str(), c.command, c.data), c.answer) << c.file;
    expected += c.line;
  }
  EXPECT_EQ(lines(), expected);
}

TEST_F(RequestLog, HtmlHelpIsServedByTheAliasAndRecordsKeywords) {
  HMODULE lib = LoadLibraryA("hhctrl.ocx");
  ASSERT_NE(lib, nullptr);
  auto html_help = reinterpret_cast<decltype(&HtmlHelpW)>(reinterpret_cast<void*>(GetProcAddress(lib, "HtmlHelpW")));
  // Taking its address also links it into this program, which holds the
  // platform layer itself.
  ASSERT_EQ(html_help, &HtmlHelpW);
  EXPECT_EQ(GetProcAddress(lib, "WinHelpA"), nullptr);  // the alias serves its own names only

  // Widens byte by byte, which holds only while the path is plain ASCII.
  std::u16string file16(help_.begin(), help_.end());
  HH_AKLINK link{};
  link.cbStruct = sizeof link;
  link.pszKeywords = u"\u65e5\u672c";
  link.fIndexOnFail = TRUE;
  LPCWSTR file = file16.c_str();
  EXPECT_NE(html_help(nullptr, file, HH_KEYWORD_LOOKUP, (DWORD_PTR)&link), nullptr);
  EXPECT_NE(html_help(nullptr, file, HH_HELP_CONTEXT, 7), nullptr);
  // With dwData 0 the topic branch is not taken, so the line ends in the number 0 instead of a
  // text.
  EXPECT_EQ(html_help(nullptr, u"/nonexistent/x.chm", HH_DISPLAY_TOPIC, 0), nullptr);
  EXPECT_EQ(lines(), "HtmlHelp\t" + help_ + "\t13\t\xe6\x97\xa5\xe6\x9c\xac\n" + "HtmlHelp\t" + help_ +
                         "\t15\t7\nHtmlHelp\t/nonexistent/x.chm\t0\t0\n");
  FreeLibrary(lib);
}

TEST_F(RequestLog, EachBeepIsALine) {
  EXPECT_TRUE(MessageBeep(MB_OK));
  EXPECT_TRUE(MessageBeep(0x30));
  // Numbers are logged in decimal: 0x30 appears as 48.
  EXPECT_EQ(lines(), "MessageBeep\t0\nMessageBeep\t48\n");
}

}  // namespace
