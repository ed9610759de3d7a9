// The property object of a group and its entries: making, finding and
// appending entries, the pairs of a property set, and freeing the object.
#include <string.h>

#include "prp_local.h"

using namespace obprops;

namespace {

// Declared ahead of its definition because the operations table below needs its address, and
// init_set needs the table.
int OBAPI set_add(OB_PROPERTY_SET* set, const char* name, const char* value);
const OB_PROPERTY_SET_OPS kSetOps = {set_add};

// Names and values are two parallel tables of 32-bit offsets into the group's constant pool, where
// pair i is names[i] with values[i]. All sets of a group share that one pool.
void init_set(OB_PROPERTY_SET* set, obThis* ctx, OB_CONPOOL* pool) {
  set->ops = &kSetOps;
  set->session = ctx;
  set->pool = pool;
  sh_grwblk_init(&set->names, OB_PRP_SET_GROWTH, sizeof(uint32_t));
  sh_grwblk_init(&set->values, OB_PRP_SET_GROWTH, sizeof(uint32_t));
}

// Returns the text's offset in the pool, or OB_CONST_FAIL. The length includes the terminating
// zero, since texts are later read back as C strings.
uint32_t add_text(obThis* ctx, OB_CONPOOL* pool, const char* text) {
  return ob_add_const_data(ctx, pool, text, OB_CONST_TEXT, 0, (uint32_t)strlen(text) + 1);
}

// Returns 1 when the pair was added and 0 otherwise. A null name is refused, while a null value is
// stored as an empty text. An existing name is not replaced: a second pair is added behind it, and
// lookup still finds the first.
int OBAPI set_add(OB_PROPERTY_SET* set, const char* name, const char* value) {
  if (!set || !name) return 0;
  obThis* ctx = set->session;
  uint32_t n = add_text(ctx, set->pool, name);
  uint32_t v = add_text(ctx, set->pool, value ? value : "");
  if (n == OB_CONST_FAIL || v == OB_CONST_FAIL) return 0;
  // Both tables grow or neither does.
  if (sh_add_to_grwblk(ctx->pool, &set->names, &n, set->pool->sub) < 0) return 0;
  if (sh_add_to_grwblk(ctx->pool, &set->values, &v, set->pool->sub) < 0) {
    --set->names.count;
    return 0;
  }
  return 1;
}

// A zeroed record of T in the object's sub-pool, appended to the table.
template <typename T>
T* append(obThis* ctx, SH_GRWBLK* table, KVSTG_SUBPOOL* sub) {
  // The table holds pointers to separately allocated records, so a record keeps its address when
  // the table grows, and entries can safely point back to their owners.
  T* rec = static_cast<T*>(kvstg_alc(ctx->pool, sizeof(T), sub));
  if (!rec) return nullptr;
  memset(rec, 0, sizeof(T));
  if (sh_add_to_grwblk(ctx->pool, table, &rec, sub) < 0) {
    // The record never got into the table, so nothing else would refer to it.
    kvstg_fee(ctx->pool, rec);
    return nullptr;
  }
  return rec;
}

// A linear search that compares the given member of each record and returns the first match, so of
// two entries with the same id the later one is never found.
template <typename T, typename Id, typename Key>
T* find(const SH_GRWBLK& table, Id key, Key T::*field) {
  for (DWORD i = 0; i < table.count; ++i) {
    T* e = item<T>(table, i);
    if (e->*field == key) return e;
  }
  return nullptr;
}

}  // namespace

