// Helpers of the kit's tests: pool statistics from a walk, patterned blocks.
#ifndef KVPLAT_HK_TEST_UTIL_H
#define KVPLAT_HK_TEST_UTIL_H

#include <stdint.h>
#include <string.h>

#include "heapkit.h"

struct WalkTotals {
  size_t blocks_in_use = 0;
  size_t bytes_in_use = 0;
  size_t bytes_free = 0;
  size_t free_areas = 0;
  size_t largest_free = 0;
};

inline int CALLBACK add_to_totals(const HK_BLOCK_INFO* info, void* ctx) {
  WalkTotals* t = static_cast<WalkTotals*>(ctx);
  if (info->in_use) {
    t->blocks_in_use++;
    t->bytes_in_use += info->size;
  } else {
    t->free_areas++;
    t->bytes_free += info->size;
    if (info->size > t->largest_free) t->largest_free = info->size;
  }
  return 1;
}

inline WalkTotals walk_totals(HK_POOL pool) {
  WalkTotals t;
  hk_pool_lock(pool);
  hk_pool_walk(pool, add_to_totals, &t);
  hk_pool_unlock(pool);
  return t;
}

// Fills a block with a pattern derived from its size and a seed.
inline void fill_pattern(void* p, size_t n, unsigned seed) {
  unsigned char* b = static_cast<unsigned char*>(p);
  for (size_t i = 0; i < n; i++) b[i] = static_cast<unsigned char>(seed * 31 + i * 7);
}
inline bool has_pattern(const void* p, size_t n, unsigned seed) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; i++)
    if (b[i] != static_cast<unsigned char>(seed * 31 + i * 7)) return false;
  return true;
}

#endif
