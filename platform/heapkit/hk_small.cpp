// Small blocks: spans of pages in small chunks, one size class per span.
#include "hk_internal.h"

namespace hk {

namespace {

// The open list holds the chunks with at least one free page. c->open mirrors membership, so
// small_release_span can tell whether to push or unlink.
void open_push(Pool* pool, SmallChunk* c) {
  c->open_prev = nullptr;
  c->open_next = pool->open;
  if (c->open_next) c->open_next->open_prev = c;
  pool->open = c;
  c->open = 1;
}

void open_unlink(Pool* pool, SmallChunk* c) {
  if (c->open_prev) c->open_prev->open_next = c->open_next;
  else pool->open = c->open_next;
  if (c->open_next) c->open_next->open_prev = c->open_prev;
  c->open = 0;
}

// Bit i stands for page i: first 2 and pages 3 give 0x1C. The shift is done in 32 bits, so 16
// pages give 0xFFFF.
uint16_t run_mask(unsigned first, unsigned pages) { return static_cast<uint16_t>(((1u << pages) - 1) << first); }

// The first page of a run of free pages, or -1.
int find_run(uint16_t free_pages, unsigned pages) {
  for (unsigned i = 0; i + pages <= kPages; i++) {
    uint16_t m = run_mask(i, pages);
    if ((free_pages & m) == m) return static_cast<int>(i);
  }
  return -1;
}

SmallChunk* new_chunk(Pool* pool) {
  SmallChunk* c = static_cast<SmallChunk*>(chunk_get(pool, kChunk, kSmall));
  if (!c) return nullptr;
  c->free_pages = 0xFFFF;
  memset(c->span_of, 0xFF, sizeof c->span_of);
  open_push(pool, c);
  HK_POISON(reinterpret_cast<char*>(c) + kSmallHeader, kChunk - kSmallHeader);
  return c;
}

// Pages of a new span: at least the pool's page size, and room for 8 blocks.
unsigned span_pages(const Pool* pool, unsigned size) {
  // With 4096-byte pages, size 1000 needs 8000 bytes, so 2 pages; a pool page size of 16384 raises
  // that to 4.
  unsigned pages = (8 * size + kPage - 1) / kPage;
  unsigned wanted = pool->page_size / kPage;
  if (wanted > pages) pages = wanted;
  return pages > kPages ? kPages : pages;
}

}  // namespace

void* small_alloc_slow(Pool* pool, unsigned cls) {
  unsigned size = class_size[cls];
  unsigned pages = span_pages(pool, size);
  SmallChunk* c = pool->open;
  int first = -1;
  for (; c; c = c->open_next)
    if ((first = find_run(c->free_pages, pages)) >= 0) break;
  if (!c) {
    if (!(c = new_chunk(pool))) return nullptr;
    first = 0;
  }
  char* base = reinterpret_cast<char*>(c);
  Span* s = &c->spans[first];
  // Page 0 begins with the chunk's header, so a span there starts behind it and holds fewer bytes
  // than its pages.
  s->start = base + (first ? first * kPage : kSmallHeader);
  s->end = base + (first + pages) * kPage;
  s->bump = s->start;
  s->free = nullptr;
  s->size = size;
  s->used = 0;
  s->cls = static_cast<uint8_t>(cls);
  s->pages = static_cast<uint8_t>(pages);
  s->first = static_cast<uint8_t>(first);
  c->free_pages &= static_cast<uint16_t>(~run_mask(first, pages));
  // Each page of the span maps to the span's first page, which is also the index of its Span
  // record.
  memset(c->span_of + first, first, pages);
  if (!c->free_pages) open_unlink(pool, c);
  avail_push(pool, s);
  return small_alloc(pool, cls);
}

void small_release_span(Pool* pool, SmallChunk* c, Span* s) {
  avail_unlink(pool, s);
  c->free_pages |= run_mask(s->first, s->pages);
  memset(c->span_of + s->first, 0xFF, s->pages);
  HK_POISON(s->start, s->end - s->start);
  // A span that took the last free pages left its chunk off the open list, hence the check before
  // unlinking. Unlinking comes before chunk_put, as the links lie in the chunk itself.
  if (c->free_pages == 0xFFFF && chunk_release_allowed(pool, c)) {
    if (c->open) open_unlink(pool, c);
    chunk_put(c);
  } else if (!c->open) {
    open_push(pool, c);
  }
}

}  // namespace hk
