// Lookup tables: the growable array of 20-byte entries behind a symbol
// table. Entries are never moved or reused; deleting clears the in-use bit.
// The array's byte size is a 16-bit word, so the table refuses to grow past
// 65,535 bytes: such a declaration fails and leaves the table as it was.
#include <string.h>

#include "core/api/oblookup.h"
#include "core/api/obmgr.h"

namespace {


const uint16_t kNoClass = OB_NO_CLASS;

// Grows the entry array by whole growth steps until the index fits; false
// (table unchanged) when that would pass 65,535 bytes or memory runs out.
bool make_room(obThis* ctx, OB_LOOKUP* table, uint32_t index) {
  if (index < table->capacity) return true;
  // A table without a growth step cannot grow, and the division below needs a step above zero.
  if (table->grow_count == 0) return false;
  // For index 40 with capacity 16 and steps of 16, 24 / 16 + 1 gives 2 steps and room for 48. An
  // index equal to the capacity takes one step.
  uint32_t steps = (index - table->capacity) / table->grow_count + 1;
  // The sum is made in 64 bits so that it cannot wrap before it is compared with the limit.
  uint64_t bytes = table->byte_size + static_cast<uint64_t>(steps) * table->grow_size;
  if (bytes > OB_LOOKUP_MAX_BYTES) return false;
  void* moved = kvstg_realc(ob_pool(ctx), table->entries, static_cast<uint32_t>(bytes), table->sub);
  if (!moved) return false;
  // The table is changed only from here on, after the checks that can fail. Entry pointers taken
  // before the call may no longer hold.
  table->entries = static_cast<OB_LOOKUP_ENTRY*>(moved);
  uint32_t grown = table->capacity + steps * table->grow_count;
  // Cleared entries read as not in use, which is how ob_lookup_add_entry knows that it has to fill
  // them.
  memset(table->entries + table->capacity, 0, (grown - table->capacity) * sizeof(OB_LOOKUP_ENTRY));
  table->capacity = grown;
  table->byte_size = static_cast<uint16_t>(bytes);
  return true;
}

// Declares through the symbol table and makes the entry; a node made by
// this call is taken back when its entry cannot be made.
uint16_t declare(obThis* ctx, OB_LOOKUP* table, const char* name, int* status, bool duplicate) {
  OB_SYMTAB* symtab = table->symtab;
  if (!symtab) {
    *status = OB_SYM_NOTFOUND;
    return OB_NO_INDEX;
  }
  // Comparing this count after the call tells a symbol made here from one that was there already.
  uint32_t before = symtab->count;
  OB_SYM_NODE* node = duplicate ? ob_dup_sym_declare(ctx, symtab, name, status) : ob_sym_declare(ctx, symtab, name, status);
  if (!node) return OB_NO_INDEX;
  uint16_t index = ob_lookup_add_entry(ctx, table, node);
  if (index == OB_NO_INDEX) {
    // An unchanged count means that the symbol was declared earlier, so it must stay although the
    // entry failed.
    if (symtab->count != before) {
      // Removal goes by index, so an older symbol of the same name survives: a refused second "n0"
      // leaves the first one found.
      ob_sym_delete_dup(ctx, symtab, name, node->index);
      // Deleting a symbol does not lower the count, so it is set back by hand. Otherwise the next
      // declaration would skip an index.
      symtab->count = before;
    }
    *status = OB_SYM_NOMEM;
  }
  return index;
}

}  // namespace

// No entry array is made yet. Capacity and byte size start at 0, and the first entry added brings
// the first growth step.
OBEXPORT OB_LOOKUP* OBAPI ob_init_lookup(obThis* ctx, uint32_t grow_count, OB_CONPOOL* names, OB_SYMTAB* symtab,
                                         KVSTG_SUBPOOL* sub) {
  OB_LOOKUP* table = static_cast<OB_LOOKUP*>(kvstg_alc(ob_pool(ctx), sizeof(OB_LOOKUP), sub));
  if (!table) return nullptr;
  memset(table, 0, sizeof *table);
  table->grow_count = grow_count;
  table->grow_size = grow_count * sizeof(OB_LOOKUP_ENTRY);
  table->symtab = symtab;
  table->names = names;
  table->sub = sub;
  return table;
}

OBEXPORT void OBAPI ob_del_lookup(obThis* ctx, OB_LOOKUP* table) {
  if (!table) return;
  // Only the entries and the table itself are freed. Names and symbol table may be shared, for
  // instance with a copy, and are left to their owner.
  kvstg_fee(ob_pool(ctx), table->entries);
  kvstg_fee(ob_pool(ctx), table);
}

