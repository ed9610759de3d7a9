// Byte-order conversion of the typed items of a constant pool, by mapping
// kind. Fixed records are described by their fields; the array definition
// (kind 8) and the array image (kind 19) carry their own sizes, which are
// read in native order: before turning when writing, after when reading.
#include <string.h>

#include <initializer_list>

#include "conpool_items.h"
#include "core/api/obentryio.h"
#include "core/api/obmgr.h"
#include "osfile.h"
#include "shflip.h"

namespace {

struct Field {
  uint8_t offset;
  uint8_t width;  // 2, 4 or 8
};

struct Layout {
  uint8_t align;
  uint8_t size;          // bytes of one record; 0 for the self-sized kinds
  uint8_t nfields;
  Field fields[14];
};

const uint16_t kArrayDef = OB_CONST_ARRAYDEF;
const uint16_t kArrayImage = OB_CONST_ARRAYIMG;
const uint16_t kDecimal = OB_CONST_DECIMAL;
const uint16_t kDateTime = OB_CONST_DATETIME;
const uint16_t kValues = OB_CONST_VALUES;

// Indexed by kind. Kinds 5, 6 and 15 convert through their own flips; kinds
// 8 and 19 are sized by their contents.
const Layout kLayouts[OB_CONST_KIND_COUNT] = {
    /* 0 */ {1, 0, 0, {}},
    /* 1 */ {2, 2, 1, {{0, 2}}},
    /* 2 */ {4, 4, 1, {{0, 4}}},
    /* 3 */ {4, 4, 1, {{0, 4}}},
    /* 4 */ {8, 8, 1, {{0, 8}}},
    /* 5 */ {4, 16, 0, {}},
    /* 6 */ {4, 12, 0, {}},
    /* 7 */ {4, 12, 4, {{0, 4}, {4, 4}, {8, 2}, {10, 2}}},
    /* 8 */ {4, 0, 0, {}},
    /* 9 */
    {4, 56, 13,
     {{0, 2}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 4}, {32, 4}, {36, 2}, {40, 2}, {44, 2}, {48, 4}}},
    /* 10 */ {2, 2, 1, {{0, 2}}},
    /* 11 */ {2, 6, 3, {{0, 2}, {2, 2}, {4, 2}}},
    /* 12 */ {4, 8, 3, {{0, 4}, {4, 2}, {6, 2}}},
    /* 13 */ {4, 8, 3, {{0, 2}, {2, 2}, {4, 4}}},
    /* 14 */ {2, 4, 2, {{0, 2}, {2, 2}}},
    /* 15 */ {4, 8, 0, {}},
    /* 16 */ {4, 8, 2, {{0, 4}, {4, 2}}},
    /* 17 */ {4, 16, 4, {{0, 4}, {4, 4}, {8, 2}, {10, 2}}},
    /* 18 */ {4, 8, 2, {{0, 4}, {4, 2}}},
    /* 19 */ {4, 0, 0, {}},
    /* 20 */ {4, 4, 1, {{0, 4}}},
    /* 21 */ {4, 8, 2, {{0, 2}, {4, 4}}},
};

void flip(uint8_t* at, int width) {
  if (width == 2)
    shFlipShort(at);
  else if (width == 4)
    shFlipLong(at);
  else
    shFlipDouble(at);
}

// A 16- or 32-bit steering value in native order, whichever order the
// stored bytes are in.
uint32_t native_u16(const uint8_t* at, int direction) {
  uint16_t v;
  memcpy(&v, at, 2);
  return direction == OB_FLIP_READ ? static_cast<uint16_t>(v >> 8 | v << 8) : v;
}
uint32_t native_u32(const uint8_t* at, int direction) {
  uint32_t v;
  memcpy(&v, at, 4);
  return direction == OB_FLIP_READ ? __builtin_bswap32(v) : v;
}

void flip_values(uint8_t* at, uint32_t count, int direction) {
  for (uint32_t i = 0; i < count; ++i) ob_flip_data_node(at + 8 * i, direction);
}

// Bytes the items of a mapping entry take from `at`, where `room` bytes of
// the data area are left (the steering values of the self-sized kinds read
// as the direction says); more than the room when their own head does not
// fit. Kind below the count.
uint64_t mapped_bytes(uint16_t kind, const uint8_t* at, uint32_t room, uint32_t count, int direction) {
  if (kind == kArrayDef) return room < 4 ? UINT64_MAX : 4 + 8ull * (native_u16(at, direction) & 0x3FFFu);
  if (kind == kArrayImage) {
    if (!count) return 0;
    if (room < 32) return UINT64_MAX;
    return 32 + 8ull * native_u16(at + 14, direction) + 8ull * native_u32(at + 8, direction);
  }
  return static_cast<uint64_t>(kLayouts[kind].size) * count;
}

