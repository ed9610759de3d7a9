// Internal records of the memory kit.
//
// Memory comes in chunks of 64 KiB aligned to 64 KiB; a block finds its chunk
// header by masking its address. Three kinds of chunk:
//  - small: 16 pages of 4 KiB; a span of one or more pages holds blocks of one
//    size class, handed out from a free list or by bumping a pointer;
//  - heap: one coalescing heap area with a 4-byte header before each block;
//  - large: a mapping of its own for one block, whose start lies in the first
//    64 KiB so that masking finds the header too.
// The chunk header begins every chunk; spans live in the small chunk's header.
#ifndef KVPLAT_HK_INTERNAL_H
#define KVPLAT_HK_INTERNAL_H

#include <atomic>
#include <stdint.h>
#include <string.h>
#include <sys/single_threaded.h>

#include "heapkit.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define HK_ASAN 1
#define HK_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define HK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define HK_ASAN 0
#define HK_POISON(p, n) ((void)(p), (void)(n))
#define HK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#define HK_LIKELY(x) __builtin_expect(!!(x), 1)
#define HK_UNLIKELY(x) __builtin_expect(!!(x), 0)

namespace hk {

constexpr uintptr_t kChunk = 0x10000;
constexpr uintptr_t kChunkMask = ~(kChunk - 1);
constexpr uintptr_t kPage = 4096;
constexpr unsigned kPages = kChunk / kPage;
constexpr unsigned kClasses = 24;
constexpr unsigned kBins = 128;
// Heap requests above this go to a large chunk of their own.
constexpr size_t kHeapMax = 32768;

enum ChunkKind : uint32_t { kSmall = 0x534D4C4B, kHeap = 0x48454150, kLarge = 0x4C524745 };

// A spin lock: one atomic exchange to take it, a store to release it.
struct Lock {
  std::atomic<int> held{0};
};
void lock_slow(Lock& l);
inline void lock(Lock& l) {
  if (HK_LIKELY(!l.held.exchange(1, std::memory_order_acquire))) return;
  lock_slow(l);
}
inline void unlock(Lock& l) { l.held.store(0, std::memory_order_release); }

struct Pool;

struct Span {
  void* free;      // free blocks, linked through their first word
  char* bump;      // first block never handed out
  char* end;       // end of the span's area
  char* start;     // first block
  Span* next;      // the pool's spans of this class with room
  Span* prev;
  uint32_t size;   // block size
  uint16_t used;   // blocks handed out
  uint8_t cls;
  uint8_t pages;
  uint8_t first;   // first page
  uint8_t listed;  // on the pool's list of spans with room
};

struct Chunk {
  uint32_t kind;
  Pool* pool;
  Chunk* next;  // all chunks of the pool
  Chunk* prev;
  size_t bytes;  // bytes of the mapping
};

struct SmallChunk : Chunk {
  SmallChunk* open_next;  // small chunks of the pool with free pages
  SmallChunk* open_prev;
  uint16_t free_pages;    // bit i: page i belongs to no span
  uint8_t open;
  uint8_t span_of[kPages];  // page -> first page of its span
  Span spans[kPages];       // indexed by first page
};

struct HeapChunk : Chunk {};

struct LargeChunk : Chunk {};

// Offsets of the areas behind the headers.
constexpr uintptr_t kSmallHeader = (sizeof(SmallChunk) + 63) & ~uintptr_t(63);
// The heap's block headers sit 4 bytes before the 8-aligned payload.
constexpr uintptr_t kHeapStart = ((sizeof(HeapChunk) + 7) & ~uintptr_t(7)) + 4;
constexpr uintptr_t kLargeHeader = (sizeof(LargeChunk) + 15) & ~uintptr_t(15);

struct FreeBlock {  // a free heap block: header, links ... footer
  uint32_t header;
  FreeBlock* next;
  FreeBlock* prev;
};

// A serialised pool skips its lock while only the thread that made it uses
// it: that thread marks each operation in `busy` with plain stores and takes
// the lock once `shared` is set. The first other thread to use the pool sets
// `shared`, has every thread of the process pass a full memory barrier (the
// system's membarrier), waits for the running operation to end and locks
// from then on. Where the system has no such barrier every operation locks.
struct Pool {
  Lock lk;
  const void* owner;  // the making thread's token; null: none
  std::atomic<uint8_t> shared;
  std::atomic<uint8_t> busy;
  uint32_t flags;
  bool serial;
  uint32_t page_size;
  uint32_t small_threshold;
  uint32_t fixed_size;
  uint32_t fixed_cls;
  size_t floor;
  size_t limit;
  size_t bytes;  // bytes of all chunks
  Chunk* chunks;
  // Freed large chunks kept for the next large blocks, newest first; they
  // are no part of the pool's bytes.
  Chunk* kept;
  unsigned kept_count;
  size_t kept_bytes;
  SmallChunk* open;
  Span* avail[kClasses];
  FreeBlock* bins[kBins];
  uint32_t binmap[kBins / 32];
  // The heap block requests are cut from while their own bin is empty: a
  // free block in no bin, so that a run of requests takes no bin work. A
  // freed block merging with it, or larger than it, becomes the new one.
  FreeBlock* carving;
};

inline Chunk* chunk_of(const void* p) { return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(p) & kChunkMask); }

