// GIOP messages as a server's bytes: split into messages (fragments
// joined) under a small size cap, each reply and request header read, and
// the body read as every kind of value in turn, references included.
#include "../fuzz_target.h"
#include "giop.h"
#include "ior.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  std::vector<occ::GiopMessage> messages;
  occ::split_messages(data, size, 8192, messages);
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
