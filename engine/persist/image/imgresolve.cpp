// Rebuilding the structures from a checked image: numbers swapped to this
// machine's order, record numbers replaced by the blocks' addresses, the
// run-time fields reset. The record blocks become the structures.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "image_check.h"
#include "image_local.h"
#include "kvrzimage.h"
#include "windows.h"

using namespace rzimage;

namespace {

constexpr uint32_t kInstancePool = 4, kInstanceSub = 8;
constexpr uint32_t kInstanceScratch = 304, kScratchSize = 64;
constexpr uint32_t kInstanceTitle = 372, kInstanceTitleState = 376, kTitleStateSize = 6;
constexpr uint32_t kInstanceBlock824 = 824, kBlock824Size = 28;
constexpr uint32_t kInstanceBlock836 = 836, kBlock836Size = 56;
constexpr uint32_t kBandHeight = 8;
constexpr uint32_t kOleData = 36 + 28, kOleSelf = 36 + 32, kOleInstance = 36 + 36, kOleDataNumber = 36 + 56;
constexpr uint16_t kOleKind = 12;

void swap_place(uint8_t* p, uint8_t form) {
  switch (form) {
    case KRZ_F_I16:
    case KRZ_F_KEEP16:
      wr16(p, rd16(p, true));
      break;
    case KRZ_F_F64: {
      uint8_t b[8];
      for (int i = 0; i < 8; ++i) b[i] = p[7 - i];
      memcpy(p, b, 8);
      break;
    }
    default:
      wr32(p, rd32(p, true));
  }
}

// Swaps every listed number of a record (its places are taken before any
// of them changes: counts, kinds and opcodes are among them).
void swap_record(uint16_t type, uint8_t* rec, uint32_t length) {
  bool known;
  const KRZ_LAYOUT* layout = layout_of(type, rec, length, true, &known);
  std::vector<std::pair<uint32_t, uint8_t>> places;
  if (layout)
    for_each_place(layout, rec, true, [&](uint32_t off, const KRZ_FIELD& f) {
      if (field_active(f, rec, true)) places.emplace_back(off, f.form);
    });
  if (type == KRZ_REC_EXPR) places.emplace_back(0, KRZ_F_I16);
  // Row arrays and rows hold record numbers only; the table's row array
  // number is kept out of its generated fields with them.
  if (type == KRZ_REC_DATAROWS || type == KRZ_REC_DATAROW)
    for (uint32_t off = 0; off + 4 <= length; off += 4) places.emplace_back(off, KRZ_F_I32);
  if (type == KRZ_REC_TABLE) places.emplace_back(kTableRows, KRZ_F_I32);
  for (auto& [off, form] : places) swap_place(rec + off, form);
}

// A record's image bytes in its (grown) block.
uint8_t* image_of(const rzImageEntry& e) { return static_cast<uint8_t*>(e.block) + image_offset(e.type); }

void* block_of(rzImageReader* r, uint32_t number) { return number ? r->table[number - 1].block : nullptr; }

void* zeroed(rzImageReader* r, uint32_t size) {
  void* p = kvstg_alc(r->pool, size, r->sub);
  if (p) memset(p, 0, size);
  return p;
}

// The OLE object's data block number (1-based, 0 none) of the companion
// data, copied into a new pool block {u32 length; bytes}; null when there
// is no companion data or no block of that number (traced). False without
// memory.
bool ole_data(rzImageReader* r, uint32_t number, void** data) {
  *data = nullptr;
  if (number == 0 || !r->companion) return true;
  const uint8_t* p = static_cast<const uint8_t*>(r->companion);
  uint32_t left = r->companion_length;
  for (uint32_t i = 1;; ++i) {
    if (left < 4) {
      OutputDebugStringA("image: an OLE object's data block is not in the companion data\n");
      return true;
    }
    const uint32_t length = rd32(p, r->swap);
    if (length > left - 4) {
      OutputDebugStringA("image: a companion data block runs past its end\n");
      return true;
    }
    if (i == number) {
      auto* block = static_cast<uint8_t*>(kvstg_alc(r->pool, 4 + length, r->sub));
      if (!block) return false;
      wr32(block, length);
      memcpy(block + 4, p + 4, length);
      *data = block;
      return true;
    }
    p += 4 + length;
    left -= 4 + length;
  }
}

// The table's inline data rows become the kept rows: the array's numbers
// the rows' blocks, each row's cell 0 its trailer and every other cell its
// value's block, or 0 for the cells stored as none. A timestamp's text
// moves to a buffer of its full size. False without memory.
bool resolve_data_rows(rzImageReader* r, uint8_t* table) {
  const int32_t count = static_cast<int32_t>(rd32(table + kTableRowCount, false));
  const uint32_t array = rd32(table + kTableRows, false);
  if (count == 0 || array == 0) {
    wr32(table + kTableRowCount, 0);
    wr32(table + kTableRows, 0);
    return true;
  }
  const uint32_t columns = table_columns(table, false);
  auto* rows = static_cast<uint8_t*>(block_of(r, array));
  memcpy(table + kTableRows, &rows, 4);
  for (int32_t i = 0; i < count; ++i) {
    auto* row = static_cast<uint8_t*>(block_of(r, rd32(rows + 4u * i, false)));
    memcpy(rows + 4u * i, &row, 4);
    if (columns == 0) continue;
    void* trailer = row + 4u * columns;
    memcpy(row, &trailer, 4);
    for (uint32_t c = 1; c < columns; ++c) {
      void* value = nullptr;
      if (data_cell_type(table, c) != KRZ_REC_COUNT) value = block_of(r, rd32(row + 4u * c, false));
      if (value && data_cell_is_timestamp(table, c)) {
        void* buffer = zeroed(r, kTimestampSize);
        if (!buffer) return false;
        strcpy(static_cast<char*>(buffer), static_cast<const char*>(value));
        value = buffer;
      }
      memcpy(row + 4u * c, &value, 4);
    }
  }
  return true;
}

bool resolve_record(rzImageReader* r, uint32_t n) {
  rzImageEntry& e = r->table[n - 1];
  uint8_t* rec = image_of(e);
  bool known;
  const KRZ_LAYOUT* layout = layout_of(e.type, rec, e.length, false, &known);
  e.resolved = 1;
  if (!layout) return true;
  for_each_place(layout, rec, false, [&](uint32_t off, const KRZ_FIELD& f) {
    if (!field_active(f, rec, false)) return;
    if (is_reference(f.form)) {
      void* address = block_of(r, rd32(rec + off, false));
      memcpy(rec + off, &address, 4);
    } else if (f.has_reset) {
      if (form_width(f.form) == 2)
        wr16(rec + off, static_cast<uint16_t>(f.reset));
      else
        wr32(rec + off, static_cast<uint32_t>(f.reset));
    }
  });
  if (e.type == KRZ_REC_TABLE && !resolve_data_rows(r, rec)) return false;
  if (e.type == KRZ_REC_BAND && static_cast<int32_t>(rd32(rec + kBandHeight, false)) < 0) wr32(rec + kBandHeight, 0);
  if (e.type == KRZ_REC_OBJECT && rd16(rec + kObjectKindOffset, false) == kOleKind) {
    void* self = rec + kObjectHeaderSize;
    memcpy(rec + kOleSelf, &self, 4);
    memcpy(rec + kOleInstance, &r->instance, 4);
    wr32(rec + kOleData, 0);
    void* data = nullptr;
    if (!ole_data(r, rd32(rec + kOleDataNumber, false), &data)) return false;
    memcpy(rec + kOleData, &data, 4);
  }
  return true;
}

bool finish_instance(rzImageReader* r, uint8_t* in) {
  memcpy(in + kInstancePool, &r->pool, 4);
  memcpy(in + kInstanceSub, &r->sub, 4);
  void* scratch = zeroed(r, kScratchSize);
  if (!scratch) return false;
  memcpy(in + kInstanceScratch, &scratch, 4);
  if (rd32(in + kInstanceTitle, false)) memset(in + kInstanceTitleState, 0, kTitleStateSize);
  if (!rd32(in + kInstanceBlock824, false)) {
    void* b = zeroed(r, kBlock824Size);
    if (!b) return false;
    memcpy(in + kInstanceBlock824, &b, 4);
  }
  if (!rd32(in + kInstanceBlock836, false)) {
    uint8_t* b = static_cast<uint8_t*>(zeroed(r, kBlock836Size));
    if (!b) return false;
    wr32(b + 48, UINT32_MAX);
    wr32(b + 52, UINT32_MAX);
    memcpy(in + kInstanceBlock836, &b, 4);
  }
  return true;
}

void release_all(rzImageReader* r) {
  for (uint32_t i = 0; i < r->count; ++i)
    if (r->table[i].block) {
      // The data block a resolved OLE object was given goes with it.
      const rzImageEntry& e = r->table[i];
      if (e.resolved && e.type == KRZ_REC_OBJECT && rd16(image_of(e) + kObjectKindOffset, false) == kOleKind) {
        void* data;
        memcpy(&data, image_of(e) + kOleData, 4);
        if (data) kvstg_fee(r->pool, data);
      }
      kvstg_fee(r->pool, r->table[i].block);
      r->table[i].block = nullptr;
    }
}

}  // namespace

