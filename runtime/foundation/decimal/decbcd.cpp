// Packed BCD of the text form of a decimal: two characters a byte, the first
// in the high half; a digit as its value, '.' as 10, '-' as 13, and a high
// half of 12 in front of a text of odd length.
#include <string.h>

#include "decerror.h"

using namespace kvdec;

namespace {

constexpr unsigned char kPoint = 10, kPad = 12, kMinus = 13;
// Longest text the packed form may carry (35 bytes).
constexpr uint32_t kMaxBytes = 35;

unsigned char nibble(char c) { return c == '.' ? kPoint : c == '-' ? kMinus : static_cast<unsigned char>(c - '0'); }

// The character of a half byte; one the parser refuses for a half that no
// character packs to.
char character(unsigned v) { return v <= 9 ? static_cast<char>('0' + v) : v == kPoint ? '.' : v == kMinus ? '-' : '?'; }

}  // namespace

KVEXPORT unsigned char* KVAPI shDecToBCD(unsigned char* buffer, uint32_t* length, const SH_DEC* a) {
  if (!buffer || !length) return fail<unsigned char>(SHDEC_NULL_ARGUMENT);
  char text[SHDEC_TEXT_SIZE];
  if (!ConvDecimalToAscii(text, a)) return nullptr;
  const size_t n = strlen(text);
  const char* p = text;
  unsigned char* out = buffer;
  if (n % 2) *out++ = static_cast<unsigned char>(kPad << 4 | nibble(*p++));
  for (; *p; p += 2) *out++ = static_cast<unsigned char>(nibble(p[0]) << 4 | nibble(p[1]));
  *length = static_cast<uint32_t>(out - buffer);
  return buffer;
}

KVEXPORT SH_DEC* KVAPI shBCDToDec(const unsigned char* bytes, uint32_t count, SH_DEC* result) {
  if (count == 0) return ConvAsciiToDecimal(result, "");
  if (!bytes) return fail<SH_DEC>(SHDEC_NULL_ARGUMENT);
  if (count > kMaxBytes) return fail<SH_DEC>(SHDEC_OUT_OF_RANGE);
  char text[2 * kMaxBytes + 1];
  char* p = text;
  for (uint32_t i = 0; i < count; ++i) {
    if (bytes[i] >> 4 != kPad) *p++ = character(bytes[i] >> 4);
    *p++ = character(bytes[i] & 15);
  }
  *p = 0;
  return ConvAsciiToDecimal(result, text);
}
