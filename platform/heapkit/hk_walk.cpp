// Walking a pool: every block and every free area, for statistics.
#include "hk_internal.h"

using namespace hk;

namespace {

// Carries the caller's callback through the walk. emit is false once the callback returns 0, and
// each level passes that up at once.
struct Walker {
  HK_WALK_FN fn;
  void* ctx;
  bool emit(void* block, size_t size, int in_use) {
    HK_BLOCK_INFO info{block, size, in_use};
    return fn(&info, ctx) != 0;
  }
};

bool walk_span(Walker& w, const Span* s) {
  // Marks the free blocks, then reports every block handed out so far.
  uint32_t free_bits[kChunk / 8 / 32];
  // Only blocks below bump have ever been handed out: with size 64 and bump 640 bytes in, count is
  // 10 and one word of bits is cleared.
  unsigned count = static_cast<unsigned>(s->bump - s->start) / s->size;
  memset(free_bits, 0, (count + 31) / 32 * sizeof(uint32_t));
  for (const void* b = s->free; b; b = small_link(b)) {
    unsigned i = static_cast<unsigned>(static_cast<const char*>(b) - s->start) / s->size;
    free_bits[i / 32] |= 1u << (i % 32);
  }
  for (unsigned i = 0; i < count; i++) {
    int in_use = !(free_bits[i / 32] & (1u << (i % 32)));
    if (!w.emit(s->start + i * s->size, s->size, in_use)) return false;
  }
  // The room from bump to end was never handed out and is reported as one free area.
  return s->bump >= s->end || w.emit(s->bump, s->end - s->bump, 0);
}

bool walk_small(Walker& w, SmallChunk* c) {
  char* base = reinterpret_cast<char*>(c);
  for (unsigned i = 0; i < kPages;) {
    if (c->free_pages & (1u << i)) {
      unsigned j = i;
      while (j < kPages && (c->free_pages & (1u << j))) j++;
      uintptr_t from = i ? i * kPage : kSmallHeader;
      if (!w.emit(base + from, j * kPage - from, 0)) return false;
      i = j;
    } else {
      const Span* s = &c->spans[c->span_of[i]];
      if (!walk_span(w, s)) return false;
      i += s->pages;
    }
  }
  return true;
}

bool walk_heap(Walker& w, HeapChunk* c) {
  char* b = reinterpret_cast<char*>(c) + kHeapStart;
  char* end = reinterpret_cast<char*>(c) + kChunk - 4;
  while (b < end) {
    // A header's size counts its own 4 bytes, so 24 is reported as 20 bytes at b + 4. Adding the
    // size must land exactly on the next header.
    uint32_t header = *reinterpret_cast<uint32_t*>(b);
    uint32_t size = header & kSizeMask;
    if (!w.emit(b + 4, size - 4, (header & kInUse) != 0)) return false;
    b += size;
  }
  return true;
}

}  // namespace

// Takes no lock itself; walk_totals holds the pool's lock around it. The callback must leave the
// pool unchanged, as the walk goes on reading its links. An empty pool gives 1.
int hk_pool_walk(HK_POOL pool, HK_WALK_FN fn, void* ctx) {
  Walker w{fn, ctx};
  for (Chunk* c = pool->chunks; c; c = c->next) {
    bool go_on;
    switch (c->kind) {
      case kSmall: go_on = walk_small(w, static_cast<SmallChunk*>(c)); break;
      case kHeap: go_on = walk_heap(w, static_cast<HeapChunk*>(c)); break;
      default: go_on = w.emit(reinterpret_cast<char*>(c) + kLargeHeader, c->bytes - kLargeHeader, 1);
    }
    if (!go_on) return 0;
  }
  return 1;
}
