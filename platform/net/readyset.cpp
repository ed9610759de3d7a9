// The ready set over epoll: an armed socket is registered one-shot, so a
// report disarms it; a followed one edge-triggered, so that each arrival is
// reported once and no re-arming follows a report; a watched one
// level-triggered, so it stays armed; and modifying a registration never
// wakes the thread in epoll_wait. An eventfd, registered without one-shot,
// interrupts.
#include "kvplat_readyset.h"

#include <errno.h>
#include <stdint.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <new>

#include "posix_sockets.h"

struct KVPLAT_READYSET {
  int epoll = -1;
  int interrupt = -1;
};

namespace {

constexpr uint32_t kReadable = EPOLLIN | EPOLLRDHUP;

int fail() {
  kvnet::set_error(kvnet::wsa_code(errno));
  return SOCKET_ERROR;
}

// Registers the socket for the events with the key: a modification of its
// registration, or an addition when the set does not hold it.
int register_socket(KVPLAT_READYSET* set, SOCKET s, void* key, uint32_t events) {
  if (s == INVALID_SOCKET) {
    kvnet::set_error(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  epoll_event e{};
  e.events = events;
  e.data.ptr = key;
  const int fd = static_cast<int>(s);
  if (epoll_ctl(set->epoll, EPOLL_CTL_MOD, fd, &e) == 0) return 0;
  if (errno == ENOENT && epoll_ctl(set->epoll, EPOLL_CTL_ADD, fd, &e) == 0) return 0;
  return fail();
}

}  // namespace

KVPLAT_READYSET* kvplat_readyset_create(void) {
  auto* set = new (std::nothrow) KVPLAT_READYSET;
  if (!set) {
    kvnet::set_error(WSAENOBUFS);
    return nullptr;
  }
  set->epoll = epoll_create1(EPOLL_CLOEXEC);
  set->interrupt = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event e{};
  e.events = EPOLLIN;
  // The interrupt's key is the set itself: no socket's key can be it.
  e.data.ptr = set;
  if (set->epoll < 0 || set->interrupt < 0 || epoll_ctl(set->epoll, EPOLL_CTL_ADD, set->interrupt, &e) != 0) {
    fail();
    kvplat_readyset_close(set);
    return nullptr;
  }
  return set;
}

void kvplat_readyset_close(KVPLAT_READYSET* set) {
  if (!set) return;
  if (set->epoll >= 0) close(set->epoll);
  if (set->interrupt >= 0) close(set->interrupt);
  delete set;
}

int kvplat_readyset_arm(KVPLAT_READYSET* set, SOCKET s, void* key) {
  return register_socket(set, s, key, kReadable | EPOLLONESHOT);
}

int kvplat_readyset_watch(KVPLAT_READYSET* set, SOCKET s, void* key) {
  return register_socket(set, s, key, kReadable);
}

int kvplat_readyset_follow(KVPLAT_READYSET* set, SOCKET s, void* key) {
  return register_socket(set, s, key, kReadable | EPOLLET);
}

int kvplat_recv_ready(SOCKET s, char* buf, int len) {
  if (s == INVALID_SOCKET) {
    kvnet::set_error(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  return kvnet::recv_ready(static_cast<int>(s), buf, len);
}

int kvplat_readyset_remove(KVPLAT_READYSET* set, SOCKET s) {
  epoll_event e{};
  if (s == INVALID_SOCKET || epoll_ctl(set->epoll, EPOLL_CTL_DEL, static_cast<int>(s), &e) != 0) return fail();
  return 0;
}

int kvplat_readyset_disarm(KVPLAT_READYSET* set, SOCKET s) {
  // No readable event: only an error or hang-up, which the system always
  // watches for, may still come, once, with the interrupt's key, which no
  // wait reports.
  epoll_event e{};
  e.events = EPOLLONESHOT;
  e.data.ptr = set;
  if (s == INVALID_SOCKET || epoll_ctl(set->epoll, EPOLL_CTL_MOD, static_cast<int>(s), &e) != 0) return fail();
  return 0;
}

int kvplat_readyset_wait(KVPLAT_READYSET* set, DWORD milliseconds, void** keys, int max) {
  constexpr int kMost = 64;
  if (max <= 0) {
    kvnet::set_error(WSAEINVAL);
    return SOCKET_ERROR;
  }
  const int timeout = milliseconds == INFINITE || milliseconds > 0x7FFFFFFF ? -1 : static_cast<int>(milliseconds);
  epoll_event events[kMost];
  int n = epoll_wait(set->epoll, events, max < kMost ? max : kMost, timeout);
  if (n < 0 && errno == EINTR) n = 0;
  if (n < 0) return fail();
  int found = 0;
  for (int i = 0; i < n; ++i) {
    // The interrupt reports no socket.
    if (events[i].data.ptr != set) keys[found++] = events[i].data.ptr;
  }
  return found;
}

void kvplat_readyset_interrupt(KVPLAT_READYSET* set) {
  const uint64_t one = 1;
  // The count is never read back: the interrupt stays. The counter cannot
  // overflow from one write a waiter's stop, so the answer tells nothing.
  const ssize_t written = write(set->interrupt, &one, sizeof one);
  (void)written;
}
