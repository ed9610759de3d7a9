#include "giop.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace occ {

namespace {

int64_t now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Reads at least `least` and at most `most` bytes before the deadline (-1:
// none); *got the count.
ReadResult read_range(int fd, uint8_t* p, size_t least, size_t most, int64_t deadline, size_t* got_out,
                      bool await_first = false) {
  size_t have = 0;
  *got_out = 0;
  // Without a deadline a blocking socket's own receive does the waiting; a
  // socket that answers "would block" to it is polled from then on.
  bool must_poll = deadline >= 0;
  while (have < least) {
    const size_t n = most - have;
    // Bytes already there are taken at once; the socket is waited for only
    // when none are (at once when asked to).
    if (!await_first) {
      const ssize_t ready = recv(fd, p + have, n, MSG_DONTWAIT);
      if (ready > 0) {
        have += static_cast<size_t>(ready);
        *got_out = have;
        continue;
      }
      if (ready == 0) return ReadResult::kClosed;
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return ReadResult::kClosed;
    }
    await_first = false;
    if (must_poll) {
      int wait = -1;
      if (deadline >= 0) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) return ReadResult::kTimedOut;
        wait = static_cast<int>(left);
      }
      pollfd pfd{fd, POLLIN, 0};
      const int r = poll(&pfd, 1, wait);
      if (r < 0) {
        if (errno == EINTR) continue;
        return ReadResult::kClosed;
      }
      if (r == 0) return ReadResult::kTimedOut;
    }
    const ssize_t got = recv(fd, p + have, n, 0);
    if (got == 0) return ReadResult::kClosed;
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) must_poll = true;
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return ReadResult::kClosed;
    }
    have += static_cast<size_t>(got);
    *got_out = have;
  }
  return ReadResult::kOk;
}

// Reads exactly n bytes before the deadline (-1: none).
ReadResult read_exact(int fd, uint8_t* p, size_t n, int64_t deadline) {
  size_t got = 0;
  return read_range(fd, p, n, n, deadline, &got);
}

uint32_t word_in_order(const uint8_t* p, bool big) {
  return big ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
             : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

void put_header(std::vector<uint8_t>& m, uint8_t type) {
  const uint8_t h[kHeaderSize] = {'G', 'I', 'O', 'P', 1, 2, kFlagLittleEndian, type, 0, 0, 0, 0};
  m.assign(h, h + kHeaderSize);
}

void finish(std::vector<uint8_t>& m) {
  const uint32_t size = static_cast<uint32_t>(m.size() - kHeaderSize);
  memcpy(&m[8], &size, sizeof size);
}

// The body after its header part, padded to 8 from the message's start
// when there is one.
void append_body(CdrOut& out, const std::vector<uint8_t>& body) {
  if (body.empty()) return;
  out.align(8);
  out.bytes().insert(out.bytes().end(), body.begin(), body.end());
}

bool skip_service_contexts(CdrIn& in) {
  uint32_t n = 0;
  if (!in.count(n, 8)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t id = 0;
    const uint8_t* p;
    uint32_t len;
    if (!in.ulong(id) || !in.octets_view(p, len)) return false;
  }
  return true;
}

// The joined message's checks once its first part is read: a fragment
// only after a first part that announced one.
bool takes_fragments(const GiopMessage& m) { return m.minor >= 1 && (m.flags & kFlagMoreFragments); }

// Receives into the read-ahead until it holds at least `need` bytes
// (need <= its room), taking whatever more is there.
ReadResult fill(int fd, ReadAhead& a, size_t need, int64_t deadline, bool await_first) {
  if (a.held() >= need) return ReadResult::kOk;
  if (a.data.size() < ReadAhead::kRoom) a.data.resize(ReadAhead::kRoom);
  // What is held moves to the front, so that the room after it is whole.
  if (a.begin) {
    memmove(a.data.data(), a.data.data() + a.begin, a.held());
    a.end -= a.begin;
    a.begin = 0;
  }
  size_t got = 0;
  const ReadResult r = read_range(fd, a.data.data() + a.end, need - a.end, a.data.size() - a.end, deadline, &got,
                                  await_first);
  a.end += got;
  return r;
}

// The next n bytes of the connection into dst: the held ones first, a
// remainder at least the read-ahead's room straight into place.
ReadResult take(int fd, ReadAhead& a, uint8_t* dst, size_t n, int64_t deadline) {
  const size_t held = a.held() < n ? a.held() : n;
  if (held) memcpy(dst, a.data.data() + a.begin, held);
  a.begin += held;
  if (a.begin == a.end) a.clear();
  if (held == n) return ReadResult::kOk;
  dst += held;
  n -= held;
  if (n >= ReadAhead::kRoom) return read_exact(fd, dst, n, deadline);
  const ReadResult r = fill(fd, a, n, deadline, false);
  if (r != ReadResult::kOk) return r;
  memcpy(dst, a.data.data() + a.begin, n);
  a.begin += n;
  if (a.begin == a.end) a.clear();
  return ReadResult::kOk;
}

}  // namespace

