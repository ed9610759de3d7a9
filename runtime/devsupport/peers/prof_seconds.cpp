// Ticks to seconds, formed as text from exact integer parts and read into a
// decimal: whole = |ticks| ÷ f, micro = the remainder's share of 10^6.
#include "devsupport/peers/prof_seconds.h"

#include <stdio.h>

#include "core/api/obthis.h"
#include "kvstg.h"
#include "shdec.h"

extern "C" {

uint32_t prof_scaled_share(uint64_t r, uint64_t b, uint32_t scale) {
  // The product as high and low 64-bit halves.
  uint64_t lo = (r & 0xFFFFFFFFu) * scale, mid = (r >> 32) * scale;
  uint64_t low = lo + (mid << 32);
  uint64_t high = (mid >> 32) + (low < lo ? 1 : 0);
  // Restoring division of (high:low) by b, one bit at a time; high < b
  // since r < b, so the quotient fits 64 bits (and is below scale).
  uint64_t rem = high, q = 0;
  for (int i = 63; i >= 0; --i) {
    bool carry = rem >> 63;
    rem = rem << 1 | (low >> i & 1);
    q <<= 1;
    if (carry || rem >= b) {
      rem -= b;
      q |= 1;
    }
  }
  return (uint32_t)q;
}

SH_DEC* prof_ticks_to_seconds(obThis* ctx, int64_t ticks, int64_t per_second) {
  SH_DEC* d = (SH_DEC*)kvstg_alc(ctx->pool, sizeof(SH_DEC), ctx->lvalue_subpool);
  if (!d) return nullptr;
  ZeroDecimal(d);
  if (!per_second) return d;
  uint64_t t = prof_magnitude(ticks), f = prof_magnitude(per_second);
  uint64_t whole = t / f;
  uint32_t micro = prof_scaled_share(t % f, f, 1000000);
  char text[48];
  snprintf(text, sizeof text, "%s%llu.%06u", (ticks < 0) != (per_second < 0) && (whole || micro) ? "-" : "",
           (unsigned long long)whole, micro);
  if (!ConvAsciiToDecimal(d, text)) ZeroDecimal(d);
  return d;
}

}  // extern "C"
