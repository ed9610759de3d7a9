// The exported instance operations of the virtual machine, the window
// system and the services.
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/otvalue.h"

#include "instance_private.h"

namespace {


// The ancestor search gets the address of a local copy of the group pointer, so whatever it stores
// there cannot change the runtime class's own group.
bool is_structure(obThis* ctx, OB_RUNTIME_CLASS* rc) {
  OB_GROUP* group = rc->group;
  return ob_get_ancestor_system_class(ctx, &group, rc->class_id) == OB_SYSCLASS_STRUCTURE;
}

// The order of the tests matters. Two NULL items of one type are equal whatever their value words
// hold, so NULL is settled before any value is read. If either item is an array, the value words
// decide: two separate arrays with the same items count as different.
bool fields_equal(obThis* ctx, const OT_DATA_NODE* a, const OT_DATA_NODE* b) {
  if (a->type != b->type || (a->flags & OT_FLAG_NULL) != (b->flags & OT_FLAG_NULL)) return false;
  if (a->flags & OT_FLAG_NULL) return true;
  if ((a->flags | b->flags) & OT_FLAG_ARRAY) return a->value == b->value;
  // Either of the two top type bits leads here: 0x4001 & 0xC000 is 0x4000, not zero. Only a
  // heap-style value is followed as an instance pointer. ob_object_compare then compares a nested
  // structure by its fields and other instances by identity.
  if (a->type & 0xC000u) {
    if (OT_STYLE(a->flags) != OT_STYLE_HEAP) return a->value == b->value;
    return ob_object_compare(ctx, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(a->value)),
                             reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(b->value))) == 1;
  }
  // For these types equal words are a quick yes, but different words prove nothing, so
  // ot_values_equal has the last say.
  if (ot_type_loc(ctx, a)) return a->value == b->value || ot_values_equal(ctx, a, b);
  return a->value == b->value;
}

}  // namespace

// The code that create returns is dropped; a failure shows only as a null result. The class id
// goes to create as it stands, without the ob_class_indirect step that ob_create_object takes
// first.
OBEXPORT OB_OBJECT* OBAPI ob_create_obinst(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  if (ob_traced(ctx, OB_TRACE_ANCESTRY)) {
    const char* name = ob_class_name(ctx, cls);
    // A null passed for %s is undefined, so a class without a name is traced as an empty string.
    _sh_dbg_out(OB_TRACE_ANCESTRY, "In ob_create_obinst, Class: %s\n", name ? name : "");
  }
  OB_OBJECT* inst = nullptr;
  OB_OBJECT_LOCAL::create(ctx, group, OB_HNDL_CLASS(cls), nullptr, &inst);
  return inst;
}

// ob_class_indirect works on copies, because it may replace both group and class. The result item
// is still typed with the class asked for, and it is filled on failure too, as a NULL object.
// Without a group, or when the resolving yields 0, no creation is tried. On success the return
// value is the resolver's own code.
OBEXPORT int OBAPI ob_create_object(obThis* ctx, OT_DATA_NODE* result, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP* g = group;
  uint16_t cid = class_id;
  int resolved = g ? ob_class_indirect(ctx, &g, &cid) : 0;
  OB_OBJECT* inst = nullptr;
  if (resolved) OB_OBJECT_LOCAL::create(ctx, g, cid, nullptr, &inst);
  ob_fill_create_result(result, inst, class_id);
  return inst ? resolved : 0;
}

OBEXPORT int OBAPI ob_instantiate_system_object(obThis* ctx, uint16_t class_id, OB_OBJECT** out) {
  OB_OBJECT_LOCAL::create(ctx, ctx->system_group, class_id, nullptr, out);
  return 1;
}

OBEXPORT int OBAPI ob_instantiate_child_object(obThis* ctx, OB_OBJECT* parent, uint16_t class_id,
                                               uint32_t field_index, OB_OBJECT** out) {
  OB_OBJECT* inst = nullptr;
  OB_OBJECT_LOCAL::create(ctx, ctx->system_group, class_id, parent, &inst);
  // Written before the test, so that the caller's pointer becomes null on failure. The parent's
  // field is touched only once an instance exists.
  if (out) *out = inst;
  if (!inst) return 0;
  ob_set_obinst_field(ctx, parent, field_index, inst);
  return 1;
}

// A null instance counts as destroyed and gives 1, where ob_destroy_rtinst gives 0. The destroy is
// not forced: if the destructor fails, the result is 0 and the record stays allocated.
OBEXPORT int OBAPI ob_destroy_obinst(obThis*, OB_OBJECT* inst) {
  if (!inst) return 1;
  return inst->destroy(0, 0) >= 0 ? 1 : 0;
}

OBEXPORT int OBAPI ob_destroy_rtinst(obThis*, OB_OBJECT* inst) {
  if (!inst) return 0;
  return inst->destroy(0, 0) >= 0 ? 1 : 0;
}

// An instance that nothing holds is handed back itself instead of being cloned, so a caller must
// not assume that the result is a second instance. Null comes back both for a null input and for a
// failed clone.
OBEXPORT OB_OBJECT* OBAPI ob_copy_rtinst(obThis* ctx, OB_OBJECT* inst) {
  if (!inst) return nullptr;
  if (!ob_inst_is_held(inst)) return inst;
  OB_OBJECT* copy = nullptr;
  if (inst->clone(&copy) < 0) return nullptr;
  if (ob_traced(ctx, OB_TRACE_ANCESTRY))
    _sh_dbg_out(OB_TRACE_ANCESTRY, "ob_copy_rtinst: %#08lX copied to %#08lX\n",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inst)),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(copy)));
  return copy;
}

