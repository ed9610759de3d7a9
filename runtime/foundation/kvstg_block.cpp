// Blocks of a pool: taken from a sub-pool, as fixed-size blocks or from the
// pool's own kit pool; freed, resized and sized by pointer through the kit.
#include "kvstg.h"

void* KVAPI kvstg_alc(KVSTG_POOL* pool, DWORD size, KVSTG_SUBPOOL* sub) {
  if (size == 0) return nullptr;
  if (sub) return hk_alloc(sub->kitpool, size, 0);
  if (size <= KVSTG_FIXED_BLOCK_SIZE) return hk_alloc_fixed(pool->kitpool);
  return hk_alloc(pool->kitpool, size, 0);
}

int KVAPI kvstg_fee(KVSTG_POOL*, void* block) { return block ? hk_free(block) : 0; }

void* KVAPI kvstg_realc(KVSTG_POOL* pool, void* block, DWORD size, KVSTG_SUBPOOL* sub) {
  if (!block) return kvstg_alc(pool, size, sub);
  if (size == 0) {
    hk_free(block);
    return nullptr;
  }
  return hk_realloc(block, size);
}

DWORD KVAPI kvstg_sz(KVSTG_POOL*, const void* block) { return hk_size(block); }