OBEXPORT uint16_t OBAPI ob_lookup_add_entry(obThis* ctx, OB_LOOKUP* table, OB_SYM_NODE* node) {
  uint32_t i = node->index;
  if (!make_room(ctx, table, i)) return OB_NO_INDEX;
  // The count is the highest index made plus one, not the number of entries in use, and it does
  // not fall on deletion.
  if (i + 1 > table->count) table->count = i + 1;
  OB_LOOKUP_ENTRY* entry = &table->entries[i];
  // An entry in use belongs to a name declared before, so its value and extra word are kept.
  if (entry->value.flags & OT_FLAG_INUSE) return static_cast<uint16_t>(i);
  // New and deleted entries are both filled here. Only these four words are set, so a deleted
  // entry taken back into use keeps its other fields.
  entry->name = node->name;
  entry->extra = OB_LOOKUP_NO_EXTRA;
  entry->value.flags = OT_FLAG_INUSE;
  entry->value.type = kNoClass;
  return static_cast<uint16_t>(i);
}

OBEXPORT uint16_t OBAPI ob_lookup_declare(obThis* ctx, OB_LOOKUP* table, const char* name, int* status) {
  return declare(ctx, table, name, status, false);
}

OBEXPORT uint16_t OBAPI ob_dup_lookup_declare(obThis* ctx, OB_LOOKUP* table, const char* name, int* status) {
  uint16_t index = declare(ctx, table, name, status, true);
  // Failure comes back as 0, the same as the first entry, so callers must look at the status.
  return index == OB_NO_INDEX ? 0 : index;
}

OBEXPORT void OBAPI ob_lookup_delete(obThis*, OB_LOOKUP* table, uint16_t index) {
  // The name and the rest of the entry stay, so the index remains readable. An index out of range
  // is ignored.
  if (index < table->count && index < table->capacity) table->entries[index].value.flags &= ~OT_FLAG_INUSE;
}

OBEXPORT int OBAPI ob_lookup_rename(obThis* ctx, OB_LOOKUP* table, const char* old_name, const char* new_name) {
  if (!table->symtab) return OB_SYM_NOTFOUND;
  int status = OB_SYM_OK;
  OB_SYM_NODE* node = ob_sym_rename(ctx, table->symtab, old_name, new_name, &status);
  // The entry's name word must follow the symbol, or reads by index would still give the old name.
  // Without a node there is nothing to update, and the status tells why.
  if (node && node->index < table->capacity) table->entries[node->index].name = node->name;
  return status;
}

OBEXPORT OB_LOOKUP* OBAPI ob_lookup_copy(obThis* ctx, OB_LOOKUP* table, KVSTG_SUBPOOL* sub) {
  OB_LOOKUP* copy = static_cast<OB_LOOKUP*>(kvstg_alc(ob_pool(ctx), sizeof(OB_LOOKUP), sub));
  if (!copy) return nullptr;
  *copy = *table;
  // The header was copied whole, so the shared array pointer is dropped at once. An empty table
  // keeps this null.
  copy->entries = nullptr;
  copy->sub = sub;
  // The copy has room for just its entries, so the first new index in it makes the array grow.
  copy->capacity = table->count;
  copy->byte_size = static_cast<uint16_t>(table->count * sizeof(OB_LOOKUP_ENTRY));
  if (table->count) {
    copy->entries = static_cast<OB_LOOKUP_ENTRY*>(kvstg_alc(ob_pool(ctx), copy->byte_size, sub));
    if (!copy->entries) {
      // Only the new header is given back, since names and symbols still belong to the source
      // table.
      kvstg_fee(ob_pool(ctx), copy);
      return nullptr;
    }
    memcpy(copy->entries, table->entries, copy->byte_size);
  }
  return copy;
}

OBEXPORT OB_SYMTAB* OBAPI ob_build_symtab(obThis* ctx, uint32_t buckets, OB_LOOKUP* table, OB_CONPOOL* names,
                                          KVSTG_SUBPOOL*) {
  // A table fresh from ob_lookup_read has no names yet, so they are attached here. They stay
  // attached even when the build fails.
  table->names = names;
  // The symbol table goes into the lookup table's own sub-pool. The last argument of this function
  // is not used.
  OB_SYMTAB* symtab = ob_init_symtab(ctx, buckets, names, table->sub);
  if (!symtab) return nullptr;
  // The count is taken from the table before the inserts, so indexes of entries left out below are
  // not given out again.
  symtab->count = table->count;
  table->symtab = symtab;
  bool skip_deleted = ctx->run_mode == OB_MODE_GROUPKIND1;
  for (uint32_t i = 0; i < table->count; ++i) {
    const OB_LOOKUP_ENTRY& entry = table->entries[i];
    // Deleted entries are left out only in this run mode. In others their names are found again
    // under the old index.
    if (skip_deleted && !(entry.value.flags & OT_FLAG_INUSE)) continue;
    if (ob_sym_insert(ctx, symtab, entry.name, static_cast<uint16_t>(i)) == 0) {
      // The pointer is cleared before the delete, so the lookup table is not left with a freed
      // symbol table, and a later call can try the build again.
      table->symtab = nullptr;
      ob_del_symtab(ctx, symtab);
      return nullptr;
    }
  }
  return symtab;
}
