// Variables read and written from outside the interpreter loop.
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvars.h"

namespace {

uint16_t group_id_of(const OB_GROUP* group) { return group ? group->group_id : OB_NO_GROUP; }

// A local variable of the running routine; group becomes the group owning
// the item answered.
OT_DATA_NODE* local_var(obThis* ctx, OB_GROUP** group, uint16_t index) {
  OB_ROUTINE* routine = ctx->current_routine;
  return routine ? ob_get_var(ctx, group, &routine->locals, index) : nullptr;
}

OT_DATA_NODE* shared_var(obThis* ctx, OB_GROUP** group, OB_CLASS_HNDL cls, uint16_t index) {
  *group = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  OB_LOOKSYM* table = *group ? ob_group_var_table(ctx, *group) : nullptr;
  return table ? ob_get_var(ctx, group, table, index) : nullptr;
}

// The group of the instance's class.
OB_GROUP* class_group_of(OB_OBJECT* inst) {
  OB_RUNTIME_CLASS* rc = ob_get_obinst_runtime_class(inst);
  return rc ? rc->group : nullptr;
}

int assign(obThis* ctx, OB_GROUP* group, OT_DATA_NODE* target, OT_DATA_NODE* value) {
  return target && ot_set_lvalue(ctx, group_id_of(group), target, value, 1) == 1 ? 1 : 0;
}

// The element of the 1-based item number of the array the variable holds.
OT_DATA_NODE* element_of(obThis* ctx, const OT_DATA_NODE* variable, uint32_t item) {
  if (!variable || !(variable->flags & OT_FLAG_ARRAY) || !variable->value || item == 0) return nullptr;
  return ot_array_index(ctx, reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(variable->value)), item - 1);
}

}  // namespace

OBEXPORT OT_DATA_NODE* OBAPI ot_get_local_var(obThis* ctx, OB_CLASS_HNDL cls, uint16_t index) {
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  return local_var(ctx, &group, index);
}

OBEXPORT OT_DATA_NODE* OBAPI ot_get_shared_var(obThis* ctx, OB_CLASS_HNDL cls, uint16_t index) {
  OB_GROUP* group = nullptr;
  return shared_var(ctx, &group, cls, index);
}

// A local variable's declarations are those of the running routine's group.
OBEXPORT int OBAPI ot_set_local_var(obThis* ctx, uint16_t index, OT_DATA_NODE* value) {
  OB_GROUP* group = ob_group_find(ctx, ctx->run_group);
  OT_DATA_NODE* target = local_var(ctx, &group, index);
  return assign(ctx, group, target, value);
}

OBEXPORT int OBAPI ot_set_shared_var(obThis* ctx, OB_CLASS_HNDL cls, uint16_t index, OT_DATA_NODE* value) {
  OB_GROUP* group = nullptr;
  OT_DATA_NODE* target = shared_var(ctx, &group, cls, index);
  return assign(ctx, group, target, value);
}

// The field's declared type and flags make a work item without value that
// receives the converted value; set-field then replaces the old value and
// takes the work item's data over.
OBEXPORT int OBAPI ot_set_obinst_var(obThis* ctx, OB_OBJECT* inst, uint32_t field, OT_DATA_NODE* value) {
  if (!inst) return 0;
  OT_DATA_NODE current{};
  if (inst->get_field(field, &current) < 0) return 0;
  OT_DATA_NODE work{0, static_cast<uint16_t>(current.flags & ~OT_FLAG_NULL), current.type};
  if (ot_set_lvalue(ctx, group_id_of(class_group_of(inst)), &work, value, 1) != 1) return 0;
  return ob_set_field_handing_over(ctx, inst, field, &work) == 0 ? 1 : 0;
}

OBEXPORT int OBAPI ot_set_local_array_item(obThis* ctx, uint16_t index, uint32_t item, OT_DATA_NODE* value) {
  OB_GROUP* group = ob_group_find(ctx, ctx->run_group);
  OT_DATA_NODE* target = element_of(ctx, local_var(ctx, &group, index), item);
  return assign(ctx, group, target, value);
}

OBEXPORT int OBAPI ot_set_shared_array_item(obThis* ctx, OB_CLASS_HNDL cls, uint16_t index, uint32_t item,
                                            OT_DATA_NODE* value) {
  OB_GROUP* group = nullptr;
  OT_DATA_NODE* target = element_of(ctx, shared_var(ctx, &group, cls, index), item);
  return assign(ctx, group, target, value);
}

OBEXPORT int OBAPI ot_set_obinst_array_item(obThis* ctx, OB_OBJECT* inst, uint32_t field, uint32_t item,
                                            OT_DATA_NODE* value) {
  if (!inst) return 0;
  OT_DATA_NODE array{};
  if (inst->get_field(field, &array) < 0) return 0;
  OB_GROUP* group = class_group_of(inst);
  if (!assign(ctx, group, element_of(ctx, &array, item), value)) return 0;
  if (group) group->changed = 1;
  return 1;
}
