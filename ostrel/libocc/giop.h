// GIOP messages over a connected socket: the 12-byte header, messages
// joined from their fragments, the request and reply headers of GIOP 1.2.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "cdr.h"

namespace occ {

enum GiopType : uint8_t {
  kRequest = 0,
  kReply = 1,
  kCancelRequest = 2,
  kLocateRequest = 3,
  kLocateReply = 4,
  kCloseConnection = 5,
  kMessageError = 6,
  kFragment = 7,
};

constexpr size_t kHeaderSize = 12;
constexpr uint8_t kFlagLittleEndian = 1;
constexpr uint8_t kFlagMoreFragments = 2;

// A whole message: the header's fields and every byte from the header on
// (fragments' data appended to the first part's).
struct GiopMessage {
  uint8_t major = 1, minor = 2, flags = 0, type = 0;
  std::vector<uint8_t> bytes;
  bool big_endian() const { return !(flags & kFlagLittleEndian); }
  CdrIn reader() const { return CdrIn(bytes.data(), bytes.size(), big_endian(), kHeaderSize, 0); }
};

// Limits of a read: the largest whole message, the time a begun message
// has to arrive whole, and the time to wait for its first byte (0: no
// limit).
struct ReadLimits {
  uint32_t max_message = 16u << 20;
  int complete_ms = 20000;
  int first_byte_ms = 0;
};

// Results of message reading.
enum class ReadResult { kOk, kClosed, kTimedOut, kTooLarge, kBadHeader };

// The bytes a connection's receives took beyond the messages read so far:
// a receive takes as much as is there, up to the room, so that a message
// mostly arrives in one, and what begins the next message waits here for
// the next read. One per connection, emptied when the connection goes.
struct ReadAhead {
  static constexpr size_t kRoom = 8192;
  std::vector<uint8_t> data;  // kRoom bytes once used
  size_t begin = 0, end = 0;
  size_t held() const { return end - begin; }
  void clear() { begin = end = 0; }
};

// The header's fields from its 12 bytes: "GIOP", version 1.0 to 1.2, the
// flags, the type and the body's size in the header's byte order.
bool parse_header(const uint8_t* h, GiopMessage& m, uint32_t& body_size);

// One message from the socket, fragments joined (GIOP 1.1 and 1.2), its
// bytes taken from the connection's read-ahead first. A peer that has just
// been sent a request is waited for before its answer is looked for
// (await_first, when nothing is held): the answer is seldom there at once.
// The message is built in `out`, whose buffer is reused; after a failure
// its content means nothing.
ReadResult read_message(int fd, ReadAhead& ahead, const ReadLimits& limits, GiopMessage& out,
                        bool await_first = false);
// Parses messages out of bytes at hand (the fuzz target's road): the same
// checks as read_message; false when the bytes end inside a message or one
// is refused.
bool split_messages(const uint8_t* data, size_t size, uint32_t max_message, std::vector<GiopMessage>& out);

// All of the bytes onto the socket; false when it fails.
bool write_all(int fd, const uint8_t* data, size_t size);

// A request message of GIOP 1.2 with an empty service context list, into
// m (its buffer reused): the header, the request header to the target's
// key, the body (already written from an 8-aligned origin) after its
// padding.
void request_message(uint32_t request_id, bool response_expected, const std::vector<uint8_t>& key,
                     const std::string& operation, const std::vector<uint8_t>& body, std::vector<uint8_t>& m);

// The reply header of a GIOP 1.2 reply; the reader is left at the body.
struct ReplyHeader {
  uint32_t request_id = 0;
  uint32_t status = 0;
};
bool read_reply_header(CdrIn& in, ReplyHeader& out);

// A reply message of GIOP 1.2 (the server side).
std::vector<uint8_t> reply_message(uint32_t request_id, uint32_t status, const std::vector<uint8_t>& body);

// A locate reply of GIOP 1.2: 1 the object is here, 0 unknown.
std::vector<uint8_t> locate_reply_message(uint32_t request_id, uint32_t locate_status);

// The request header of GIOP 1.2 (the server side); the reader is left at
// the body.
struct RequestHeader {
  uint32_t request_id = 0;
  uint8_t response_flags = 0;
  std::vector<uint8_t> key;
  std::string operation;
};
bool read_request_header(CdrIn& in, RequestHeader& out);

}  // namespace occ