// A token of the running thread, unique among the live threads.
inline const void* thread_token() {
  static thread_local const char tag = 0;
  return &tag;
}
// The token a new serialised pool gets as its owner: the running thread's,
// or null where the process cannot have other threads pass a barrier.
const void* owner_token();
// Marks the pool shared for a thread other than its owner, once the owner's
// running operation has ended (hk_pool.cpp).
void share(Pool* pool);
// Takes a serialised pool's lock, sharing the pool first for a thread other
// than its owner.
inline void lock_pool(Pool* p) {
  if (p->owner != thread_token() && !p->shared.load(std::memory_order_acquire)) share(p);
  lock(p->lk);
}

// Guards an operation on a pool for the life of the guard. While the process
// has a single thread nobody can race: the lock is left alone then, and so
// is it for the owner of a pool no other thread has used.
struct PoolGuard {
  Pool* pool;
  enum : uint8_t { kNone, kLocked, kOwner } mode = kNone;
  explicit PoolGuard(Pool* p) : pool(p) {
    if (!p->serial || __libc_single_threaded) return;
    if (p->owner == thread_token()) {
      p->busy.store(1, std::memory_order_relaxed);
      // Only the compiler is kept from reordering: another thread's
      // membarrier orders the store before the load that follows.
      std::atomic_signal_fence(std::memory_order_seq_cst);
      if (HK_LIKELY(!p->shared.load(std::memory_order_relaxed))) {
        mode = kOwner;
        return;
      }
      p->busy.store(0, std::memory_order_release);
    }
    lock_pool(p);
    mode = kLocked;
  }
  ~PoolGuard() {
    if (mode == kOwner) pool->busy.store(0, std::memory_order_release);
    else if (mode == kLocked) unlock(pool->lk);
  }
  PoolGuard(const PoolGuard&) = delete;
  PoolGuard& operator=(const PoolGuard&) = delete;
};

// Size classes of the small blocks: steps of 8 bytes up to 64, then four
// classes per doubling up to 1024.
inline constexpr uint16_t class_size[kClasses] = {8,   16,  24,  32,  40,  48,  56,  64,  80,  96,  112, 128,
                                                  160, 192, 224, 256, 320, 384, 448, 512, 640, 768, 896, 1024};
static_assert(class_size[kClasses - 1] == HK_SMALL_MAX);
// The class of every request size in units of 8 bytes.
struct ClassTable {
  uint8_t of_units[HK_SMALL_MAX / 8 + 1];
  constexpr ClassTable() : of_units() {
    unsigned c = 0;
    for (unsigned u = 1; u <= HK_SMALL_MAX / 8; u++) {
      while (class_size[c] < u * 8) c++;
      of_units[u] = static_cast<uint8_t>(c);
    }
  }
};
inline constexpr ClassTable class_table;
inline unsigned class_of(size_t n) { return class_table.of_units[(n + 7) >> 3]; }

