// Decimal digits of a magnitude, shared by the text and double conversions.
#ifndef KV_DECIMAL_DECTEXT_H
#define KV_DECIMAL_DECTEXT_H

#include "wideint.h"

namespace kvdec {

// Room for the digits of a magnitude below 2^80.
constexpr int kMagnitudeDigits = 25;

// Writes the digits of m (below 2^80; "0" for zero) without a NUL into out,
// which holds kMagnitudeDigits bytes; returns their count.
int write_digits(const Wide& m, char* out);

}  // namespace kvdec

#endif
