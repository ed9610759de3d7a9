// The image writer: every structure reachable from the instance becomes one
// record, each pointer the number of its target's record.
#include <string.h>

#include "image_local.h"
#include "kvrzimage.h"
#include "core/api/rzexpr.h"
#include "windows.h"

using namespace rzimage;

namespace {

constexpr uint32_t kMaxBuckets = 16000;
// Records are cut from blocks of this size; a larger one gets its own.
// The size stays below what the memory kit maps for a block alone: such a
// block comes from the pool's shared pages, which a freed pool hands on to
// the next one already touched, so a save into a sub-pool freed after it
// does not fault in new memory for its records each time.
constexpr uint32_t kBlockSize = 32000;
// The text a stored-procedure table without a text of its own is saved with.
const char kStoredProcedure[] = "Stored Procedure";
constexpr uint32_t kTableTextOffset = 20;
constexpr uint32_t kTableProcedureOffset = 24;

uint8_t* data_of(rzImageRecord* r) { return reinterpret_cast<uint8_t*>(r + 1); }

// The address scrambled (pool blocks are aligned, so their low bits say
// nothing), then scaled to the bucket count.
uint32_t bucket_of(const rzImageWriter* w, const void* address) {
  const uint32_t mixed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)) * 2654435761u;
  return static_cast<uint32_t>((static_cast<uint64_t>(mixed) * w->bucket_count) >> 32);
}

// The image size of a structure in memory (native order), 0 when it has none.
uint32_t image_size(uint16_t type, const uint8_t* p) {
  if (type == KRZ_REC_EXPR) return rzExprNodeSize(p);
  if (type == KRZ_REC_TEXT) return static_cast<uint32_t>(strlen(reinterpret_cast<const char*>(p))) + 1;
  if (type == KRZ_REC_LITERAL) return 4 + static_cast<uint32_t>(strlen(reinterpret_cast<const char*>(p) + 4)) + 1;
  bool known;
  const KRZ_LAYOUT* layout = layout_of(type, p, UINT32_MAX, false, &known);
  uint32_t size = 0;
  if (layout && !record_size(type, layout, p, UINT32_MAX, false, &size)) return 0;
  return size;
}

rzImageRecord* found(const rzImageWriter* w, const void* address);
// A new record of the structure: its number, its copied bytes, its place
// in the table and the list; null without memory (the writer failed).
rzImageRecord* added(rzImageWriter* w, const void* address, const uint8_t* bytes, uint32_t size);

// The record of the structure at the address; its image bytes start at the
// type's offset in the structure. A structure met before is not measured
// again.
uint32_t reference(rzImageWriter* w, uint16_t type, const void* address) {
  if (!address || type >= KRZ_REC_COUNT) return 0;
  if (const rzImageRecord* r = found(w, address)) return r->number;
  const uint8_t* bytes = static_cast<const uint8_t*>(address) + image_offset(type);
  rzImageRecord* r = added(w, address, bytes, image_size(type, bytes));
  if (!r) return 0;
  r->type = type;
  return r->number;
}

// The table's inline data rows: one record for the row array and one per
// row, each cell the number of its value's record by the column's type,
// cell 0 and the cells stored as none 0. The record keeps both words 0
// without rows.
void write_data_rows(rzImageWriter* w, rzImageRecord* r) {
  uint8_t* rec = data_of(r);
  const uint8_t* table = static_cast<const uint8_t*>(r->address) + image_offset(KRZ_REC_TABLE);
  const int32_t count = static_cast<int32_t>(rd32(table + kTableRowCount, false));
  const uint8_t* const* rows;
  memcpy(&rows, table + kTableRows, sizeof rows);
  wr32(rec + kTableRowCount, 0);
  wr32(rec + kTableRows, 0);
  if (count <= 0 || !rows) return;
  const uint32_t columns = table_columns(table, false);
  rzImageRecord* array = added(w, rows, reinterpret_cast<const uint8_t*>(rows), 4u * static_cast<uint32_t>(count));
  if (!array) return;
  array->type = KRZ_REC_DATAROWS;
  wr32(rec + kTableRowCount, static_cast<uint32_t>(count));
  wr32(rec + kTableRows, array->number);
  for (int32_t i = 0; i < count; ++i) {
    rzImageRecord* row = rows[i] ? added(w, rows[i], rows[i], 4u * columns) : nullptr;
    if (!row) {
      w->failed = 1;  // a kept row is never missing: the rows are damaged
      return;
    }
    row->type = KRZ_REC_DATAROW;
    wr32(data_of(array) + 4u * i, row->number);
    uint8_t* cells = data_of(row);
    if (columns) wr32(cells, 0);
    for (uint32_t c = 1; c < columns; ++c) {
      const uint16_t type = data_cell_type(table, c);
      const void* value;
      memcpy(&value, rows[i] + 4u * c, sizeof value);
      wr32(cells + 4u * c, type == KRZ_REC_COUNT ? 0 : reference(w, type, value));
    }
  }
}

