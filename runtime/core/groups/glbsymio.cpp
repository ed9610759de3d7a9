// Stored form of a global symbol table: u16 count, then the entries (12
// bytes each; 10 bytes with 16-bit names in the old form).
#include <string.h>

#include "core/api/obentryio.h"
#include "core/api/obglbsym.h"
#include "shflip.h"

// Writes and reads symbol tables through the current library entry, converting between memory and
// stored byte order on the way. Both readers share read_table_head, which sizes the array from the
// stored count, and then fill it from the entry. They answer null on short input, after freeing
// what was built.
#define ENTRY_SIZE ((uint32_t)sizeof(OB_GLBSYM_ENTRY))

OBEXPORT int OBAPI ob_glbsym_write(obThis* ctx, OB_GLBSYM* table) {
  // The recorded capacity drops to the count, so the next add after a write goes through the
  // growth step.
  table->capacity = (uint16_t)table->count;
  table->alloc_bytes = table->count * ENTRY_SIZE;
  // The conversion works on this local copy, which leaves the table's own count usable.
  uint16_t count = (uint16_t)table->count;
  shFlipDataLoopNative(&count, (SH_FLIP_OP)ob_flip_glbsym_head, 1, OB_FLIP_WRITE);
  if (ob_write(ctx, &count, sizeof count)) return OB_IO_SHORT_WRITE;
  if (!table->count) return 0;
  shFlipDataLoopNative(table->entries, (SH_FLIP_OP)ob_flip_glbsym_entry, (int)table->count, OB_FLIP_WRITE);
  int rc = ob_write(ctx, table->entries, table->count * ENTRY_SIZE);
  // The array was converted in place, so it is turned back even when the write failed. Otherwise
  // the table in memory would be unusable.
  shFlipDataLoopNative(table->entries, (SH_FLIP_OP)ob_flip_glbsym_entry, (int)table->count, OB_FLIP_READ);
  return rc ? OB_IO_SHORT_WRITE : 0;
}

// Takes the stored count and makes a table with room for exactly that many
// entries; null when the entry ends early or no memory is left.
static OB_GLBSYM* read_table_head(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  void* head = ob_take(ctx, sizeof(uint16_t), OB_IO_GLBSYM);
  if (!head) return nullptr;
  uint16_t count;
  memcpy(&count, head, sizeof count);
  shFlipDataLoopNative(&count, (SH_FLIP_OP)ob_flip_glbsym_head, 1, OB_FLIP_READ);
  OB_GLBSYM* table = ob_init_glbsym(ctx, growth, sub);
  // A count of 0 is a valid table without an array; the first add allocates one.
  if (!table || !count) return table;
  table->entries = (OB_GLBSYM_ENTRY*)kvstg_alc(ctx->pool, count * ENTRY_SIZE, sub);
  if (!table->entries) {
    ob_del_glbsym(ctx, table);
    return nullptr;
  }
  table->capacity = count;
  // The count is set before the entries have any content, so the caller must fill them or delete
  // the table.
  table->count = count;
  table->alloc_bytes = count * ENTRY_SIZE;
  return table;
}

OBEXPORT OB_GLBSYM* OBAPI ob_glbsym_read(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  OB_GLBSYM* table = read_table_head(ctx, growth, sub);
  if (!table || !table->count) return table;
  void* src = ob_take(ctx, table->count * ENTRY_SIZE, OB_IO_GLBSYM);
  if (!src) {
    ob_del_glbsym(ctx, table);
    return nullptr;
  }
  memcpy(table->entries, src, table->count * ENTRY_SIZE);
  shFlipDataLoopNative(table->entries, (SH_FLIP_OP)ob_flip_glbsym_entry, (int)table->count, OB_FLIP_READ);
  return table;
}

OBEXPORT OB_GLBSYM* OBAPI ob_old_glbsym_read(obThis* ctx, uint32_t growth, KVSTG_SUBPOOL* sub) {
  OB_GLBSYM* table = read_table_head(ctx, growth, sub);
  if (!table || !table->count) return table;
  const uint8_t* src = (const uint8_t*)ob_take(ctx, table->count * sizeof(OB_GLBSYM_ENTRY_OLD), OB_IO_GLBSYM);
  if (!src) {
    ob_del_glbsym(ctx, table);
    return nullptr;
  }
  // Entries are converted one at a time because the sizes differ: two take 20 bytes stored but 24
  // in memory.
  for (uint32_t i = 0; i < table->count; i++) {
    OB_GLBSYM_ENTRY_OLD old;
    memcpy(&old, src + i * sizeof old, sizeof old);
    shFlipDataLoopNative(&old, (SH_FLIP_OP)ob_flip_glbsym_entry_old, 1, OB_FLIP_READ);
    table->entries[i] = OB_GLBSYM_ENTRY{old.name, old.group, old.word6, old.word8, old.flags};
  }
  return table;
}
