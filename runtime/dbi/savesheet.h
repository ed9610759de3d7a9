// What the spreadsheet writers share: little-endian records of a 16-bit
// number and a 16-bit body length, and the cell a value becomes.
#ifndef KV_DBI_SAVESHEET_H
#define KV_DBI_SAVESHEET_H

#include <string.h>

#include "savecommon.h"

namespace ossave {

// A record body built field by field.
struct Body {
  std::string bytes;
  Body& u8(uint32_t v) {
    bytes += static_cast<char>(v & 0xFF);
    return *this;
  }
  Body& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Body& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Body& f64(double v) {
    char b[8];
    memcpy(b, &v, 8);
    bytes.append(b, 8);
    return *this;
  }
  Body& text(const char* s, size_t n) {
    bytes.append(s, n);
    return *this;
  }
};

inline std::string record(uint32_t number, const Body& body) {
  return Body().u16(number).u16(static_cast<uint32_t>(body.bytes.size())).bytes + body.bytes;
}

// The cell of a non-null value: a label's text or a number.
struct Cell {
  bool number;
  double value;
  std::string text;
};
Cell cell_of(const OS_SAVE_CONTEXT* ctx, int kind, const void* value, int render_room = 299);

// Header names of the Excel families are cut at 99 bytes.
constexpr size_t kHeaderRoom = 99;

}  // namespace ossave

#endif
