/* Helpers shared by the class sources. */
#ifndef KV_CLASS_LOCAL_H
#define KV_CLASS_LOCAL_H

#include "kvstg.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/oblookup.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/obmgr.h"

/* Bound on the length of an ancestor or outer-class chain: a stored table
 * whose classes form a cycle must not be walked without end. */
constexpr int kClMaxChain = 256;


/* The definition of a class resolved from (group, class id); group and id
 * become the defining ones. Null when it does not resolve or is no class. */
static inline OB_CLASS_DEF* cl_def(obThis* ctx, OB_GROUP** group, uint16_t* class_id) {
  if (!group || !*group || *class_id == OB_NO_CLASS) return nullptr;
  OB_GROUP* g = *group;
  uint16_t id = *class_id;
  if (!ob_class_indirect(ctx, &g, &id)) return nullptr;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, id);
  if (!def || !def->header) return nullptr;
  *group = g;
  *class_id = id;
  return def;
}

/* The entries of a lookup symbol table and their number. */
static inline OB_LOOKUP_ENTRY* cl_entries(const OB_LOOKSYM* t) {
  return t->lookup ? t->lookup->entries : nullptr;
}
static inline uint32_t cl_count(const OB_LOOKSYM* t) {
  return t->lookup && t->lookup->entries ? t->lookup->count : 0;
}
static inline const char* cl_name(const OB_LOOKSYM* t, const OB_LOOKUP_ENTRY* e) {
  return (const char*)OB_CONST_ADDR(t->names, e->name);
}
static inline bool cl_in_use(const OB_LOOKUP_ENTRY* e) { return (e->value.flags & OT_FLAG_INUSE) != 0; }

/* A field has an instance slot when it is in use and has none of the
 * attributes that take it out of the image. */
static inline bool cl_has_slot(const OB_LOOKUP_ENTRY* e) {
  return cl_in_use(e) && !(e->attributes & OB_FATTR_SLOTLESS);
}

/* The ancestor of a class, resolved; null without one. */
OB_CLASS_DEF* cl_ancestor(obThis* ctx, OB_GROUP* group, const OB_CLASS_DEF* def, OB_GROUP** anc_group,
                          uint16_t* anc_id);

/* Fields of the ancestry (cached in the definition); -1 when an ancestor
 * does not resolve. */
int32_t cl_inherited_fields(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def);

/* The slot in the instance image of the field at that entry index, or
 * 0xFFFF when an ancestor does not resolve. */
uint16_t cl_field_number(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def, uint16_t index);

/* The class id, usable in group, of a class known by name in its own group:
 * a system class keeps its id, a class of the same group its own id; a
 * class of another application group is looked up by name in the group.
 * 0xC000 when it cannot be reached. */
uint16_t cl_local_class(obThis* ctx, OB_GROUP* group, OB_GROUP* class_group, uint16_t class_id);

/* The function records stored for an indirect-attribute field and their
 * number; null when the field's value names none. */
const OB_INDATTR_FUNC* cl_indattr_records(const OB_CLASS_DEF* def, const OB_LOOKUP_ENTRY* e, uint32_t* count);

/* A lower-cased copy of a text in the session's value sub-pool. */
char* cl_lower_copy(obThis* ctx, const char* text);
void cl_free(obThis* ctx, void* block);

#endif
