// The decimal arithmetic core: signed values of any scale over the wide
// integers of wideint.h, and the operations that compute a result exactly
// and round it once to the places and magnitude a caller allows. The
// exported operations use the result limits (18 places, below 2^63); the
// series of the exponential, the logarithm and whole powers work at 32 places
// below 2^127, so that their results, rounded to the result limits, stay
// within one unit of the last place even for exponents of many thousands. Results are codes: 0, the warning -305 (the
// exact result was not zero, the delivered one is), or a failure (-304, -309). Nothing here reports a code; the
// exported operations do.
#ifndef KV_DECIMAL_DECCORE_H
#define KV_DECIMAL_DECCORE_H

#include "shdec.h"
#include "wideint.h"

namespace kvdec {

// The value mag / 10^scale, negated when neg is set.
struct Num {
  Wide mag;
  int scale;
  bool neg;
};

// Places and magnitude bits a result may have.
struct Limits {
  int places;
  int bits;
};
constexpr Limits kResult{SHDEC_MAX_PLACES, 63};
constexpr Limits kSeries{32, 127};

enum class Round { HalfUp, Down };

void load(const SH_DEC& d, Num& x);
// x.mag must be below 2^80.
void store(const Num& x, SH_DEC* d);
void set_int(Num& x, int64_t v);
// +0 with scale 2, the zero of ZeroDecimal.
void set_zero2(Num& x);

inline bool is_zero(const Num& x) { return x.mag.n == 0; }

// m = m / 10^d, rounded half up or truncated. half_below tells whether the
// part below the last digit of m (a division remainder) is at least one half:
// it decides the rounding alone when d is 0. *inexact (when given) is set
// when a non-zero part was dropped.
void drop_digits(Wide& m, int d, bool half_below, Round mode, bool* inexact = nullptr);

// Rounds x (an exact value; half_below as for drop_digits) half up to at most
// lim.places places and to the fewest fewer places that keep the magnitude
// below 2^lim.bits: 0, -305, or -304 when that would need a negative scale.
int fit(Num& x, bool half_below, Limits lim);

// r = a + b (a - b with negate_b), rounded into lim. With equal magnitudes
// and different signs the zero takes the sign of a.
int add(const Num& a, const Num& b, bool negate_b, Num& r, Limits lim);
// r = a * b rounded into lim; a zero operand gives +0 with scale
// min(scale a + scale b, lim.places).
int multiply(const Num& a, const Num& b, Num& r, Limits lim);
// r = a * b exactly (scale a + scale b).
void exact_product(const Num& a, const Num& b, Num& r);
// r = a / b with lim.places places, fewer when the magnitude needs it: -309,
// -304, -305 for a zero quotient. A zero a gives a copy of a.
int divide(const Num& a, const Num& b, Num& r, Limits lim);
// r = a / b with exactly t places, below 2^bits: -309, -304, -305. A zero a
// gives +0 with scale t.
int divide_to(const Num& a, const Num& b, int t, Round mode, Num& r, int bits);
// r = a with exactly t places, below 2^bits: -304, -305.
int rescale(const Num& a, int t, Round mode, Num& r, int bits);
// -1, 0, 1; a negative zero equals zero.
int compare(const Num& a, const Num& b);
// 1, -1 or 0.
inline int sign(const Num& x) { return is_zero(x) ? 0 : x.neg ? -1 : 1; }

}  // namespace kvdec

#endif