// Whether `count` items of a mapped kind lie at the offset (bit 31 aside)
// inside the used data of a pool in native order, aligned for the kind.
bool items_fit(const OB_CONPOOL* pool, uint32_t offset, uint16_t kind, uint32_t count) {
  offset &= OB_CONST_OFFSET_MASK;
  if (kind == OB_CONST_TEXT || kind >= OB_CONST_KIND_COUNT || offset > pool->data_used ||
      offset % kLayouts[kind].align)
    return false;
  uint32_t room = pool->data_used - offset;
  return mapped_bytes(kind, pool->data + offset, room, count, OB_FLIP_WRITE) <= room;
}

// An array definition: u16 form and dimension count, u16, two u32 bounds per
// dimension.
bool flip_arraydef(uint8_t* at, uint32_t room, int direction) {
  if (mapped_bytes(kArrayDef, at, room, 1, direction) > room) return false;
  uint32_t dims = native_u16(at, direction) & 0x3FFFu;
  flip(at, 2);
  flip(at + 2, 2);
  for (uint32_t i = 0; i < 2 * dims; ++i) flip(at + 4 + 4 * i, 4);
  return true;
}

// An array image: u16 at 0, 2, 4, 6 and 12, u32 item count at 8, u16
// dimension count at 14, the bounds from 32, then one value item per item.
bool flip_arrayimage(uint8_t* at, uint32_t room, int direction) {
  if (mapped_bytes(kArrayImage, at, room, 1, direction) > room) return false;
  uint32_t items = native_u32(at + 8, direction);
  uint32_t dims = native_u16(at + 14, direction);
  uint64_t values_at = 32 + 8ull * dims;
  for (int off : {0, 2, 4, 6, 12, 14}) flip(at + off, 2);
  flip(at + 8, 4);
  for (uint32_t i = 0; i < 2 * dims; ++i) flip(at + 32 + 4 * i, 4);
  flip_values(at + values_at, items, direction);
  return true;
}

void flip_records(uint16_t kind, uint8_t* at, uint32_t count) {
  const Layout& layout = kLayouts[kind];
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* rec = at + static_cast<size_t>(layout.size) * i;
    if (kind == kDecimal)
      shFlipSHDEC(rec);
    else if (kind == kDateTime)
      shFlipSHTime(rec, 0);
    else
      for (int f = 0; f < layout.nfields; ++f) flip(rec + layout.fields[f].offset, layout.fields[f].width);
  }
}

void report_invalid_kind() {
  _sh_dbg_out(0, "Internal Error: Invalid conpool mapping type\n");
  osAssert("Invalid conpool mapping type", "obconst", __LINE__);
}

void flip_entry(OB_CONPOOL* pool, const OB_CONPOOL_MAP& entry, int direction) {
  if (entry.kind >= OB_CONST_KIND_COUNT) {
    report_invalid_kind();
    return;
  }
  uint32_t offset = entry.offset & OB_CONST_OFFSET_MASK;
  if (entry.kind == OB_CONST_TEXT || offset > pool->data_used) return;
  uint8_t* at = pool->data + offset;
  uint32_t room = pool->data_used - offset;
  if (entry.kind == kArrayDef) {
    flip_arraydef(at, room, direction);
  } else if (entry.kind == kArrayImage) {
    if (entry.count) flip_arrayimage(at, room, direction);
  } else if (room / kLayouts[entry.kind].size >= entry.count) {
    if (entry.kind == kValues)
      flip_values(at, entry.count, direction);
    else
      flip_records(entry.kind, at, entry.count);
  }
}

}  // namespace

OBEXPORT int OBAPI ob_const_item_at(const OB_CONPOOL* pool, uint32_t offset, uint16_t kind) {
  return pool && items_fit(pool, offset, kind, 1);
}

OBEXPORT int OBAPI ob_const_map_sound(const OB_CONPOOL* pool) {
  if (!pool) return 0;
  uint32_t n = pool->map_used / sizeof(OB_CONPOOL_MAP);
  for (uint32_t i = 0; i < n; ++i)
    if (!items_fit(pool, pool->map[i].offset, pool->map[i].kind, pool->map[i].count)) return 0;
  return 1;
}

uint32_t ob_const_kind_alignment(uint16_t kind) { return kind < OB_CONST_KIND_COUNT ? kLayouts[kind].align : 1; }

void ob_const_flip_items(obThis*, OB_CONPOOL* pool, int direction) {
  if (!pool->data) return;
  uint32_t n = pool->map_used / sizeof(OB_CONPOOL_MAP);
  for (uint32_t i = 0; i < n; ++i) flip_entry(pool, pool->map[i], direction);
}