// Chunks from and to the system (hk_chunk.cpp). chunk_get counts the bytes
// against the pool's limit and links the chunk into the pool; chunk_put undoes
// both and gives the memory back. A large chunk is first sought among the
// pool's kept ones (it may be somewhat bigger than asked), and a freed one is
// kept while the pool keeps fewer than kKeptChunks of at most kKeptBytes in
// all (and all pools together keep at most kProcessKeptBytes), the oldest
// going back to make room.
constexpr unsigned kKeptChunks = 4;
constexpr size_t kKeptBytes = size_t(1) << 20;
constexpr size_t kProcessKeptBytes = size_t(16) << 20;
Chunk* chunk_get(Pool* pool, size_t bytes, uint32_t kind);
void chunk_put(Chunk* c);
// Gives every chunk of the pool back at once, the kept ones too.
void chunks_put_all(Pool* pool);
// A chunk that became empty goes back unless the pool's floor keeps it.
inline bool chunk_release_allowed(const Pool* pool, const Chunk* c) { return pool->bytes - c->bytes >= pool->floor; }

// Small blocks (hk_small.cpp).
void* small_alloc_slow(Pool* pool, unsigned cls);
void small_release_span(Pool* pool, SmallChunk* c, Span* s);
inline Span* span_of(SmallChunk* c, const void* p) {
  unsigned page = (reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(c)) / kPage;
  return &c->spans[c->span_of[page]];
}
inline void avail_unlink(Pool* pool, Span* s) {
  if (s->prev) s->prev->next = s->next;
  else pool->avail[s->cls] = s->next;
  if (s->next) s->next->prev = s->prev;
  s->next = s->prev = nullptr;
  s->listed = 0;
}
inline void avail_push(Pool* pool, Span* s) {
  s->prev = nullptr;
  s->next = pool->avail[s->cls];
  if (s->next) s->next->prev = s;
  pool->avail[s->cls] = s;
  s->listed = 1;
}
inline void* small_alloc(Pool* pool, unsigned cls) {
  Span* s = pool->avail[cls];
  if (HK_UNLIKELY(!s)) return small_alloc_slow(pool, cls);
  void* b = s->free;
  if (b) {
    HK_UNPOISON(b, s->size);
    s->free = *static_cast<void**>(b);
  } else {
    b = s->bump;
    s->bump += s->size;
    HK_UNPOISON(b, s->size);
  }
  s->used++;
  if (!s->free && s->bump + s->size > s->end) avail_unlink(pool, s);
  return b;
}
inline void small_free(Pool* pool, SmallChunk* c, void* b) {
  Span* s = span_of(c, b);
  *static_cast<void**>(b) = s->free;
  s->free = b;
  HK_POISON(b, s->size);
  s->used--;
  if (!s->listed) avail_push(pool, s);
  else if (s->used == 0 && (s->next || s->prev)) small_release_span(pool, c, s);
}
// Reads the link of a free small block, which may be poisoned.
inline void* small_link(const void* b) {
  HK_UNPOISON(b, sizeof(void*));
  void* next = *static_cast<void* const*>(b);
  HK_POISON(b, sizeof(void*));
  return next;
}

// The coalescing heap (hk_heap.cpp).
constexpr uint32_t kInUse = 1;
constexpr uint32_t kPrevInUse = 2;
constexpr uint32_t kSizeMask = ~uint32_t(7);
void* heap_alloc(Pool* pool, size_t n);
void heap_free(Pool* pool, HeapChunk* c, void* p);
// Resizes in place when the block or its free neighbour has room; null when
// the block must move.
void* heap_resize(Pool* pool, HeapChunk* c, void* p, size_t n);
inline size_t heap_usable(const void* p) { return (static_cast<const uint32_t*>(p)[-1] & kSizeMask) - 4; }

}  // namespace hk

struct HK_POOL_REC : hk::Pool {};

#endif
