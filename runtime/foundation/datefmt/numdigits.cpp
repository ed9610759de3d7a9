// Digit records of doubles, floats and decimal texts, and their rounding.
#include "numdigits.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>

namespace kvfmt {
namespace {

void strip_zeros(Digits* d) {
  while (d->count > 0 && d->d[d->count - 1] == '0') --d->count;
  if (d->count == 0) d->exponent = 0;
}

// Digits of a scientific text ("-1.2345e+02"; the sign only when negative).
Digits from_exponent_text(const char* text, int precision, const char* const* endings, int n_endings) {
  Digits d{};
  d.negative = text[0] == '-';
  const char* p = text + (d.negative ? 1 : 0);
  for (; *p && *p != 'e'; ++p)
    if (*p != '.' && d.count < static_cast<int>(sizeof d.d)) d.d[d.count++] = *p;
  d.exponent = *p ? atoi(p + 1) + 1 : 0;
  for (int i = 0; i < n_endings && d.count == precision; ++i)
    if (d.d[precision - 2] == endings[i][0] && d.d[precision - 1] == endings[i][1]) {
      round_significant(&d, precision - 1);
      break;
    }
  strip_zeros(&d);
  return d;
}

// The digits of v when it is the double nearest to m / 10^k for an integer m
// of at most 14 digits and a k of at most 6: then its 16 significant digits,
// rounded to 15 where they end in 99 or 01, are exactly m's.
bool short_decimal(double v, Digits* d) {
  static const double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  constexpr double kLimit = 1e14;
  if (!(fabs(v) < kLimit)) return false;
  for (int k = 0; k < 7; ++k) {
    const double t = v * kPowers[k];
    if (!(fabs(t) < kLimit)) return false;
    const double m = (double)(long long)(t < 0 ? t - 0.5 : t + 0.5);
    if (m / kPowers[k] != v) continue;
    *d = Digits{};
    d->negative = signbit(v);
    unsigned long long u = (unsigned long long)fabs(m);
    char text[24];
    int n = 0;
    // 64-bit division is a library call here: only the high part takes it.
    for (; u > 0xFFFFFFFFull; u /= 10) text[n++] = (char)('0' + u % 10);
    for (unsigned w = (unsigned)u; w != 0; w /= 10) text[n++] = (char)('0' + w % 10);
    for (int i = 0; i < n; ++i) d->d[i] = text[n - 1 - i];
    d->count = n;
    d->exponent = n - k;
    strip_zeros(d);
    return true;
  }
  return false;
}

}  // namespace

Digits digits_of_double(double v) {
  static const char* const kEndings[] = {"99", "01"};
  Digits fast;
  if (short_decimal(v, &fast)) return fast;
  char text[40];
  *std::to_chars(text, text + sizeof text - 1, v, std::chars_format::scientific, 15).ptr = '\0';
  return from_exponent_text(text, 16, kEndings, 2);
}

Digits digits_of_float(float v) {
  static const char* const kEndings[] = {"99", "01", "98", "02"};
  char text[32];
  *std::to_chars(text, text + sizeof text - 1, static_cast<double>(v), std::chars_format::scientific, 7).ptr = '\0';
  return from_exponent_text(text, 8, kEndings, 4);
}

Digits digits_of_text(const char* text) {
  Digits d{};
  d.negative = *text == '-';
  bool point = false, leading = true;
  for (const char* p = text; *p; ++p) {
    if (*p == '.') {
      point = true;
    } else if (*p >= '0' && *p <= '9') {
      if (leading && *p == '0') {
        if (point) --d.exponent;
        continue;
      }
      leading = false;
      if (d.count < static_cast<int>(sizeof d.d)) d.d[d.count++] = *p;
      if (!point) ++d.exponent;
    }
  }
  strip_zeros(&d);
  return d;
}

void round_significant(Digits* d, int n) {
  if (d->count <= n) return;
  bool up = n >= 0 && d->d[n < 0 ? 0 : n] >= '5';
  if (n <= 0) {
    d->count = up ? 1 : 0;
    d->exponent += up ? 1 - n : 0;
    if (up) d->d[0] = '1';
    strip_zeros(d);
    return;
  }
  d->count = n;
  if (up) {
    int i = n - 1;
    while (i >= 0 && d->d[i] == '9') d->d[i--] = '0';
    if (i >= 0) {
      ++d->d[i];
    } else {  // 99.. became 100..
      d->d[0] = '1';
      d->count = 1;
      ++d->exponent;
    }
  }
  strip_zeros(d);
}

double round_places(double value, int places, double nudge) {
  static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (places < 0 || places > 22) return value;
  double scale = kPowers[places];
  double t = value * scale;
  if (!(fabs(t) < 4503599627370496.0)) return value;  // 2^52: no fraction left to round
  double whole = trunc(t);
  double fraction = t - whole + (t < 0 ? -nudge : nudge);
  if (fraction >= 0.5)
    whole += 1;
  else if (fraction <= -0.5)
    whole -= 1;
  return whole / scale;
}

}  // namespace kvfmt
