/* Listing the types of a group: iteration over the class table, the list of
 * a group's classes and enumerations, and sorting pooled names. */
#include "core/api/obconpool.h"
#include "shgrwblk.h"
#include "winnls.h"
#include "typedef_local.h"

namespace {

/* The first entry from the cursor on that carries a descriptor of its own;
 * entries not in use and external references (which have none) are passed
 * over. */
const char* next_type(obThis* ctx, OB_GROUP* group, uint16_t* class_id, uint32_t* kind) {
  if (!group || !group->type_table) return nullptr;
  OB_TYPEDEF* td = group->type_table;
  for (OB_CLASS_ENTRY* e; (e = td_entry(group, ctx->type_cursor)) != nullptr;) {
    ctx->type_cursor++;
    int32_t d = td_entry_descriptor(td, e);
    if (d < 0) continue;
    const OB_TYPE_RECORD& rec = td->descript->records[d];
    if (class_id) *class_id = rec.class_id;
    if (kind) *kind = OB_TREC_KIND(rec.flags);
    return td_entry_name(td, e);
  }
  return nullptr;
}

int KVAPI field_sort_compare(void* param, void* a, void* b) {
  OB_CONPOOL* pool = ((obThis*)param)->sort_pool;
  return lstrcmpiA((const char*)OB_CONST_ADDR(pool, (uint32_t)(uintptr_t)a),
                   (const char*)OB_CONST_ADDR(pool, (uint32_t)(uintptr_t)b));
}

}  // namespace

OBEXPORT const char* OBAPI ob_get_first_type(obThis* ctx, OB_GROUP* group, uint16_t* class_id, uint32_t* kind) {
  ctx->type_cursor = 0;
  return next_type(ctx, group, class_id, kind);
}

OBEXPORT const char* OBAPI ob_get_next_type(obThis* ctx, OB_GROUP* group, uint16_t* class_id, uint32_t* kind) {
  return next_type(ctx, group, class_id, kind);
}

OBEXPORT OB_GROUP_CLASS* OBAPI ob_list_group_classes(obThis* ctx, OB_GROUP* group, uint32_t* count) {
  if (count) *count = 0;
  if (!group || !group->type_table) return nullptr;
  OB_TYPEDEF* td = group->type_table;
  OB_TYPE_DESCRIPT* d = td->descript;
  uint32_t n = 0;
  for (uint32_t i = 0; i < d->used; i++) {
    uint32_t kind = OB_TREC_KIND(d->records[i].flags);
    if ((d->records[i].flags & OB_TREC_INUSE) && (kind == OB_DESC_CLASS || kind == OB_DESC_ENUM)) n++;
  }
  if (n == 0) return nullptr;
  auto* list = (OB_GROUP_CLASS*)kvstg_alc(ob_pool(ctx), n * sizeof(OB_GROUP_CLASS), ctx->value_subpool);
  if (!list) return nullptr;
  uint32_t k = 0;
  for (uint32_t i = 0; i < d->used; i++) {
    const OB_TYPE_RECORD& rec = d->records[i];
    uint32_t kind = OB_TREC_KIND(rec.flags);
    if (!(rec.flags & OB_TREC_INUSE) || (kind != OB_DESC_CLASS && kind != OB_DESC_ENUM)) continue;
    OB_CLASS_ENTRY* e = td_entry(group, OB_CLASS_INDEX(rec.class_id));
    list[k].name = e ? (uint32_t)(uintptr_t)td_entry_name(td, e) : 0;
    list[k].group_id = group->group_id;
    list[k].class_id = rec.class_id;
    k++;
  }
  if (count) *count = n;
  return list;
}

OBEXPORT void OBAPI ob_sort_names(obThis* ctx, OB_CONPOOL* pool, uint32_t* offsets, uint32_t count) {
  static_assert(sizeof(uint32_t) == sizeof(void*), "offsets sort as pointer-sized items");
  OB_CONPOOL* saved = ctx->sort_pool;
  ctx->sort_pool = pool;
  sh_heapsort_param(ctx, (void**)offsets, (LONG)count, field_sort_compare);
  ctx->sort_pool = saved;
}
