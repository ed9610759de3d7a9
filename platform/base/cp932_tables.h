// Code page 932 mapping tables (internal to the platform layer). They are
// built once, at first use, from the C library's converter; lookups after
// that are plain array reads.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "kvplat_base.h"

namespace kvplat::cp932 {

// What a byte sequence that is no character turns into: the code page's
// default Unicode character, katakana middle dot.
constexpr char16_t kUnicodeDefault = 0x30FB;
constexpr int kLeads = 60;    // 0x81-0x9F and 0xE0-0xFC
constexpr int kTrails = 189;  // 0x40-0xFC (0x7F stays empty)

struct Tables {
  char16_t single[256];                // every non-lead byte; 0 for lead bytes
  char16_t dbl[kLeads * kTrails];      // 0: unassigned double-byte code
  uint16_t rev[65536];                 // UTF-16 unit to code; 0: none (U+0000 is byte 0)
};

const Tables& tables();

inline int dbl_index(unsigned char lead, unsigned char trail) {
  int li = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  return li * kTrails + (trail - 0x40);
}

// One character decoded from s[0..n), n > 0.
struct Decoded {
  char16_t unit;
  uint8_t len;
  bool valid;
};

inline Decoded decode(const Tables& t, const unsigned char* s, size_t n) {
  unsigned char c = s[0];
  if (c < 0x80) return {c, 1, true};
  if (!kvplat_cp932_is_lead(c)) return {t.single[c], 1, true};
  if (n < 2 || !kvplat_cp932_is_trail(s[1])) return {kUnicodeDefault, 1, false};
  char16_t u = t.dbl[dbl_index(c, s[1])];
  if (!u) return {kUnicodeDefault, 2, false};
  return {u, 2, true};
}

// The code of a UTF-16 unit: 1 or 2 bytes in *out, the count returned; 0 when
// the unit has no code.
inline int encode(const Tables& t, char16_t u, unsigned char out[2]) {
  if (u < 0x80) {
    out[0] = (unsigned char)u;
    return 1;
  }
  uint16_t code = t.rev[u];
  if (!code) return 0;
  if (code < 0x100) {
    out[0] = (unsigned char)code;
    return 1;
  }
  out[0] = (unsigned char)(code >> 8);
  out[1] = (unsigned char)code;
  return 2;
}

}  // namespace kvplat::cp932
