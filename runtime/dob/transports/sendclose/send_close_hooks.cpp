// The send() and close() of the send/close race tests (send_close_hooks.h).
#include "send_close_hooks.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

struct Hook {
  std::atomic<int> watched{-1};
  std::atomic<int> inside{0};      // sends on the watched descriptor under way
  std::atomic<int> held{0};        // held sends waiting for the release
  std::atomic<int> closes{0};      // closes of the watched descriptor
  std::atomic<bool> closedWhileSending{false};
  std::atomic<int> replacement{-1};  // the far end of a socket put at the number
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
};

Hook hook;
thread_local bool holdThisThread = false;

using SendFn = ssize_t (*)(int, const void*, size_t, int);
using CloseFn = int (*)(int);

SendFn real_send() {
  static SendFn f = reinterpret_cast<SendFn>(dlsym(RTLD_NEXT, "send"));
  return f;
}

CloseFn real_close() {
  static CloseFn f = reinterpret_cast<CloseFn>(dlsym(RTLD_NEXT, "close"));
  return f;
}

}  // namespace

// Both are the program's own: the platform library's calls reach them.
extern "C" __attribute__((visibility("default"))) ssize_t send(int fd, const void* buffer, size_t length, int flags) {
  if (fd != hook.watched.load()) return real_send()(fd, buffer, length, flags);
  ++hook.inside;
  if (holdThisThread) {
    std::unique_lock<std::mutex> lock(hook.mutex);
    ++hook.held;
    hook.changed.notify_all();
    hook.changed.wait(lock, [] { return hook.released; });
  }
  const ssize_t n = real_send()(fd, buffer, length, flags);
  --hook.inside;
  return n;
}

extern "C" __attribute__((visibility("default"))) int close(int fd) {
  if (fd < 0 || fd != hook.watched.load()) return real_close()(fd);
  const bool sending = hook.inside.load() > 0;
  const int r = real_close()(fd);
  ++hook.closes;
  if (sending) {
    hook.closedWhileSending = true;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) {
      // The new pair may already hold the number; else one end moves there.
      if (pair[1] == fd) {
        pair[1] = pair[0];
        pair[0] = fd;
      }
      if (pair[0] != fd) {
        dup2(pair[0], fd);
        real_close()(pair[0]);
      }
      fcntl(pair[1], F_SETFL, O_NONBLOCK);
      hook.replacement = pair[1];
    }
  }
  return r;
}

namespace sendclose {

void Watch(int fd) { hook.watched = fd; }
void HoldThisThread() { holdThisThread = true; }
int Held() { return hook.held.load(); }
void Release() {
  {
    std::lock_guard<std::mutex> lock(hook.mutex);
    hook.released = true;
  }
  hook.changed.notify_all();
}
int Closes() { return hook.closes.load(); }
bool ClosedWhileSending() { return hook.closedWhileSending.load(); }

std::string TakeReplacementBytes() {
  std::string got;
  const int fd = hook.replacement.exchange(-1);
  if (fd < 0) return got;
  char piece[512];
  ssize_t n;
  while ((n = read(fd, piece, sizeof piece)) > 0) got.append(piece, static_cast<size_t>(n));
  real_close()(fd);
  return got;
}

}  // namespace sendclose
