// Chunks from the system: 64 KiB-aligned mappings, and the freed large chunks
// each pool keeps for its next large blocks. Builds with AddressSanitizer take
// them from the sanitizer's allocator instead, so that its leak checker
// scans pool memory and sees pools that were never freed.
#include <sched.h>

#include <atomic>
#include <stdlib.h>
#include <sys/mman.h>

#include "hk_internal.h"

namespace hk {

void lock_slow(Lock& l) {
  for (unsigned spins = 0;; spins++) {
    if (!l.held.load(std::memory_order_relaxed) && !l.held.exchange(1, std::memory_order_acquire)) return;
    if (spins < 64) __builtin_ia32_pause();
    else sched_yield();
  }
}

namespace {

#if HK_ASAN
void* map_aligned(size_t& bytes, size_t) {
  void* p = nullptr;
  return posix_memalign(&p, kChunk, bytes) == 0 ? p : nullptr;
}
void unmap(void* p, size_t bytes) {
  HK_UNPOISON(p, bytes);
  free(p);
}
#else
// Where the next mapping is likely to come out aligned: mappings grow
// downwards, so the place just below the last aligned one.
constinit std::atomic<uintptr_t> next_hint{0};

// Blocks of several megabytes (pictures, large buffers) are written
// through soon after they are taken: on huge pages, where the system gives
// them, that costs a page fault every 2 MB instead of every 4 KB.
void advise_huge_pages(uintptr_t at, size_t bytes) {
  constexpr uintptr_t kHugePage = 2u << 20;
  const uintptr_t from = (at + kHugePage - 1) & ~(kHugePage - 1), to = (at + bytes) & ~(kHugePage - 1);
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void* map_system(size_t bytes) {
  const int prot = PROT_READ | PROT_WRITE, flags = MAP_PRIVATE | MAP_ANONYMOUS;
  uintptr_t hint = next_hint.load(std::memory_order_relaxed);
  void* p = mmap(reinterpret_cast<void*>(hint), bytes, prot, flags, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  uintptr_t a = reinterpret_cast<uintptr_t>(p);
  if (a & (kChunk - 1)) {
    munmap(p, bytes);
    if (bytes > SIZE_MAX - kChunk) return nullptr;
    p = mmap(nullptr, bytes + kChunk, prot, flags, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    uintptr_t raw = reinterpret_cast<uintptr_t>(p);
    a = (raw + kChunk - 1) & kChunkMask;
    if (a > raw) munmap(p, a - raw);
    if (raw + kChunk > a) munmap(reinterpret_cast<void*>(a + bytes), raw + kChunk - a);
  }
  next_hint.store(a > bytes ? (a - bytes) & kChunkMask : 0, std::memory_order_relaxed);
  advise_huge_pages(a, bytes);
  return reinterpret_cast<void*>(a);
}

// Chunks of freed pools are kept for the next pools, up to a bound: taking
// memory from the system and touching fresh pages costs far more than
// reusing a chunk.
constexpr unsigned kCacheChunks = 512;
struct ChunkCache {
  Lock lk;
  unsigned count = 0;
  void* chunks[kCacheChunks] = {};
};
constinit ChunkCache cache;

// Larger mappings given back are kept too, a few of them and a bounded
// number of bytes, oldest first, for the next large blocks of any pool: a
// block of megabytes taken anew costs a page fault for every page written.
constexpr unsigned kCacheMappings = 4;
constexpr size_t kCacheMappingBytes = size_t(32) << 20;
struct MappingCache {
  Lock lk;
  unsigned count = 0;
  size_t bytes = 0;
  void* at[kCacheMappings] = {};
  size_t size[kCacheMappings] = {};
  void remove(unsigned i) {
    bytes -= size[i];
    count--;
    for (unsigned j = i; j < count; j++) {
      at[j] = at[j + 1];
      size[j] = size[j + 1];
    }
  }
};
constinit MappingCache mappings;

// A kept mapping of at least bytes and at most room, wasting no more than a
// quarter of what is asked (bytes then its size); null when none fits.
void* take_mapping(size_t& bytes, size_t room) {
  lock(mappings.lk);
  int best = -1;
  for (unsigned i = 0; i < mappings.count; i++) {
    const size_t n = mappings.size[i];
    if (n >= bytes && n - bytes <= bytes / 4 && n <= room && (best < 0 || n < mappings.size[best])) best = int(i);
  }
  void* p = nullptr;
  if (best >= 0) {
    p = mappings.at[best];
    bytes = mappings.size[best];
    mappings.remove(unsigned(best));
  }
  unlock(mappings.lk);
  return p;
}

// Keeps a mapping given back; the oldest go to the system to make room.
bool keep_mapping(void* p, size_t bytes) {
  if (bytes > kCacheMappingBytes) return false;
  void* out[kCacheMappings];
  size_t out_bytes[kCacheMappings];
  unsigned n = 0;
  lock(mappings.lk);
  while (mappings.count == kCacheMappings || mappings.bytes + bytes > kCacheMappingBytes) {
    out[n] = mappings.at[0];
    out_bytes[n++] = mappings.size[0];
    mappings.remove(0);
  }
  mappings.at[mappings.count] = p;
  mappings.size[mappings.count++] = bytes;
  mappings.bytes += bytes;
  unlock(mappings.lk);
  for (unsigned i = 0; i < n; i++) munmap(out[i], out_bytes[i]);
  return true;
}

// A mapping of at least bytes (bytes then its size), no more than room.
void* map_aligned(size_t& bytes, size_t room) {
  if (bytes == kChunk) {
    lock(cache.lk);
    void* c = cache.count ? cache.chunks[--cache.count] : nullptr;
    unlock(cache.lk);
    if (c) return c;
  } else if (void* p = take_mapping(bytes, room)) {
    return p;
  }
  return map_system(bytes);
}

void unmap(void* p, size_t bytes) {
  if (bytes == kChunk) {
    lock(cache.lk);
    bool kept = cache.count < kCacheChunks;
    if (kept) cache.chunks[cache.count++] = p;
    unlock(cache.lk);
    if (kept) return;
  } else if (keep_mapping(p, bytes)) {
    return;
  }
  munmap(p, bytes);
}
#endif

// Bytes kept by all pools together: many pools each keeping their most
// would hold on to memory nobody uses.
std::atomic<size_t> g_kept_total{0};

// A kept chunk wastes no more than a quarter of the bytes asked for.
bool fits(const Chunk* c, size_t bytes, size_t room) {
  return c->bytes >= bytes && c->bytes - bytes <= bytes / 4 && c->bytes <= room;
}

void unlink_kept(Pool* pool, Chunk* c) {
  if (c->prev) c->prev->next = c->next;
  else pool->kept = c->next;
  if (c->next) c->next->prev = c->prev;
  pool->kept_count--;
  pool->kept_bytes -= c->bytes;
  g_kept_total -= c->bytes;
}

// The smallest kept chunk that fits, unlinked from the kept ones.
Chunk* take_kept(Pool* pool, size_t bytes, size_t room) {
  Chunk* best = nullptr;
  for (Chunk* c = pool->kept; c; c = c->next)
    if (fits(c, bytes, room) && (!best || c->bytes < best->bytes)) best = c;
  if (!best) return nullptr;
  unlink_kept(pool, best);
  HK_UNPOISON(reinterpret_cast<char*>(best) + kLargeHeader, best->bytes - kLargeHeader);
  return best;
}

// Keeps a freed large chunk unless it is too big to; the oldest kept ones
// go back to the system to make room.
bool keep(Pool* pool, Chunk* c) {
  if (c->bytes > kKeptBytes || g_kept_total.load() + c->bytes > kProcessKeptBytes) return false;
  while (pool->kept_count == kKeptChunks || pool->kept_bytes + c->bytes > kKeptBytes) {
    Chunk* oldest = pool->kept;
    while (oldest->next) oldest = oldest->next;
    unlink_kept(pool, oldest);
    unmap(oldest, oldest->bytes);
  }
  HK_POISON(reinterpret_cast<char*>(c) + kLargeHeader, c->bytes - kLargeHeader);
  c->prev = nullptr;
  c->next = pool->kept;
  if (c->next) c->next->prev = c;
  pool->kept = c;
  pool->kept_count++;
  pool->kept_bytes += c->bytes;
  g_kept_total += c->bytes;
  return true;
}

}  // namespace

Chunk* chunk_get(Pool* pool, size_t bytes, uint32_t kind) {
  if (pool->limit && (bytes > pool->limit || pool->bytes > pool->limit - bytes)) return nullptr;
  Chunk* c = kind == kLarge && pool->kept ? take_kept(pool, bytes, pool->limit ? pool->limit - pool->bytes : SIZE_MAX)
                                          : nullptr;
  if (c) bytes = c->bytes;
  else c = static_cast<Chunk*>(map_aligned(bytes, pool->limit ? pool->limit - pool->bytes : SIZE_MAX));
  if (!c) return nullptr;
  c->kind = kind;
  c->pool = pool;
  c->bytes = bytes;
  c->prev = nullptr;
  c->next = pool->chunks;
  if (c->next) c->next->prev = c;
  pool->chunks = c;
  pool->bytes += bytes;
  return c;
}

void chunk_put(Chunk* c) {
  Pool* pool = c->pool;
  if (c->prev) c->prev->next = c->next;
  else pool->chunks = c->next;
  if (c->next) c->next->prev = c->prev;
  pool->bytes -= c->bytes;
  if (c->kind != kLarge || !keep(pool, c)) unmap(c, c->bytes);
}

void chunks_put_all(Pool* pool) {
  g_kept_total -= pool->kept_bytes;
  for (Chunk* list : {pool->chunks, pool->kept}) {
    for (Chunk* c = list; c;) {
      Chunk* next = c->next;
      unmap(c, c->bytes);
      c = next;
    }
  }
  pool->chunks = pool->kept = nullptr;
  pool->bytes = pool->kept_bytes = 0;
  pool->kept_count = 0;
}

}  // namespace hk