OBEXPORT int32_t OBAPI ob_object_reference_count(obThis*, OB_OBJECT* inst) {
  return inst ? ob_inst_holder_count(inst) : 0;
}

// Climbs until an instance has no parent or cannot tell it. An instance without a parent is its
// own primary, and null gives null.
OBEXPORT OB_OBJECT* OBAPI ob_get_primary_rtinst(obThis*, OB_OBJECT* inst) {
  OB_OBJECT* outer = inst;
  while (outer) {
    OB_OBJECT* parent = nullptr;
    if (outer->get_parent(&parent) < 0 || !parent) break;
    outer = parent;
  }
  return outer;
}

OBEXPORT OB_RUNTIME_CLASS* OBAPI ob_get_obinst_runtime_class(OB_OBJECT* inst) {
  OB_RUNTIME_CLASS* rc = nullptr;
  if (inst) inst->get_runtime_class(&rc);
  return rc;
}

OBEXPORT uint16_t OBAPI ob_get_obinst_class_id(obThis*, OB_OBJECT* inst, OB_GROUP** group) {
  OB_RUNTIME_CLASS* rc = ob_get_obinst_runtime_class(inst);
  if (group) *group = rc ? rc->group : nullptr;
  return rc ? rc->class_id : static_cast<uint16_t>(OB_NO_CLASS);
}

// Each step passes null on to the next, so a missing instance, group, class entry or record ends
// in 0.
OBEXPORT int OBAPI ob_is_rtinst_autoinstantiate(obThis* ctx, OB_OBJECT* inst) {
  OB_RUNTIME_CLASS* rc = ob_get_obinst_runtime_class(inst);
  OB_GROUP* group = rc ? rc->group : nullptr;
  OB_CLASS_DEF* def = group ? ob_get_class_entry(ctx, &group, rc->class_id) : nullptr;
  return def && def->record && (def->record->flags & OB_TREC_AUTOINST) ? 1 : 0;
}

// Identity comes first, so two nulls compare equal. Past that, only structures sharing one runtime
// class are compared by content.
OBEXPORT int OBAPI ob_object_compare(obThis* ctx, OB_OBJECT* a, OB_OBJECT* b) {
  if (a == b) return 1;
  OB_RUNTIME_CLASS* ra = ob_get_obinst_runtime_class(a);
  OB_RUNTIME_CLASS* rb = ob_get_obinst_runtime_class(b);
  if (!ra || ra != rb || !is_structure(ctx, ra)) return 0;
  OB_OBJECT_LOCAL* la = static_cast<OB_OBJECT_LOCAL*>(a);
  OB_OBJECT_LOCAL* lb = static_cast<OB_OBJECT_LOCAL*>(b);
  // Runs to the longer of the two counts. With 2 and 3 fields, index 2 has an item on one side
  // only, which gives 0; two structures without fields are equal.
  for (uint32_t i = 0; i < la->field_count || i < lb->field_count; ++i) {
    OT_DATA_NODE* fa = ob_local_field(la, i);
    OT_DATA_NODE* fb = ob_local_field(lb, i);
    if (!fa || !fb || !fields_equal(ctx, fa, fb)) return 0;
  }
  return 1;
}

// The call goes straight through inst, which must not be null.
OBEXPORT int32_t OBAPI ob_invoke_static(OB_OBJECT* inst, OB_RUNTIME_CLASS* cls, uint32_t vtable_id, uint32_t argc,
                                        OT_DATA_NODE* args, OT_DATA_NODE* result) {
  return inst->invoke_static(cls, vtable_id, argc, args, result);
}

OBEXPORT int32_t OBAPI ob_invoke_dynamic(OB_OBJECT* inst, OB_RUNTIME_CLASS* cls, uint32_t call_mode,
                                         const char* name, uint32_t argc, OT_DATA_NODE* args,
                                         OT_DATA_NODE* result) {
  return inst->invoke_dynamic(cls, call_mode, name, argc, args, result);
}

OBEXPORT int32_t OBAPI ob_invoke_staticAsync(OB_OBJECT* inst, OB_RUNTIME_CLASS* cls, uint32_t vtable_id,
                                             uint32_t argc, OT_DATA_NODE* args) {
  return inst->invoke_static_async(cls, vtable_id, argc, args);
}

OBEXPORT int32_t OBAPI ob_invoke_dynamicAsync(OB_OBJECT* inst, OB_RUNTIME_CLASS* cls, uint32_t call_mode,
                                              const char* name, uint32_t argc, OT_DATA_NODE* args) {
  return inst->invoke_dynamic_async(cls, call_mode, name, argc, args);
}

OBEXPORT OT_DATA_NODE* OBAPI ob_instance_lv(obThis*, OB_OBJECT* inst, uint32_t field_index) {
  OT_DATA_NODE* item = nullptr;
  // Only the code 1 yields an item; other codes, positive ones included, give null.
  if (!inst || inst->get_field_address(field_index, &item) != 1) return nullptr;
  return item;
}