namespace obprops {

// On failure the sub-pool, and a constant pool that was passed in, still belong to the caller, who
// has to release them. Only the object itself is freed here.
OB_GROUP_PROPERTIES* new_object(obThis* ctx, OB_GROUP* group, KVSTG_SUBPOOL* sub, OB_CONPOOL* pool) {
  auto* props = static_cast<OB_GROUP_PROPERTIES*>(kvstg_alc(ctx->pool, sizeof(OB_GROUP_PROPERTIES), sub));
  if (!props) return nullptr;
  memset(props, 0, sizeof *props);
  props->session = ctx;
  props->group = group;
  props->sub = sub;
  // A reader passes the pool it has just read so that the stored offsets stay valid; with null a
  // new pool is made.
  props->pool = pool ? pool : ob_init_conpool(ctx, OB_PRP_POOL_SIZE, sub);
  sh_grwblk_init(&props->classes, 1, sizeof(void*));
  if (!props->pool) {
    kvstg_fee(ctx->pool, props);
    return nullptr;
  }
  return props;
}

// Does not look for an existing entry with this id, so a caller that wants one entry per id has to
// use find_class first. The entry is already in the table while its fields are filled in, but no
// step after the append can return early.
OB_CLASS_PROPERTIES* append_class(OB_GROUP_PROPERTIES* props, uint16_t class_id) {
  obThis* ctx = props->session;
  auto* e = append<OB_CLASS_PROPERTIES>(ctx, &props->classes, props->sub);
  if (!e) return nullptr;
  e->session = ctx;
  e->group = props;
  e->class_id = class_id;
  init_set(&e->set, ctx, props->pool);
  sh_grwblk_init(&e->routines, 1, sizeof(void*));
  sh_grwblk_init(&e->fields, 1, sizeof(void*));
  return e;
}

OB_ROUTINE_PROPERTIES* append_routine(OB_CLASS_PROPERTIES* cls, uint16_t vtable_id) {
  obThis* ctx = cls->session;
  // Memory and texts come from the group's pools, reached through the owning class, so entries at
  // every level are released together with the group object.
  auto* e = append<OB_ROUTINE_PROPERTIES>(ctx, &cls->routines, cls->group->sub);
  if (!e) return nullptr;
  e->session = ctx;
  e->owner = cls;
  e->vtable_id = vtable_id;
  init_set(&e->set, ctx, cls->group->pool);
  sh_grwblk_init(&e->args, 1, sizeof(void*));
  return e;
}

OB_FIELD_PROPERTIES* append_field(OB_CLASS_PROPERTIES* cls, uint32_t field_id) {
  obThis* ctx = cls->session;
  auto* e = append<OB_FIELD_PROPERTIES>(ctx, &cls->fields, cls->group->sub);
  if (!e) return nullptr;
  e->session = ctx;
  e->owner = cls;
  e->field_id = field_id;
  init_set(&e->set, ctx, cls->group->pool);
  return e;
}

OB_ARG_PROPERTIES* append_arg(OB_ROUTINE_PROPERTIES* routine, uint32_t arg_id) {
  obThis* ctx = routine->session;
  // An argument is three levels down, so the group is reached through its routine and that
  // routine's class.
  auto* e = append<OB_ARG_PROPERTIES>(ctx, &routine->args, routine->owner->group->sub);
  if (!e) return nullptr;
  e->session = ctx;
  e->owner = routine;
  e->arg_id = arg_id;
  init_set(&e->set, ctx, routine->owner->group->pool);
  return e;
}

OB_CLASS_PROPERTIES* find_class(const OB_GROUP_PROPERTIES* props, uint16_t class_id) {
  // A null owner gives null, here and in the finders below, so lookups can be nested without
  // checking each step: find_routine(find_class(props, id), vtable_id).
  return props ? find(props->classes, class_id, &OB_CLASS_PROPERTIES::class_id) : nullptr;
}
OB_ROUTINE_PROPERTIES* find_routine(const OB_CLASS_PROPERTIES* cls, uint16_t vtable_id) {
  return cls ? find(cls->routines, vtable_id, &OB_ROUTINE_PROPERTIES::vtable_id) : nullptr;
}
OB_FIELD_PROPERTIES* find_field(const OB_CLASS_PROPERTIES* cls, uint32_t field_id) {
  return cls ? find(cls->fields, field_id, &OB_FIELD_PROPERTIES::field_id) : nullptr;
}
OB_ARG_PROPERTIES* find_arg(const OB_ROUTINE_PROPERTIES* routine, uint32_t arg_id) {
  return routine ? find(routine->args, arg_id, &OB_ARG_PROPERTIES::arg_id) : nullptr;
}


const char* lookup(const OB_PROPERTY_SET* set, const char* name) {
  if (!set || !name) return nullptr;
  for (DWORD i = 0; i < set->names.count; ++i)
    if (strcmp(ob_property_name(set, i), name) == 0) return ob_property_value(set, i);
  return nullptr;
}

}  // namespace obprops

OBEXPORT void OBAPI ob_del_prp_object(obThis* ctx, OB_GROUP_PROPERTIES* props) {
  if (!props) return;
  // The constant pool is deleted first, while the object and the sub-pool are still there. Freeing
  // the sub-pool then takes the object and all its entries with it, so they are not freed singly
  // and props must not be used afterwards.
  ob_del_conpool(ctx, props->pool);
  kvstg_free_pool(ctx->pool, props->sub);
}

OBEXPORT void OBAPI ob_free_prp_group(obThis* ctx, OB_GROUP* group) {
  if (!group) return;
  void* p = group->property_writer;
  // The group is detached before the object is freed, so it never points at released memory. This
  // also clears the "no properties" marker, which is not an object and must not be deleted.
  group->property_writer = nullptr;
  if (p && p != no_properties()) ob_del_prp_object(ctx, static_cast<OB_GROUP_PROPERTIES*>(p));
}

uint32_t OBAPI ob_property_count(const OB_PROPERTY_SET* set) {
  // The smaller count is used so that an index below it is valid in both tables. A null set counts
  // as 0, which makes the two getters below return null before they touch the set.
  return set ? (uint32_t)(set->names.count < set->values.count ? set->names.count : set->values.count) : 0;
}
const char* OBAPI ob_property_name(const OB_PROPERTY_SET* set, uint32_t n) {
  return n < ob_property_count(set) ? ob_const_text(set->pool, static_cast<const uint32_t*>(set->names.data)[n])
                                    : nullptr;
}
const char* OBAPI ob_property_value(const OB_PROPERTY_SET* set, uint32_t n) {
  return n < ob_property_count(set) ? ob_const_text(set->pool, static_cast<const uint32_t*>(set->values.data)[n])
                                    : nullptr;
}
