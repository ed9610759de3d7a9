// Pools and their ring of sub-pools, each over kit pools of the memory kit.
#include <atomic>
#include <string.h>

#include "kvstg.h"
#include "winnls.h"

namespace {

// The prefix is stored as part of each name. kvstg_set_pool_name writes behind it, so a renamed
// sub-pool keeps the prefix.
const char kDefaultName[] = KVSTG_NAME_PREFIX "<default>";
const char kNoName[] = KVSTG_NAME_PREFIX "<none>";

// Freed pages go back to the system (floor 0); the no-fast variants do
// without the kit's small-block allocator.
HK_POOL new_kitpool(unsigned flags, DWORD pagesize, bool nofast) {
  HK_POOL kit = hk_pool_create(flags);
  if (!kit) return nullptr;
  hk_pool_set_page_size(kit, pagesize);
  hk_pool_set_floor(kit, 0);
  if (nofast) hk_pool_set_small_threshold(kit, 0);
  return kit;
}

// The block has its full size from the start, so a later rename fits without a new allocation. A
// failed request comes back as null for the caller to undo.
char* new_name_block(HK_POOL kit, const char* name) {
  char* block = static_cast<char*>(hk_alloc(kit, KVSTG_NAME_BLOCK_SIZE, HK_ZEROINIT));
  if (block) strcpy(block, name);
  return block;
}

// The pool record, the default sub-pool and its name all live in the one kit pool created here,
// and the default sub-pool hands that same kit pool out for blocks.
KVSTG_POOL* begin(WORD pagesize, bool nofast) {
  kvstg_install_oom_handler();
  DWORD size = pagesize ? pagesize : KVSTG_DEFAULT_PAGE_SIZE;
  HK_POOL kit = new_kitpool(KVSTG_POOL_KIT_FLAGS, size, nofast);
  if (!kit) return nullptr;
  hk_pool_set_fixed_size(kit, KVSTG_FIXED_BLOCK_SIZE);
  auto* pool = static_cast<KVSTG_POOL*>(hk_alloc(kit, sizeof(KVSTG_POOL), HK_ZEROINIT));
  auto* def = static_cast<KVSTG_SUBPOOL*>(hk_alloc(kit, sizeof(KVSTG_SUBPOOL), HK_ZEROINIT));
  char* name = new_name_block(kit, kDefaultName);
  // One check serves all three requests: whichever succeeded goes with the kit pool, so nothing is
  // freed singly.
  if (!pool || !def || !name) {
    hk_pool_free(kit);
    return nullptr;
  }
  pool->kitpool = kit;
  pool->pagesize = size;
  pool->subflags = KVSTG_SUBPOOL_KIT_FLAGS;
  pool->defsub = def;
  // A ring of one points at itself both ways, so inserting, unlinking and walking need no null
  // checks.
  def->next = def->prev = def;
  def->kitpool = kit;
  def->name = name;
  return pool;
}

// The record is taken from the parent's kit pool but the name from the new one, so the two have
// different lifetimes. A page size of 0 takes the pool's current one.
KVSTG_SUBPOOL* new_subpool(KVSTG_POOL* pool, DWORD pagesize, bool nofast) {
  HK_POOL kit = new_kitpool(pool->subflags, pagesize ? pagesize : pool->pagesize, nofast);
  if (!kit) return nullptr;
  auto* sub = static_cast<KVSTG_SUBPOOL*>(hk_alloc(pool->kitpool, sizeof(KVSTG_SUBPOOL), HK_ZEROINIT));
  char* name = new_name_block(kit, kNoName);
  if (!sub || !name) {
    // The record lies in the parent's kit pool. Freeing only the new kit pool would leave it there
    // until kvstg_end.
    hk_free(sub);
    hk_pool_free(kit);
    return nullptr;
  }
  KVSTG_SUBPOOL* def = pool->defsub;
  sub->kitpool = kit;
  sub->name = name;
  sub->prev = def;
  sub->next = def->next;
  // This must come before def->next changes; afterwards def->next would be sub, and sub->prev
  // would point at sub itself.
  def->next->prev = sub;
  def->next = sub;
  return sub;
}

struct Totals {
  DWORD blocks_in_use = 0, bytes_in_use = 0, bytes_free = 0;
};

// Returning 1 lets the walk go on to the next block.
int CALLBACK add_block(const HK_BLOCK_INFO* info, void* ctx) {
  Totals* t = static_cast<Totals*>(ctx);
  if (info->in_use) {
    t->blocks_in_use++;
    t->bytes_in_use += info->size;
  } else {
    t->bytes_free += info->size;
  }
  return 1;
}

// Adds one kit pool, walked under its lock; returns its size.
DWORD add_kitpool(HK_POOL kit, Totals& t) {
  hk_pool_lock(kit);
  hk_pool_walk(kit, add_block, &t);
  hk_pool_unlock(kit);
  return hk_pool_size(kit);
}

// The first caller gets 2.
std::atomic<DWORD> generation{2};

}  // namespace

