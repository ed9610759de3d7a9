// The C runtime's 15-bit linear congruential generator. The system relies on
// one generator for the whole process: a seed given on one thread moves the
// sequence every thread draws from.
#include <atomic>

#include "kvcrt.h"

namespace {
std::atomic<unsigned int> g_state{1};

unsigned int next(unsigned int state) { return state * 214013u + 2531011u; }
}  // namespace

int crt_rand(void) {
  unsigned int state = g_state.load(std::memory_order_relaxed);
  while (!g_state.compare_exchange_weak(state, next(state), std::memory_order_relaxed)) {
  }
  return (int)((next(state) >> 16) & 0x7FFF);
}

void crt_srand(unsigned int seed) { g_state.store(seed, std::memory_order_relaxed); }
