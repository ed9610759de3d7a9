// UTF-8 and CP932 text conversion of whole texts (internal to the platform
// layer): the one codec behind the Win32 conversions, the kvplat_* text
// functions, path translation and debug output.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

namespace kvplat::text {

// One UTF-8 sequence decoded from s[0..n), n > 0. An invalid sequence gives
// cp -1 and the length of its longest valid beginning (at least 1), so that
// each invalid piece is replaced once.
struct Utf8 {
  int32_t cp;
  uint8_t len;
};
Utf8 utf8_decode(const unsigned char* s, size_t n);
// Writes the UTF-8 form of a code point (below 0x110000) and returns its length.
int utf8_encode(uint32_t cp, unsigned char out[4]);

// Result of a conversion into a buffer: the bytes the whole output needs and
// the bytes actually written (whole characters only).
struct Sized {
  size_t needed;
  size_t written;
  bool exact;  // every input character was valid and had a code
};
Sized cp932_to_utf8(const char* in, size_t n, char* out, size_t cap);
Sized utf8_to_cp932(const char* in, size_t n, char* out, size_t cap);

// The same into strings; the strict form of utf8_to_cp932 fails (false) on an
// invalid sequence or a character without a code, the other replaces them.
std::string cp932_to_utf8(const char* in, size_t n);
inline std::string cp932_to_utf8(const std::string& s) { return cp932_to_utf8(s.data(), s.size()); }
std::string utf8_to_cp932(const char* in, size_t n);
inline std::string utf8_to_cp932(const std::string& s) { return utf8_to_cp932(s.data(), s.size()); }
bool utf8_to_cp932_strict(const char* in, size_t n, std::string& out);

}  // namespace kvplat::text