// Fills a new record: its references become numbers; words stored as 0,
// words the reader resets and references whose condition fails are 0.
void fill(rzImageWriter* w, rzImageRecord* r, uint16_t type) {
  uint8_t* rec = data_of(r);
  bool known;
  const KRZ_LAYOUT* layout = layout_of(type, rec, r->length, false, &known);
  if (!layout) return;  // an opcode outside the table is copied as it is
  const bool is_table = type == KRZ_REC_TABLE;
  for_each_place(layout, rec, false, [&](uint32_t off, const KRZ_FIELD& f) {
    if (!field_active(f, rec, false)) {
      // A word that is no reference while its condition fails: a number
      // there is kept, an address is not.
      if (is_reference(f.form)) wr32(rec + off, 0);
      return;
    }
    if (f.has_reset || f.form == KRZ_F_ZERO) {
      // Run-time state: the reader sets it, its addresses stay here.
      memset(rec + off, 0, form_width(f.form));
      return;
    }
    if (!is_reference(f.form)) return;
    const void* target;
    memcpy(&target, rec + off, sizeof target);
    if (is_table && off == kTableTextOffset && !target && rd32(rec + kTableProcedureOffset, false))
      target = kStoredProcedure;
    wr32(rec + off, reference(w, target_type(f, rec, false), target));
  });
  if (is_table) write_data_rows(w, r);
}

// Room for a record of size data bytes, 4-byte aligned; null without memory.
rzImageRecord* new_record(rzImageWriter* w, uint32_t size) {
  const uint32_t need = (static_cast<uint32_t>(sizeof(rzImageRecord)) + size + 3u) & ~3u;
  if (need > w->block_left) {
    const uint32_t block = need > kBlockSize - sizeof(void*) ? need + sizeof(void*) : kBlockSize;
    auto* b = static_cast<uint8_t*>(kvstg_alc(w->pool, block, w->sub));
    if (!b) return nullptr;
    memcpy(b, &w->blocks, sizeof(void*));
    w->blocks = b;
    w->block_free = b + sizeof(void*);
    w->block_left = block - sizeof(void*);
  }
  auto* r = reinterpret_cast<rzImageRecord*>(w->block_free);
  w->block_free += need;
  w->block_left -= need;
  return r;
}

rzImageRecord* found(const rzImageWriter* w, const void* address) {
  for (rzImageRecord* r = w->buckets[bucket_of(w, address)]; r; r = r->hash_next)
    if (r->address == address) return r;
  return nullptr;
}

rzImageRecord* added(rzImageWriter* w, const void* address, const uint8_t* bytes, uint32_t size) {
  const uint32_t b = bucket_of(w, address);
  rzImageRecord* r = new_record(w, size);
  if (!r) {
    w->failed = 1;
    return nullptr;
  }
  r->next = nullptr;
  r->number = w->next_number++;
  r->length = size;
  r->address = address;
  r->hash_next = w->buckets[b];
  w->buckets[b] = r;
  memcpy(data_of(r), bytes, size);
  if (w->last)
    w->last->next = r;
  else
    w->first = r;
  w->last = r;
  return r;
}

}  // namespace

extern "C" int rzImageWriterBegin(rzImageWriter* w, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, uint32_t expected) {
  memset(w, 0, sizeof *w);
  w->pool = pool;
  w->sub = sub;
  w->bucket_count = expected < 7 ? 7 : expected > kMaxBuckets ? kMaxBuckets : expected;
  w->buckets = static_cast<rzImageRecord**>(kvstg_alc(pool, w->bucket_count * sizeof(rzImageRecord*), sub));
  if (!w->buckets) return 0;
  memset(w->buckets, 0, w->bucket_count * sizeof(rzImageRecord*));
  w->next_number = 1;
  return 1;
}

extern "C" uint32_t rzImageRecordFor(rzImageWriter* w, const void* address, uint32_t size, void** data,
                                     int* existed) {
  *data = nullptr;
  *existed = 1;
  if (!address) return 0;
  if (rzImageRecord* r = found(w, address)) {
    *data = data_of(r);
    return r->number;
  }
  rzImageRecord* r = added(w, address, static_cast<const uint8_t*>(address), size);
  if (!r) return 0;
  *data = data_of(r);
  *existed = 0;
  return r->number;
}

extern "C" uint32_t rzImageWriteInstance(rzImageWriter* w, const void* instance) {
  if (!instance || w->next_number != 1) return 0;
  const uint32_t number = reference(w, KRZ_REC_INSTANCE, instance);
  // Every record is filled once, in the order it was registered; filling
  // registers the records it refers to, so no structure is walked twice
  // and long chains take no stack.
  for (rzImageRecord* r = w->first; r && !w->failed; r = r->next) fill(w, r, r->type);
  return w->failed ? 0 : number;
}

extern "C" int rzImageWriteStream(rzImageWriter* w, OS_STREAM* stream) {
  if (!stream || w->failed) return 0;
  OS_STGFILE out = {};
  HGLOBAL memory = GlobalAlloc(GMEM_FIXED, RZ_IMAGE_STREAM_BUFFER);
  if (!memory) return 0;
  out.buffer = static_cast<BYTE*>(memory);
  out.stream = stream;
  out.bufsize = out.count = RZ_IMAGE_STREAM_BUFFER;
  bool ok = write_records_to_stream(w, &out);
  ok = ok && osStgFileWrite(&out, nullptr, 0) != 0;
  GlobalFree(memory);
  return ok ? 1 : 0;
}
