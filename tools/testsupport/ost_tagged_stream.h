// Test support: a request stream of the ORB client's kind over a byte
// buffer in memory. Each write appends a kind letter and the value (texts
// and octet sequences as a u32 length and their bytes); each read takes the
// next value, which must be of the kind asked for and lie whole inside the
// buffer, else the stream's status becomes 18 (the marshalling failure)
// and nothing is handed out. What a read hands out is the ORB client's
// memory (OstMemory__alloc). Letters: s short, S ushort, l long, L ulong,
// f float, d double, b boolean, c char, o octets, t string, r an object
// reference (the reference's address, 0 for a nil one: read back as the
// same pointer).
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "ostocc.h"

namespace osttest {

struct TaggedStream {
  OstStream base;
  std::vector<uint8_t> bytes;
  size_t next = 0;

  TaggedStream();
  explicit TaggedStream(const uint8_t* data, size_t size) : TaggedStream() { bytes.assign(data, data + size); }
  OstStream* stream() { return &base; }
  bool at_end() const { return next == bytes.size(); }

  // The values as text, one "<letter><value>" per value separated by
  // blanks ("L3 l1 l2 l3"; a text as t"...", octets as their hex bytes).
  std::string listing() const {
    std::string out;
    size_t p = 0;
    auto take = [&](void* v, size_t n) { memcpy(v, &bytes[p], n), p += n; };
    char buf[64];
    while (p < bytes.size()) {
      const char kind = static_cast<char>(bytes[p++]);
      if (!out.empty()) out += ' ';
      out += kind;
      switch (kind) {
        case 's': { int16_t v; take(&v, 2); out += std::to_string(v); break; }
        case 'S': { uint16_t v; take(&v, 2); out += std::to_string(v); break; }
        case 'l': { int32_t v; take(&v, 4); out += std::to_string(v); break; }
        case 'L': { uint32_t v; take(&v, 4); out += std::to_string(v); break; }
        case 'f': { float v; take(&v, 4); snprintf(buf, sizeof buf, "%g", v); out += buf; break; }
        case 'd': { double v; take(&v, 8); snprintf(buf, sizeof buf, "%.10g", v); out += buf; break; }
        case 'b': case 'c': { uint8_t v; take(&v, 1); out += std::to_string(v); break; }
        case 'r': { uint32_t v; take(&v, 4); out += v ? "ior" : "nil"; break; }
        case 't': case 'o': {
          uint32_t n; take(&n, 4);
          if (kind == 't') {
            out += '"' + std::string(reinterpret_cast<const char*>(&bytes[p]), n) + '"';
          } else {
            for (uint32_t i = 0; i < n; i++) snprintf(buf, sizeof buf, "%02x", bytes[p + i]), out += buf;
          }
          p += n;
          break;
        }
        default: return out + "?";
      }
    }
    return out;
  }

  static TaggedStream* of(OstStream* s) { return reinterpret_cast<TaggedStream*>(s); }

  void put(char kind, const void* v, size_t n) {
    bytes.push_back(static_cast<uint8_t>(kind));
    const uint8_t* p = static_cast<const uint8_t*>(v);
    bytes.insert(bytes.end(), p, p + n);
  }
  // The next value's bytes when it is of the kind and whole; else the
  // status is set.
  const uint8_t* get(char kind, size_t n) {
    if (base.status || next >= bytes.size() || bytes[next] != static_cast<uint8_t>(kind) ||
        bytes.size() - next - 1 < n) {
      base.status = 18;
      return nullptr;
    }
    const uint8_t* p = &bytes[next + 1];
    next += 1 + n;
    return p;
  }
  // A length-prefixed value: the count checked against the bytes left.
  uint8_t* get_block(char kind, uint32_t* length, bool zero) {
    const uint8_t* p = get(kind, 4);
    if (!p) return nullptr;
    uint32_t n;
    memcpy(&n, p, 4);
    if (bytes.size() - next < n) {
      base.status = 18;
      return nullptr;
    }
    auto* block = static_cast<uint8_t*>(OstMemory__alloc(nullptr, n + (zero ? 1 : 0) + 1, 0));
    memcpy(block, &bytes[next], n);
    block[n] = 0;
    next += n;
    *length = n;
    return block;
  }

  template <typename T>
  static int32_t write(OstStream* s, char kind, const T* v) {
    of(s)->put(kind, v, sizeof(T));
    return s->status;
  }
  template <typename T>
  static int32_t read(OstStream* s, char kind, T* v) {
    if (const uint8_t* p = of(s)->get(kind, sizeof(T))) memcpy(v, p, sizeof(T));
    return s->status;
  }
  static int32_t write_block(OstStream* s, char kind, const uint8_t* data, uint32_t n) {
    of(s)->put(kind, &n, 4);
    of(s)->bytes.insert(of(s)->bytes.end(), data, data + n);
    return s->status;
  }

  static const OstStreamOps* table() {
    static const OstStreamOps ops = {
        [](OstStream* s) { return s->status; },
        [](OstStream* s, OstObjectRef** r) {
          uint32_t v = 0;
          read(s, 'r', &v);
          *r = reinterpret_cast<OstObjectRef*>(static_cast<uintptr_t>(v));
          return s->status;
        },
        [](OstStream* s, OstObjectRef* const* r) {
          const uint32_t v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(*r));
          return write(s, 'r', &v);
        },
        [](OstStream* s, int16_t* v) { return read(s, 's', v); },
        [](OstStream* s, const int16_t* v) { return write(s, 's', v); },
        [](OstStream* s, uint16_t* v) { return read(s, 'S', v); },
        [](OstStream* s, const uint16_t* v) { return write(s, 'S', v); },
        [](OstStream* s, int32_t* v) { return read(s, 'l', v); },
        [](OstStream* s, const int32_t* v) { return write(s, 'l', v); },
        [](OstStream* s, uint32_t* v) { return read(s, 'L', v); },
        [](OstStream* s, const uint32_t* v) { return write(s, 'L', v); },
        [](OstStream* s, float* v) { return read(s, 'f', v); },
        [](OstStream* s, const float* v) { return write(s, 'f', v); },
        [](OstStream* s, double* v) { return read(s, 'd', v); },
        [](OstStream* s, const double* v) { return write(s, 'd', v); },
        [](OstStream* s, uint8_t* v) { return read(s, 'b', v); },
        [](OstStream* s, const uint8_t* v) { return write(s, 'b', v); },
        [](OstStream* s, uint8_t** d, uint32_t* n) {
          *d = of(s)->get_block('o', n, false);
          return s->status;
        },
        [](OstStream* s, const uint8_t* const* d, const uint32_t* n) { return write_block(s, 'o', *d, *n); },
        [](OstStream* s, char* v) { return read(s, 'c', v); },
        [](OstStream* s, const char* v) { return write(s, 'c', v); },
        [](OstStream* s, char** t, uint32_t* n) {
          *t = reinterpret_cast<char*>(of(s)->get_block('t', n, true));
          return s->status;
        },
        [](OstStream* s, const char* const* t, const uint32_t* n) {
          return write_block(s, 't', reinterpret_cast<const uint8_t*>(*t),
                             n ? *n : static_cast<uint32_t>(strlen(*t)));
        },
        [](OstStream* s) { return s->status; },
        [](OstStream* s) { return s->status; },
        [](OstStream*) {},
    };
    return &ops;
  }
};

inline TaggedStream::TaggedStream() { base = OstStream{table(), 0, 0, nullptr}; }

}  // namespace osttest
