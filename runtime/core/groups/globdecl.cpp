// Per-library hashes of the global declarations named by the libraries'
// compiled group entries, asked in library order.
#include <string.h>

#include "listwalk.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "shhash.h"

OBEXPORT void* OBAPI ob_get_globdecl_hash_key(void* record) { return ((OB_GLOBDECL*)record)->name; }

static void free_record(KVSTG_POOL* pool, OB_GLOBDECL* rec) {
  if (rec->name) kvstg_fee(pool, rec->name);
  if (rec->library) kvstg_fee(pool, rec->library);
  kvstg_fee(pool, rec);
}

OBEXPORT int OBAPI ob_add_global_decl_hash_entry(obThis* ctx, const char* library, const char* entry, void* hash) {
  SH_HASH* table = (SH_HASH*)hash;
  const char* dot = strchr(entry, '.');
  if (dot && strcmp(dot, ".rzo") == 0) return 1;
  KVSTG_POOL* pool = ctx->pool;
  OB_GLOBDECL* rec = (OB_GLOBDECL*)kvstg_alc(pool, sizeof(OB_GLOBDECL), table->sub);
  if (!rec) return 1;
  rec->name = kvstg_strdup(pool, entry, table->sub);
  rec->library = kvstg_strdup(pool, library, table->sub);
  rec->suffix = nullptr;
  if (rec->name) {
    // The copy reads as the name alone; the suffix letters follow its end.
    char* cut = rec->name + (dot ? dot - entry : strlen(entry));
    rec->suffix = *cut ? cut + 1 : cut;
    *cut = '\0';
  }
  if (!rec->name || !rec->library || shhash_insert(table, rec) != SHHASH_INSERTED) free_record(pool, rec);
  return 1;
}

OBEXPORT int OBAPI ob_clear_global_decl_hash_entry(void* record, void* context) {
  free_record((KVSTG_POOL*)((obThis*)context)->pool, (OB_GLOBDECL*)record);
  return 1;
}

// The table of one library, filled from its compiled entries (applications
// and Rowscriber objects listed too; the latter declare nothing here).
static SH_HASH* library_table(obThis* ctx, const char* library, KVSTG_SUBPOOL* sub) {
  SH_HASH* table = shhash_new(OB_GLOBDECL_BUCKETS, ob_get_globdecl_hash_key, 1, SHHASH_KEY_TEXT,
                              ctx->pool, sub);
  if (!table) return nullptr;
  SH_LIST* names = ob_list_lib_groups(ctx, library, 1, 1);
  FOR_EACH_NODE(names, node) ob_add_global_decl_hash_entry(ctx, library, (const char*)node->item, table);
  ob_free_name_list(ctx, names);
  return table;
}

OBEXPORT SH_LIST* OBAPI ob_build_global_decl_hashes(obThis* ctx, KVSTG_SUBPOOL* sub) {
  SH_LIST* hashes = shlist_new(ctx->pool, sub);
  if (!hashes) return nullptr;
  SH_LIST* libs = ctx->liblist;
  FOR_EACH_NODE(libs, node) {
    OB_LIBRARY_REC* rec = (OB_LIBRARY_REC*)node->item;
    if (rec->kind == OB_LIB_OUTSIDE) continue;
    SH_HASH* table = library_table(ctx, rec->name, sub);
    if (!table || !shlist_insert(hashes, table)) {
      if (table) shhash_delete(table);
      ob_free_global_decl_hashes(ctx, hashes);
      return nullptr;
    }
  }
  return hashes;
}

OBEXPORT void OBAPI ob_free_global_decl_hashes(obThis* ctx, SH_LIST* hashes) {
  if (!hashes) return;
  FOR_EACH_NODE(hashes, node) {
    SH_HASH* table = (SH_HASH*)node->item;
    shhash_traversal(table, ctx, ob_clear_global_decl_hash_entry);
    shhash_delete(table);
  }
  shlist_delete(hashes);
}

OBEXPORT OB_GLOBDECL* OBAPI ob_search_global_decl_hashes(obThis*, SH_LIST* hashes, const char* name) {
  FOR_EACH_NODE(hashes, node) {
    void* rec = shhash_search((SH_HASH*)node->item, name);
    if (rec) return (OB_GLOBDECL*)rec;
  }
  return nullptr;
}