bool parse_header(const uint8_t* h, GiopMessage& m, uint32_t& body_size) {
  if (memcmp(h, "GIOP", 4) != 0 || h[4] != 1 || h[5] > 2 || h[7] > kFragment) return false;
  m.major = h[4];
  m.minor = h[5];
  m.flags = h[6];
  m.type = h[7];
  body_size = word_in_order(h + 8, m.big_endian());
  return true;
}

ReadResult read_message(int fd, ReadAhead& ahead, const ReadLimits& limits, GiopMessage& out, bool await_first) {
  // The first byte may be long in coming; once it is here the message has
  // its time to arrive whole.
  ReadResult r = fill(fd, ahead, 1, limits.first_byte_ms > 0 ? now_ms() + limits.first_byte_ms : -1,
                      await_first && !ahead.held());
  if (r != ReadResult::kOk) return r;
  // The clock is read only when a message is not held whole already.
  int64_t deadline = -1;
  auto until = [&] {
    if (deadline < 0) deadline = now_ms() + limits.complete_ms;
    return deadline;
  };
  if (ahead.held() < kHeaderSize && (r = fill(fd, ahead, kHeaderSize, until(), false)) != ReadResult::kOk) return r;
  // The message is built in place: its buffer serves again.
  GiopMessage& m = out;
  uint32_t size = 0;
  if (!parse_header(ahead.data.data() + ahead.begin, m, size) || m.type == kFragment) return ReadResult::kBadHeader;
  if (size > limits.max_message - kHeaderSize) return ReadResult::kTooLarge;
  m.bytes.resize(kHeaderSize + size);
  const bool whole = ahead.held() >= kHeaderSize + size;
  if ((r = take(fd, ahead, m.bytes.data(), kHeaderSize + size, whole ? -1 : until())) != ReadResult::kOk) return r;
  bool more = takes_fragments(m);
  uint8_t h[kHeaderSize];
  while (more) {
    GiopMessage f;
    uint32_t fsize = 0;
    if ((r = take(fd, ahead, h, kHeaderSize, until())) != ReadResult::kOk) return r;
    if (!parse_header(h, f, fsize) || f.type != kFragment || f.minor != m.minor || f.big_endian() != m.big_endian())
      return ReadResult::kBadHeader;
    if (fsize > limits.max_message - m.bytes.size()) return ReadResult::kTooLarge;
    // GIOP 1.2 fragments begin with the request's id, which is dropped.
    const size_t skip = m.minor >= 2 ? 4 : 0;
    if (fsize < skip) return ReadResult::kBadHeader;
    uint8_t id[4];
    if (skip && (r = take(fd, ahead, id, skip, until())) != ReadResult::kOk) return r;
    const size_t at = m.bytes.size();
    m.bytes.resize(at + fsize - skip);
    if ((r = take(fd, ahead, m.bytes.data() + at, fsize - skip, until())) != ReadResult::kOk) return r;
    more = (f.flags & kFlagMoreFragments) != 0;
  }
  return ReadResult::kOk;
}

