// The coalescing heap: blocks of any size in heap chunks, each with a 4-byte
// header (size, in-use bit, previous-in-use bit); free blocks carry links and
// a footer and sit in bins by size, but for the pool's carving block, which
// requests are cut from in turn. Neighbouring free blocks are merged.
#include "hk_internal.h"

namespace hk {

namespace {

constexpr uint32_t kMinBlock = 16;
// The arena runs from kHeapStart to a sentinel header in the last 4 bytes.
constexpr uint32_t kArena = kChunk - 4 - kHeapStart;

inline FreeBlock* at(void* b, int32_t off) {
  return reinterpret_cast<FreeBlock*>(static_cast<char*>(b) + off);
}
inline uint32_t size_of(const FreeBlock* b) { return b->header & kSizeMask; }
inline void set_footer(FreeBlock* b) {
  uint32_t s = size_of(b);
  *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(b) + s - 4) = s;
}
// While a block is free, all but its header, links and footer is poisoned.
inline void poison_interior(FreeBlock* b) {
  HK_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock), size_of(b) - kMinBlock);
}

inline unsigned bin_of(uint32_t size) {
  if (size < 512) return size >> 3;
  unsigned l = 31 - __builtin_clz(size);
  return 64 + (l - 9) * 8 + ((size >> (l - 3)) & 7);
}

void insert(Pool* pool, FreeBlock* b) {
  unsigned i = bin_of(size_of(b));
  b->prev = nullptr;
  b->next = pool->bins[i];
  if (b->next) b->next->prev = b;
  pool->bins[i] = b;
  pool->binmap[i / 32] |= 1u << (i % 32);
}

void unlink(Pool* pool, FreeBlock* b) {
  if (b->next) b->next->prev = b->prev;
  if (b->prev) {
    b->prev->next = b->next;
  } else {
    unsigned i = bin_of(size_of(b));
    pool->bins[i] = b->next;
    if (!b->next) pool->binmap[i / 32] &= ~(1u << (i % 32));
  }
}

// The first non-empty bin from i on, or -1.
int next_bin(const Pool* pool, unsigned i) {
  for (unsigned w = i / 32; w < kBins / 32; w++) {
    uint32_t bits = pool->binmap[w];
    if (w == i / 32) bits &= ~0u << (i % 32);
    if (bits) return static_cast<int>(w * 32 + __builtin_ctz(bits));
  }
  return -1;
}

// b (unlinked, unpoisoned) spans total bytes: its first need bytes become an
// in-use block, the rest a free block when it is big enough.
void carve(Pool* pool, FreeBlock* b, uint32_t total, uint32_t need) {
  uint32_t prev = b->header & kPrevInUse;
  if (total - need >= kMinBlock) {
    FreeBlock* rest = at(b, need);
    rest->header = (total - need) | kPrevInUse;
    set_footer(rest);
    insert(pool, rest);
    poison_interior(rest);
    b->header = need | kInUse | prev;
  } else {
    b->header = total | kInUse | prev;
    at(b, total)->header |= kPrevInUse;
  }
}

uint32_t block_size(size_t n) {
  uint32_t need = static_cast<uint32_t>((n + 4 + 7) & ~size_t(7));
  return need < kMinBlock ? kMinBlock : need;
}

// A fresh chunk's arena as one free block in no bin.
FreeBlock* new_chunk(Pool* pool) {
  Chunk* c = chunk_get(pool, kChunk, kHeap);
  if (!c) return nullptr;
  char* base = reinterpret_cast<char*>(c);
  *reinterpret_cast<uint32_t*>(base + kChunk - 4) = kInUse;  // sentinel
  FreeBlock* b = reinterpret_cast<FreeBlock*>(base + kHeapStart);
  b->header = kArena | kPrevInUse;
  set_footer(b);
  poison_interior(b);
  return b;
}

void* take(Pool* pool, FreeBlock* b, uint32_t need) {
  uint32_t total = size_of(b);
  unlink(pool, b);
  HK_UNPOISON(b, total);
  carve(pool, b, total, need);
  return reinterpret_cast<char*>(b) + 4;
}

