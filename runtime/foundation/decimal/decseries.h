// The exponential, the natural logarithm and whole-number powers, computed in
// the core's series limits (kSeries).
#ifndef KV_DECIMAL_DECSERIES_H
#define KV_DECIMAL_DECSERIES_H

#include "deccore.h"

namespace kvdec {

// r = e^x: -304 for x above 43; below -42 r is +0 with scale 2 and -305.
int exponential(const Num& x, Num& r);
// r = ln x: -311 for x not positive.
int logarithm(const Num& x, Num& r);
// r = a^n for a not zero and n not zero: -304 when the result grows too
// large; a negative n whose result becomes too small gives +0 with scale 2
// and -305.
int whole_power(const Num& a, int n, Num& r);

}  // namespace kvdec

#endif
