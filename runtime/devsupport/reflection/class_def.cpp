// Class definitions: a type definition of category 2 that answers its
// ancestor, its enclosing class, autoinstantiation, its nested classes and
// its binary data. The ancestor, enclosing-class and nested-class
// definitions are kept in the first reflection slot of the class record,
// shared by every definition of the class and let go of with the record.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "core/api/obgroup.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obdebug.h"
#include "kvsysclass.h"
#include "devsupport/reflection/type_def_local.h"
#include "kvstg.h"
#include "lmi.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kNoClass = 0xC000;

OB_CLASS_DEF_OBJ* of(OB_DEF_OBJECT* def) { return static_cast<OB_CLASS_DEF_OBJ*>(def); }

// The class record of the definition (external references resolved), with
// its group; null when the class is not a defined class.
OB_CLASS_DEF* class_record(OB_CLASS_DEF_OBJ* def, OB_GROUP** group, uint16_t* cls);
OB_CLASS_CACHE* class_cache(OB_CLASS_DEF* record);

}  // namespace

OB_CLASS_DEF* ob_class_def_record(OB_CLASS_DEF_OBJ* def, OB_GROUP** group, uint16_t* cls) {
  return class_record(def, group, cls);
}
OB_CLASS_CACHE* ob_class_def_cache(OB_CLASS_DEF* record) { return class_cache(record); }

