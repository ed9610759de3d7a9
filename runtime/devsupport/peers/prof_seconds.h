// Trace timer ticks as seconds for scripts (six decimals, truncated), and
// the exact scaled quotient that seconds and percentages share.
#pragma once

#include <stdint.h>

struct obThis;
struct SH_DEC;

// |v| as an unsigned number (also for INT64_MIN).
static inline uint64_t prof_magnitude(int64_t v) { return v < 0 ? 0 - (uint64_t)v : (uint64_t)v; }

extern "C" {

// (r · scale) ÷ b truncated, for r < b and any b up to 2^63, without
// forming the product in 64 bits: the answer is below scale.
uint32_t prof_scaled_share(uint64_t r, uint64_t b, uint32_t scale);

// Whole seconds from the full 64-bit quotient (also 2^32 seconds and
// more), the rest as microseconds truncated; a decimal in the session's
// lvalue sub-pool, 0 when the frequency is 0. Null when no memory is left.
struct SH_DEC* prof_ticks_to_seconds(struct obThis* ctx, int64_t ticks, int64_t per_second);

}  // extern "C"