extern "C" void* rzImageResolveInstance(rzImageReader* r, uint32_t number) {
  if (number == 0) return nullptr;
  char message[200];
  bool ok = number == 1 && r->table;
  if (!ok) snprintf(message, sizeof message, "image: no record %u\n", number);
  char why[160];
  if (ok && !check_image(r, why, sizeof why)) {
    snprintf(message, sizeof message, "image: %s\n", why);
    ok = false;
  }
  if (!ok) {
    OutputDebugStringA(message);
    if (r->table) release_all(r);
    return nullptr;
  }
  // Records whose structures hold run-time fields after their image
  // bytes grow to the structure, the fields zeroed.
  for (uint32_t n = 1; n <= r->count; ++n) {
    rzImageEntry& e = r->table[n - 1];
    if (e.type == 0xFFFF) continue;
    const uint32_t size = structure_size(e.type, static_cast<uint8_t*>(e.block), e.length, r->swap);
    if (size <= e.length) continue;
    void* grown = kvstg_realc(r->pool, e.block, size, r->sub);
    if (!grown) {
      OutputDebugStringA("image: no memory for the records\n");
      release_all(r);
      return nullptr;
    }
    // The image bytes move to their offset in the structure.
    uint8_t* bytes = static_cast<uint8_t*>(grown);
    const uint32_t at = image_offset(e.type);
    memmove(bytes + at, bytes, e.length);
    memset(bytes, 0, at);
    memset(bytes + at + e.length, 0, size - at - e.length);
    e.block = grown;
  }
  r->instance = r->table[0].block;
  for (uint32_t n = 1; n <= r->count; ++n)
    if (r->table[n - 1].type != 0xFFFF && r->swap)
      swap_record(r->table[n - 1].type, image_of(r->table[n - 1]), r->table[n - 1].length);
  bool made = true;
  for (uint32_t n = 1; n <= r->count && made; ++n)
    if (r->table[n - 1].type != 0xFFFF) made = resolve_record(r, n);
  void* scratch_ok = made && finish_instance(r, static_cast<uint8_t*>(r->instance)) ? r->instance : nullptr;
  if (!scratch_ok) {
    OutputDebugStringA("image: no memory for the instance's blocks\n");
    release_all(r);
    r->instance = nullptr;
  }
  return scratch_ok;
}
