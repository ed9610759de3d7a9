// Scaling by a fraction in integers.
#include <stdlib.h>

#include "winmuldiv.h"

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  const long long p = (long long)nNumber * nNumerator;
  // Adding half the divisor rounds halves up in magnitude: 10 * 72 / 96 gives (720 + 48) / 96 = 8;
  // the sign follows.
  const long long q = (llabs(p) + llabs((long long)nDenominator) / 2) / llabs((long long)nDenominator);
  const long long r = (p < 0) != (nDenominator < 0) ? -q : q;
  return r < INT32_MIN || r > INT32_MAX ? -1 : (int)r;
}
