// Real-number text under the locale's decimal and thousands separators.
#include <string.h>

#include "fjstr.h"
#include "intl.h"
#include "shintl.h"

using namespace kvfmt;

namespace {

// Numbers above this exponent do not fit a double.
const int kExponentLimit = 309;
const int kMaxExponentDigits = 3;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The length of the separator when the text at p starts with it, else 0.
int at(const char* p, const char* separator) {
  size_t n = strlen(separator);
  return n && strncmp(p, separator, n) == 0 ? static_cast<int>(n) : 0;
}

// Drops thousands separators and writes the decimal one as '.' or, without point, as it stands:
// where ',' is the decimal and '.' the thousands separator, "1.234,5" becomes "1234.5" or
// "1234,5". The result is never longer than text, so strlen(text) + 1 bytes hold it.
void normalize(char* out, const char* text, bool point) {
  if (!out || !text) return;
  IntlSettings s = intl_settings();
  // Stepping by whole characters keeps a trail byte from being taken for a separator.
  for (int n; (n = fmbsnbcnt(text, 1)) != 0;) {
    if (int k = at(text, s.thousand)) {
      text += k;
    } else if (int k = at(text, s.decimal)) {
      if (point)
        *out++ = '.';
      else
        out = static_cast<char*>(memcpy(out, text, static_cast<size_t>(k))) + k;
      text += k;
    } else {
      out = static_cast<char*>(memcpy(out, text, static_cast<size_t>(n))) + n;
      text += n;
    }
  }
  *out = '\0';
}

}  // namespace

// Walks the text once through the states. Group sizes are not checked: "1,2,3" passes when ',' is
// the thousands separator.
int KVAPI shIsValidReal(const char* text) {
  if (!text || !*text) return 0;
  IntlSettings s = intl_settings();
  enum { kStart, kInteger, kFraction, kExponentStart, kExponent, kTrailing } state = kStart;
  int digits = 0, exponent_digits = 0, exponent = 0;
  bool has_exponent = false;
  for (const char* p = text; *p;) {
    char c = *p;
    int dec = at(p, s.decimal), thou = at(p, s.thousand);
    // A blank ends the number, unless it is a separator of the integer part.
    bool separator = state == kInteger && (thou || dec);
    if (is_blank(c) && !separator && (state == kInteger || state == kFraction || state == kExponent)) {
      ++p;
      state = kTrailing;
      continue;
    }
    switch (state) {
      case kStart:
        if (is_blank(c)) {
          ++p;
        } else if ((c == '+' || c == '-') && (is_digit(p[1]) || at(p + 1, s.decimal))) {
          // A sign counts only directly before a digit or the decimal separator, so "- 5" is
          // refused.
          ++p;
          state = kInteger;
        } else if (is_digit(c)) {
          ++digits;
          ++p;
          state = kInteger;
        } else if (dec) {
          p += dec;
          state = kFraction;
        } else {
          return 0;
        }
        break;
      case kInteger:
      case kFraction:
        if (is_digit(c) || (state == kInteger && thou)) {
          ++digits;
          p += is_digit(c) ? 1 : thou;
        } else if (state == kInteger && dec) {
          p += dec;
          state = kFraction;
        } else if (c == 'e' || c == 'E') {
          ++p;
          has_exponent = true;
          state = kExponentStart;
        } else {
          return 0;
        }
        break;
      case kExponentStart:
        // The sign is skipped, so the limits on the exponent hold for negative ones too. The digit
        // is only looked at here; kExponent reads it in the next round.
        if (c == '+' || c == '-') ++p;
        if (!is_digit(*p)) return 0;
        state = kExponent;
        break;
      case kExponent:
        // Leading zeros count as well, so "1e0005" is refused. The limit also keeps exponent from
        // overflowing.
        if (!is_digit(c) || ++exponent_digits > kMaxExponentDigits) return 0;
        exponent = exponent * 10 + (c - '0');
        ++p;
        break;
      case kTrailing:
        if (!is_blank(c)) return 0;
        ++p;
        break;
    }
  }
  // The text ended right after the 'e'; "1e+" has already failed in the loop.
  if (state == kExponentStart) return 0;
  // A lone decimal separator, signed or not, has no digits and fails here. An exponent of 308
  // passes, 309 does not.
  return digits > 0 && (!has_exponent || exponent < kExponentLimit) ? 1 : 0;
}

void KVAPI shNormalizeReal(char* out, const char* text) { normalize(out, text, true); }

void KVAPI shNormalizeRealbyLocale(char* out, const char* text) { normalize(out, text, false); }
