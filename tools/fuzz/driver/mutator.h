// Deterministic mutations of fuzz inputs: a seeded generator and the edits
// the driver stacks on a corpus entry.
#ifndef KV_FUZZ_MUTATOR_H
#define KV_FUZZ_MUTATOR_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

using FuzzBytes = std::string;

// splitmix64: the same seed gives the same inputs on every machine.
class FuzzRandom {
 public:
  explicit FuzzRandom(uint64_t seed) : state_(seed) {}
  uint64_t next();
  // 0 to n - 1; n > 0.
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }

 private:
  uint64_t state_;
};

// The input: a copy of one corpus entry with one to eight edits (bit flips,
// bytes set, inserted and deleted, runs copied within the input, splices
// with another entry), at most max_len bytes long.
FuzzBytes fuzz_mutate(FuzzRandom& rng, const std::vector<FuzzBytes>& corpus, size_t max_len);

#endif
