// Settings: the platform's state directory and the values of the
// environment that path translation and debug output read.
#include "settings.h"

#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "kvplat_base.h"

namespace kvplat {
namespace {

std::mutex g_mu;
std::atomic<const Settings*> g_current{nullptr};
// Every snapshot and every directory text ever handed out stays here, so that
// pointers taken before a reset remain valid — also while the process exits:
// libraries that end after this one's statics still read them.
std::deque<Settings>& g_snapshots = *new std::deque<Settings>;
std::deque<std::string>& g_texts = *new std::deque<std::string>;
const char* g_root = nullptr;
const char* g_windows = nullptr;

std::string env(const char* name) {
  const char* v = getenv(name);
  return v ? v : "";
}

std::string without_final_slash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

void make_dirs(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    std::string part = dir.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

std::string home_dir() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  struct passwd pw, *res = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &res) == 0 && res && res->pw_dir) return res->pw_dir;
  return "/tmp";
}

std::string root_dir() {
  std::string root = env("KVROOT");
  if (!root.empty()) return without_final_slash(root);
  std::string config = env("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home_dir() + "/.config";
  return without_final_slash(config) + "/korvanthemis";
}

const char* keep(std::string text) {
  g_texts.push_back(std::move(text));
  return g_texts.back().c_str();
}

}  // namespace

const Settings& settings() {
  const Settings* s = g_current.load(std::memory_order_acquire);
  if (s) return *s;
  std::lock_guard<std::mutex> lock(g_mu);
  s = g_current.load(std::memory_order_relaxed);
  if (s) return *s;
  Settings& fresh = g_snapshots.emplace_back();
  std::string common = env("KVDRIVE_ROOT");
  common = common.empty() ? "/" : without_final_slash(common);
  for (int d = 0; d < 26; ++d) {
    char name[] = "KVDRIVE_A";
    name[8] = (char)('A' + d);
    std::string own = env(name);
    fresh.drive_root[d] = own.empty() ? common : without_final_slash(own);
  }
  fresh.debug_out = env("KVPLAT_DEBUGOUT");
  g_current.store(&fresh, std::memory_order_release);
  return fresh;
}

}  // namespace kvplat

using namespace kvplat;

namespace {

// The state directory; the caller holds g_mu.
const char* root_locked() {
  if (!g_root) {
    g_root = keep(root_dir());
    make_dirs(g_root);
  }
  return g_root;
}

}  // namespace

const char* kvplat_root(void) {
  std::lock_guard<std::mutex> lock(g_mu);
  return root_locked();
}

const char* kvplat_windows_dir(void) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (!g_windows) {
    g_windows = keep(std::string(root_locked()) + "/windows");
    make_dirs(g_windows);
  }
  return g_windows;
}

void kvplat_reset_settings(void) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_current.store(nullptr, std::memory_order_release);
  g_root = nullptr;
  g_windows = nullptr;
}
