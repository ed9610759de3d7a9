// Kit pools: creation, settings, the process default pool, freeing a whole
// pool.
#include <linux/membarrier.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <new>

#include "hk_internal.h"

namespace hk {

namespace {

long membarrier(int command) { return syscall(__NR_membarrier, command, 0, 0); }

// Whether the system can have every thread of this process pass a memory
// barrier (the global barrier, at least). Asking costs little; registering
// for the faster private barrier waits for the system (milliseconds once
// threads run), so that waits for the first share of the process.
bool process_barrier_known() {
  static const bool known = [] {
    const long commands = membarrier(MEMBARRIER_CMD_QUERY);
    return commands > 0 && (commands & MEMBARRIER_CMD_GLOBAL);
  }();
  return known;
}

// Every thread of the process passes a full memory barrier: the private
// barrier, else the global one.
void process_barrier() {
  static const bool registered = membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
  if (!registered || membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0) membarrier(MEMBARRIER_CMD_GLOBAL);
}

}  // namespace

const void* owner_token() { return process_barrier_known() ? thread_token() : nullptr; }

void share(Pool* pool) {
  pool->shared.store(1, std::memory_order_seq_cst);
  // A pool has an owner only where the barrier is to be had.
  if (pool->owner) process_barrier();
  for (unsigned spins = 0; pool->busy.load(std::memory_order_acquire); spins++) {
    if (spins < 64) __builtin_ia32_pause();
    else sched_yield();
  }
}

}  // namespace hk

using namespace hk;

namespace {

void pool_init(Pool* p, unsigned flags) {
  p->flags = flags;
  p->serial = (flags & HK_POOL_SERIALIZE) != 0;
  p->page_size = HK_DEFAULT_PAGE_SIZE;
  p->small_threshold = HK_DEFAULT_SMALL_THRESHOLD;
  p->fixed_cls = class_of(HK_DEFAULT_FIXED_SIZE);
  p->fixed_size = class_size[p->fixed_cls];
}

// Runs a change of settings under the pool's lock.
template <class F>
auto locked(HK_POOL pool, F change) {
  PoolGuard guard(pool);
  return change();
}

}  // namespace

HK_POOL hk_pool_create(unsigned flags) {
  HK_POOL_REC* p = new (std::nothrow) HK_POOL_REC();
  if (!p) return nullptr;
  pool_init(p, flags);
  if (p->serial) p->owner = owner_token();
  return p;
}

HK_POOL hk_default_pool(void) {
  static HK_POOL_REC* const pool = [] {
    static HK_POOL_REC rec;
    pool_init(&rec, HK_POOL_DEFAULT | HK_POOL_SERIALIZE);
    return &rec;
  }();
  return pool;
}

int hk_pool_free(HK_POOL pool) {
  if (pool == hk_default_pool()) return 0;
  chunks_put_all(pool);
  delete pool;
  return 1;
}

unsigned hk_pool_set_page_size(HK_POOL pool, unsigned page_size) {
  unsigned v = (page_size + kPage - 1) & ~(kPage - 1);
  if (v < kPage || page_size > kChunk) v = page_size > kChunk ? kChunk : kPage;
  return locked(pool, [=] { return pool->page_size = v; });
}

size_t hk_pool_set_floor(HK_POOL pool, size_t floor) {
  return locked(pool, [=] { return pool->floor = floor; });
}

unsigned hk_pool_set_small_threshold(HK_POOL pool, unsigned threshold) {
  unsigned v = threshold > HK_SMALL_MAX ? HK_SMALL_MAX : threshold;
  return locked(pool, [=] { return pool->small_threshold = v; });
}

unsigned hk_pool_set_fixed_size(HK_POOL pool, unsigned size) {
  return locked(pool, [=] {
    if (size >= 1 && size <= HK_SMALL_MAX) {
      pool->fixed_cls = class_of(size);
      pool->fixed_size = class_size[pool->fixed_cls];
    }
    return pool->fixed_size;
  });
}

size_t hk_pool_set_limit(HK_POOL pool, size_t limit) {
  return locked(pool, [=] {
    size_t old = pool->limit;
    pool->limit = limit;
    return old;
  });
}

int hk_pool_info(HK_POOL pool, HK_POOL_INFO* info) {
  return locked(pool, [=] {
    *info = HK_POOL_INFO{pool->flags, pool->page_size, pool->small_threshold, pool->fixed_size,
                         pool->floor,  pool->limit,     pool->bytes};
    return 1;
  });
}

size_t hk_pool_size(HK_POOL pool) {
  return locked(pool, [=] { return pool->bytes; });
}

// The lock is taken whatever the number of threads: a thread started while
// it is held must find it held.
int hk_pool_lock(HK_POOL pool) {
  if (pool->serial) lock_pool(pool);
  return 1;
}

int hk_pool_unlock(HK_POOL pool) {
  if (pool->serial) unlock(pool->lk);
  return 1;
}
