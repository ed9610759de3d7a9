// The stored forms of a constant pool: the current form (8-byte head, data,
// mapping), and the intermediate and old forms that older groups hold.
#include <string.h>

#include "conpool_items.h"
#include "core/api/obconpool.h"
#include "core/api/obentryio.h"
#include "core/api/obmgr.h"
#include "shflip.h"

namespace {

// Writes a pool as head, data and mapping, and rebuilds one from any of three stored forms.
// Readers take the parts in stored order and copy them into blocks of the given sub-pool, so the
// result does not depend on the entry buffer. When the data are foreign, mapped items are
// converted with the help of the mapping, which must be in native order at that moment. A failed
// read returns null and releases what it had built; a pool that is returned is freed with
// ob_del_conpool.
SH_DBG_CONTEXT* trace_of(obThis* ctx) { return ctx->trace; }

bool foreign_data() { return shGetFlipDataNative() == 0; }

void flip_map(OB_CONPOOL_MAP* map, uint32_t bytes, int direction) {
  shFlipDataLoopNative(map, ob_flip_conpool_map, static_cast<int>(bytes / sizeof(OB_CONPOOL_MAP)), direction);
}

// A copy of the next `length` bytes of the entry in a new block of the
// sub-pool; null for length 0 or on failure (*ok then false).
void* take_copy(obThis* ctx, uint32_t length, KVSTG_SUBPOOL* sub, bool* ok) {
  // An empty part is no failure: *ok stays as it was and the pool keeps a null pointer.
  if (length == 0) return nullptr;
  void* src = ob_take(ctx, length, OB_IO_CONPOOL);
  void* copy = src ? kvstg_alc(ob_pool(ctx), length, sub) : nullptr;
  if (!copy) {
    *ok = false;
    return nullptr;
  }
  memcpy(copy, src, length);
  return copy;
}

OB_CONPOOL* new_read_pool(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  OB_CONPOOL* pool = static_cast<OB_CONPOOL*>(kvstg_alc(ob_pool(ctx), sizeof(OB_CONPOOL), sub));
  if (!pool) return nullptr;
  // Zeroing leaves texts null, so texts added later are appended without sharing, and
  // ob_del_conpool can take a pool that is only partly filled.
  memset(pool, 0, sizeof *pool);
  pool->growth = growth;
  pool->sub = sub;
  return pool;
}

// Leaves no spare room, so the next addition has to grow the area first. With 11 bytes used and
// growth 48, adding a 3-byte text raises the data capacity to 59.
void set_used(OB_CONPOOL* pool, uint32_t data_length, uint32_t map_length) {
  pool->data_capacity = pool->data_used = data_length;
  pool->map_capacity = pool->map_used = map_length;
}

// The body shared by the current and the intermediate form: head, data and
// mapping, the mapping entries turned into the current order when read.
OB_CONPOOL* read_pool(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub, int convert, bool intermediate) {
  OB_CONPOOL_HEAD* stored = static_cast<OB_CONPOOL_HEAD*>(ob_take(ctx, sizeof(OB_CONPOOL_HEAD), OB_IO_CONPOOL));
  if (!stored) return nullptr;
  // Converted in a local copy, which leaves the entry buffer as stored.
  OB_CONPOOL_HEAD head = *stored;
  shFlipDataLoopNative(&head, ob_flip_conpool_head, 1, OB_FLIP_READ);
  OB_CONPOOL* pool = new_read_pool(ctx, growth, sub);
  if (!pool) return nullptr;
  bool ok = true;
  pool->data = static_cast<uint8_t*>(take_copy(ctx, head.data_length, sub, &ok));
  if (ok) pool->map = static_cast<OB_CONPOOL_MAP*>(take_copy(ctx, head.map_length, sub, &ok));
  if (!ok) {
    ob_del_conpool(ctx, pool);
    return nullptr;
  }
  set_used(pool, head.data_length, head.map_length);
  uint32_t n = head.map_length / sizeof(OB_CONPOOL_MAP);
  if (intermediate) {
    for (uint32_t i = 0; i < n; ++i) {
      // Both layouts take 8 bytes but order the fields differently, so the entry is copied out
      // before its place is overwritten. Stored bytes 2 0, 8 0 0 0, 1 0 become offset 8, kind 2,
      // count 1. Byte order is dealt with afterwards, on the current layout.
      OB_CONPOOL_MAP_CHG old;
      memcpy(&old, &pool->map[i], sizeof old);
      pool->map[i] = OB_CONPOOL_MAP{old.offset, old.kind, old.count};
    }
  }
  if (convert && n) {
    // The mapping comes first, because converting the items relies on its offsets, kinds and
    // counts. With convert 0 both stay as stored, though the head was converted.
    flip_map(pool->map, head.map_length, OB_FLIP_READ);
    if (foreign_data()) ob_const_flip_items(ctx, pool, OB_FLIP_READ);
  }
  return pool;
}

}  // namespace

