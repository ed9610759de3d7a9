// Frame headers in network byte order.
#include "winsock_frames.h"

namespace {
// Shifts give the same bytes on any host: 10000 is written as 00 00 27 10.
void put_u32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
uint32_t get_u32(const uint8_t* p) {
  // Each byte is widened first; as a plain int, one of 0x80 or more shifted by 24 would reach the
  // sign bit.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

void winsock_encode_header(const WinsockHeader& header, uint8_t out[kWinsockHeaderSize]) {
  put_u32(out, header.protocol);
  put_u32(out + 4, header.length);
  put_u32(out + 8, header.code);
  put_u32(out + 12, header.reserved);
}

WinsockHeader winsock_decode_header(const uint8_t in[kWinsockHeaderSize]) {
  return {get_u32(in), get_u32(in + 4), get_u32(in + 8), get_u32(in + 12)};
}

WinsockFrameKind winsock_frame_kind(const WinsockHeader& header, uint32_t maxMessage) {
  // The protocol is tested first, since the other words mean nothing in a foreign header.
  if (header.protocol != kWinsockProtocol) return kWinsockBadProtocol;
  if (header.length == 0 && header.code == kWinsockControlCode) return kWinsockControl;
  // A length equal to the limit still passes.
  if (header.length > maxMessage) return kWinsockTooLong;
  return kWinsockData;
}
