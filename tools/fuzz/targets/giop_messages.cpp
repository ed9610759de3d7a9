// GIOP messages as a server's bytes: split into messages (fragments
// joined) under a small size cap, each reply and request header read, and
// the body read as every kind of value in turn, references included. The
// same bytes read from a socket through a connection's read-ahead give the
// same messages, and the read ends where the split stopped.
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../fuzz_target.h"
#include "giop.h"
#include "ior.h"

namespace {

constexpr uint32_t kCap = 8192;

void read_from_socket(const uint8_t* data, size_t size, const std::vector<occ::GiopMessage>& split) {
  int fd[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fd) != 0) abort();
  // The input fits the socket's buffer (max_len 4096).
  if (size && !occ::write_all(fd[1], data, size)) abort();
  shutdown(fd[1], SHUT_WR);
  occ::ReadAhead ahead;
  occ::ReadLimits limits;
  limits.max_message = kCap;
  size_t i = 0;
  for (occ::GiopMessage m; occ::read_message(fd[0], ahead, limits, m) == occ::ReadResult::kOk; ++i)
    if (i >= split.size() || m.bytes != split[i].bytes || m.type != split[i].type) abort();
  if (i != split.size()) abort();
  close(fd[0]);
  close(fd[1]);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  std::vector<occ::GiopMessage> messages;
  occ::split_messages(data, size, kCap, messages);
  read_from_socket(data, size, messages);
  for (const occ::GiopMessage& m : messages) {
    occ::CdrIn in = m.reader();
    if (m.type == occ::kReply) {
      occ::ReplyHeader h;
      if (!occ::read_reply_header(in, h)) continue;
    } else if (m.type == occ::kRequest) {
      occ::RequestHeader h;
      if (!occ::read_request_header(in, h)) continue;
    }
    // The body's bytes steer which value is read next.
    for (int i = 0; i < 64 && in.ok() && in.left(); ++i) {
      uint8_t kind = 0;
      if (!in.octet(kind)) break;
      uint16_t s;
      uint32_t l;
      double d;
      float f;
      std::string text;
      std::vector<uint8_t> bytes;
      occ::Ior ior;
      switch (kind % 7) {
        case 0: in.ushort(s); break;
        case 1: in.ulong(l); break;
        case 2: in.float64(d); break;
        case 3: in.float32(f); break;
        case 4: in.string(text); break;
        case 5: in.octets(bytes); break;
        default: occ::read_ior(in, ior); break;
      }
    }
  }
  return 0;
}
