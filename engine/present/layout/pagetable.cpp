// The page table a printer layout (and a nested report's) builds: one record for each run of
// pages a page break opens. The array grows geometrically, so a document
// of many pages costs a constant time per page.
#include <string.h>

#include "kvstg.h"
#include "present/api/rzlayout.h"

namespace {

// A nested report always keeps its pages: its parent paints them.
bool builds_pages(const RZ_INSTANCE* in) {
  return (in->state1 & (RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW)) != 0 || (in->state2 & RZ_SF2_NESTED) != 0;
}

// Room for one more record; false when the pool has none.
bool make_room(RZ_INSTANCE* in, RZ_PAGE_TABLE* t) {
  const uint32_t needed = static_cast<uint32_t>(t->last + 2) * sizeof(RZ_PAGE_RECORD);
  if (needed <= t->bytes) return true;
  uint32_t bytes = t->bytes ? t->bytes * 2 : 16 * sizeof(RZ_PAGE_RECORD);
  if (bytes < needed) bytes = needed;
  void* grown = kvstg_alc(in->pool, bytes, in->sub);
  if (!grown) return false;
  if (t->records) {
    memcpy(grown, t->records, static_cast<size_t>(t->last + 1) * sizeof(RZ_PAGE_RECORD));
    kvstg_fee(in->pool, t->records);
  }
  t->records = static_cast<RZ_PAGE_RECORD*>(grown);
  t->bytes = bytes;
  return true;
}

}  // namespace

extern "C" RZ_PAGE_RECORD* rzPageAdd(RZ_INSTANCE* in, RZ_PAGE_TABLE* t, int32_t first_row, int32_t page_index,
                                     int32_t y) {
  if (!builds_pages(in) || !make_room(in, t)) return nullptr;
  RZ_PAGE_RECORD* rec = &t->records[t->last + 1];
  memset(rec, 0, sizeof *rec);
  rec->first_row = rec->last_row = first_row;
  rec->top = y;
  if (t->last < 0) {
    rec->page_count = page_index;
  } else {
    // The record before spans the pages up to the one the break leaves.
    RZ_PAGE_RECORD* prev = &t->records[t->last];
    prev->page_count = page_index - prev->page_count + 1;
    if (prev->reset) prev->page_base = 0;
    rec->page_base = prev->page_base + prev->page_count;
    rec->absolute_base = prev->absolute_base + prev->page_count;
    rec->page_count = page_index + 1;
    rec->sequence = prev->sequence + 1;
  }
  ++t->last;
  return rec;
}
