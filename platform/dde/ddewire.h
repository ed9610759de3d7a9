// The frames the DDE bridge exchanges with the bridges of other processes:
// a 32-bit length, then a body that starts with the format's version. The
// reader checks every length against what is there and refuses a frame
// that does not end where its length says.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace kvdde {

constexpr uint8_t kWireVersion = 1;
constexpr size_t kMaxName = 255;           // an atom's name
constexpr size_t kMaxBody = 1u << 20;      // a frame's body, data included

enum class Kind : uint8_t {
  kInitiate = 1,      // a broadcast initiate: from, seq, names app and topic
  kInitiateDone = 2,  // every window has seen initiate seq
  kMessage = 3,       // a DDE message from a window to a window
};

// Bits of Frame::flags.
constexpr uint8_t kReplyToInitiate = 1;  // an acknowledgement sent during an initiate
constexpr uint8_t kExecuteAck = 2;       // an acknowledgement whose handle is an execute's
constexpr uint8_t kHasBlock = 4;         // data or poke with a block (not a bare notice)

struct Frame {
  Kind kind = Kind::kMessage;
  uint16_t msg = 0;  // WM_DDE_* of a message
  uint32_t seq = 0;
  uint32_t to = 0, from = 0;  // windows: `to` the receiver's, `from` the sender's
  uint16_t status = 0;        // acknowledgement word or block flags
  uint16_t format = 0;
  uint32_t handle = 0;  // the sender's execute block
  uint8_t flags = 0;
  std::string name1, name2;  // atoms by name
  std::vector<uint8_t> data;
};

// The frame with its length in front.
std::vector<uint8_t> encode(const Frame& f);

// Reads one body; false when it is not one whole, well-formed frame.
bool parse_body(const uint8_t* p, size_t n, Frame* out);

// Collects a stream's bytes into frames.
class Reader {
 public:
  enum Result { kNeedMore, kFrame, kBad };
  void feed(const uint8_t* p, size_t n) { buf_.insert(buf_.end(), p, p + n); }
  // The next whole frame; kBad for a length over the limit or a body that
  // does not parse (the stream cannot be trusted after that).
  Result next(Frame* out);
  bool partial() const { return !buf_.empty(); }

 private:
  std::vector<uint8_t> buf_;
};

}  // namespace kvdde
