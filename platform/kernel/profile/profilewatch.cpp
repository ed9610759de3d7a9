// Change counters of profile files. Each file has a process-wide counter
// that moves whenever the file may have changed, so that a reader may keep
// what it derived from the file for as long as the counter stays the same.
//
// Writes of this process move it at once (note_change). Changes by other
// processes and editors arrive through an inotify watch on the file's
// directory, read by a thread started with the first watch: an event for
// the file's name (compared without regard to ASCII case, as names are
// looked up) moves the counter. Where no watch can be had, or a watch ends
// (no inotify, a directory that does not exist, a relative path, a symbolic
// link, a directory deleted or moved, a child after fork), the counter
// follows the file's status instead, taken on each call.
#include "profilewatch.h"

#include <errno.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "kvplat_base.h"
#include "profilefile.h"
#include "winprofile.h"

namespace kvprofile {
namespace {

// Every counter value comes from one sequence, so that no value repeats,
// for one file or across files: a name that comes to mean another file
// (the Windows directory moved) answers a value never seen before.
std::atomic<DWORD> g_sequence{0};

DWORD next_value() { return g_sequence.fetch_add(1, std::memory_order_relaxed) + 1; }

// What a status check compares.
struct FileState {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  mode_t mode = 0;
  long long mtime_ns = 0;
  long long ctime_ns = 0;
  bool operator==(const FileState&) const = default;
};

FileState state_of(const std::string& path) {
  FileState s;
  struct stat st;
  if (!path.empty() && stat(path.c_str(), &st) == 0) {
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mode = st.st_mode;
    s.mtime_ns = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    s.ctime_ns = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  }
  return s;
}

// The directory and the name of a host path.
void split(const std::string& path, std::string* dir, std::string* base) {
  size_t slash = path.rfind('/');
  *dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  *base = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// One profile file by host path.
struct Watched {
  std::string path, dir, base;
  std::atomic<DWORD> generation{next_value()};
  std::atomic<bool> polled{false};  // the counter follows status checks
  int wd = -1;                      // the directory's watch; under g_lock
  std::mutex poll_lock;
  FileState seen;  // the status last compared; under poll_lock
  Watched* next = nullptr;
};

// A file name as callers give it, resolved while the Windows directory
// text was windows_dir (a reset of the settings hands out a new text).
struct Alias {
  std::string name;
  const char* windows_dir;
  Watched* file;
  Alias* next;
};

std::mutex g_lock;                       // registrations, the list of files and their watches
Watched* g_files = nullptr;              // under g_lock; never freed
std::atomic<Alias*> g_aliases{nullptr};  // read without a lock; never freed
int g_inotify = -2;                      // under g_lock; -2 not opened yet, -1 unavailable

constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

void bump(Watched* f) { f->generation.store(next_value(), std::memory_order_release); }

bool same_name(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return a[i] == '\0' && i == b.size();
}

// Hands the file over to status checks; called under g_lock.
void start_polling(Watched* f) {
  {
    std::lock_guard<std::mutex> guard(f->poll_lock);
    f->seen = state_of(f->path);
  }
  f->wd = -1;
  f->polled.store(true, std::memory_order_release);
  bump(f);
}

void poll_everything() {
  std::lock_guard<std::mutex> guard(g_lock);
  for (Watched* f = g_files; f; f = f->next)
    if (!f->polled.load(std::memory_order_relaxed)) start_polling(f);
}

// One event; called under g_lock.
void handle(const struct inotify_event* ev) {
  bool overflow = ev->mask & IN_Q_OVERFLOW;
  bool dir_gone = ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT);
  for (Watched* f = g_files; f; f = f->next) {
    if (f->polled.load(std::memory_order_relaxed)) continue;
    if (overflow) {
      bump(f);  // events were lost: any file may have changed
    } else if (f->wd == ev->wd) {
      if (dir_gone)
        start_polling(f);
      else if (ev->len > 0 && same_name(ev->name, f->base))
        is_link(f->path) ? start_polling(f) : bump(f);
    }
  }
}

void watch_loop(int fd) {
  alignas(struct inotify_event) char buf[16384];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::lock_guard<std::mutex> guard(g_lock);
    for (ssize_t at = 0; at < n;) {
      auto* ev = reinterpret_cast<const struct inotify_event*>(buf + at);
      handle(ev);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + ev->len);
    }
  }
  poll_everything();  // the watch cannot be read any more
}

// A child made by fork has no watcher thread: its counters follow status
// checks from then on.
void fork_prepare() { g_lock.lock(); }
void fork_parent() { g_lock.unlock(); }
void fork_child() {
  g_lock.unlock();
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_inotify >= 0) close(g_inotify);
  g_inotify = -1;
  for (Watched* f = g_files; f; f = f->next)
    if (!f->polled.load(std::memory_order_relaxed)) start_polling(f);
}

// The inotify descriptor, opened with its thread on first use; under g_lock.
int inotify_fd() {
  if (g_inotify == -2) {
    g_inotify = inotify_init1(IN_CLOEXEC);
    if (g_inotify >= 0) {
      pthread_atfork(fork_prepare, fork_parent, fork_child);
      std::thread(watch_loop, g_inotify).detach();
    }
  }
  return g_inotify;
}

// The file at the host path, watched from now on; under g_lock.
Watched* watched_file(const std::string& path) {
  for (Watched* f = g_files; f; f = f->next)
    if (f->path == path) return f;
  auto* f = new Watched;
  f->path = path;
  split(path, &f->dir, &f->base);
  f->seen = state_of(path);
  int fd = path.empty() || path[0] != '/' || is_link(path) ? -1 : inotify_fd();
  f->wd = fd < 0 ? -1 : inotify_add_watch(fd, f->dir.c_str(), kWatchMask);
  f->polled.store(f->wd < 0, std::memory_order_relaxed);
  f->next = g_files;
  g_files = f;
  return f;
}

Watched* find_alias(const char* name, const char* windows_dir) {
  for (Alias* a = g_aliases.load(std::memory_order_acquire); a; a = a->next)
    if (a->windows_dir == windows_dir && a->name == name) return a->file;
  return nullptr;
}

Watched* register_alias(const char* name, const char* windows_dir) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (Watched* f = find_alias(name, windows_dir)) return f;
  std::string path;
  if (!host_path(name, &path)) path.clear();  // no host name: never exists, never changes
  Watched* f = watched_file(path);
  g_aliases.store(new Alias{name, windows_dir, f, g_aliases.load(std::memory_order_relaxed)},
                  std::memory_order_release);
  return f;
}

DWORD current(Watched* f) {
  if (!f->polled.load(std::memory_order_acquire)) return f->generation.load(std::memory_order_acquire);
  std::lock_guard<std::mutex> guard(f->poll_lock);
  FileState now = state_of(f->path);
  if (!(now == f->seen)) {
    f->seen = now;
    bump(f);
  }
  return f->generation.load(std::memory_order_acquire);
}

}  // namespace

void note_change(const std::string& path) {
  std::string dir, base;
  split(path, &dir, &base);
  std::lock_guard<std::mutex> guard(g_lock);
  for (Watched* f = g_files; f; f = f->next)
    if (path.empty() || (f->dir == dir && same_name(base.c_str(), f->base))) bump(f);
}

}  // namespace kvprofile

DWORD kvplat_profile_generation(LPCSTR lpFileName) {
  const char* name = lpFileName ? lpFileName : "win.ini";
  const char* windows_dir = kvplat_windows_dir();
  kvprofile::Watched* f = kvprofile::find_alias(name, windows_dir);
  return kvprofile::current(f ? f : kvprofile::register_alias(name, windows_dir));
}