namespace {

OB_CLASS_DEF* class_record(OB_CLASS_DEF_OBJ* def, OB_GROUP** group, uint16_t* cls) {
  obThis* ctx = ob_type_def_context(def);
  *group = ctx && def->group_id != kNone ? ob_group_data_srch(ctx, def->group_id) : nullptr;
  *cls = def->class_id;
  if (!*group || *cls == kNoClass || *cls == kNone || !ob_class_indirect(ctx, group, cls) || !*group) return nullptr;
  OB_CLASS_DEF* record = ob_get_class_entry(ctx, group, *cls);
  if (!record || !record->header || !record->record || !(record->record->flags & OB_TREC_INUSE) ||
      OB_TREC_KIND(record->record->flags) != OB_DESC_CLASS)
    return nullptr;
  return record;
}

OB_CLASS_CACHE* class_cache(OB_CLASS_DEF* record) {
  if (!record->caches[0].items) record->caches[0].items = calloc(1, sizeof(OB_CLASS_CACHE));
  return static_cast<OB_CLASS_CACHE*>(record->caches[0].items);
}

// A related class (ancestor or enclosing) of the record's class by its id
// in the record's group: resolved through external references unless it is
// a system class; the cached definition re-filled for it.
int32_t related(OB_CLASS_DEF_OBJ* def, uint16_t OB_CLASS_HEADER::*field, OB_CLASS_DEF_OBJ* OB_CLASS_CACHE::*slot,
                KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  OB_GROUP* group;
  uint16_t cls;
  OB_CLASS_DEF* record = class_record(def, &group, &cls);
  uint16_t id = record ? record->header->*field : kNoClass;
  if (id == kNoClass || id == kNone) return OB_E_DEF_NOT_FOUND;
  obThis* ctx = ob_type_def_context(def);
  uint16_t group_id = group->group_id;
  if ((id & 0xC000) != 0x4000) {
    OB_GROUP* g = group;
    if (!ob_class_indirect(ctx, &g, &id) || !g) return OB_E_DEF_NOT_FOUND;
    group_id = g->group_id;
  }
  OB_CLASS_CACHE* cache = class_cache(record);
  if (!cache) return OB_E_DEF_NOT_FOUND;
  OB_CLASS_DEF_OBJ*& held = cache->*slot;
  if (!held && !(held = ob_class_def_new(def->runtime, id, group_id, 0))) return OB_E_DEF_NOT_FOUND;
  ob_type_def_init(held, def->runtime, id, group_id, 0, 2, group_id);
  *out = held;
  return 0;
}

int32_t KVAPI ancestor(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE** out) {
  return related(def, &OB_CLASS_HEADER::ancestor, &OB_CLASS_CACHE::ancestor, out);
}
int32_t KVAPI enclosing(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE** out) {
  return related(def, &OB_CLASS_HEADER::outer, &OB_CLASS_CACHE::enclosing, out);
}

int32_t KVAPI autoinstantiate(OB_CLASS_DEF_OBJ* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  OB_GROUP* group;
  uint16_t cls;
  OB_CLASS_DEF* record = class_record(def, &group, &cls);
  if (!record) return OB_E_DEF_NOT_FOUND;
  *out = record->record->flags & OB_TREC_AUTOINST ? 1 : 0;
  return 0;
}

int32_t KVAPI from_record(OB_CLASS_DEF_OBJ* def, uint16_t group_id, uint16_t class_id, OB_CLASS_DEF_OBJ** out) {
  if (!out) return KVRESULT_FAIL;
  obThis* ctx = ob_type_def_context(def);
  OB_GROUP* group = ctx ? ob_group_data_srch(ctx, group_id) : nullptr;
  uint16_t cls = class_id;
  bool valid = group && ob_class_indirect(ctx, &group, &cls) && group && cls != kNoClass;
  *out = ob_class_def_new(def->runtime, valid ? cls : kNoClass, valid ? group->group_id : kNone, 0);
  return valid && *out ? 0 : OB_E_DEF_NOT_FOUND;
}

// The nested classes: the classes of the class's group declared inside it
// (and for a top-level class the group's structures), then the same for
// each ancestor that lives in another application group (a descendant
// lists the controls it inherits).
std::vector<std::pair<uint16_t, uint16_t>> nested_classes(OB_CLASS_DEF_OBJ* def) {
  std::vector<std::pair<uint16_t, uint16_t>> found;
  obThis* ctx = ob_type_def_context(def);
  OB_GROUP* group;
  uint16_t cls;
  if (!class_record(def, &group, &cls)) return found;
  while (group) {
    OB_TYPE_DESCRIPT* d = group->type_table ? group->type_table->descript : nullptr;
    for (uint32_t i = 0; d && i < d->used; ++i) {
      const OB_TYPE_RECORD& rec = d->records[i];
      if (!(rec.flags & OB_TREC_INUSE) || OB_TREC_KIND(rec.flags) != OB_DESC_CLASS || !d->defs[i].header) continue;
      if (rec.class_id != kNoClass && d->defs[i].header->outer == cls) found.emplace_back(group->group_id, rec.class_id);
    }
    OB_GROUP* own = group;
    OB_CLASS_DEF* record = ob_get_class_entry(ctx, &own, cls);
    // A top-level class also lists the classes of its group that a
    // structure may stand for.
    if (record && record->header && record->header->outer == kNoClass) {
      uint32_t n = 0;
      OB_GROUP_CLASS* within =
          ob_get_classes_within_group(ctx, group->group_id, OB_HNDL(ctx->system_group_id, KV_SYSCLASS_STRUCTURE), &n);
      for (uint32_t i = 0; within && i < n; ++i) found.emplace_back(within[i].group_id, within[i].class_id);
      if (within) kvstg_fee(ctx->pool, within);
    }
    record = ob_get_class_entry(ctx, &group, cls);
    uint16_t up = record && record->header ? record->header->ancestor : kNoClass;
    OB_GROUP* next = group;
    if (up == kNoClass || (up & 0xC000) == 0x4000 || !ob_class_indirect(ctx, &next, &up) || !next) break;
    if (next == group || next->group_id == ctx->system_group_id) break;
    group = next;
    cls = up;
  }
  return found;
}

OB_CLASS_CACHE* nested_cache(OB_CLASS_DEF_OBJ* def) {
  OB_GROUP* group;
  uint16_t cls;
  OB_CLASS_DEF* record = class_record(def, &group, &cls);
  OB_CLASS_CACHE* cache = record ? class_cache(record) : nullptr;
  if (!cache || cache->nested) return cache;
  std::vector<std::pair<uint16_t, uint16_t>> found = nested_classes(def);
  cache->nested = (KVI_DEF_FACE**)calloc(found.size() ? found.size() : 1, sizeof(KVI_DEF_FACE*));
  if (!cache->nested) return nullptr;
  for (const auto& [g, c] : found) {
    OB_CLASS_DEF_OBJ* made = nullptr;
    from_record(def, g, c, &made);
    if (!made) continue;
    ob_def_add_ref(made);
    cache->nested[cache->nested_count++] = made;
  }
  return cache;
}

int32_t KVAPI nested_count(OB_CLASS_DEF_OBJ* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  OB_CLASS_CACHE* cache = nested_cache(def);
  *out = cache ? cache->nested_count : 0;
  return cache ? 0 : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI nested(OB_CLASS_DEF_OBJ* def, uint32_t index, KVI_DEF_FACE** out) {
  if (!out) return KVRESULT_FAIL;
  OB_CLASS_CACHE* cache = nested_cache(def);
  *out = cache && index < cache->nested_count ? cache->nested[index] : nullptr;
  return *out ? 0 : OB_E_DEF_NOT_FOUND;
}

// A new array of new copies of the cached nested-class definitions: the
// caller owns the array and the copies.
int32_t KVAPI nested_array(OB_CLASS_DEF_OBJ* def, KVI_DEF_FACE*** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  OB_CLASS_CACHE* cache = nested_cache(def);
  if (!cache) return OB_E_DEF_NOT_FOUND;
  *out = (KVI_DEF_FACE**)calloc(cache->nested_count ? cache->nested_count : 1, sizeof(KVI_DEF_FACE*));
  if (!*out) return OB_E_DEF_NOT_FOUND;
  for (uint32_t i = 0; i < cache->nested_count; ++i) {
    OB_CLASS_DEF_OBJ* held = static_cast<OB_CLASS_DEF_OBJ*>(ob_type_def_of_face(cache->nested[i]));
    (*out)[i] = ob_class_def_new(def->runtime, held->class_id, held->group_id, 1);
  }
  return 0;
}

// The class's binary data: its library's entry named by the class followed
// by ".bin", as hexadecimal text.
int32_t KVAPI binary_data(OB_CLASS_DEF_OBJ* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  char* library = nullptr;
  char* name = nullptr;
  int32_t status = ob_type_def_library_name(def, &library);
  if (status == 0) status = ob_type_def_name(def, &name);
  obThis* ctx = ob_type_def_context(def);
  if (status != 0 || !ctx) {
    ob_def_free_text(def, library);
    ob_def_free_text(def, name);
    *out = ob_def_text(def, "");
    return status ? status : OB_E_DEF_UNAVAILABLE;
  }
  std::string entry = std::string(name ? name : "") + ".bin";
  char* hex = nullptr;
  if (LMI_LIBRARY* lib = LMI_OpenLibrary(ctx->pool, library, 1, 0)) {
    LMI_GetHexAsciiForEntry(lib, entry.c_str(), ctx->pool, &hex);
    LMI_CloseLibrary(lib);
  }
  *out = ob_def_text(def, hex ? hex : "");
  if (hex) kvstg_fee(ctx->pool, hex);
  ob_def_free_text(def, library);
  ob_def_free_text(def, name);
  return 0;
}

const char* KVAPI class_name(OB_DEF_OBJECT*) { return "ClassDefinition"; }
void KVAPI destroy(OB_DEF_OBJECT* def) {
  ob_def_forget_script_object(def);
  delete of(def);
}

// The class's design-time property set, by its group and class id.
const OB_PROPERTY_SET* property_set(OB_CLASS_DEF_OBJ* def) {
  obThis* ctx = ob_type_def_context(def);
  return ctx ? ob_find_class_property_set(ctx, OB_HNDL(def->group_id, def->class_id)) : nullptr;
}
using Properties = OB_DEF_PROPERTY_SET<OB_CLASS_DEF_OBJ, property_set>;

constexpr OB_CLASS_DEF_OPS kOps = {ob_type_def_ops(class_name, destroy),
                                   from_record,
                                   ancestor,
                                   enclosing,
                                   autoinstantiate,
                                   ob_class_variable,
                                   ob_class_variables,
                                   nested,
                                   nested_array,
                                   ob_class_script,
                                   ob_class_scripts,
                                   binary_data,
                                   ob_class_find_matching,
                                   nested_count,
                                   ob_class_variable_count,
                                   ob_class_script_count,
                                   Properties::name,
                                   Properties::value,
                                   Properties::by_name,
                                   Properties::count};

// The caches of a class record. Given back while the session lives, the
// nested classes' references are released first; let go of while the
// object manager frees the record, the definitions only go (their group
// goes with the record).
void release_caches(OB_REFLECT_CACHE caches[2], bool give_back) {
  if (OB_CLASS_CACHE* cache = static_cast<OB_CLASS_CACHE*>(caches[0].items)) {
    for (OB_CLASS_DEF_OBJ* held : {cache->ancestor, cache->enclosing})
      if (held) held->OB_DEF_OBJECT::ops->destroy(held);
    for (uint32_t i = 0; i < cache->nested_count; ++i) {
      OB_CLASS_DEF_OBJ* n = static_cast<OB_CLASS_DEF_OBJ*>(ob_type_def_of_face(cache->nested[i]));
      if (give_back) ob_def_release(n);
      n->OB_DEF_OBJECT::ops->destroy(n);
    }
    free(cache->nested);
    // The variable list's definitions stand in one block, its first item.
    if (cache->variables && caches[0].count)
      ob_var_defs_block_free(static_cast<OB_VAR_DEF*>(reinterpret_cast<OB_VARIABLE_DEF*>(cache->variables[0])),
                             caches[0].count);
    free(cache->variables);
    free(cache);
  }
  // The script list's definitions stand in one block, its first item.
  OB_SCRIPT_DEF** scripts = static_cast<OB_SCRIPT_DEF**>(caches[1].items);
  if (scripts && caches[1].count) ob_script_defs_block_free(scripts[0], caches[1].count);
  free(scripts);
  caches[0] = caches[1] = OB_REFLECT_CACHE{nullptr, 0};
}

void OBAPI release_class(obThis*, OB_REFLECT_CACHE caches[2]) { release_caches(caches, false); }
void OBAPI end_run(obThis* ctx) { ob_typeinfo_runtimes_free(ctx); }
const OB_REFLECT_HOOKS kHooks = {release_class, end_run};

// Installed while the library loads, as the property sets' hooks are.
__attribute__((constructor)) void install_hooks() { ob_set_reflect_hooks(&kHooks); }

}  // namespace

// The caches of every loaded class of the session, let go of when the
// session's own runtime ends.
void ob_release_session_class_caches(obThis* session) {
  for (uint32_t id = 0; id < session->group_table_size; ++id) {
    OB_GROUP_ENTRY* e = ob_group_entry(session, (uint16_t)id);
    OB_GROUP* g = e && e->slot ? e->slot->group : nullptr;
    OB_TYPE_DESCRIPT* d = g && g->type_table ? g->type_table->descript : nullptr;
    for (uint32_t i = 0; d && i < d->used; ++i)
      if ((d->records[i].flags & OB_TREC_INUSE) && OB_TREC_KIND(d->records[i].flags) == OB_DESC_CLASS)
        release_caches(d->defs[i].caches, true);
  }
}

extern "C" {

const KVIID IID_KVIClassDef = {0x4B564900, 0x0143, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x43, 0x01}};

OB_CLASS_DEF_OBJ* ob_class_def_new(OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id,
                                   uint32_t delete_at_zero) {
  OB_CLASS_DEF_OBJ* def = new (std::nothrow) OB_CLASS_DEF_OBJ;
  if (!def) return nullptr;
  ob_def_init(def, &kOps.type.common, runtime, delete_at_zero);
  def->KVI_DEF_FACE::ops = &kClassFaceOps;
  ob_type_def_init(def, runtime, class_id, group_id, delete_at_zero, 2, group_id);
  return def;
}

}  // extern "C"
