// A number as literal text: the shortest decimal text that reads back as the
// same double, so that a value written into a statement finds what it was.
#include <stdio.h>
#include <stdlib.h>

#include "rows/api/rzselect.h"

extern "C" void rzNumberLiteral(double value, char* room) {
  for (int digits = 1; digits <= 17; ++digits) {
    snprintf(room, 32, "%.*g", digits, value);
    if (strtod(room, nullptr) == value) return;
  }
}
