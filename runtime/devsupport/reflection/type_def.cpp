// Type definitions: the record every type kind shares and its answers (name,
// library, data type, category, variable length, system, visual and
// structure tests), and the simple-type kind.
#include <string.h>

#include <new>
#include <string>

#include "core/api/obenum.h"
#include "core/api/obgroup.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "devsupport/reflection/type_def_local.h"
#include "kvobinst.h"
#include "kvstg.h"
#include "kvsysclass.h"

namespace {

// Stands for a missing group id as well as a missing class id. Its top two bits are set too
// (0xFFFF & 0xC000 = 0xC000), so a masked test alone cannot tell it from kNoType; code that must
// tell them apart compares the whole value.
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kNoType = 0xC000;
constexpr uint16_t kKindMask = 0xC000;

OB_TYPE_DEF* of(OB_DEF_OBJECT* def) { return static_cast<OB_TYPE_DEF*>(def); }

OB_GROUP* group_record(obThis* ctx, uint16_t id) { return ctx && id != kNone ? ob_group_data_srch(ctx, id) : nullptr; }

// 0x4001 and 0x8001 have a kind, 0x0006 has none. 0xC000 itself passes, so callers that must leave
// out kNoType test for it separately.
bool has_kind(uint16_t cls) { return (cls & kKindMask) != 0 && cls != kNone; }

// 1 when the class is the system class or descends from it.
uint32_t descends_from(OB_TYPE_DEF* def, uint16_t system_class) {
  obThis* ctx = ob_type_def_context(def);
  if (!ctx || !has_kind(def->class_id) || def->class_id == kNoType) return 0;
  OB_GROUP* group = group_record(ctx, def->group_id);
  int status = 0;
  return group && ob_is_an_ancestor(ctx, group, def->class_id, ctx->system_group, system_class, &status) ? 1 : 0;
}

}  // namespace

uint16_t KVAPI ob_type_def_group(OB_DEF_OBJECT* def) { return of(def)->group_id; }
uint16_t KVAPI ob_type_def_lock_group(OB_DEF_OBJECT* def) { return of(def)->lock_group_id; }

obThis* ob_type_def_context(OB_TYPE_DEF* def) { return def->runtime ? def->runtime->context : nullptr; }

char* ob_def_text(OB_DEF_OBJECT* def, const char* text) {
  obThis* ctx = def->runtime ? def->runtime->context : nullptr;
  // With a context a null text becomes an empty one, so callers may pass the result of a failed
  // lookup straight in.
  return ctx ? kvstg_strdup(ctx->pool, text ? text : "", ctx->value_subpool) : nullptr;
}

void ob_def_free_text(OB_DEF_OBJECT* def, char* text) {
  obThis* ctx = def->runtime ? def->runtime->context : nullptr;
  if (ctx && text) kvstg_fee(ctx->pool, text);
}

int32_t KVAPI ob_type_def_name(OB_TYPE_DEF* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  // Success without writing *out: the caller has to start its pointer at null, as text() in
  // type_face.cpp does.
  if (def->class_id == kNoType) return 0;
  obThis* ctx = ob_type_def_context(def);
  if (!ctx) return OB_E_DEF_UNAVAILABLE;
  OB_GROUP* group = def->class_id == KV_SYSCLASS_SYSTEMFUNCTIONS ? ctx->system_group : group_record(ctx, def->group_id);
  // An id without kind bits is looked up even when the group is null; one with kind bits whose
  // group is not found gets no name and ends as the empty text below.
  const char* name = group || !has_kind(def->class_id) ? ot_get_class_name(ctx, group, def->class_id) : nullptr;
  if (def->class_id == 0 || !name || name[0] == '\x01') {
    *out = ob_def_text(def, "");
    return 0;
  }
  // Only ids with the top bits 10, such as 0x8003, go on to the group prefix; 0x4003 is answered
  // with its bare name.
  if ((def->class_id & kKindMask) != 0x8000) {
    *out = ob_def_text(def, name);
    return 0;
  }
  // A class of an application group: named with its group's primary class
  // when the two differ ("w_main`cb_ok").
  std::string text = name;
  // A copy, because ob_class_indirect takes the addresses of group and class and may replace both;
  // the definition's own ids must stay as they are.
  uint16_t cls = def->class_id;
  if (ob_class_indirect(ctx, &group, &cls) && group) {
    const char* group_name = ob_get_group_name(ctx, group->group_id);
    if (group_name && strcmp(group_name, name) != 0) text = std::string(group_name) + "`" + name;
  }
  *out = ob_def_text(def, text.c_str());
  return 0;
}

int32_t KVAPI ob_type_def_library_name(OB_TYPE_DEF* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  obThis* ctx = ob_type_def_context(def);
  const char* library = ctx && def->group_id != kNone ? ob_get_group_lib(ctx, def->group_id) : nullptr;
  *out = ob_def_text(def, library);
  // A text is written even on this failure (an empty one when there is a context), so the caller
  // has to free it whatever the status.
  return library ? 0 : OB_E_DEF_NOT_FOUND;
}

int32_t KVAPI ob_type_def_data_type_name(OB_TYPE_DEF* def, char** out) {
  if (!out) return KVRESULT_FAIL;
  obThis* ctx = ob_type_def_context(def);
  uint16_t cls = def->system_class_id;
  // Reads the system class, not the class itself: for a category 2 class of kind 0x8000,
  // ob_type_def_init put the system ancestor there. The ids 0, 0xC000 and 0xFFFF all end as "[No
  // Type]".
  const char* name = ctx && cls != 0 && (cls & kKindMask) != kNoType ? ot_get_class_name(ctx, ctx->system_group, cls) : nullptr;
  *out = ob_def_text(def, name ? name : "[No Type]");
  return 0;
}

