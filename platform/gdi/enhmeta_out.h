// An enhanced metafile record being written: its type and size, then
// little-endian 32-bit values and bytes, padded to whole 32-bit words.
#pragma once
#include <stdint.h>
#include <string.h>

#include <vector>

#include "windows.h"

namespace kvgdi {

struct EmfOut {
  std::vector<uint8_t> b;
  explicit EmfOut(uint32_t type) {
    u32(type);
    u32(0);  // the size, set by finish
  }
  EmfOut& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
    return *this;
  }
  EmfOut& i32(int32_t v) { return u32((uint32_t)v); }
  EmfOut& f32(float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    return u32(v);
  }
  EmfOut& rect(const RECT& r) { return i32(r.left).i32(r.top).i32(r.right).i32(r.bottom); }
  EmfOut& bytes(const void* p, size_t n) {
    if (n) b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + n);
    return *this;
  }
  EmfOut& pad() {
    while (b.size() % 4) b.push_back(0);
    return *this;
  }
  void set32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
  }
  // Pads the record and writes its size.
  void finish() {
    pad();
    set32(4, (uint32_t)b.size());
  }
};

}  // namespace kvgdi
