// The 16-byte frame before every message of the Winsock transport: four
// 32-bit words in network order (protocol 0x6000, body length, code 0 for
// data or 255 for the disconnect control frame, reserved 0).
#ifndef KV_DOB_TRANSPORTS_WINSOCK_FRAMES_H
#define KV_DOB_TRANSPORTS_WINSOCK_FRAMES_H

#include <stdint.h>

constexpr uint32_t kWinsockProtocol = 0x6000;
constexpr uint32_t kWinsockControlCode = 255;
constexpr uint32_t kWinsockHeaderSize = 16;

struct WinsockHeader {
  uint32_t protocol;
  uint32_t length;
  uint32_t code;
  uint32_t reserved;
};

// What a received header is.
enum WinsockFrameKind {
  kWinsockData = 0,
  kWinsockControl = 255,
  kWinsockBadProtocol = -1,
  kWinsockTooLong = -2,
};

void winsock_encode_header(const WinsockHeader& header, uint8_t out[kWinsockHeaderSize]);
WinsockHeader winsock_decode_header(const uint8_t in[kWinsockHeaderSize]);
// Only code 255 with length 0 is the control frame; code 255 with a body is
// data. A length above maxMessage is refused before any buffer is made.
WinsockFrameKind winsock_frame_kind(const WinsockHeader& header, uint32_t maxMessage);

#endif
