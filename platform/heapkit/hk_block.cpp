// Blocks: allocation by size, free, resize and size by pointer, and the error
// handler that decides whether a failed request is tried again.
#include "hk_internal.h"

namespace hk {

namespace {

constinit std::atomic<HK_ERROR_HANDLER> error_handler{nullptr};

// Reports a failed request; true when the handler wants it tried again.
bool retry_after(unsigned code, Pool* pool, size_t n) {
  HK_ERROR_HANDLER h = error_handler.load(std::memory_order_acquire);
  if (!h) return false;
  HK_ERROR_INFO info{code, static_cast<HK_POOL>(pool), n};
  return h(&info) != 0 && code != HK_ERR_ZERO_SIZE;
}

void* large_alloc(Pool* pool, size_t n) {
  if (n > SIZE_MAX - kLargeHeader - kPage) return nullptr;
  size_t bytes = (kLargeHeader + n + kPage - 1) & ~(kPage - 1);
  Chunk* c = chunk_get(pool, bytes, kLarge);
  return c ? reinterpret_cast<char*>(c) + kLargeHeader : nullptr;
}

// Allocation in a pool by size, under its lock.
inline void* alloc_locked(Pool* pool, size_t n) {
  if (n <= pool->small_threshold) return small_alloc(pool, class_of(n));
  if (n <= kHeapMax) return heap_alloc(pool, n);
  return large_alloc(pool, n);
}

size_t usable_locked(Chunk* c, const void* p) {
  switch (c->kind) {
    case kSmall: return span_of(static_cast<SmallChunk*>(c), p)->size;
    case kHeap: return heap_usable(p);
    default: return c->bytes - kLargeHeader;
  }
}

void free_locked(Pool* pool, Chunk* c, void* p) {
  switch (c->kind) {
    case kSmall: small_free(pool, static_cast<SmallChunk*>(c), p); break;
    case kHeap: heap_free(pool, static_cast<HeapChunk*>(c), p); break;
    default: chunk_put(c);
  }
}

// A block stays where it is when its size class fits the new size, when the
// heap has room at the block, or when a large block shrinks by less than half.
void* resize_locked(Pool* pool, Chunk* c, void* p, size_t n) {
  size_t old = usable_locked(c, p);
  switch (c->kind) {
    case kSmall:
      if (n <= old && class_of(n) == span_of(static_cast<SmallChunk*>(c), p)->cls) return p;
      break;
    case kHeap:
      if (n <= kHeapMax) {
        if (void* q = heap_resize(pool, static_cast<HeapChunk*>(c), p, n)) return q;
      }
      break;
    default:
      if (n <= old && n > kHeapMax && n >= old / 2) return p;
  }
  void* q = alloc_locked(pool, n);
  if (!q) return nullptr;
  memcpy(q, p, n < old ? n : old);
  free_locked(pool, c, p);
  return q;
}

// Runs a request under the pool's lock until it succeeds or the error
// handler gives up.
template <class F>
void* with_retry(Pool* pool, size_t n, F request) {
  for (;;) {
    void* p;
    {
      PoolGuard guard(pool);
      p = request();
    }
    if (HK_LIKELY(p != nullptr)) return p;
    if (!retry_after(HK_ERR_NO_MEMORY, pool, n)) return nullptr;
  }
}

}  // namespace

}  // namespace hk

using namespace hk;

HK_ERROR_HANDLER hk_set_error_handler(HK_ERROR_HANDLER handler) {
  return error_handler.exchange(handler, std::memory_order_acq_rel);
}

void* hk_alloc(HK_POOL pool, size_t size, unsigned flags) {
  if (HK_UNLIKELY(size == 0)) {
    retry_after(HK_ERR_ZERO_SIZE, pool, 0);
    return nullptr;
  }
  void* p = with_retry(pool, size, [=] { return alloc_locked(pool, size); });
  if (p && (flags & HK_ZEROINIT)) memset(p, 0, size);
  return p;
}

void* hk_alloc_fixed(HK_POOL pool) {
  return with_retry(pool, pool->fixed_size, [=] { return small_alloc(pool, pool->fixed_cls); });
}

int hk_free(void* block) {
  if (!block) return 0;
  Chunk* c = chunk_of(block);
  Pool* pool = c->pool;
  PoolGuard guard(pool);
  free_locked(pool, c, block);
  return 1;
}

void* hk_realloc(void* block, size_t size) {
  if (!block) return nullptr;
  Chunk* c = chunk_of(block);
  Pool* pool = c->pool;
  if (size == 0) {
    retry_after(HK_ERR_ZERO_SIZE, pool, 0);
    return nullptr;
  }
  return with_retry(pool, size, [=] { return resize_locked(pool, c, block, size); });
}

size_t hk_size(const void* block) {
  if (!block) return 0;
  Chunk* c = chunk_of(block);
  Pool* pool = c->pool;
  PoolGuard guard(pool);
  return usable_locked(c, block);
}