KVSTG_POOL* KVAPI kvstg_begin(WORD pagesize) { return begin(pagesize, false); }

// The flags argument is ignored; the result is the same as from kvstg_begin.
KVSTG_POOL* KVAPI kvstg_begin_allocflags(WORD pagesize, DWORD) { return begin(pagesize, false); }

KVSTG_POOL* KVAPI kvstg_begin_nofast(WORD pagesize) { return begin(pagesize, true); }

// Each pass unlinks the sub-pool behind the default, so the loop ends when the default points at
// itself. Sub-pools go first because their records lie in the pool's kit pool.
void KVAPI kvstg_end(KVSTG_POOL* pool) {
  KVSTG_SUBPOOL* def = pool->defsub;
  while (def->next != def) kvstg_free_pool(pool, def->next);
  // The pool record, the default sub-pool and its name go with the kit pool.
  hk_pool_free(pool->kitpool);
}

KVSTG_SUBPOOL* KVAPI kvstg_new_pool(KVSTG_POOL* pool) { return new_subpool(pool, 0, false); }

KVSTG_SUBPOOL* KVAPI kvstg_new_pool_nofast(KVSTG_POOL* pool) { return new_subpool(pool, 0, true); }

KVSTG_SUBPOOL* KVAPI kvstg_new_pool_nofast_pagesize(KVSTG_POOL* pool, WORD pagesize) {
  return new_subpool(pool, pagesize, true);
}

void KVAPI kvstg_set_pool_name(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* name) {
  KVSTG_SUBPOOL* s = sub ? sub : pool->defsub;
  // lstrcpynA counts the terminator in its limit, hence the + 1.
  lstrcpynA(s->name + strlen(KVSTG_NAME_PREFIX), name, KVSTG_NAME_MAX + 1);
}

void KVAPI kvstg_free_pool(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  // The default sub-pool shares its kit pool with the pool record, so freeing it here would take
  // the whole pool along.
  if (!sub || sub == pool->defsub) return;
  sub->prev->next = sub->next;
  sub->next->prev = sub->prev;
  // The kit pool goes first because its handle is read from the record, which the next line frees.
  hk_pool_free(sub->kitpool);
  hk_free(sub);
}

int KVAPI kvstg_set_poolpagesize(KVSTG_POOL* pool, DWORD pagesize) {
  // Kept for sub-pools created later without a page size of their own. The ring walk below covers
  // the existing ones, and through the default sub-pool the pool's own kit pool.
  pool->pagesize = pagesize;
  KVSTG_SUBPOOL* s = pool->defsub;
  do {
    hk_pool_set_page_size(s->kitpool, pagesize);
    s = s->next;
  } while (s != pool->defsub);
  return 1;
}

// A null pool reports the process default pool. Otherwise the ring is summed; the pool's own kit
// pool is counted once, through the default sub-pool. The total is the size of the kit pools, not
// the sum of their blocks.
DWORD KVAPI kvstg_stat(KVSTG_POOL* pool, KVSTG_STAT* stat) {
  memset(stat, 0, sizeof *stat);
  Totals t;
  DWORD total = 0;
  if (!pool) {
    total = add_kitpool(hk_default_pool(), t);
  } else {
    KVSTG_SUBPOOL* s = pool->defsub;
    do {
      total += add_kitpool(s->kitpool, t);
      s = s->next;
    } while (s != pool->defsub);
  }
  stat->blocks_in_use = t.blocks_in_use;
  stat->total_size = stat->total_size2 = stat->total_size3 = total;
  stat->bytes_in_use = t.bytes_in_use;
  stat->bytes_free = t.bytes_free;
  return total;
}

// fetch_add returns the value before the increment, so callers in different threads get different
// numbers until the counter wraps. Relaxed order is enough because the number guards no other
// data.
DWORD KVAPI kvstg_nextGeneration(void) { return generation.fetch_add(1, std::memory_order_relaxed); }