// Makes b (free, in no bin) the carving block; the one before goes to its bin.
void set_carving(Pool* pool, FreeBlock* b) {
  if (FreeBlock* old = pool->carving) insert(pool, old);
  pool->carving = b;
}

// Cuts need bytes from the front of the carving block; the rest stays the
// carving block while it is big enough to be a block.
void* cut(Pool* pool, uint32_t need) {
  FreeBlock* b = pool->carving;
  uint32_t total = size_of(b);
  uint32_t prev = b->header & kPrevInUse;
  if (total - need >= kMinBlock) {
    // The new block and the rest's header and links were interior.
    HK_UNPOISON(b, need + sizeof(FreeBlock));
    FreeBlock* rest = at(b, need);
    rest->header = (total - need) | kPrevInUse;
    set_footer(rest);
    poison_interior(rest);
    pool->carving = rest;
    b->header = need | kInUse | prev;
  } else {
    HK_UNPOISON(b, total);
    pool->carving = nullptr;
    b->header = total | kInUse | prev;
    at(b, total)->header |= kPrevInUse;
  }
  return reinterpret_cast<char*>(b) + 4;
}

// Takes a free neighbour out of the free blocks; true when it was the
// carving block.
bool take_neighbour(Pool* pool, FreeBlock* b) {
  if (b == pool->carving) {
    pool->carving = nullptr;
    return true;
  }
  unlink(pool, b);
  return false;
}

}  // namespace

// A block of its own size class first (bins below 512 bytes hold one size),
// then the carving block, then the smallest larger bin, whose block becomes
// the carving block, then a new chunk.
void* heap_alloc(Pool* pool, size_t n) {
  uint32_t need = block_size(n);
  unsigned i = bin_of(need);
  for (FreeBlock* b = pool->bins[i]; b; b = b->next)
    if (size_of(b) >= need) return take(pool, b, need);
  if (!pool->carving || size_of(pool->carving) < need) {
    int j = next_bin(pool, i + 1);
    FreeBlock* b;
    if (j >= 0) {
      b = pool->bins[j];
      unlink(pool, b);
    } else if (!(b = new_chunk(pool))) {
      return nullptr;
    }
    set_carving(pool, b);
  }
  return cut(pool, need);
}

void heap_free(Pool* pool, HeapChunk* c, void* p) {
  FreeBlock* b = at(p, -4);
  uint32_t size = size_of(b);
  FreeBlock* next = at(b, size);
  bool carving = false;
  if (!(next->header & kInUse)) {
    size += size_of(next);
    carving = take_neighbour(pool, next);
  }
  if (!(b->header & kPrevInUse)) {
    uint32_t prev_size = *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(b) - 4);
    b = at(b, -static_cast<int32_t>(prev_size));
    size += prev_size;
    carving |= take_neighbour(pool, b);
  }
  b->header = size | kPrevInUse;
  set_footer(b);
  at(b, size)->header &= ~kPrevInUse;
  if (size == kArena && chunk_release_allowed(pool, c)) {
    chunk_put(c);
    return;
  }
  poison_interior(b);
  // Blocks freed one after another merge into the carving block without
  // visiting the bins.
  if (carving) pool->carving = b;
  else if (!pool->carving || size >= size_of(pool->carving)) set_carving(pool, b);
  else insert(pool, b);
}

void* heap_resize(Pool* pool, HeapChunk* c, void* p, size_t n) {
  FreeBlock* b = at(p, -4);
  uint32_t size = size_of(b);
  uint32_t need = block_size(n);
  if (need <= size) {
    if (size - need >= kMinBlock) {
      FreeBlock* rest = at(b, need);
      rest->header = (size - need) | kInUse | kPrevInUse;
      b->header = need | kInUse | (b->header & kPrevInUse);
      heap_free(pool, c, reinterpret_cast<char*>(rest) + 4);
    }
    return p;
  }
  FreeBlock* next = at(b, size);
  if (next->header & kInUse) return nullptr;
  uint32_t total = size + size_of(next);
  if (total < need) return nullptr;
  take_neighbour(pool, next);
  HK_UNPOISON(next, size_of(next));
  b->header = (b->header & kPrevInUse) | total;
  carve(pool, b, total, need);
  return p;
}

}  // namespace hk
