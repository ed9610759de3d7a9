/* Nodes of the compile list and entries of the hierarchy list: their key
 * functions, their freeing, and the trace names of the compile states. */
#include "kvstg.h"
#include "obcomplist.h"

OBEXPORT const char* OBAPI ob_cmp_state_name(uint32_t state) {
  static const char* const kNames[] = {"OB_CMP_INHERITED", "OB_CMP_REFERENCE", "OB_CMP_VERSION",
                                       "OB_CMP_PARTIALLY_BUILT", "OB_CMP_DONTCOMPILE", "OB_CMP_DEFERRED"};
  return state < sizeof kNames / sizeof kNames[0] ? kNames[state] : "<unknown>";
}

OBEXPORT void* OBAPI ob_get_cmplist_hash_key(void* node) { return ((OB_CMP_NODE*)node)->key; }

OBEXPORT int OBAPI ob_clear_cmplist_hash_node(void* node, void*) {
  OB_CMP_NODE* n = (OB_CMP_NODE*)node;
  kvstg_fee(nullptr, n->entry);
  kvstg_fee(nullptr, n->library);
  kvstg_fee(nullptr, n->key);
  kvstg_fee(nullptr, n);
  return 1;
}

OBEXPORT void* OBAPI ob_get_hierlist_hash_key(void* item) { return ((OB_HIERLIST_ITEM*)item)->key; }

OBEXPORT int OBAPI ob_clear_hierlist_hash_node(void* item, void*) {
  OB_HIERLIST_ITEM* i = (OB_HIERLIST_ITEM*)item;
  kvstg_fee(nullptr, i->key);
  kvstg_fee(nullptr, i);
  return 1;
}

OBEXPORT void OBAPI ob_free_ordered_compile_list(obThis*, OB_CMPLIST_REC* list, uint32_t count) {
  for (uint32_t i = 0; list && i < count; ++i) {
    kvstg_fee(nullptr, list[i].library);
    kvstg_fee(nullptr, list[i].entry);
  }
  kvstg_fee(nullptr, list);
}

OBEXPORT void OBAPI ob_free_hierarchy_list(obThis*, OB_HIERLIST_REC* list, uint32_t count) {
  for (uint32_t i = 0; list && i < count; ++i) kvstg_fee(nullptr, list[i].name);
  kvstg_fee(nullptr, list);
}
