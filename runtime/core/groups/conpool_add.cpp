// Creation and release of constant pools, and the addition of constants:
// texts are shared through the pool's text table, typed items are listed in
// the mapping table.
#include <string.h>

#include "conpool_items.h"
#include "core/api/obconpool.h"
#include "core/api/obmgr.h"

namespace {

const LONG kTextBuckets = 43;

SH_DBG_CONTEXT* trace_of(obThis* ctx) { return ctx->trace; }

// A piece of untyped data is shared only when it is exactly one text: its
// first NUL is its last byte. Blobs and other byte runs are never matched
// against texts.
bool is_one_text(const void* data, uint32_t length) {
  return length > 0 && memchr(data, 0, length) == static_cast<const char*>(data) + length - 1;
}

// Grows the data area, by whole growth steps, when the item (its padding
// and length) does not fit behind the offset. False when memory runs out
// (the pool is unchanged).
bool reserve_data(obThis* ctx, OB_CONPOOL* pool, uint32_t padding, uint32_t offset, uint32_t length) {
  int64_t free_bytes = static_cast<int64_t>(pool->data_capacity) - offset;
  if (free_bytes < 0) free_bytes = 0;
  int64_t want = static_cast<int64_t>(padding) + length;
  if (want < free_bytes) return true;
  // A pool read with growth 0 still grows: by one byte more than it needs.
  int64_t step = pool->growth ? pool->growth : 1;
  int64_t grown = pool->data_capacity + ((want - free_bytes) / step + 1) * step;
  if (grown > 0x7FFFFFFF) return false;
  void* moved = ob_realloc_in_pool(ctx, pool->data, static_cast<uint32_t>(grown), pool->sub);
  if (!moved) return false;
  pool->data = static_cast<uint8_t*>(moved);
  pool->data_capacity = static_cast<uint32_t>(grown);
  return true;
}

bool append_mapping(obThis* ctx, OB_CONPOOL* pool, uint32_t offset, uint16_t kind, uint16_t count) {
  if (pool->map_capacity <= pool->map_used) {
    uint32_t grown = pool->map_capacity + OB_CONST_MAP_GROWTH;
    void* moved = ob_realloc_in_pool(ctx, pool->map, grown, pool->sub);
    if (!moved) return false;
    pool->map = static_cast<OB_CONPOOL_MAP*>(moved);
    pool->map_capacity = grown;
  }
  OB_CONPOOL_MAP* entry = pool->map + pool->map_used / sizeof(OB_CONPOOL_MAP);
  entry->offset = offset;
  entry->kind = kind;
  entry->count = count;
  pool->map_used += sizeof(OB_CONPOOL_MAP);
  return true;
}

bool insert_text_cell(obThis* ctx, OB_CONPOOL* pool, uint32_t offset) {
  uint32_t* cell = static_cast<uint32_t*>(kvstg_alc(ob_pool(ctx), sizeof(uint32_t), pool->sub));
  if (!cell) return false;
  *cell = offset;
  if (shhash_insert(pool->texts, cell) == 0) {
    kvstg_fee(ob_pool(ctx), cell);
    return false;
  }
  return true;
}

uint32_t add_const(obThis* ctx, OB_CONPOOL* pool, const void* data, uint16_t kind, uint16_t count, uint32_t length) {
  bool shared = kind == OB_CONST_TEXT && pool->texts && is_one_text(data, length);
  if (shared) {
    const uint32_t* found = static_cast<const uint32_t*>(shhash_search(pool->texts, data));
    if (found) return *found;
  }
  uint32_t align = ob_const_kind_alignment(kind);
  uint32_t padding = (align - pool->data_used % align) % align;
  // 0xFFFF is the failure answer: no item may start there.
  if (pool->data_used + padding == OB_CONST_FAIL) padding += align;
  uint32_t offset = pool->data_used + padding;
  if (!reserve_data(ctx, pool, padding, offset, length)) return OB_CONST_FAIL;
  memset(pool->data + pool->data_used, 0, padding);
  if (length) memcpy(pool->data + offset, data, length);
  uint32_t previous = pool->data_used;
  pool->data_used = offset + length;
  bool listed = true;
  if (kind != OB_CONST_TEXT)
    listed = append_mapping(ctx, pool, offset, kind, count);
  else if (shared)
    listed = insert_text_cell(ctx, pool, offset);
  if (!listed) {
    pool->data_used = previous;
    return OB_CONST_FAIL;
  }
  return offset;
}

}  // namespace

// The text table reads its texts through the pool itself, never through a
// session: a group's pools are shared by every session that runs the group,
// and the session that made a pool may have ended.
OBEXPORT void* OBAPI obconpool_stringvalue_hash(void* cell, void* pool) {
  return OB_CONST_ADDR(static_cast<OB_CONPOOL*>(pool), *static_cast<uint32_t*>(cell));
}

OBEXPORT int OBAPI obconpool_stringvalue_del(void* cell, void*) {
  kvstg_fee(nullptr, cell);  // the pool argument is not consulted
  return 1;
}

OBEXPORT uint32_t OBAPI ob_add_const_data(obThis* ctx, OB_CONPOOL* pool, const void* data, uint16_t kind,
                                          uint16_t count, uint32_t length) {
  sh_dbg_enter(trace_of(ctx), OB_TRACE_CONPOOL, "ob_add_const_data");
  uint32_t offset = add_const(ctx, pool, data, kind, count, length);
  sh_dbg_leave(trace_of(ctx), OB_TRACE_CONPOOL, "ob_add_const_data");
  return offset;
}

OBEXPORT OB_CONPOOL* OBAPI ob_init_conpool(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  sh_dbg_enter(trace_of(ctx), OB_TRACE_CONPOOL, "ob_init_conpool");
  OB_CONPOOL* pool = static_cast<OB_CONPOOL*>(kvstg_alc(ob_pool(ctx), sizeof(OB_CONPOOL), sub));
  if (pool) {
    memset(pool, 0, sizeof *pool);
    pool->growth = growth;
    pool->sub = sub;
    pool->texts = shhash_new_arg(kTextBuckets, obconpool_stringvalue_hash, 1, SHHASH_KEY_TEXT, ob_pool(ctx), sub, pool);
    if (!pool->texts ||
        ob_add_const_data(ctx, pool, OB_CONST_BLANKS, OB_CONST_TEXT, 0, sizeof OB_CONST_BLANKS) != 0) {
      ob_del_conpool(ctx, pool);
      pool = nullptr;
    }
  }
  sh_dbg_leave(trace_of(ctx), OB_TRACE_CONPOOL, "ob_init_conpool");
  return pool;
}

OBEXPORT void OBAPI ob_del_conpool(obThis* ctx, OB_CONPOOL* pool) {
  if (!pool) return;
  sh_dbg_enter(trace_of(ctx), OB_TRACE_CONPOOL, "ob_del_conpool");
  if (pool->texts) {
    shhash_traversal(pool->texts, pool, obconpool_stringvalue_del);
    shhash_delete(pool->texts);
  }
  kvstg_fee(ob_pool(ctx), pool->data);
  kvstg_fee(ob_pool(ctx), pool->map);
  kvstg_fee(ob_pool(ctx), pool);
  sh_dbg_leave(trace_of(ctx), OB_TRACE_CONPOOL, "ob_del_conpool");
}
