// Percentages with three decimals: x · 100000 ÷ base truncated towards zero
// as a whole number, then scaled by 0.001. The product is never formed: the
// quotient is split into x ÷ base and the remainder's exact share, so every
// x and base give the exact whole number (the same number the plain product
// gives wherever it does not overflow).
#include "devsupport/peers/prof_seconds.h"
#include "devsupport/api/trprofile.h"

namespace {

constexpr uint32_t kScale = 100000;

}  // namespace

extern "C" double prof_percent(int64_t x, int64_t base) {
  if (!base) return 0.0;
  uint64_t ux = prof_magnitude(x), ub = prof_magnitude(base);
  bool negative = (x < 0) != (base < 0);
  uint64_t whole = ux / ub;
  uint32_t share = prof_scaled_share(ux % ub, ub, kScale);
  // The whole number fits 64 bits unless x ÷ base is beyond 2^63 ÷ 100000.
  if (whole <= (uint64_t)(INT64_MAX - share) / kScale) {
    int64_t n = (int64_t)(whole * kScale + share);
    return (double)(negative ? -n : n) * 0.001;
  }
  double n = (double)whole * kScale + share;
  return (negative ? -n : n) * 0.001;
}
