// The reactor thread: accepts the clients of this process's pipes, answers
// their open and wait requests, and sets the events of pending reads when
// bytes arrive.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "pipes_internal.h"
#include "synchapi.h"

namespace kvpipe {
namespace {

constexpr uint64_t kHandshakeMs = 5000;

int g_wake[2] = {-1, -1};

// Ends handed to the reactor for their pending reads since it last looked,
// under their own lock (taken with no other held).
std::mutex& handed_lock() {
  static auto* m = new std::mutex;
  return *m;
}

std::vector<std::shared_ptr<End>>& handed() {
  static auto* v = new std::vector<std::shared_ptr<End>>;
  return *v;
}

void answer(int fd, uint8_t status) {
  send(fd, &status, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  close(fd);
}

bool has_free_instance(const Server& s) {
  for (End* e : s.instances) {
    std::lock_guard<std::mutex> g(e->mutex);
    if (!e->closed && e->state == kListening) return true;
  }
  return false;
}

// With lock(): the handshake bytes that arrived on fd decide.
void handshake_step(Server& s, size_t index) {
  Handshake& h = s.handshakes[index];
  ssize_t n = recv(h.fd, h.bytes + h.got, sizeof h.bytes - (size_t)h.got, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  Handshake done = h;
  if (n > 0) {
    done.got += (int)n;
    if (done.bytes[0] == kWait && done.got < 5) {
      h = done;
      return;
    }
  }
  s.handshakes.erase(s.handshakes.begin() + (ptrdiff_t)index);
  if (n <= 0 || (done.bytes[0] == kOpen && done.got != 1) || (done.bytes[0] != kOpen && done.bytes[0] != kWait)) {
    close(done.fd);
    return;
  }
  if (done.bytes[0] == kOpen) {
    if (!assign_client(s, done.fd)) answer(done.fd, kBusy);
    return;
  }
  if (has_free_instance(s)) {
    answer(done.fd, kDone);
    return;
  }
  const uint32_t t = (uint32_t)done.bytes[1] | (uint32_t)done.bytes[2] << 8 | (uint32_t)done.bytes[3] << 16 |
                     (uint32_t)done.bytes[4] << 24;
  done.deadline = t == NMPWAIT_WAIT_FOREVER ? 0 : now_ms() + (t == 0 ? s.default_timeout : t);
  s.waiters.push_back(done);
}

struct Watch {
  enum Kind { kWake, kListen, kHandshake, kWaiter, kRead } kind;
  std::shared_ptr<Server> server;
  std::shared_ptr<End> end;
  std::shared_ptr<Conn> conn;  // held so that the socket stays open while polled
};

void run() {
  std::vector<pollfd> fds;
  std::vector<Watch> watches;
  // The ends whose pending reads are watched; the reactor's own.
  std::vector<std::shared_ptr<End>> reading;
  for (;;) {
    fds.clear();
    watches.clear();
    int timeout = -1;
    {
      std::lock_guard<std::mutex> g(lock());
      const uint64_t now = now_ms();
      auto until = [&](uint64_t deadline) {
        const int ms = deadline > now ? (int)std::min<uint64_t>(deadline - now, 60000) : 0;
        if (timeout < 0 || ms < timeout) timeout = ms;
      };
      fds.push_back({g_wake[0], POLLIN, 0});
      watches.push_back({Watch::kWake, nullptr, nullptr, nullptr});
      for (auto& s : servers()) {
        fds.push_back({s->listen_fd, POLLIN, 0});
        watches.push_back({Watch::kListen, s, nullptr, nullptr});
        for (auto& h : s->handshakes) {
          fds.push_back({h.fd, POLLIN, 0});
          watches.push_back({Watch::kHandshake, s, nullptr, nullptr});
          until(h.deadline);
        }
        for (auto& w : s->waiters) {
          fds.push_back({w.fd, POLLIN, 0});
          watches.push_back({Watch::kWaiter, s, nullptr, nullptr});
          if (w.deadline) until(w.deadline);
        }
      }
    }
    {
      std::lock_guard<std::mutex> g(handed_lock());
      for (auto& e : handed())
        if (std::find(reading.begin(), reading.end(), e) == reading.end()) reading.push_back(e);
      handed().clear();
    }
    for (size_t k = 0; k < reading.size();) {
      std::shared_ptr<End>& e = reading[k];
      std::lock_guard<std::mutex> g(e->mutex);
      if (!e->read_armed || !e->conn) {
        reading.erase(reading.begin() + (ptrdiff_t)k);
        continue;
      }
      fds.push_back({e->conn->fd, POLLIN, 0});
      watches.push_back({Watch::kRead, nullptr, e, e->conn});
      ++k;
    }
    int n = poll(fds.data(), fds.size(), timeout);
    if (n < 0 && errno != EINTR) continue;
    // Pending reads first, each under its end's lock alone.
    for (size_t i = 0; i < fds.size(); ++i) {
      Watch& w = watches[i];
      if (w.kind != Watch::kRead || !fds[i].revents) continue;
      End& e = *w.end;
      std::lock_guard<std::mutex> g(e.mutex);
      if (!e.read_armed || e.conn != w.conn) continue;
      disarm(e);
      if (e.read_op && e.read_op->hEvent) SetEvent(e.read_op->hEvent);
      e.changed.notify_all();
    }
    std::lock_guard<std::mutex> g(lock());
    const uint64_t now = now_ms();
    for (size_t i = 0; i < fds.size(); ++i) {
      const short ev = fds[i].revents;
      Watch& w = watches[i];
      const int fd = fds[i].fd;
      switch (w.kind) {
        case Watch::kWake: {
          char drain[64];
          if (ev) while (read(fd, drain, sizeof drain) > 0) {
            }
          break;
        }
        case Watch::kListen: {
          if (!ev || w.server->listen_fd != fd) break;
          int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
          if (c < 0) break;
          if (!peer_is_this_user(c)) {
            answer(c, kRefused);
            break;
          }
          w.server->handshakes.push_back({c, {}, 0, now + kHandshakeMs});
          break;
        }
        case Watch::kHandshake: {
          auto& list = w.server->handshakes;
          for (size_t k = 0; k < list.size(); ++k) {
            if (list[k].fd != fd) continue;
            if (ev)
              handshake_step(*w.server, k);
            else if (list[k].deadline <= now) {
              close(fd);
              list.erase(list.begin() + (ptrdiff_t)k);
            }
            break;
          }
          break;
        }
        case Watch::kWaiter: {
          auto& list = w.server->waiters;
          for (size_t k = 0; k < list.size(); ++k) {
            if (list[k].fd != fd) continue;
            if (ev) {  // the client gave up
              close(fd);
              list.erase(list.begin() + (ptrdiff_t)k);
            } else if (list[k].deadline && list[k].deadline <= now) {
              answer(fd, kBusy);
              list.erase(list.begin() + (ptrdiff_t)k);
            }
            break;
          }
          break;
        }
        case Watch::kRead:
          break;
      }
    }
  }
}

}  // namespace

uint64_t now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint64_t)t.tv_sec * 1000 + (uint64_t)t.tv_nsec / 1000000;
}

std::vector<std::shared_ptr<Server>>& servers() {
  static auto* v = new std::vector<std::shared_ptr<Server>>;
  return *v;
}

void arm(End& e) {
  if (e.conn) {
    std::lock_guard<std::mutex> g(e.conn->read_lock);
    if (e.conn->ahead_at == e.conn->ahead_end) {
      if (!e.read_armed) ++e.conn->watchers;
      e.read_armed = true;
      return;
    }
  }
  // Bytes came ahead since the read found none (or the end is gone): the
  // read is ready now and finds them (or its end) in GetOverlappedResult.
  if (e.read_op && e.read_op->hEvent) SetEvent(e.read_op->hEvent);
  e.changed.notify_all();
}

void disarm(End& e) {
  if (e.read_armed && e.conn) {
    std::lock_guard<std::mutex> g(e.conn->read_lock);
    --e.conn->watchers;
  }
  e.read_armed = false;
}

void watch(const std::shared_ptr<End>& e) {
  {
    std::lock_guard<std::mutex> g(handed_lock());
    handed().push_back(e);
  }
  reactor_wake();
}

bool assign_client(Server& s, int fd) {
  for (End* e : s.instances) {
    std::lock_guard<std::mutex> g(e->mutex);
    if (e->closed || e->state != kListening) continue;
    const uint8_t ok = kDone;
    if (send(fd, &ok, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
      close(fd);
      return true;
    }
    e->conn = std::make_shared<Conn>(fd);
    e->state = kConnected;
    if (e->connect_op) complete(e->connect_op, 0, 0);
    e->connect_op = nullptr;
    e->changed.notify_all();
    return true;
  }
  return false;
}

void free_instance_appeared(Server& s) {
  for (auto& w : s.waiters) answer(w.fd, kDone);
  s.waiters.clear();
}

void retire(Server& s) {
  for (auto& h : s.handshakes) answer(h.fd, kBusy);
  s.handshakes.clear();
  for (auto& w : s.waiters) close(w.fd);
  s.waiters.clear();
  if (s.listen_fd >= 0) {
    unlink(s.path.c_str());
    close(s.listen_fd);
    s.listen_fd = -1;
  }
}

void reactor_wake() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) return;
    std::thread(run).detach();
  });
  const char x = 1;
  if (g_wake[1] >= 0) (void)!write(g_wake[1], &x, 1);
}

}  // namespace kvpipe