// Returns 1 only if a NUL follows within the used bytes. In a pool holding just the 8 bytes of
// blanks, offset 0 passes and offset 8 fails; a null pool or missing data area gives 0.
OBEXPORT int OBAPI ob_const_text_at(const OB_CONPOOL* pool, uint32_t offset) {
  uint32_t at = offset & OB_CONST_OFFSET_MASK;
  return pool && pool->data && at < pool->data_used && memchr(pool->data + at, 0, pool->data_used - at) != nullptr;
}

// Stops at the first failing write and returns its code; parts already written are not taken back.
OBEXPORT int OBAPI ob_const_write(obThis* ctx, OB_CONPOOL* pool) {
  OB_CONPOOL_HEAD head = {pool->data_used, pool->map_used};
  shFlipDataLoopNative(&head, ob_flip_conpool_head, 1, OB_FLIP_WRITE);
  int rc = ob_write(ctx, &head, sizeof head);
  if (rc == 0 && pool->data_used) {
    bool foreign = foreign_data();
    if (foreign) ob_const_flip_items(ctx, pool, OB_FLIP_WRITE);
    rc = ob_write(ctx, pool->data, pool->data_used);
    // Runs even if the write failed, since the items were converted in place and the pool stays in
    // use. The mapping is still native here; it is converted only after the items are restored.
    if (foreign) ob_const_flip_items(ctx, pool, OB_FLIP_READ);
  }
  if (rc == 0 && pool->map_used) {
    flip_map(pool->map, pool->map_used, OB_FLIP_WRITE);
    rc = ob_write(ctx, pool->map, pool->map_used);
    flip_map(pool->map, pool->map_used, OB_FLIP_READ);
  }
  return rc;
}

OBEXPORT OB_CONPOOL* OBAPI ob_const_read(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub, int convert) {
  sh_dbg_enter(trace_of(ctx), OB_TRACE_ENTRYIO, "ob_const_read");
  OB_CONPOOL* pool = read_pool(ctx, growth, sub, convert, false);
  sh_dbg_leave(trace_of(ctx), OB_TRACE_ENTRYIO, "ob_const_read");
  return pool;
}

OBEXPORT OB_CONPOOL* OBAPI ob_const_read_chg(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  sh_dbg_enter(trace_of(ctx), OB_TRACE_ENTRYIO, "ob_const_read_chg");
  OB_CONPOOL* pool = read_pool(ctx, growth, sub, 1, true);
  sh_dbg_leave(trace_of(ctx), OB_TRACE_ENTRYIO, "ob_const_read_chg");
  return pool;
}

// This form stores only a length and the data. Without a mapping nothing tells where typed items
// lie, so the data are kept exactly as stored.
OBEXPORT OB_CONPOOL* OBAPI ob_old_const_read(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  sh_dbg_enter(trace_of(ctx), OB_TRACE_ENTRYIO, "ob_old_const_read");
  OB_CONPOOL* pool = nullptr;
  const void* stored = ob_take(ctx, sizeof(uint32_t), OB_IO_CONPOOL);
  if (stored) {
    uint32_t length;
    memcpy(&length, stored, sizeof length);  // the entry buffer keeps no alignment
    shFlipDataLoopNative(&length, SH_FLIP_OP_OF(shFlipLong), 1, OB_FLIP_READ);
    pool = new_read_pool(ctx, growth, sub);
    bool ok = true;
    if (pool) pool->data = static_cast<uint8_t*>(take_copy(ctx, length, sub, &ok));
    if (pool && !ok) {
      ob_del_conpool(ctx, pool);
      pool = nullptr;
    }
    if (pool) set_used(pool, length, 0);
  }
  sh_dbg_leave(trace_of(ctx), OB_TRACE_ENTRYIO, "ob_old_const_read");
  return pool;
}
