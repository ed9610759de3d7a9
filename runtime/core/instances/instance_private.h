// Helpers the files of the instance layer share.
#ifndef KV_INSTANCE_PRIVATE_H
#define KV_INSTANCE_PRIVATE_H

#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obtrace.h"

// The field item of that index, or null outside the field count or without
// a field image.
inline OT_DATA_NODE* ob_local_field(OB_OBJECT_LOCAL* inst, uint32_t index) { return inst->field_item(index); }

// The result item of a creation: the instance, or a NULL object of the
// class.
inline void ob_fill_create_result(OT_DATA_NODE* result, OB_OBJECT* inst, uint16_t class_id) {
  if (!result) return;
  result->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
  result->flags = inst ? OB_CREATED_FLAGS : OB_NOT_CREATED_FLAGS;
  result->type = class_id;
}

// The same of a local instance by its runtime class.
inline void ob_trace_local(obThis* ctx, uint32_t kind, uint32_t sub_kind, const OB_OBJECT_LOCAL* inst,
                           const void* shown) {
  const OB_RUNTIME_CLASS* rc = inst->runtime_class;
  ob_trace_object(ctx, kind, sub_kind, rc && rc->group ? rc->group->group_id : 0xFFFFu, rc ? rc->class_id : 0xFFFFu,
                  shown);
}

// 1 when the address lies inside the session's expression stack.
bool ob_in_expr_stack(obThis* ctx, uint32_t address);

// Frees what the field item owns: its array (and the items' data when the
// array owns them), the reference of an object, or its heap data. The
// value word becomes 0; flags and type stay.
void ob_free_field_value(obThis* ctx, OT_DATA_NODE* field);

// Frees what every field item owns, then the image itself.
void ob_release_field_image(obThis* ctx, OB_OBJECT_LOCAL* inst);

// The instance joins the session's instance list of its class's group;
// false without memory.
inline bool ob_instlist_join(obThis* ctx, OB_OBJECT_LOCAL* inst) {
  const int32_t slot = ob_instlist_add(ctx, inst->runtime_class ? inst->runtime_class->group : nullptr,
                                       static_cast<OB_OBJECT*>(inst));
  if (slot < 0) return false;
  inst->instlist_slot = static_cast<uint32_t>(slot);
  return true;
}
// It leaves that list.
inline void ob_instlist_leave(obThis* ctx, OB_OBJECT_LOCAL* inst) {
  ob_instlist_remove(ctx, inst->runtime_class ? inst->runtime_class->group : nullptr, static_cast<OB_OBJECT*>(inst),
                     inst->instlist_slot);
}

// Assigns a non-null, non-array value to a field of the declared type.
int32_t ob_assign_field_value(obThis* ctx, OT_DATA_NODE* field, uint16_t type, const OT_DATA_NODE* value);

// Maps a failed invocation to its runtime error; by_id: a call by
// virtual-table id, synchronous: not posted.
void ob_raise_invoke_error(obThis* ctx, int32_t code, bool by_id, bool synchronous);

#endif
