// Lookup symbol tables: a name pool, a lookup table and its symbol table,
// the symbol table built from the lookup table on first need.
#include "core/api/oblookup.h"

namespace {

// Builds the symbol table when it is missing; false when that fails.
bool have_symtab(obThis* ctx, OB_LOOKSYM* table) {
  // ob_looksym_read leaves the symbol table null, so the first declaration, lookup or rename after
  // a read pays for the build. The lookup table must exist by then, because its own sub-pool is
  // handed to the build.
  if (!table->symtab)
    table->symtab = ob_build_symtab(ctx, table->buckets, table->lookup, table->names, table->lookup->sub);
  return table->symtab != nullptr;
}

const char* entry_name(OB_LOOKSYM* table, uint16_t index) {
  // Deleted entries lie below the count as well, so they still yield their name.
  if (index >= table->lookup->count) return nullptr;
  return reinterpret_cast<const char*>(OB_CONST_ADDR(table->names, table->lookup->entries[index].name));
}

// The order follows the dependencies: the symbol table needs the name pool, and the lookup table
// needs both. Each step is skipped once an earlier one gave null, so a non-null lookup proves that
// the whole chain was made.
int create(obThis* ctx, OB_LOOKSYM* table, KVSTG_SUBPOOL* sub) {
  table->names = ob_init_conpool(ctx, table->pool_size, sub);
  table->symtab = table->names ? ob_init_symtab(ctx, table->buckets, table->names, sub) : nullptr;
  table->lookup = table->symtab ? ob_init_lookup(ctx, table->grow_count, table->names, table->symtab, sub) : nullptr;
  if (table->lookup) return OB_SYM_OK;
  ob_looksym_free(ctx, table);
  return OB_SYM_NOMEM;
}

}  // namespace

OBEXPORT int OBAPI ob_looksym_init(obThis* ctx, OB_LOOKSYM* table, uint16_t buckets, uint16_t grow_count,
                                   uint16_t pool_size, KVSTG_SUBPOOL* sub) {
  *table = OB_LOOKSYM{grow_count, pool_size, buckets, nullptr, nullptr, nullptr};
  // The assignment above drops the old pointers without freeing them, so a table that already
  // holds parts must go through ob_looksym_free first.
  return create(ctx, table, sub);
}

OBEXPORT int OBAPI ob_looksym_reset(obThis* ctx, OB_LOOKSYM* table) {
  // The sub-pool is known only to the lookup table, so it must be read before the free destroys
  // that table.
  KVSTG_SUBPOOL* sub = table->lookup ? table->lookup->sub : nullptr;
  ob_looksym_free(ctx, table);
  return create(ctx, table, sub);
}

OBEXPORT void OBAPI ob_looksym_free(obThis* ctx, OB_LOOKSYM* table) {
  ob_del_symtab(ctx, table->symtab);
  ob_del_lookup(ctx, table->lookup);
  ob_del_conpool(ctx, table->names);
  // Only the pointers are cleared. The growth, pool and bucket sizes stay, and ob_looksym_reset
  // creates the new parts from them.
  table->symtab = nullptr;
  table->lookup = nullptr;
  table->names = nullptr;
}

OBEXPORT uint16_t OBAPI ob_looksym_declare(obThis* ctx, OB_LOOKSYM* table, const char* name, int* status) {
  if (!have_symtab(ctx, table)) {
    *status = OB_SYM_NOTFOUND;
    // Here the not-found status means that no symbol table could be built, not that the name is
    // unknown.
    return OB_NO_INDEX;
  }
  return ob_lookup_declare(ctx, table->lookup, name, status);
}

OBEXPORT uint16_t OBAPI ob_looksym_dup_declare(obThis* ctx, OB_LOOKSYM* table, const char* name, int* status) {
  if (!have_symtab(ctx, table)) {
    *status = OB_SYM_NOTFOUND;
    return OB_NO_INDEX;
  }
  return ob_dup_lookup_declare(ctx, table->lookup, name, status);
}

OBEXPORT uint16_t OBAPI ob_looksym_reference(obThis* ctx, OB_LOOKSYM* table, const char* name) {
  if (!have_symtab(ctx, table)) return OB_NO_INDEX;
  return ob_sym_reference(ctx, table->symtab, name);
}

OBEXPORT uint16_t OBAPI ob_looksym_next_reference(obThis* ctx, OB_LOOKSYM* table, const char* name) {
  // No build is tried here: a next search continues an earlier one, and a symbol table built now
  // would have none to continue.
  if (!table->symtab) return OB_NO_INDEX;
  return ob_sym_next_reference(ctx, table->symtab, name);
}

OBEXPORT int OBAPI ob_looksym_rename(obThis* ctx, OB_LOOKSYM* table, const char* old_name, const char* new_name) {
  if (!have_symtab(ctx, table)) return OB_SYM_NOTFOUND;
  return ob_lookup_rename(ctx, table->lookup, old_name, new_name);
}

OBEXPORT void OBAPI ob_looksym_delete(obThis* ctx, OB_LOOKSYM* table, uint16_t index) {
  const char* name = entry_name(table, index);
  if (!name) return;
  // Without a symbol table only the in-use bit is cleared. Whether the name is found later then
  // depends on the run mode in which ob_build_symtab runs.
  if (table->symtab) ob_sym_delete(ctx, table->symtab, name);
  ob_lookup_delete(ctx, table->lookup, index);
}

OBEXPORT void OBAPI ob_remove_routine_name(obThis* ctx, OB_LOOKSYM* table, uint16_t index) {
  const char* name = entry_name(table, index);
  if (!name) return;
  // The index goes along with the name, so that among duplicates only this entry's symbol is
  // removed.
  if (table->symtab) ob_sym_delete_dup(ctx, table->symtab, name, index);
  ob_lookup_delete(ctx, table->lookup, index);
}

OBEXPORT void OBAPI ob_looksym_delete_current(obThis* ctx, OB_LOOKSYM* table, uint16_t index) {
  // This works on the symbol the last search stopped at, so the caller must search first and pass
  // the index of that same symbol.
  if (table->symtab) ob_sym_delete_current(ctx, table->symtab);
  ob_lookup_delete(ctx, table->lookup, index);
}
