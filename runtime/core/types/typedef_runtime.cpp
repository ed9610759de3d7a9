/* Runtime classes: the record through which instances of a class are made
 * and invoked, its native function table, and routine records by id. */
#include <string.h>

#include "core/api/obgroup.h"
#include "core/api/obroutlist.h"
#include "typedef_local.h"

namespace {

OB_RUNTIME_CLASS* runtime_class(obThis* ctx, OB_GROUP* group, uint16_t class_id, int depth);

OB_RUNTIME_CLASS* create(obThis* ctx, OB_GROUP* group, uint16_t class_id, uint16_t ancestor, KVSTG_SUBPOOL* sub,
                         int depth) {
  OB_GROUP* g = group;
  uint16_t id = class_id;
  OB_CLASS_DEF* def = td_class_def(td_resolve(ctx, &g, &id));
  if (!def) return nullptr;
  OB_RUNTIME_CLASS* anc = nullptr;
  if (ancestor != OB_NO_CLASS) {
    anc = runtime_class(ctx, g, ancestor, depth + 1);
    if (!anc) return nullptr;
  }
  const char* name = td_entry_name(g->type_table, td_entry(g, OB_CLASS_INDEX(id)));
  // The record and its name are taken from the group's sub-pool in one
  // hold of the pool lock.
  ob_group_pool_lock();
  auto* rc = (OB_RUNTIME_CLASS*)kvstg_alc(ob_pool(ctx), sizeof(OB_RUNTIME_CLASS), sub);
  char* copy = rc ? kvstg_strdup(ob_pool(ctx), name, sub) : nullptr;
  if (rc && !copy) kvstg_fee(ob_pool(ctx), rc);
  ob_group_pool_unlock();
  if (!copy) return nullptr;
  memset(rc, 0, sizeof *rc);
  rc->name = copy;
  rc->group = g;
  rc->class_id = id;
  rc->ancestor = anc;
  rc->depth = anc ? (uint16_t)(anc->depth + 1) : 0;
  rc->field_count = def->header->fields;
  rc->image = def->image;
  return rc;
}

OB_RUNTIME_CLASS* runtime_class(obThis* ctx, OB_GROUP* group, uint16_t class_id, int depth) {
  if (depth > kTdMaxChain) return nullptr;
  OB_GROUP* g = group;
  uint16_t id = class_id;
  OB_CLASS_DEF* def = td_class_def(td_resolve(ctx, &g, &id));
  if (!def) return nullptr;
  if (OB_RUNTIME_CLASS* known = __atomic_load_n(&def->runtime_class, __ATOMIC_ACQUIRE)) return known;
  OB_RUNTIME_CLASS* rc = create(ctx, g, id, def->header->ancestor, g->subpool, depth);
  /* the ancestor's creation may have grown its own group's descriptors */
  def = td_class_def(td_resolve(ctx, &g, &id));
  if (!rc) return nullptr;
  /* Sessions sharing the group may make it at once, and another thread may
   * grow the group's descriptors meanwhile: the record goes into the
   * definition of the current block. The first one stored is the class's,
   * the others give theirs back. */
  ob_group_pool_lock();
  OB_CLASS_DEF* current = def ? td_current_def(g->type_table->descript, def) : nullptr;
  OB_RUNTIME_CLASS* stored = current ? __atomic_load_n(&current->runtime_class, __ATOMIC_ACQUIRE) : nullptr;
  if (current && !stored) __atomic_store_n(&current->runtime_class, rc, __ATOMIC_RELEASE);
  if (!current || stored) {
    kvstg_fee(ob_pool(ctx), rc->name);
    kvstg_fee(ob_pool(ctx), rc);
  }
  ob_group_pool_unlock();
  return current ? (stored ? stored : rc) : nullptr;
}

}  // namespace

namespace {

// The runtime classes found last, by group and class id, kept while the
// group generation says that no group and no class table changed: every
// call of a class routine asks for one.
struct KnownRuntimeClass {
  uint32_t generation;
  const OB_GROUP* group;  // null: empty
  uint16_t class_id;
  OB_RUNTIME_CLASS* rc;
};
constexpr uint32_t kKnownRuntimeClasses = 32;
thread_local KnownRuntimeClass t_known[kKnownRuntimeClasses];

}  // namespace

OBEXPORT OB_RUNTIME_CLASS* OBAPI ob_get_runtime_class(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  KnownRuntimeClass& known =
      t_known[((reinterpret_cast<uintptr_t>(group) >> 4) ^ (uintptr_t{class_id} * 31u)) % kKnownRuntimeClasses];
  const uint32_t generation = ob_group_generation();
  if (group && known.group == group && known.class_id == class_id && known.generation == generation)
    return known.rc;
  OB_RUNTIME_CLASS* rc = runtime_class(ctx, group, class_id, 0);
  if (rc && group) known = KnownRuntimeClass{generation, group, class_id, rc};
  return rc;
}

OBEXPORT OB_RUNTIME_CLASS* OBAPI ob_create_runtime_class(obThis* ctx, OB_GROUP* group, uint16_t class_id,
                                                         uint16_t ancestor, KVSTG_SUBPOOL* sub) {
  return create(ctx, group, class_id, ancestor, sub, 0);
}

OBEXPORT int OBAPI ob_bind_runtime_class_natives(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def,
                                                 const OB_NATIVE_CLASS_RANGE* rec, const OB_NATIVE_BINDING* entries) {
  if (!td_class_def(def)) return 1;
  OB_RUNTIME_CLASS* rc = def->runtime_class ? def->runtime_class
                                            : ob_get_runtime_class(ctx, group, def->record->class_id);
  if (!rc) return 1;
  uint32_t size = def->header->vtable_size;
  void** table = nullptr;
  if (size) {
    table = (void**)kvstg_alc(ob_pool(ctx), size * sizeof(void*), group->subpool);
    if (!table) return 1;
    memset(table, 0, size * sizeof(void*));
  }
  if (table && rc->ancestor && rc->ancestor->natives) {
    OB_GROUP* ag = rc->ancestor->group;
    uint16_t aid = rc->ancestor->class_id;
    OB_CLASS_DEF* adef = td_class_def(td_resolve(ctx, &ag, &aid));
    uint32_t n = adef ? adef->header->vtable_size : 0;
    memcpy(table, rc->ancestor->natives, (n < size ? n : size) * sizeof(void*));
  }
  if (table && rec && entries) {
    const uint16_t count = static_cast<uint16_t>(rec->count);
    for (uint32_t i = rec->first; i < rec->first + count; i++)
      if (entries[i].slot < size) table[entries[i].slot] = (void*)(uintptr_t)entries[i].function;
  }
  if (rc->natives) kvstg_fee(ob_pool(ctx), rc->natives);
  rc->natives = table;
  return 1;
}

OBEXPORT OB_ROUTINE* OBAPI ob_fetch_routine(obThis*, OB_CLASS_DEF* def, uint16_t routine_id, uint32_t* external) {
  if (external) *external = routine_id >> 15;
  return def ? ob_routlist_record(def->routlist, routine_id) : nullptr;
}
