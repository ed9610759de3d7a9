// Floating point to decimal digits the way the Windows C runtime does it:
// the value's first 17 significant digits (correctly rounded), then rounding
// half up on that digit string to the count asked for, with '0' past the
// 17th digit. So 0.125 to two places is "13", where an exact conversion
// would round to even.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kvcrt.h"

namespace {

// The digits of a value: at most 17 and a terminator, the position of the
// decimal point, the sign.
struct Digits {
  char man[18];
  int decpt;
  bool neg;
};

Digits digits_of(double v) {
  Digits d{};
  d.neg = signbit(v);
  if (isinf(v) || isnan(v)) {
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    const uint64_t quiet = 1ull << 51, fraction = (1ull << 52) - 1;
    const char* text = "1#INF";
    if (isnan(v)) text = (bits & quiet) == 0 ? "1#SNAN" : d.neg && (bits & fraction) == quiet ? "1#IND" : "1#QNAN";
    strcpy(d.man, text);
    d.decpt = 1;
    return d;
  }
  if (v == 0) {
    strcpy(d.man, "0");
    return d;
  }
  char buf[32];  // d.dddddddddddddddde+XXX
  snprintf(buf, sizeof buf, "%.16e", fabs(v));
  d.man[0] = buf[0];
  memcpy(d.man + 1, buf + 2, 16);
  d.decpt = atoi(buf + 19) + 1;
  return d;
}

// count digits of d into buf (at most _CVTBUFSIZE - 2), rounded half up on
// the digit after them; a carry out of the first digit moves the decimal
// point. A negative count gives no digits and no rounding.
void put_digits(char* buf, int count, Digits& d) {
  if (count > _CVTBUFSIZE - 2) count = _CVTBUFSIZE - 2;
  const char* m = d.man;
  char* p = buf;
  *p++ = '0';  // room for a carry
  for (int i = 0; i < count; ++i) *p++ = *m ? *m++ : '0';
  *p = '\0';
  if (count >= 0 && *m >= '5') {
    --p;
    while (*p == '9') *p-- = '0';
    *p += 1;
  }
  if (buf[0] == '1')
    d.decpt++;
  else
    memmove(buf, buf + 1, strlen(buf + 1) + 1);
}

thread_local char t_buf[_CVTBUFSIZE];

char* converted(Digits& d, int count, int* dec, int* sign) {
  put_digits(t_buf, count, d);
  if (dec) *dec = d.decpt;
  if (sign) *sign = d.neg ? 1 : 0;
  return t_buf;
}

// Fixed notation with ndec >= 0 places after the point (always shown).
char* put_fixed(char* out, Digits& d, int ndec) {
  char dig[_CVTBUFSIZE];
  put_digits(dig, d.decpt + ndec, d);
  const char* q = dig;
  if (d.decpt <= 0) {
    *out++ = '0';
  } else {
    for (int i = 0; i < d.decpt; ++i) *out++ = *q ? *q++ : '0';
  }
  *out++ = '.';
  for (int i = 0; i < ndec; ++i) *out++ = (d.decpt < 0 && i < -d.decpt) ? '0' : (*q ? *q++ : '0');
  return out;
}

// d.ddd e+XXX with ndec >= 0 digits after the point (always shown).
char* put_exponent(char* out, Digits& d, int ndec) {
  char dig[_CVTBUFSIZE];
  put_digits(dig, ndec + 1, d);
  *out++ = dig[0];
  *out++ = '.';
  for (int i = 1; i <= ndec; ++i) *out++ = dig[i];
  int e = d.man[0] == '0' ? 0 : d.decpt - 1;
  *out++ = 'e';
  *out++ = e < 0 ? '-' : '+';
  if (e < 0) e = -e;
  *out++ = (char)('0' + e / 100);
  *out++ = (char)('0' + e / 10 % 10);
  *out++ = (char)('0' + e % 10);
  return out;
}

}  // namespace

char* _ecvt(double value, int count, int* dec, int* sign) {
  Digits d = digits_of(value);
  if (count < 0) count = 0;
  if (count > _CVTBUFSIZE - 2) count = _CVTBUFSIZE - 2;
  char* r = converted(d, count, dec, sign);
  r[count] = '\0';  // a carry gave one digit more
  return r;
}

char* _fcvt(double value, int count, int* dec, int* sign) {
  Digits d = digits_of(value);
  return converted(d, d.decpt + count, dec, sign);
}

char* _gcvt(double value, int digits, char* buffer) {
  if (digits < 1) digits = 1;
  if (digits > _CVTBUFSIZE - 10) digits = _CVTBUFSIZE - 10;
  Digits d = digits_of(value);
  char* out = buffer;
  if (d.neg) *out++ = '-';
  int magnitude = d.decpt - 1;
  if (magnitude < -1 || magnitude > digits - 1)
    out = put_exponent(out, d, digits - 1);
  else
    out = put_fixed(out, d, digits - d.decpt);
  *out = '\0';
  // Trailing zeros after the point go, before the exponent or at the end.
  char* point = strchr(buffer, '.');
  char* tail = strchr(point, 'e');
  if (!tail) tail = out;
  char* z = tail;
  while (z > point + 1 && z[-1] == '0') --z;
  memmove(z, tail, strlen(tail) + 1);
  return buffer;
}
