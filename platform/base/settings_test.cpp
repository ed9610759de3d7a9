// The platform's state directory, its settings and debug output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_env.h"
#include "windows.h"
#include "hostfile.h"

namespace {

// Checks where the state directory ends up and where debug text goes, steering both through
// environment variables and a temporary directory. The first test removes the stronger variables
// one after another, so each fallback gets its turn. The second sends the same call to a listener,
// then to a file from several threads, then nowhere.
bool is_dir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using kvtest::read_file;

TEST(Settings, RootFromKvrootThenXdgThenHome) {
  TempDir tmp;
  std::string kvroot = tmp.path() + "/state/deep";
  {
    ScopedEnv e("KVROOT", kvroot.c_str());
    const char* root = kvplat_root();
    EXPECT_EQ(std::string(root), kvroot);
    // Neither "state" nor "deep" existed before, so this also proves that each missing level of
    // the path is made.
    EXPECT_TRUE(is_dir(kvroot));
    EXPECT_EQ(std::string(kvplat_windows_dir()), kvroot + "/windows");
    EXPECT_TRUE(is_dir(kvroot + "/windows"));
    // After a reset with another value the old text is still intact.
    ScopedEnv e2("KVROOT", (tmp.path() + "/other").c_str());
    EXPECT_EQ(std::string(kvplat_root()), tmp.path() + "/other");
    // The pointer was taken before the setting changed; it stays readable because handed-out texts
    // are kept in a deque that only grows at its end.
    EXPECT_EQ(std::string(root), kvroot);
  }
  ScopedEnv no_root("KVROOT", nullptr);
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", (tmp.path() + "/xdg").c_str());
    EXPECT_EQ(std::string(kvplat_root()), tmp.path() + "/xdg/korvanthemis");
    EXPECT_TRUE(is_dir(tmp.path() + "/xdg/korvanthemis"));
  }
  ScopedEnv no_xdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnv home("HOME", (tmp.path() + "/home").c_str());
  // The windows directory is asked for first here, without a call to kvplat_root: it has to create
  // the root above it as well.
  EXPECT_EQ(std::string(kvplat_windows_dir()), tmp.path() + "/home/.config/korvanthemis/windows");
  EXPECT_TRUE(is_dir(tmp.path() + "/home/.config/korvanthemis/windows"));
}

struct Collected {
  std::vector<std::string> texts;
};

void collect(const char* text, void* ctx) { ((Collected*)ctx)->texts.push_back(text); }

TEST(DebugOutput, ListenerThenFileThenNowhere) {
  TempDir tmp;
  std::string log = tmp.path() + "/debug.log";
  ScopedEnv e("KVPLAT_DEBUGOUT", log.c_str());

  Collected got;
  kvplat_set_debug_listener(collect, &got);
  OutputDebugStringA("one \x95\x5C\n");
  OutputDebugStringA(nullptr);
  kvplat_set_debug_listener(nullptr, nullptr);
  // The null text sent above must not reach the listener, hence one entry and not two.
  ASSERT_EQ(got.texts.size(), 1u);
  EXPECT_EQ(got.texts[0], "one \x95\x5C\n");  // the listener gets CP932 as given
  EXPECT_EQ(access(log.c_str(), F_OK), -1);  // nothing reached the file meanwhile

  // Without a listener: appended to the file as UTF-8, whole texts from
  // several threads.
  const int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      std::string line = "thread " + std::to_string(t) + " \x95\x5C\x8E\xA6\n";
      for (int i = 0; i < kEach; ++i) OutputDebugStringA(line.c_str());
    });
  for (auto& th : threads) th.join();
  std::string text = read_file(log);
  std::istringstream lines(text);
  std::string line;
  int counts[kThreads] = {};
  while (std::getline(lines, line)) {
    // Thread numbers have one digit, so each whole line has 15 bytes: 9 for "thread 0 " and 6 for
    // two characters. Texts mixed within a line would break this length or the tail checked next.
    ASSERT_EQ(line.size(), strlen("thread 0 \xE8\xA1\xA8\xE7\xA4\xBA")) << line;
    ASSERT_EQ(line.substr(8), " \xE8\xA1\xA8\xE7\xA4\xBA") << line;
    counts[line[7] - '0']++;
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(counts[t], kEach);

  ScopedEnv off("KVPLAT_DEBUGOUT", nullptr);
  OutputDebugStringA("dropped\n");
  // Compared with the text read before the variable was unset, so a late append would show.
  EXPECT_EQ(read_file(log), text);
}

}  // namespace
