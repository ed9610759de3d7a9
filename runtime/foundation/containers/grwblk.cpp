// Growable blocks: an array of fixed-size items whose data grows in steps
// inside a memory pool.
#include <string.h>

#include "shgrwblk.h"

namespace {

// Keeps items of one size in a pool array, where capacity is the number of items there is room for
// and count the number in use. Adding, appending and setting first ask resize for room, then copy
// into the place slot computes. Because resizing can move the data, resize also redirects the
// caller's item pointer. A step of 0 counts as 1, so that growth gets ahead.
DWORD step_of(const SH_GRWBLK* block) { return block->step ? block->step : 1; }

// Resizes the data to hold capacity items. An item address that lies inside
// the old data is moved along with it. false (block unchanged) when the size
// does not fit in 32 bits or the pool has no memory left.
bool resize(KVSTG_POOL* pool, SH_GRWBLK* block, DWORD capacity, KVSTG_SUBPOOL* sub, const void*& item) {
  // Multiplied in 64 bits: 0x20000000 items of 8 bytes would wrap to 0 in 32.
  unsigned long long bytes = (unsigned long long)capacity * block->itemsize;
  if (bytes > 0xFFFFFFFFull) return false;
  // Items of size 0 need no memory; only the capacity is recorded.
  if (bytes == 0) {
    block->capacity = capacity;
    return true;
  }
  char* old = static_cast<char*>(block->data);
  const char* at = static_cast<const char*>(item);
  // Decided before the reallocation, while the old data still exists.
  bool inside = old && at >= old && at < old + (size_t)block->capacity * block->itemsize;
  void* data = kvstg_realc(pool, old, (DWORD)bytes, sub);
  if (!data) return false;
  if (inside) item = static_cast<char*>(data) + (at - old);
  block->data = data;
  block->capacity = capacity;
  return true;
}

char* slot(SH_GRWBLK* block, DWORD index) { return static_cast<char*>(block->data) + (size_t)index * block->itemsize; }

}  // namespace

void KVAPI sh_grwblk_init(SH_GRWBLK* block, DWORD step, DWORD itemsize) {
  block->data = nullptr;
  block->step = step;
  block->capacity = 0;
  block->count = 0;
  block->itemsize = itemsize;
}

// Only the header is allocated here; the data follows with the first growth.
SH_GRWBLK* KVAPI sh_new_grwblk(KVSTG_POOL* pool, DWORD step, DWORD itemsize, KVSTG_SUBPOOL* sub) {
  SH_GRWBLK* block = static_cast<SH_GRWBLK*>(kvstg_alc(pool, sizeof(SH_GRWBLK), sub));
  if (block) sh_grwblk_init(block, step, itemsize);
  return block;
}

LONG KVAPI sh_add_to_grwblk(KVSTG_POOL* pool, SH_GRWBLK* block, const void* item, KVSTG_SUBPOOL* sub) {
  if (block->count == block->capacity) {
    if (block->capacity > 0xFFFFFFFFu - step_of(block)) return -1;
    if (!resize(pool, block, block->capacity + step_of(block), sub, item)) return -1;
  }
  if (block->itemsize) memmove(slot(block, block->count), item, block->itemsize);
  return (LONG)block->count++;
}

// Returns the new count, unlike sh_add_to_grwblk, which returns the index of the new item.
LONG KVAPI sh_append_to_grwblk(KVSTG_POOL* pool, SH_GRWBLK* block, const void* items, DWORD n,
                               KVSTG_SUBPOOL* sub) {
  if (n > 0xFFFFFFFFu - block->count) return -1;
  DWORD need = block->count + n;
  if (need > block->capacity) {
    DWORD step = step_of(block);
    // A shortfall that is an exact multiple still gets one more step: with step 10 and capacity 0,
    // 20 items give 20 / 10 + 1 = 3 steps, so 30.
    unsigned long long capacity =
        block->capacity + ((unsigned long long)(need - block->capacity) / step + 1) * step;
    if (capacity > 0xFFFFFFFFull || !resize(pool, block, (DWORD)capacity, sub, items)) return -1;
  }
  if (n && block->itemsize) memmove(slot(block, block->count), items, (size_t)n * block->itemsize);
  block->count = need;
  return (LONG)need;
}

int KVAPI sh_set_grwblk_item(KVSTG_POOL* pool, SH_GRWBLK* block, DWORD index, const void* item,
                             KVSTG_SUBPOOL* sub) {
  if (index >= block->capacity) {
    unsigned long long capacity = (unsigned long long)index + step_of(block);
    if (capacity > 0xFFFFFFFFull || !resize(pool, block, (DWORD)capacity, sub, item)) return 0;
  }
  // Items skipped between the old count and index now count as used, although nothing is written
  // to them here.
  if (index >= block->count) block->count = index + 1;
  // memmove, since item may be the very slot being set.
  if (block->itemsize) memmove(slot(block, index), item, block->itemsize);
  return 1;
}

void KVAPI sh_grwblk_delete(KVSTG_POOL* pool, SH_GRWBLK* block) {
  if (!block) return;
  kvstg_fee(pool, block->data);
  kvstg_fee(pool, block);
}

// The data now belongs to the caller, who must free it from the pool. It is null when nothing was
// stored, and a null block leaves *count unwritten.
void* KVAPI sh_grwblk_close(KVSTG_POOL* pool, SH_GRWBLK* block, DWORD* count) {
  if (!block) return nullptr;
  void* data = block->data;
  if (count) *count = block->count;
  kvstg_fee(pool, block);
  return data;
}
