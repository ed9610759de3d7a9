// Writing and reading the bridge's frames (ddewire.h), little-endian.
#include "ddewire.h"

#include <string.h>

namespace kvdde {

namespace {

// Turns a Frame into length-prefixed bytes and back. encode appends the fields through put and
// fills in the body's length last; parse_body reads the same fields in the same order through a
// Cursor, so a change to one needs the matching change in the other. Reader::next cuts bodies out
// of the bytes fed so far and hands them to parse_body.
constexpr uint16_t kFirstMsg = 0x03E0, kLastMsg = 0x03E8;  // WM_DDE_INITIATE .. WM_DDE_EXECUTE

// Lowest byte first: 0x03E8 in two bytes goes out as E8 03.
void put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}

void put_name(std::vector<uint8_t>& b, const std::string& s) {
  // The length travels in one byte, so a longer name is cut to 255 bytes.
  const size_t n = s.size() > kMaxName ? kMaxName : s.size();
  put(b, (uint32_t)n, 1);
  b.insert(b.end(), s.begin(), s.begin() + n);
}

// A cursor over a body that refuses every read past its end.
struct Cursor {
  const uint8_t* p;
  size_t left;
  bool get(uint32_t* v, int bytes) {
    if (left < (size_t)bytes) return false;
    uint32_t r = 0;
    for (int i = 0; i < bytes; ++i) r |= (uint32_t)p[i] << (8 * i);
    p += bytes;
    left -= bytes;
    *v = r;
    return true;
  }
  bool take(size_t n, const uint8_t** at) {
    if (left < n) return false;
    *at = p;
    p += n;
    left -= n;
    return true;
  }
  bool name(std::string* s) {
    uint32_t n = 0;
    const uint8_t* at = nullptr;
    if (!get(&n, 1) || !take(n, &at)) return false;
    if (memchr(at, 0, n)) return false;  // an atom's name has no NUL
    s->assign((const char*)at, n);
    return true;
  }
};

}  // namespace

std::vector<uint8_t> encode(const Frame& f) {
  std::vector<uint8_t> b;
  put(b, 0, 4);  // the length, filled in below
  put(b, kWireVersion, 1);
  put(b, (uint32_t)f.kind, 1);
  put(b, f.msg, 2);
  put(b, f.seq, 4);
  put(b, f.to, 4);
  put(b, f.from, 4);
  put(b, f.status, 2);
  put(b, f.format, 2);
  put(b, f.handle, 4);
  put(b, f.flags, 1);
  put_name(b, f.name1);
  put_name(b, f.name2);
  // The last 4 is the data's own length field. With empty names the body so far is 27 bytes,
  // leaving 1048576 - 27 - 4 = 1048545 for data; anything beyond is dropped to stay within the
  // limit next() accepts.
  const size_t room = kMaxBody - (b.size() - 4) - 4;
  const size_t n = f.data.size() > room ? room : f.data.size();
  put(b, (uint32_t)n, 4);
  b.insert(b.end(), f.data.begin(), f.data.begin() + n);
  const uint32_t body = (uint32_t)(b.size() - 4);
  for (int i = 0; i < 4; ++i) b[i] = (uint8_t)(body >> (8 * i));
  return b;
}

bool parse_body(const uint8_t* p, size_t n, Frame* out) {
  Cursor c{p, n};
  uint32_t version, kind, msg, status, format, flags, len;
  // Filled locally, so *out is untouched when a check fails.
  Frame f;
  if (!c.get(&version, 1) || version != kWireVersion || !c.get(&kind, 1)) return false;
  if (kind < (uint32_t)Kind::kInitiate || kind > (uint32_t)Kind::kMessage) return false;
  f.kind = (Kind)kind;
  if (!c.get(&msg, 2) || !c.get(&f.seq, 4) || !c.get(&f.to, 4) || !c.get(&f.from, 4) || !c.get(&status, 2) ||
      !c.get(&format, 2) || !c.get(&f.handle, 4) || !c.get(&flags, 1))
    return false;
  if (f.kind == Kind::kMessage && (msg < kFirstMsg || msg > kLastMsg)) return false;
  f.msg = (uint16_t)msg;
  f.status = (uint16_t)status;
  f.format = (uint16_t)format;
  f.flags = (uint8_t)flags;
  const uint8_t* data = nullptr;
  if (!c.name(&f.name1) || !c.name(&f.name2) || !c.get(&len, 4) || !c.take(len, &data) || c.left != 0) return false;
  f.data.assign(data, data + len);
  *out = std::move(f);
  return true;
}

Reader::Result Reader::next(Frame* out) {
  if (buf_.size() < 4) return kNeedMore;
  const uint32_t body = buf_[0] | (uint32_t)buf_[1] << 8 | (uint32_t)buf_[2] << 16 | (uint32_t)buf_[3] << 24;
  // Tested before waiting for the body, so an oversized length is never buffered for. Its bytes
  // stay, and later calls answer kBad again.
  if (body > kMaxBody) return kBad;
  if (buf_.size() - 4 < body) return kNeedMore;
  const bool ok = parse_body(buf_.data() + 4, body, out);
  // Erased only after the parse, which reads straight from the buffer, and also when the parse
  // failed.
  buf_.erase(buf_.begin(), buf_.begin() + 4 + body);
  return ok ? kFrame : kBad;
}

}  // namespace kvdde
