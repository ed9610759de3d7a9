// Decimal numbers to and from their text form.
#include "dectext.h"

#include <string.h>

#include "decerror.h"

using namespace kvdec;

namespace {

// The largest magnitude of a result, 2^63 - 1.
constexpr uint64_t kMaxMagnitude = 0x7FFFFFFFFFFFFFFFull;
// An exponent beyond this over- or underflows every value; larger ones are
// held at it.
constexpr int64_t kExponentCap = 1000000;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// mag * 10 + d is at most kMaxMagnitude.
bool digit_fits(uint64_t mag, int d) {
  return mag < kMaxMagnitude / 10 || (mag == kMaxMagnitude / 10 && d <= static_cast<int>(kMaxMagnitude % 10));
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

char* write_null(char* buffer, int code) {
  memcpy(buffer, "(null)", 7);
  return fail<char>(code);
}

// Parses the exponent after 'e' in [p, end): false when it is not an
// optional sign and one or more digits.
bool parse_exponent(const char* p, const char* end, int64_t* exponent) {
  bool neg = false;
  if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
  if (p == end) return false;
  int64_t e = 0;
  for (; p < end; ++p) {
    if (!is_digit(*p)) return false;
    if (e < kExponentCap) e = e * 10 + (*p - '0');
  }
  *exponent = neg ? -e : e;
  return true;
}

}  // namespace

namespace kvdec {

int write_digits(const Wide& m, char* out) {
  // Nine digits per division, lowest group first.
  uint32_t groups[3];
  int count = 0;
  Wide t = m;
  do {
    groups[count++] = div_small(t, 1000000000u);
  } while (!is_zero(t));
  int n = 0;
  for (int g = count - 1; g >= 0; --g) {
    char group[9];
    uint32_t v = groups[g];
    for (int i = 8; i >= 0; --i, v /= 10) group[i] = static_cast<char>('0' + v % 10);
    int from = 0;
    if (g == count - 1)
      while (from < 8 && group[from] == '0') ++from;
    memcpy(out + n, group + from, 9 - from);
    n += 9 - from;
  }
  return n;
}

}  // namespace kvdec

KVEXPORT char* KVAPI ConvDecimalToAscii(char* buffer, const SH_DEC* a) {
  if (!buffer) return fail<char>(SHDEC_NO_TEXT);
  if (!a) return write_null(buffer, SHDEC_NULL_ARGUMENT);
  if (a->scale < 0 || a->scale > SHDEC_MAX_SCALE) return write_null(buffer, SHDEC_BAD_SCALE);
  Num x;
  load(*a, x);
  char digits[kMagnitudeDigits];
  const int n = write_digits(x.mag, digits);
  // At least one digit before the point.
  const int width = n > x.scale ? n : x.scale + 1;
  char* p = buffer;
  if (x.neg && !is_zero(x)) *p++ = '-';
  for (int i = 0; i < width; ++i) {
    if (i == width - x.scale) *p++ = '.';
    *p++ = i < width - n ? '0' : digits[i - (width - n)];
  }
  *p = 0;
  return buffer;
}

KVEXPORT SH_DEC* KVAPI ConvAsciiToDecimal(SH_DEC* result, const char* text) {
  if (!text || !*text) return fail<SH_DEC>(SHDEC_NO_TEXT);
  if (!result) return fail<SH_DEC>(SHDEC_NULL_ARGUMENT);
  // The text is read between its surrounding blanks and tabs; it is never
  // written to.
  const char* p = text;
  while (is_blank(*p)) ++p;
  const char* end = p + strlen(p);
  while (end > p && is_blank(end[-1])) --end;
  bool neg = false;
  for (; p < end && (*p == '+' || *p == '-'); ++p) neg |= *p == '-';
  while (p < end && *p == '0') ++p;
  const char* mantissa_end = p;
  while (mantissa_end < end && *mantissa_end != 'e' && *mantissa_end != 'E') ++mantissa_end;
  int64_t exponent = 0;
  if (mantissa_end < end && !parse_exponent(mantissa_end + 1, end, &exponent)) return fail<SH_DEC>(SHDEC_BAD_CHARACTER);

  // Check the characters and count the digits before the point.
  int64_t int_digits = 0;
  bool point = false, significant = false;
  for (const char* q = p; q < mantissa_end; ++q) {
    if (is_digit(*q)) {
      int_digits += !point;
      significant |= *q != '0';
    } else if (*q == '.') {
      if (point) return fail<SH_DEC>(SHDEC_BAD_CHARACTER);
      point = true;
    } else if (*q != ',') {
      return fail<SH_DEC>(SHDEC_BAD_CHARACTER);
    }
  }
  Num x;
  x.neg = false;
  if (!significant) {
    x.mag.n = 0;
    x.scale = 0;
    store(x, result);
    return result;
  }

  // Keep the leading digits while they lie at or above the 18th place and
  // the magnitude stays below 2^63; the first digit not kept rounds.
  const int64_t keep_max = 18 + int_digits + exponent;
  uint64_t mag = 0;
  int64_t kept = 0;
  int round_digit = 0;
  bool stopped = keep_max < 0, lost = stopped;
  for (const char* q = p; q < mantissa_end && !(stopped && lost); ++q) {
    if (!is_digit(*q)) continue;
    const int d = *q - '0';
    if (!stopped) {
      if (kept < keep_max && digit_fits(mag, d)) {
        mag = mag * 10 + d;
        ++kept;
        continue;
      }
      stopped = true;
      round_digit = d;
    }
    lost |= d != 0;
  }
  int64_t scale = keep_max < 0 ? SHDEC_MAX_PLACES : kept - int_digits - exponent;
  if (round_digit >= 5 && ++mag > kMaxMagnitude) {
    // Rounded up to 2^63: one digit fewer.
    mag = 922337203685477581ull;
    --scale;
  }
  if (scale < 0) {
    if (-scale > 18 || mag > kMaxMagnitude / kPow10[-scale]) return fail<SH_DEC>(SHDEC_OUT_OF_RANGE);
    mag *= kPow10[-scale];
    scale = 0;
  }
  set_u64(x.mag, mag);
  x.scale = static_cast<int>(scale);
  x.neg = neg && mag != 0;
  store(x, result);
  if (lost) {
    // A value too small for 18 places after a negative exponent is out of
    // range; otherwise digits were dropped.
    report(mag == 0 && exponent < -SHDEC_MAX_PLACES ? SHDEC_OUT_OF_RANGE : SHDEC_DIGITS_DROPPED);
  }
  return result;
}
