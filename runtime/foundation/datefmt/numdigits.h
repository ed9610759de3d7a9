// A number as a digit record: sign, decimal exponent and significant digits.
#ifndef KV_NUMDIGITS_H
#define KV_NUMDIGITS_H

namespace kvfmt {

struct Digits {
  bool negative;
  int exponent;  // digits before the point (zero or negative below 1)
  int count;     // significant digits, without leading or trailing zeros
  char d[40];
};

// 16 significant digits of a double, rounded to 15 when they end in 99 or 01.
Digits digits_of_double(double v);
// 8 significant digits of a float, rounded to 7 when they end in 99, 01, 98 or 02.
Digits digits_of_float(float v);
// The digits of a decimal text ("-1234.50").
Digits digits_of_text(const char* text);

// Rounds half up to n significant digits (n <= 0 rounds to the digit before
// the first, leaving zero or one unit of it).
void round_significant(Digits* d, int n);

// value * 10^places with its fraction nudged away from zero, rounded half away
// from zero, divided back.
double round_places(double value, int places, double nudge);

}  // namespace kvfmt

#endif
