// UTF-8 and CP932 conversion of whole texts.
#include "textcodec.h"

#include "cp932_tables.h"

namespace kvplat::text {

// Converts whole texts between UTF-8 and CP932, one character at a time, through Unicode code
// points. The buffer forms write what fits and also count what the full result needs, so a caller
// can tell a cut text from a complete one. Input that cannot be converted is replaced and clears
// the exact flag, while the conversion goes on. The string forms size their buffer for the worst
// case and then shrink it.
Utf8 utf8_decode(const unsigned char* s, size_t n) {
  unsigned c = s[0];
  if (c < 0x80) return {(int32_t)c, 1};
  int need;
  uint32_t cp;
  unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
    // Below A0 the code point would be under 0x800 and belong in two bytes; F0 has the same kind
    // of limit below, at 0x10000.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    // F4 8F BF BF is U+10FFFF, the last code point.
    if (c == 0xF4) hi = 0x8F;
  } else {
    return {-1, 1};
  }
  for (int i = 1; i <= need; ++i) {
    if ((size_t)i >= n) return {-1, (uint8_t)i};
    unsigned b = s[i];
    // The length covers only the bytes accepted so far, so the offending byte is decoded again as
    // a possible start. In E8 41 the error takes one byte and 'A' survives.
    if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return {-1, (uint8_t)i};
    cp = cp << 6 | (b & 0x3F);
  }
  return {(int32_t)cp, (uint8_t)(need + 1)};
}

int utf8_encode(uint32_t cp, unsigned char out[4]) {
  if (cp < 0x80) {
    out[0] = (unsigned char)cp;
    return 1;
  }
  if (cp < 0x800) {
    out[0] = (unsigned char)(0xC0 | cp >> 6);
    out[1] = (unsigned char)(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = (unsigned char)(0xE0 | cp >> 12);
    out[1] = (unsigned char)(0x80 | (cp >> 6 & 0x3F));
    out[2] = (unsigned char)(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = (unsigned char)(0xF0 | cp >> 18);
  out[1] = (unsigned char)(0x80 | (cp >> 12 & 0x3F));
  out[2] = (unsigned char)(0x80 | (cp >> 6 & 0x3F));
  out[3] = (unsigned char)(0x80 | (cp & 0x3F));
  return 4;
}

namespace {

// Appends len bytes when they fit whole; counts them either way.
void put(Sized& r, char* out, size_t cap, const unsigned char* bytes, size_t len) {
  // Once one character has not fitted, written stays behind needed and nothing more is stored.
  // Otherwise a shorter character later on could slip in after the gap; this way the output is an
  // unbroken beginning of the full result.
  if (r.written == r.needed && r.needed + len <= cap) {
    for (size_t i = 0; i < len; ++i) out[r.written + i] = (char)bytes[i];
    r.written += len;
  }
  r.needed += len;
}

}  // namespace

// ASCII is the same in both encodings: the tables are built only when a
// text holds something else, so a process whose texts are all ASCII never
// builds them.
Sized cp932_to_utf8(const char* in, size_t n, char* out, size_t cap) {
  const unsigned char* s = (const unsigned char*)in;
  Sized r{0, 0, true};
  size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      put(r, out, cap, s + i, 1);
      ++i;
      continue;
    }
    cp932::Decoded d = cp932::decode(cp932::tables(), s + i, n - i);
    unsigned char buf[4];
    put(r, out, cap, buf, (size_t)utf8_encode(d.unit, buf));
    r.exact = r.exact && d.valid;
    i += d.len;
  }
  return r;
}

Sized utf8_to_cp932(const char* in, size_t n, char* out, size_t cap) {
  const unsigned char* s = (const unsigned char*)in;
  Sized r{0, 0, true};
  size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      put(r, out, cap, s + i, 1);
      ++i;
      continue;
    }
    Utf8 u = utf8_decode(s + i, n - i);
    i += u.len;
    unsigned char buf[2];
    int len = 0;
    // CP932 is looked up by one 16-bit unit, so a code point above the BMP skips the lookup and
    // becomes a single '?'.
    if (u.cp >= 0 && u.cp < 0x10000) len = cp932::encode(cp932::tables(), (char16_t)u.cp, buf);
    if (len == 0) {
      buf[0] = '?';
      len = 1;
      r.exact = false;
    }
    put(r, out, cap, buf, (size_t)len);
  }
  return r;
}

std::string cp932_to_utf8(const char* in, size_t n) {
  // Three bytes per input byte is the worst case: the single byte B1 becomes EF BD B1.
  std::string out(3 * n, '\0');
  Sized r = cp932_to_utf8(in, n, out.data(), out.size());
  out.resize(r.written);
  return out;
}

std::string utf8_to_cp932(const char* in, size_t n) {
  std::string out;
  utf8_to_cp932_strict(in, n, out);
  return out;
}

bool utf8_to_cp932_strict(const char* in, size_t n, std::string& out) {
  // n bytes are enough: ASCII stays one byte, a longer sequence gives at most two, and a
  // replacement one.
  out.assign(n, '\0');
  Sized r = utf8_to_cp932(in, n, out.data(), out.size());
  out.resize(r.written);
  return r.exact;
}

}  // namespace kvplat::text
