// Definition lookups by name: in the session itself (the exports) or in the
// runtime of a library list (the script side).
#include <fjstr.h>
#include <kvcrt.h>

#include <string>

#include "core/api/obenum.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obsearch.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "devsupport/api/obreflect.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kNoClass = 0xC000;

// A class of the runtime by name: "outer`inner" names the inner class in
// the outer class's group; a plain name is searched by the object manager's
// global class search over the library list. Not found: class 0xFFFF.
uint16_t find_class(obThis* ctx, const char* name, uint16_t* group_id) {
  *group_id = kNone;
  if (const char* quote = fjstrchr(name, '`')) {
    std::string outer(name, quote - name);
    uint16_t outer_group = kNone;
    uint16_t outer_class = ob_global_class_search(ctx, outer.c_str(), &outer_group);
    if (outer_class == kNone || outer_class == kNoClass || outer_group == kNone) return kNone;
    OB_GROUP* group = ob_group_data_srch(ctx, outer_group);
    uint16_t inner = group ? ob_type_reference(ctx, group, quote + 1) : kNone;
    if (inner == kNoClass) inner = kNone;
    if (inner != kNone) *group_id = outer_group;
    return inner;
  }
  // The global search walks the library list in order, each library's
  // global groups and then the declarations of its entries (loading the
  // group that declares the name); the first library that knows the name
  // ends it.
  return ob_global_class_search(ctx, name, group_id);
}

// The type of the name in the runtime: a built-in type first, then a
// class; the definition that fits it, with the delete-at-zero flag, or null.
OB_TYPE_DEF* find_type(OB_TYPEINFO_RUNTIME* runtime, const char* name) {
  obThis* ctx = runtime ? runtime->context : nullptr;
  if (!ctx || !name) return nullptr;
  if (!fjstrchr(name, '`')) {
    uint16_t type = ot_type_srch(name);
    if (type != kNone) return ob_simple_type_def_new(runtime, type, ctx->system_group_id, 1);
  }
  uint16_t group_id = kNone;
  uint16_t cls = find_class(ctx, name, &group_id);
  if (cls == kNone || cls == kNoClass || group_id == kNone) return nullptr;
  if ((cls & 0xC000) == 0) return ob_simple_type_def_new(runtime, cls, group_id, 1);
  OB_GROUP* group = ob_group_data_srch(ctx, group_id);
  if (group && ob_is_type_enum(ctx, group, cls)) return ob_enum_def_new(runtime, cls, group_id, 1);
  return ob_class_def_new(runtime, cls, group_id, 1);
}

// A class (not a simple type, not an enumeration) by name, or null.
OB_CLASS_DEF_OBJ* find_class_def(OB_TYPEINFO_RUNTIME* runtime, const char* name) {
  obThis* ctx = runtime ? runtime->context : nullptr;
  if (!ctx || !name) return nullptr;
  uint16_t group_id = kNone;
  uint16_t cls = find_class(ctx, name, &group_id);
  if (cls == kNone || cls == kNoClass || group_id == kNone || (cls & 0xC000) == 0) return nullptr;
  OB_GROUP* group = ob_group_data_srch(ctx, group_id);
  if (!group || ob_is_type_enum(ctx, group, cls)) return nullptr;
  return ob_class_def_new(runtime, cls, group_id, 1);
}

// A global function by name: the function prototype of that name in the
// class its declaration names. The definition is deleted with its last
// reference, as the other lookups' are, so that a lookup repeated by a
// script does not pile up definitions nothing reaches.
OB_SCRIPT_DEF* find_function(OB_TYPEINFO_RUNTIME* runtime, const char* name) {
  obThis* ctx = runtime ? runtime->context : nullptr;
  if (!ctx || !name) return nullptr;
  uint16_t group_id = kNone, cls = kNone;
  ob_global_func_decl_search(ctx, name, &group_id, &cls);
  if (cls == kNone || cls == kNoClass || group_id == kNone) return nullptr;
  OB_GROUP* group = ob_group_data_srch(ctx, group_id);
  uint16_t id = cls;
  if (!group || !ob_class_indirect(ctx, &group, &id) || !group) return nullptr;
  OB_GROUP* g = group;
  OB_CLASS_DEF* record = ob_get_class_entry(ctx, &g, id);
  if (!record || !record->header || !record->proto_list || !group->type_table) return nullptr;
  for (uint16_t i = 0; i < record->header->protos; ++i) {
    const OB_PROTOTYPE* p = record->proto_list[i].record;
    if (!p || (p->flags & OB_PROTO_EVENT)) continue;
    const char* stored = ob_const_text(group->type_table->proto_names, p->name);
    if (_stricmp(stored, name) != 0) continue;
    OB_SCRIPT_DEF* def = ob_script_def_new(runtime, id, group->group_id, i, p->slot, kNone, group->group_id);
    if (def) def->delete_at_zero = 1;
    return def;
  }
  return nullptr;
}

// The definition's script object for the asking session; a definition no
// script object holds has nothing to keep it.
OB_OBJECT* script_object_of(OB_DEF_OBJECT* def, obThis* session) {
  if (!def) return nullptr;
  OB_OBJECT* object = ob_def_script_object(def, session);
  if (!object) def->ops->destroy(def);
  return object;
}

}  // namespace

extern "C" {

int32_t KVAPI OBFindClassDefinition(obThis* session, void*, const char* name, void** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  OB_CLASS_DEF_OBJ* def = session ? find_class_def(ob_typeinfo_runtime_get(session, nullptr, 0), name) : nullptr;
  if (!def) return OB_E_DEF_NOT_FOUND;
  *out = static_cast<KVI_DEF_FACE*>(def);
  return 0;
}

int32_t KVAPI OBFindScriptDefinition(obThis* session, void*, const char* name, void** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  OB_SCRIPT_DEF* def = session ? find_function(ob_typeinfo_runtime_get(session, nullptr, 0), name) : nullptr;
  if (!def) return OB_E_DEF_NOT_FOUND;
  *out = static_cast<KVI_DEF_FACE*>(def);
  return 0;
}

OB_OBJECT* ob_find_script_def_object(obThis* session, const char* name, const char* const* names, uint32_t count) {
  return script_object_of(find_function(ob_typeinfo_runtime_get(session, names, count), name), session);
}

int32_t KVAPI OBFindTypeDefinition(obThis* session, void*, const char* name, void** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  OB_TYPE_DEF* def = session ? find_type(ob_typeinfo_runtime_get(session, nullptr, 0), name) : nullptr;
  if (!def) return OB_E_DEF_NOT_FOUND;
  *out = static_cast<KVI_DEF_FACE*>(def);
  return 0;
}

OB_OBJECT* ob_find_type_def_object(obThis* session, const char* name, const char* const* names, uint32_t count) {
  return script_object_of(find_type(ob_typeinfo_runtime_get(session, names, count), name), session);
}

OB_OBJECT* ob_find_class_def_object(obThis* session, const char* name, const char* const* names, uint32_t count) {
  return script_object_of(find_class_def(ob_typeinfo_runtime_get(session, names, count), name), session);
}

}  // extern "C"
