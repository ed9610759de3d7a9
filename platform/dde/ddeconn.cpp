// The bridge's connections: sockets in the private directory, each checked
// to come from a process of the same user, written with a bounded wait and
// read by one thread that hands whole frames to the bridge thread.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ddebridge.h"

namespace kvdde {

namespace {

struct Io {
  std::mutex mu;
  std::vector<ConnPtr> conns;
  int listen_fd = -1;
  int wake[2] = {-1, -1};
  bool stop = false;
  std::thread thread;
};

Io& io() {
  static Io* s = new Io;  // never destroyed: the reader may still run at exit
  return *s;
}

uint64_t now_ms() {
  return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void wake_io() {
  const char b = 1;
  if (io().wake[1] >= 0) (void)!write(io().wake[1], &b, 1);
}

// Waits for the socket to be ready for `events` until the deadline.
bool wait_ready(int fd, short events, uint64_t deadline) {
  for (;;) {
    const uint64_t now = now_ms();
    if (now >= deadline) return false;
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, (int)std::min<uint64_t>(deadline - now, 1000));
    if (r > 0) return (p.revents & events) != 0;
    if (r < 0 && errno != EINTR) return false;
  }
}

void add(const ConnPtr& c) {
  {
    std::lock_guard<std::mutex> lock(io().mu);
    io().conns.push_back(c);
  }
  wake_io();
}

// Reads what the connection has; false when it is to be dropped.
bool read_some(const ConnPtr& c) {
  uint8_t buf[16384];
  const ssize_t n = recv(c->fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  c->reader.feed(buf, (size_t)n);
  std::vector<Frame> frames;
  for (;;) {
    Frame f;
    const Reader::Result r = c->reader.next(&f);
    // The whole frames before a bad one still arrive.
    if (r == Reader::kBad) {
      deliver(c, std::move(frames));
      return false;
    }
    if (r == Reader::kNeedMore) break;
    frames.push_back(std::move(f));
  }
  deliver(c, std::move(frames));
  c->partial_since = c->reader.partial() ? (c->partial_since ? c->partial_since : now_ms()) : 0;
  return true;
}

void accept_one(int listen_fd) {
  const int fd = accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  if (peer_uid(fd) != (long)getuid()) {
    close(fd);  // another user's process: no word is read from it
    return;
  }
  auto c = std::make_shared<Conn>();
  c->fd = fd;
  add(c);
}

void run_io() {
  Io& s = io();
  std::vector<ConnPtr> ended;
  for (;;) {
    std::vector<ConnPtr> conns;
    {
      std::lock_guard<std::mutex> lock(s.mu);
      if (s.stop) break;
      // Dropped connections go now; a peer that leaves half a frame for the
      // DDE time-out is dropped too.
      const uint64_t now = now_ms();
      for (const ConnPtr& c : s.conns)
        if (c->partial_since && now - c->partial_since > timeout_ms()) drop(c);
      for (auto it = s.conns.begin(); it != s.conns.end();) {
        if (!(*it)->dead) {
          ++it;
          continue;
        }
        std::lock_guard<std::mutex> w((*it)->write_mu);
        close((*it)->fd);
        (*it)->fd = -1;
        ended.push_back(*it);
        it = s.conns.erase(it);
      }
      conns = s.conns;
    }
    for (const ConnPtr& c : ended) closed(c);
    ended.clear();
    std::vector<pollfd> fds{{s.wake[0], POLLIN, 0}, {s.listen_fd, POLLIN, 0}};
    for (const ConnPtr& c : conns) fds.push_back({c->fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 250) <= 0) continue;
    if (fds[0].revents) {
      char b[64];
      while (read(s.wake[0], b, sizeof b) > 0) {
      }
    }
    if (fds[1].revents & POLLIN) accept_one(s.listen_fd);
    for (size_t i = 0; i < conns.size(); ++i)
      if (fds[i + 2].revents && !read_some(conns[i])) drop(conns[i]);
  }
}

}  // namespace

long peer_uid(int fd) {
  struct ucred cred;
  socklen_t n = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &n) != 0 || n != sizeof cred) return -1;
  return (long)cred.uid;
}

void drop(const ConnPtr& c) {
  c->dead = true;
  wake_io();
}

bool send_frame(const ConnPtr& c, const Frame& f) {
  const std::vector<uint8_t> bytes = encode(f);
  std::lock_guard<std::mutex> lock(c->write_mu);
  if (c->dead || c->fd < 0) return false;
  const uint64_t deadline = now_ms() + timeout_ms();
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = send(c->fd, bytes.data() + done, bytes.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      done += (size_t)n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full socket is waited on in short steps, so that a connection
    // dropped meanwhile stops the send at once, not at the time-out.
    if (n < 0 && errno == EAGAIN && !c->dead && now_ms() < deadline) {
      wait_ready(c->fd, POLLOUT, std::min<uint64_t>(deadline, now_ms() + 100));
      continue;
    }
    c->dead = true;
    wake_io();
    return false;
  }
  return true;
}

ConnPtr connect_peer(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  if (path.size() >= sizeof a.sun_path) return nullptr;
  memcpy(a.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  bool ok = connect(fd, (sockaddr*)&a, sizeof a) == 0;
  if (!ok && (errno == EINPROGRESS || errno == EAGAIN) && wait_ready(fd, POLLOUT, now_ms() + timeout_ms())) {
    int err = 0;
    socklen_t n = sizeof err;
    ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &n) == 0 && err == 0;
  } else if (!ok && errno == ECONNREFUSED) {
    unlink(path.c_str());  // the socket of a process that has ended
  }
  if (!ok || peer_uid(fd) != (long)getuid()) {
    close(fd);
    return nullptr;
  }
  auto c = std::make_shared<Conn>();
  c->fd = fd;
  add(c);
  return c;
}

std::vector<ConnPtr> connections() {
  std::lock_guard<std::mutex> lock(io().mu);
  return io().conns;
}

bool start_io(int listen_fd) {
  Io& s = io();
  if (pipe2(s.wake, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  s.listen_fd = listen_fd;
  s.stop = false;
  s.thread = std::thread(run_io);
  return true;
}

void stop_io() {
  Io& s = io();
  {
    std::lock_guard<std::mutex> lock(s.mu);
    s.stop = true;
  }
  wake_io();
  if (s.thread.joinable()) s.thread.join();
  std::vector<ConnPtr> conns;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    conns.swap(s.conns);
  }
  for (const ConnPtr& c : conns) {
    c->dead = true;
    // A write waiting for room ends now, not at the DDE time-out.
    shutdown(c->fd, SHUT_RDWR);
    {
      std::lock_guard<std::mutex> w(c->write_mu);
      close(c->fd);
      c->fd = -1;
    }
    closed(c);
  }
  for (int& fd : s.wake) {
    close(fd);
    fd = -1;
  }
  s.listen_fd = -1;
}

}  // namespace kvdde