int32_t KVAPI ob_type_def_category(OB_TYPE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def->category;
  return 0;
}

int32_t KVAPI ob_type_def_variable_length(OB_TYPE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = def->variable_length;
  return 0;
}

int32_t KVAPI ob_type_def_system_type(OB_TYPE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = 0;
  if (def->class_id == kNoType) return OB_E_DEF_NOT_FOUND;
  if (!has_kind(def->class_id)) return 0;
  obThis* ctx = ob_type_def_context(def);
  OB_GROUP* group = group_record(ctx, def->group_id);
  uint16_t cls = def->class_id;
  // The kind is read after the indirection, so an id that resolves to a 0x4000 class counts as a
  // system type; when nothing resolves, the answer stays 0.
  if (group && ob_class_indirect(ctx, &group, &cls)) *out = (cls & kKindMask) == 0x4000 ? 1 : 0;
  return 0;
}

int32_t KVAPI ob_type_def_visual_type(OB_TYPE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = descends_from(def, KV_SYSCLASS_GRAPHICOBJECT);
  return 0;
}

int32_t KVAPI ob_type_def_structure(OB_TYPE_DEF* def, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = descends_from(def, KV_SYSCLASS_STRUCTURE);
  return 0;
}

// Answers 1 for a match and 0 for none, which is not a status. On 0 *out keeps its old value, and
// a match adds no reference: a client that keeps the pointer takes its own.
int32_t KVAPI ob_type_def_query(OB_TYPE_DEF* def, const KVIID* iid, void** out) {
  if (!iid || !out) return 0;
  const KVIID* own = def->category == 0 ? &IID_KVISimpleTypeDef : def->category == 1 ? &IID_KVIEnumDef : &IID_KVIClassDef;
  if (!KVUtil_IsEqualKVIID(iid, &IID_KVITypeDef) && !KVUtil_IsEqualKVIID(iid, own)) return 0;
  *out = static_cast<KVI_DEF_FACE*>(def);
  return 1;
}

void ob_type_def_init(OB_TYPE_DEF* def, OB_TYPEINFO_RUNTIME* runtime, uint16_t class_id, uint16_t group_id,
                      uint32_t delete_at_zero, uint32_t category, uint16_t lock_group_id) {
  // Set before the context is asked for, since ob_type_def_context goes through def->runtime.
  def->runtime = runtime;
  def->lock_group_id = lock_group_id;
  obThis* ctx = ob_type_def_context(def);
  OB_GROUP* group = group_record(ctx, group_id);
  def->group_id = def->system_group_id = group_id;
  def->class_id = def->system_class_id = class_id;
  if (category == 2 && class_id != kNone && (class_id & kKindMask) == 0x8000 && group) {
    def->system_group_id = group->group_id;
    OB_GROUP* g = group;
    def->system_class_id = ob_get_ancestor_system_class(ctx, &g, class_id);
  }
  def->variable_length = 0;
  if (category == 0 && (class_id == OT_BLOB || class_id == OT_STRING || class_id == OT_ANY)) {
    // Only the system group changes: a string definition made with group 5 keeps group_id 5 and
    // gets system_group_id 0.
    def->system_group_id = 0;
    def->variable_length = 1;
  }
  def->category = category;
  def->delete_at_zero = delete_at_zero;
}

OB_TYPE_DEF* ob_type_def_of_face(KVI_DEF_FACE* face) { return face ? static_cast<OB_TYPE_DEF*>(face) : nullptr; }

// --- the simple-type kind ---
namespace {

const char* KVAPI s_name(OB_DEF_OBJECT*) { return "SimpleTypeDefinition"; }
void KVAPI s_destroy(OB_DEF_OBJECT* def) {
  ob_def_forget_script_object(def);
  delete of(def);
}

constexpr OB_TYPE_DEF_OPS kSimpleOps = ob_type_def_ops(s_name, s_destroy);

}  // namespace

extern "C" {

const KVIID IID_KVITypeDef = {0x4B564900, 0x0142, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x42, 0x01}};
const KVIID IID_KVISimpleTypeDef = {0x4B564900, 0x0142, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x42, 0x02}};
const KVIID IID_KVIEnumDef = {0x4B564900, 0x0142, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x42, 0x03}};
const KVIID IID_KVIEnumItemDef = {0x4B564900, 0x0142, 0x4B56, {0x80, 0x00, 0x4B, 0x56, 0x49, 0x01, 0x42, 0x04}};

OB_TYPE_DEF* ob_simple_type_def_new(OB_TYPEINFO_RUNTIME* runtime, uint16_t type, uint16_t group_id,
                                    uint32_t delete_at_zero) {
  OB_TYPE_DEF* def = new (std::nothrow) OB_TYPE_DEF;
  if (!def) return nullptr;
  // Stores the address of the table's common part only; type_face.cpp casts that pointer back to
  // the whole OB_TYPE_DEF_OPS, so common has to stay its first member.
  ob_def_init(def, &kSimpleOps.common, runtime, delete_at_zero);
  def->KVI_DEF_FACE::ops = &kTypeFaceOps;
  ob_type_def_init(def, runtime, type, group_id, delete_at_zero, 0, group_id);
  return def;
}

}  // extern "C"
