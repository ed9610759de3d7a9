// A number as literal text: the shortest decimal text that reads back as the
// same double, so that a value written into a statement finds what it was.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "rows/api/rzselect.h"

extern "C" void rzNumberLiteral(double value, char* room) {
  // Whole numbers are written out in digits rather than with an exponent.
  if (value > -1e17 && value < 1e17 && value == static_cast<double>(static_cast<int64_t>(value))) {
    snprintf(room, 32, "%.0f", value);
    return;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    snprintf(room, 32, "%.*g", digits, value);
    if (strtod(room, nullptr) == value) return;
  }
}

extern "C" void rzRealLiteral(float value, char* room) {
  for (int digits = 1; digits <= 9; ++digits) {
    snprintf(room, 32, "%.*g", digits, static_cast<double>(value));
    if (strtof(room, nullptr) == value) return;
  }
}
