// The records of a connected pipe socket: a u32 length and its bytes, read
// without waiting (through a buffer of bytes received ahead) and written
// whole, several at once where the writer has them together.
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include "pipes_internal.h"
#include "winerror.h"

namespace kvpipe {

Conn::~Conn() { close(fd); }

bool peer_is_this_user(int fd) {
  struct ucred cred;
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

namespace {
DWORD error_of_errno(int err) {
  switch (err) {
    case EPIPE:
    case ECONNRESET:
    case ENOTCONN:
      return ERROR_NO_DATA;
    default:
      return ERROR_BROKEN_PIPE;
  }
}

// One recv without waiting: > 0 bytes, 0 at the end, -1 when nothing is
// there, -2 on failure (errno kept).
ssize_t take(int fd, void* to, size_t n) {
  for (;;) {
    ssize_t r = recv(fd, to, n, MSG_DONTWAIT);
    if (r >= 0) return r;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : -2;
  }
}

// Up to n bytes of the stream for the reader, as take answers: first the
// bytes received ahead; else a receive of as much as has come into the
// ahead buffer, unless n alone would fill it (a long record's bytes go
// straight to the reader). The caller never asks past its record, so the
// bytes kept ahead are only ever the stream's next ones.
ssize_t take_stream(Conn& c, void* to, size_t n) {
  if (c.ahead_at == c.ahead_end) {
    if (n >= sizeof c.ahead || c.watchers > 0) return take(c.fd, to, n);
    const ssize_t r = take(c.fd, c.ahead, sizeof c.ahead);
    if (r <= 0) return r;
    c.ahead_at = 0;
    c.ahead_end = (uint32_t)r;
  }
  const uint32_t have = c.ahead_end - c.ahead_at;
  const size_t part = n < have ? n : have;
  memcpy(to, c.ahead + c.ahead_at, part);
  c.ahead_at += (uint32_t)part;
  return (ssize_t)part;
}
}  // namespace

ReadResult read_some(Conn& c, void* buffer, DWORD size, DWORD* got, bool* more, DWORD* error) {
  std::lock_guard<std::mutex> g(c.read_lock);
  *got = 0;
  *more = false;
  *error = 0;
  while (!c.in_record) {
    ssize_t r = take_stream(c, c.head + c.head_got, 4 - (size_t)c.head_got);
    if (r == 0) return kEnd;
    if (r == -1) return kWouldBlock;
    if (r < 0) {
      // A reset peer is a peer that left.
      if (errno == ECONNRESET) return kEnd;
      *error = ERROR_BROKEN_PIPE;
      return kFailed;
    }
    c.head_got += (int)r;
    if (c.head_got == 4) {
      c.left = (uint32_t)c.head[0] | (uint32_t)c.head[1] << 8 | (uint32_t)c.head[2] << 16 | (uint32_t)c.head[3] << 24;
      c.head_got = 0;
      c.in_record = true;
      if (c.left == 0) {  // an empty record is one empty read
        c.in_record = false;
        return kRead;
      }
    }
  }
  const size_t want = size < c.left ? size : c.left;
  if (want == 0) {
    *more = true;
    return kRead;
  }
  ssize_t r = take_stream(c, buffer, want);
  if (r == 0) return kEnd;
  if (r == -1) return kWouldBlock;
  if (r < 0) {
    if (errno == ECONNRESET) return kEnd;
    *error = ERROR_BROKEN_PIPE;
    return kFailed;
  }
  c.left -= (uint32_t)r;
  if (c.left == 0) c.in_record = false;
  *got = (DWORD)r;
  *more = c.left != 0 && (size_t)r == size;
  return kRead;
}

DWORD write_records(Conn& c, const Record* records, DWORD count) {
  std::lock_guard<std::mutex> g(c.write_lock);
  // Each record is its length and its bytes; up to kBatch records go out in
  // one send.
  constexpr DWORD kBatch = 32;
  uint8_t heads[kBatch][4];
  iovec parts[2 * kBatch];
  for (DWORD from = 0; from < count; from += kBatch) {
    const DWORD n = count - from < kBatch ? count - from : kBatch;
    for (DWORD k = 0; k < n; ++k) {
      const DWORD size = records[from + k].size;
      heads[k][0] = (uint8_t)size;
      heads[k][1] = (uint8_t)(size >> 8);
      heads[k][2] = (uint8_t)(size >> 16);
      heads[k][3] = (uint8_t)(size >> 24);
      parts[2 * k] = {heads[k], 4};
      parts[2 * k + 1] = {const_cast<void*>(records[from + k].data), size};
    }
    const int total = (int)(2 * n);
    int first = 0;
    while (first < total) {
      msghdr m{};
      m.msg_iov = parts + first;
      m.msg_iovlen = (size_t)(total - first);
      ssize_t sent = sendmsg(c.fd, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
          pollfd p{c.fd, POLLOUT, 0};
          poll(&p, 1, -1);
          continue;
        }
        return error_of_errno(errno);
      }
      while (first < total && (size_t)sent >= parts[first].iov_len) {
        sent -= (ssize_t)parts[first].iov_len;
        ++first;
      }
      if (first < total) {
        parts[first].iov_base = (char*)parts[first].iov_base + sent;
        parts[first].iov_len -= (size_t)sent;
      }
    }
  }
  return 0;
}

void wait_readable(Conn& c) {
  {
    std::lock_guard<std::mutex> g(c.read_lock);
    if (c.ahead_at != c.ahead_end) return;
    ++c.watchers;
  }
  pollfd p{c.fd, POLLIN, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> g(c.read_lock);
  --c.watchers;
}

}  // namespace kvpipe
