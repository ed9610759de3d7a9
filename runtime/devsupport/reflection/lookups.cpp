// Definition lookups by name: in the session itself (the exports) or in the
// runtime of a library list (the script side).
#include <fjstr.h>

#include "core/api/obenum.h"
#include "core/api/obgroup.h"
#include "core/api/obsearch.h"
#include "core/api/obthis.h"
#include "core/api/otvalue.h"
#include "devsupport/api/obreflect.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kNoClass = 0xC000;

// The type of the name in the runtime: a built-in type first, then a
// class; the definition that fits it, with the delete-at-zero flag, or null.
OB_TYPE_DEF* find_type(OB_TYPEINFO_RUNTIME* runtime, const char* name) {
  obThis* ctx = runtime ? runtime->context : nullptr;
  if (!ctx || !name) return nullptr;
  // UNFINISHED: nested names (outer class, back quote, inner name) and
  // classes or structures wait on the class definitions; they are not found
  // until those land.
  if (fjstrchr(name, '`')) return nullptr;
  uint16_t type = ot_type_srch(name);
  if (type != kNone) return ob_simple_type_def_new(runtime, type, ctx->system_group_id, 1);
  uint16_t group_id = kNone;
  uint16_t cls = ob_global_class_search(ctx, name, &group_id);
  if (cls == kNone || cls == kNoClass || group_id == kNone) return nullptr;
  if ((cls & 0xC000) == 0) return ob_simple_type_def_new(runtime, cls, group_id, 1);
  OB_GROUP* group = ob_group_data_srch(ctx, group_id);
  if (group && ob_is_type_enum(ctx, group, cls)) return ob_enum_def_new(runtime, cls, group_id, 1);
  return nullptr;
}

}  // namespace

extern "C" {

// UNFINISHED: the class and global-function lookups wait on the class and
// script definitions they make; until those land every name is not found.
int32_t KVAPI OBFindClassDefinition(obThis*, void*, const char*, void** out) {
  if (out) *out = nullptr;
  return OB_E_DEF_NOT_FOUND;
}
int32_t KVAPI OBFindScriptDefinition(obThis*, void*, const char*, void** out) {
  if (out) *out = nullptr;
  return OB_E_DEF_NOT_FOUND;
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
  OB_TYPE_DEF* def = find_type(ob_typeinfo_runtime_get(session, names, count), name);
  if (!def) return nullptr;
  OB_OBJECT* object = ob_def_script_object(def, session);
  // A definition no script object holds has nothing to keep it.
  if (!object) def->OB_DEF_OBJECT::ops->destroy(def);
  return object;
}

}  // extern "C"
