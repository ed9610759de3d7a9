// Symbol tables: a hash from name to lookup-entry index. Nodes live in the
// table's sub-pool; names live once in the table's name pool.
#include <string.h>

#include "core/api/oblookup.h"
#include "core/api/obmgr.h"

namespace {


// Run modes in which a lookup leaves the table's search position alone.
bool keeps_position(obThis* ctx) {
  return ctx->run_mode == OB_MODE_DEVELOPMENT || ctx->run_mode == OB_MODE_EXECUTABLE ||
         ctx->run_mode == OB_MODE_AFTER_RUN;
}

uint32_t pool_name(obThis* ctx, OB_SYMTAB* table, const char* name) {
  return ob_add_const_data(ctx, table->names, name, OB_CONST_TEXT, 0, static_cast<uint32_t>(strlen(name)) + 1);
}

OB_SYM_NODE* new_node(obThis* ctx, OB_SYMTAB* table, uint32_t name, uint16_t index) {
  OB_SYM_NODE* node = static_cast<OB_SYM_NODE*>(kvstg_alc(ob_pool(ctx), sizeof(OB_SYM_NODE), table->sub));
  if (!node) return nullptr;
  node->index = index;
  node->name = name;
  if (shhash_insert(table->hash, node) == 0) {
    kvstg_fee(ob_pool(ctx), node);
    return nullptr;
  }
  return node;
}

// A new node for the name with the next index.
OB_SYM_NODE* declare_new(obThis* ctx, OB_SYMTAB* table, const char* name, int* status) {
  uint32_t offset = pool_name(ctx, table, name);
  OB_SYM_NODE* node = offset == OB_CONST_FAIL ? nullptr : new_node(ctx, table, offset, static_cast<uint16_t>(table->count));
  if (!node) {
    *status = OB_SYM_NOMEM;
    return nullptr;
  }
  ++table->count;
  return node;
}

void free_node(obThis* ctx, void* node) { kvstg_fee(ob_pool(ctx), node); }

}  // namespace

OBEXPORT void* OBAPI ob_looksym_keyfunc(void* node, void* names) {
  return OB_CONST_ADDR(static_cast<OB_CONPOOL*>(names), static_cast<OB_SYM_NODE*>(node)->name);
}

OBEXPORT OB_SYMTAB* OBAPI ob_init_symtab(obThis* ctx, uint32_t buckets, OB_CONPOOL* names, KVSTG_SUBPOOL* sub) {
  OB_SYMTAB* table = static_cast<OB_SYMTAB*>(kvstg_alc(ob_pool(ctx), sizeof(OB_SYMTAB), sub));
  if (!table) return nullptr;
  // The session's key function, installed with the group table; a context
  // without one hashes by the same rule.
  SH_HASH_KEY_ARG_FN key = ctx->symbol_keyfunc ? ctx->symbol_keyfunc : ob_looksym_keyfunc;
  table->hash = shhash_new_arg(static_cast<LONG>(buckets), key, 0, SHHASH_KEY_TEXT, ob_pool(ctx), sub, names);
  if (!table->hash) {
    kvstg_fee(ob_pool(ctx), table);
    return nullptr;
  }
  table->buckets = buckets;
  table->count = 0;
  table->names = names;
  table->sub = sub;
  return table;
}

OBEXPORT int OBAPI ob_sym_node_del(void* node, void*) {
  kvstg_fee(nullptr, node);  // the pool argument is not consulted
  return 1;
}

OBEXPORT void OBAPI ob_del_symtab(obThis* ctx, OB_SYMTAB* table) {
  if (!table) return;
  shhash_traversal(table->hash, table, ob_sym_node_del);
  shhash_delete(table->hash);
  kvstg_fee(ob_pool(ctx), table);
}

OBEXPORT OB_SYM_NODE* OBAPI ob_sym_declare(obThis* ctx, OB_SYMTAB* table, const char* name, int* status) {
  *status = OB_SYM_OK;
  OB_SYM_NODE* found = static_cast<OB_SYM_NODE*>(shhash_search(table->hash, name));
  if (!found) return declare_new(ctx, table, name, status);
  if (ctx->dup_decl) {
    *status = OB_SYM_DECLARED;
    return nullptr;
  }
  return found;
}

OBEXPORT OB_SYM_NODE* OBAPI ob_dup_sym_declare(obThis* ctx, OB_SYMTAB* table, const char* name, int* status) {
  *status = OB_SYM_OK;
  return declare_new(ctx, table, name, status);
}

OBEXPORT int OBAPI ob_sym_insert(obThis* ctx, OB_SYMTAB* table, uint32_t name, uint16_t index) {
  OB_SYM_NODE* node = static_cast<OB_SYM_NODE*>(kvstg_alc(ob_pool(ctx), sizeof(OB_SYM_NODE), table->sub));
  if (!node) return 0;
  node->index = index;
  node->name = name;
  int rc = shhash_insert(table->hash, node);
  if (rc == 0) free_node(ctx, node);
  return rc;
}

OBEXPORT uint16_t OBAPI ob_sym_reference(obThis* ctx, OB_SYMTAB* table, const char* name) {
  OB_SYM_NODE* node = static_cast<OB_SYM_NODE*>(keeps_position(ctx) ? shhash_search_unique(table->hash, name)
                                                                     : shhash_search(table->hash, name));
  return node ? node->index : OB_NO_INDEX;
}

OBEXPORT uint16_t OBAPI ob_sym_next_reference(obThis*, OB_SYMTAB* table, const char* name) {
  OB_SYM_NODE* node = static_cast<OB_SYM_NODE*>(shhash_searchNext(table->hash, name));
  return node ? node->index : OB_NO_INDEX;
}

OBEXPORT void OBAPI ob_sym_delete(obThis* ctx, OB_SYMTAB* table, const char* name) {
  if (shhash_search(table->hash, name)) free_node(ctx, shhash_remove(table->hash));
}

OBEXPORT void OBAPI ob_sym_delete_dup(obThis* ctx, OB_SYMTAB* table, const char* name, uint16_t index) {
  for (OB_SYM_NODE* node = static_cast<OB_SYM_NODE*>(shhash_search(table->hash, name)); node;
       node = static_cast<OB_SYM_NODE*>(shhash_searchNext(table->hash, name))) {
    if (node->index == index) {
      free_node(ctx, shhash_remove(table->hash));
      return;
    }
  }
}

OBEXPORT void OBAPI ob_sym_delete_current(obThis* ctx, OB_SYMTAB* table) {
  void* node = shhash_remove(table->hash);
  if (node) free_node(ctx, node);
}

OBEXPORT OB_SYM_NODE* OBAPI ob_sym_rename(obThis* ctx, OB_SYMTAB* table, const char* old_name,
                                         const char* new_name, int* status) {
  OB_SYM_NODE* node = static_cast<OB_SYM_NODE*>(shhash_search(table->hash, old_name));
  if (!node) {
    *status = OB_SYM_NOTFOUND;
    return nullptr;
  }
  uint32_t offset = pool_name(ctx, table, new_name);
  if (offset == OB_CONST_FAIL) {
    *status = OB_SYM_NOMEM;
    return nullptr;
  }
  shhash_remove(table->hash);  // the found node is the current one
  node->name = offset;
  if (shhash_insert(table->hash, node) == 0) {
    free_node(ctx, node);
    *status = OB_SYM_NOMEM;
    return nullptr;
  }
  *status = OB_SYM_OK;
  return node;
}
