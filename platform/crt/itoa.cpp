// Integers to text in a given radix.
#include "kvcrt.h"

namespace {

// Peels digits off from the lowest up into a scratch array, then copies them out in reverse behind
// an optional minus; a radix outside 2 to 36 gives an empty text.
char* put_unsigned(unsigned long value, bool negative, char* buffer, int radix) {
  char* p = buffer;
  if (radix < 2 || radix > 36) {
    *p = '\0';
    return buffer;
  }
  if (negative) *p++ = '-';
  char digits[33];
  int n = 0;
  // The body runs once even for zero, which therefore prints as "0".
  do {
    unsigned d = (unsigned)(value % (unsigned)radix);
    digits[n++] = (char)(d < 10 ? '0' + d : 'a' + d - 10);
    value /= (unsigned)radix;
  } while (value);
  while (n) *p++ = digits[--n];
  *p = '\0';
  return buffer;
}

}  // namespace

char* _ltoa(long value, char* buffer, int radix) {
  bool negative = radix == 10 && value < 0;
  // Negating in unsigned arithmetic keeps the most negative long from overflowing.
  unsigned long magnitude = negative ? 0ul - (unsigned long)value : (unsigned long)value;
  return put_unsigned(magnitude, negative, buffer, radix);
}

char* _itoa(int value, char* buffer, int radix) { return _ltoa(value, buffer, radix); }

char* _ultoa(unsigned long value, char* buffer, int radix) { return put_unsigned(value, false, buffer, radix); }
