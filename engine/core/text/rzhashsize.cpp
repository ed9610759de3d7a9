// Bucket counts of hash tables.
#include "core/api/rztext.h"

namespace {

// Primes, each about one and a half times the one before.
constexpr int32_t kPrimes[] = {7,    13,   23,   31,   47,   61,   89,    127,   191,   251,   383,
                               509,  761,  1021, 1531, 2039, 3067, 4093, 6143, 8191, 12281, 16381};

}  // namespace

int32_t rzHashSize(int32_t count) {
  for (int32_t prime : kPrimes)
    if (prime > count) return prime;
  return kPrimes[sizeof kPrimes / sizeof kPrimes[0] - 1];
}
