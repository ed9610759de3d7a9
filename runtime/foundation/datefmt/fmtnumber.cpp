// The formatters of numbers: doubles, floats and decimals.
#include <math.h>

#include "fmtcodes.h"
#include "fmtout.h"
#include "intl.h"
#include "numlayout.h"
#include "shformat.h"

using namespace kvfmt;

namespace {

enum ValueType { kDouble, kFloat, kDecimal };

// Only the member that belongs to type holds the value. shift and round_later put off work on a
// decimal until its digits are taken in digits_of.
struct NumberValue {
  ValueType type;
  double d;
  float f;
  SH_DEC dec;
  int shift;        // decimal places to move the decimal's digits left (a percentage that overflowed)
  int round_later;  // places to round the decimal's digits to, or -1
};

int sign_of(const NumberValue& v) {
  switch (v.type) {
    case kDouble:
      return v.d < 0 ? -1 : v.d > 0 ? 1 : 0;
    case kFloat:
      return v.f < 0 ? -1 : v.f > 0 ? 1 : 0;
    default:
      return TestSignDecimal(&v.dec);
  }
}

// A zero may come with a sign, as -0.0 does; this replaces it by a plain one.
void set_zero(NumberValue& v) {
  v.d = 0;
  v.f = 0;
  ZeroDecimal(&v.dec);
  v.shift = 0;
}

void times_hundred(NumberValue& v) {
  if (v.type == kDouble) {
    v.d *= 100;
  } else if (v.type == kFloat) {
    v.f *= 100;
  } else {
    SH_DEC hundred, product;
    ConvLongToDecimal(&hundred, 100);
    // When the product does not fit a decimal, the value is kept and the two places are added to
    // the exponent of its digits later.
    if (MultiplyDecimal(&product, &v.dec, &hundred))
      v.dec = product;
    else
      v.shift = 2;
  }
}

void round_to(NumberValue& v, int places) {
  if (v.type == kDouble) {
    v.d = round_places(v.d, places, 1e-13);
  } else if (v.type == kFloat) {
    v.f = static_cast<float>(round_places(v.f, places, 1e-6));
  } else {
    SH_DEC rounded;
    // RoundDecimal is used only when there are places to drop and the decimal still holds the true
    // value. In the other cases, a failed rounding included, the digits are rounded in digits_of.
    if (v.shift == 0 && places < DecimalPrecision(&v.dec) && places <= SHDEC_MAX_PLACES &&
        RoundDecimal(&rounded, &v.dec, static_cast<short>(places)))
      v.dec = rounded;
    else
      v.round_later = places;
  }
}

Digits digits_of(const NumberValue& v) {
  if (v.type == kDouble) return digits_of_double(v.d);
  if (v.type == kFloat) return digits_of_float(v.f);
  char text[48];
  Digits d = digits_of_text(ConvDecimalToAscii(text, &v.dec));
  if (d.count) d.exponent += v.shift;
  // The exponent is the number of places before the point, so it turns decimal places into
  // significant digits: 123.46 to one place keeps 3 + 1 = 4 digits, 123.5. The shift must have
  // been added before this.
  if (v.round_later >= 0) round_significant(&d, d.exponent + v.round_later);
  return d;
}

// The section opened by marker, or null.
const unsigned char* numeric_section(const SH_FORMAT* fmt, unsigned char marker) {
  // A section needs its three header bytes; a format cut short within them ends the search.
  for (const unsigned char* p = fmt; *p && p[1] && p[2];) {
    if (*p == marker) return p;
    // Kind and count are stepped over without being read as items, since a count of 18 would look
    // like kNumEnd.
    p += 3;
    while (*p && *p != kNumEnd) p = next_numeric_item(p);
    if (*p) ++p;
  }
  return nullptr;
}

// Picks the section, scales and rounds the value, turns it into digits and hands these to
// layout_number, which answers the colour. v is a copy, so the changes do not reach the caller.
long format_number(char* out, int size, const SH_FORMAT* fmt, NumberValue v, int kind) {
  TextOut text(out, size);
  if (!fmt || kind < SHFMT_VALUE || kind > SHFMT_AFTER_NULL) return 0;
  // Infinities and NaN have no digits to lay out; they give an empty text and colour 0.
  if ((v.type == kDouble && !isfinite(v.d)) || (v.type == kFloat && !isfinite(v.f))) return 0;
  // The sign is taken before rounding, so -0.001 uses the negative section even where its digits
  // round to zero.
  int sign = sign_of(v);
  const unsigned char* header;
  bool minus = false;
  if (kind != SHFMT_VALUE) {
    // The null kinds do not fall back to another section; without their own they print nothing.
    header = numeric_section(fmt, kind == SHFMT_NULL ? kNumNull : kNumAfterNull);
  } else {
    header = numeric_section(fmt, sign < 0 ? kNumNegative : sign == 0 ? kNumZero : kNumPositive);
    if (!header) {
      header = numeric_section(fmt, kNumPositive);
      // A negative number in the positive section needs a minus from the layout. A negative
      // section brings its own sign or parentheses, so minus stays false there.
      minus = sign < 0;
    } else if (sign == 0) {
      set_zero(v);
    }
  }
  if (!header) return 0;
  SectionInfo info = scan_section(header);
  // Must precede the rounding: 0.1234 with one decimal place becomes 12.34 and then 12.3, where
  // rounding first would give 10.
  if (info.kind == kKindPercent) times_hundred(v);
  // A general section rounds doubles and floats to six places and a decimal to its own precision,
  // which drops nothing. Scientific sections are left alone here, as their places count from the
  // first significant digit.
  if (info.kind == kKindPicture)
    round_to(v, info.picture_fraction);
  else if (info.kind != kKindScientific)
    round_to(v, info.general ? (v.type == kDecimal ? DecimalPrecision(&v.dec) : 6) : info.frac_zeros + info.frac_hashes);
  Digits d = digits_of(v);
  int significant = info.int_places + info.frac_zeros + info.frac_hashes;
  // One integer place and two fraction places make three significant digits, so 12345 keeps 1, 2
  // and 3.
  if (info.kind == kKindScientific && significant > 0) round_significant(&d, significant);
  return layout_number(text, header, info, d, minus, intl_settings());
}

NumberValue value_of(ValueType type) {
  NumberValue v{};
  v.type = type;
  // -1 means no rounding is pending; the 0 of the initializer would round to whole numbers.
  v.round_later = -1;
  ZeroDecimal(&v.dec);
  return v;
}

}  // namespace

long KVAPI shformatDouble(char* out, int size, const SH_FORMAT* fmt, double value, int kind) {
  NumberValue v = value_of(kDouble);
  v.d = value;
  return format_number(out, size, fmt, v, kind);
}

long KVAPI shformatReal(char* out, int size, const SH_FORMAT* fmt, const float* value, int kind) {
  NumberValue v = value_of(kFloat);
  if (value) v.f = *value;
  // A null value has nothing to show as a value. The null format makes format_number answer 0 with
  // an empty text. For the null kinds the zero in v stands in for the value.
  if (!value && kind == SHFMT_VALUE) return format_number(out, size, nullptr, v, kind);
  return format_number(out, size, fmt, v, kind);
}

long KVAPI shformatDecimal(char* out, int size, const SH_FORMAT* fmt, const SH_DEC* value, int kind) {
  NumberValue v = value_of(kDecimal);
  if (value) v.dec = *value;
  if (!value && kind == SHFMT_VALUE) return format_number(out, size, nullptr, v, kind);
  return format_number(out, size, fmt, v, kind);
}