bool split_messages(const uint8_t* data, size_t size, uint32_t max_message, std::vector<GiopMessage>& out) {
  size_t pos = 0;
  while (pos < size) {
    if (size - pos < kHeaderSize) return false;
    GiopMessage m;
    uint32_t body = 0;
    if (!parse_header(data + pos, m, body) || m.type == kFragment) return false;
    if (body > max_message - kHeaderSize || body > size - pos - kHeaderSize) return false;
    m.bytes.assign(data + pos, data + pos + kHeaderSize + body);
    pos += kHeaderSize + body;
    bool more = takes_fragments(m);
    while (more) {
      GiopMessage f;
      uint32_t fsize = 0;
      if (size - pos < kHeaderSize || !parse_header(data + pos, f, fsize) || f.type != kFragment ||
          f.minor != m.minor || f.big_endian() != m.big_endian())
        return false;
      const size_t skip = m.minor >= 2 ? 4 : 0;
      if (fsize < skip || fsize > size - pos - kHeaderSize || fsize > max_message - m.bytes.size()) return false;
      m.bytes.insert(m.bytes.end(), data + pos + kHeaderSize + skip, data + pos + kHeaderSize + fsize);
      pos += kHeaderSize + fsize;
      more = (f.flags & kFlagMoreFragments) != 0;
    }
    out.push_back(std::move(m));
  }
  return true;
}

bool write_all(int fd, const uint8_t* data, size_t size) {
  while (size) {
    const ssize_t put = send(fd, data, size, MSG_NOSIGNAL);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

void request_message(uint32_t request_id, bool response_expected, const std::vector<uint8_t>& key,
                     const std::string& operation, const std::vector<uint8_t>& body, std::vector<uint8_t>& m) {
  // Laid out at once: every field's place follows from the key's and the
  // operation's lengths, and the padding between them is zero. After the
  // header: the id, the response flags and three reserved octets, the
  // target's disposition (0: by key) and two octets of padding.
  auto round_up = [](size_t at, size_t n) { return (at + n - 1) & ~(n - 1); };
  const size_t key_at = kHeaderSize + 12;
  const size_t operation_at = round_up(key_at + 4 + key.size(), 4);
  const size_t contexts_at = round_up(operation_at + 4 + operation.size() + 1, 4);
  const size_t body_at = body.empty() ? contexts_at + 4 : round_up(contexts_at + 4, 8);
  m.assign(body_at + body.size(), 0);
  uint8_t* p = m.data();
  auto put_ulong = [p](size_t at, size_t v) {
    const uint32_t word = static_cast<uint32_t>(v);
    memcpy(p + at, &word, sizeof word);
  };
  const uint8_t h[kHeaderSize] = {'G', 'I', 'O', 'P', 1, 2, kFlagLittleEndian, kRequest, 0, 0, 0, 0};
  memcpy(p, h, kHeaderSize);
  put_ulong(8, m.size() - kHeaderSize);
  put_ulong(kHeaderSize, request_id);
  p[kHeaderSize + 4] = response_expected ? 3 : 0;
  put_ulong(key_at, key.size());
  if (!key.empty()) memcpy(p + key_at + 4, key.data(), key.size());
  put_ulong(operation_at, operation.size() + 1);
  memcpy(p + operation_at + 4, operation.data(), operation.size());
  put_ulong(contexts_at, 0);  // no service contexts
  if (!body.empty()) memcpy(p + body_at, body.data(), body.size());
}

bool read_reply_header(CdrIn& in, ReplyHeader& out) {
  if (!in.ulong(out.request_id) || !in.ulong(out.status) || !skip_service_contexts(in)) return false;
  return !in.left() || in.align(8);
}

std::vector<uint8_t> reply_message(uint32_t request_id, uint32_t status, const std::vector<uint8_t>& body) {
  CdrOut out;
  out.bytes().reserve(kHeaderSize + 24 + body.size());
  put_header(out.bytes(), kReply);
  out.ulong(request_id);
  out.ulong(status);
  out.ulong(0);
  append_body(out, body);
  finish(out.bytes());
  return std::move(out.bytes());
}

std::vector<uint8_t> locate_reply_message(uint32_t request_id, uint32_t locate_status) {
  CdrOut out;
  put_header(out.bytes(), kLocateReply);
  out.ulong(request_id);
  out.ulong(locate_status);
  finish(out.bytes());
  return std::move(out.bytes());
}

bool read_request_header(CdrIn& in, RequestHeader& out) {
  uint8_t reserved = 0;
  uint16_t disposition = 0;
  if (!in.ulong(out.request_id) || !in.octet(out.response_flags) || !in.octet(reserved) || !in.octet(reserved) ||
      !in.octet(reserved) || !in.ushort(disposition))
    return false;
  if (disposition != 0) return in.fail(), false;  // only targets by key
  if (!in.octets(out.key) || !in.string(out.operation) || !skip_service_contexts(in)) return false;
  return !in.left() || in.align(8);
}

}  // namespace occ
