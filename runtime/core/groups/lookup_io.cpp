// Stored forms of lookup tables and lookup symbol tables.
#include <string.h>

#include "core/api/obconpool.h"
#include "core/api/obentryio.h"
#include "core/api/oblookup.h"
#include "shflip.h"
#include "core/api/obmgr.h"

namespace {


// The name pool maps only items inside its data, and every entry names a
// text of it, holds a stored value, and has no extra word or one that names
// an array definition in the pool.
bool entries_sound(const OB_LOOKUP* table, const OB_CONPOOL* names) {
  // The pool's map is tested first, because the entry tests below look their items up through it.
  if (!ob_const_map_sound(names)) return false;
  for (uint32_t i = 0; i < table->count; ++i) {
    const OB_LOOKUP_ENTRY& e = table->entries[i];
    if (!ob_const_text_at(names, e.name) || !ob_stored_value_sound(&e.value) ||
        (e.extra != OB_LOOKUP_NO_EXTRA && !ob_const_item_at(names, e.extra, OB_CONST_ARRAYDEF)))
      return false;
  }
  return true;
}

void flip_entries(OB_LOOKUP_ENTRY* entries, uint32_t count, int direction) {
  shFlipDataLoopNative(entries, ob_flip_lookup_entry, static_cast<int>(count), direction);
}

}  // namespace

OBEXPORT int OBAPI ob_lookup_write(obThis* ctx, OB_LOOKUP* table) {
  // The count is held to the capacity, so that the write never runs past the array.
  uint32_t count = table->count <= table->capacity ? table->count : table->capacity;
  uint16_t length = static_cast<uint16_t>(count * sizeof(OB_LOOKUP_ENTRY));
  // The flip works in place, so it gets a copy. The unflipped length is still needed as the byte
  // count of the entries.
  uint16_t stored = length;
  shFlipDataLoopNative(&stored, ob_flip_lookup_head, 1, OB_FLIP_WRITE);
  int rc = ob_write(ctx, &stored, sizeof stored);
  if (rc == 0 && length) {
    // The live entries are flipped where they stand, then flipped back even when the write failed,
    // so that the table stays usable.
    flip_entries(table->entries, count, OB_FLIP_WRITE);
    rc = ob_write(ctx, table->entries, length);
    flip_entries(table->entries, count, OB_FLIP_READ);
  }
  return rc;
}

OBEXPORT OB_LOOKUP* OBAPI ob_lookup_read(obThis* ctx, uint32_t grow_count, KVSTG_SUBPOOL* sub) {
  const void* stored = ob_take(ctx, sizeof(uint16_t), OB_IO_SYMTAB);
  if (!stored) return nullptr;
  uint16_t length;
  memcpy(&length, stored, sizeof length);  // the entry buffer keeps no alignment
  shFlipDataLoopNative(&length, ob_flip_lookup_head, 1, OB_FLIP_READ);
  // The table starts without names or symbols. ob_looksym_read keeps the names beside it, and
  // ob_build_symtab attaches both later.
  OB_LOOKUP* table = ob_init_lookup(ctx, grow_count, nullptr, nullptr, sub);
  // A length of 0 is a valid empty table with no array, not a failure.
  if (!table || length == 0) return table;
  void* src = ob_take(ctx, length, OB_IO_SYMTAB);
  // A short entry gives no source and so no array. Both failures then share the one exit below,
  // which deletes the half-made table.
  table->entries = src ? static_cast<OB_LOOKUP_ENTRY*>(kvstg_alc(ob_pool(ctx), length, sub)) : nullptr;
  if (!table->entries) {
    ob_del_lookup(ctx, table);
    return nullptr;
  }
  memcpy(table->entries, src, length);
  table->byte_size = length;
  // The capacity is exactly what was stored: 60 bytes give 3 entries, so the next new index, 3,
  // makes the array grow.
  table->count = table->capacity = length / sizeof(OB_LOOKUP_ENTRY);
  flip_entries(table->entries, table->count, OB_FLIP_READ);
  return table;
}

OBEXPORT int OBAPI ob_looksym_write(obThis* ctx, OB_LOOKSYM* table) {
  OB_LOOKSYM_HEAD head = {table->grow_count, table->pool_size, table->buckets};
  shFlipDataLoopNative(&head, ob_flip_looksym_head, 1, OB_FLIP_WRITE);
  // The head, the names and the entries must be written in the order ob_looksym_read takes them,
  // and the first failure stops the rest. The symbol table is not stored, since it can be built
  // from the entries.
  int rc = ob_write(ctx, &head, sizeof head);
  if (rc == 0) rc = ob_const_write(ctx, table->names);
  if (rc == 0) rc = ob_lookup_write(ctx, table->lookup);
  return rc;
}

OBEXPORT int OBAPI ob_looksym_read(obThis* ctx, OB_LOOKSYM* table, KVSTG_SUBPOOL* sub) {
  // Failure is the starting answer, and only a lookup table that passed its check turns it into 0.
  int rc = 1;
  table->lookup = nullptr;
  table->names = nullptr;
  table->symtab = nullptr;
  OB_LOOKSYM_HEAD* stored = static_cast<OB_LOOKSYM_HEAD*>(ob_take(ctx, sizeof(OB_LOOKSYM_HEAD), OB_IO_SYMTAB));
  if (stored) {
    // Flipping a copy leaves the bytes in the entry buffer as they were.
    OB_LOOKSYM_HEAD head = *stored;
    shFlipDataLoopNative(&head, ob_flip_looksym_head, 1, OB_FLIP_READ);
    table->grow_count = head.grow_count;
    table->pool_size = head.pool_size;
    table->buckets = head.buckets;
    table->names = ob_const_read(ctx, head.pool_size, sub, 1);
    if (table->names) table->lookup = ob_lookup_read(ctx, head.grow_count, sub);
    // Entries refer to names by their place in the pool, so they can be checked only once both are
    // read. Unsound ones are dropped, and the table then counts as unread.
    if (table->lookup && !entries_sound(table->lookup, table->names)) {
      ob_del_lookup(ctx, table->lookup);
      table->lookup = nullptr;
    }
    if (table->lookup) {
      rc = 0;
    } else {
      // The names go too when the entries fail, so a failed read hands back null pointers and
      // nothing to free.
      ob_del_conpool(ctx, table->names);
      table->names = nullptr;
    }
  }
  return rc;
}
