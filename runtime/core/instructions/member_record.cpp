// Member records, the instance a dot holds, and the field index a record
// names in it.
#include "member_local.h"
#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obref.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"
#include "core/api/rterror.h"

namespace member {


// The instance's class is read from a local instance in place, from any
// other through its operation.
void HeldInstance::hold(obThis* ctx, OB_OBJECT* inst) {
  ctx_ = ctx;
  inst_ = inst;
  if (!inst) return;
  if (!held_without_access(ctx, inst)) {
    holder_ = word_of(inst);
    ob_insert_inst_ref_dbg(ctx, inst, &holder_, __FILE__, __LINE__);
  }
  OB_RUNTIME_CLASS* rc = nullptr;
  if (inst->local)
    rc = inst->local->runtime_class;
  else
    inst->get_runtime_class(&rc);
  if (rc) {
    group_ = rc->group;
    if (group_) group_id_ = group_->group_id;
    class_id_ = rc->class_id;
  }
}

HeldInstance::~HeldInstance() {
  if (holder_) ob_clear_instance_ref(ctx_, &holder_);
}

namespace {

// The field looked up by the record's name in the instance's class; the
// index is kept in the record only while a run is in progress.
int32_t field_by_name(obThis* ctx, MemberRecord* record, const HeldInstance& held) {
  const char* name = static_cast<const char*>(ob_get_const(ctx, ctx->current_group, record->name));
  OB_GROUP* group = held.group();
  uint16_t class_id = held.class_id();
  uint16_t attributes = 0;
  const uint16_t field = ob_type_field_ref(ctx, &group, &class_id, name, nullptr, OB_NO_CLASS, nullptr, nullptr,
                                           nullptr, &attributes, nullptr, nullptr, nullptr, nullptr);
  // An attribute served by accessor routines has no slot in the instance:
  // its number would address the next stored field.
  if (field == OB_NO_INDEX || (attributes & OB_FATTR_SLOTLESS)) return -1;
  if (ctx->runtime_flag) {
    record->index = field;
    record->name = kConfirmed;
  }
  return field;
}

// The field index a member record names in the instance's class; -1 when
// a lookup by name finds no such field. The stored index is trusted once
// confirmed, or when the context does not check for stale members.
// Otherwise a class of another group changed since the current group was
// built, or an outdated ancestry, means the index may be stale: the field
// is looked up by name.
int32_t member_field(obThis* ctx, MemberRecord* record, const HeldInstance& held) {
  if (!ctx->group_validation || record->name == kConfirmed) return record->index;
  OB_GROUP* current = ctx->current_group;
  OB_GROUP* group = held.group();
  const bool changed = group && current && group != current && group->mod_time > current->build_time;
  if (!changed && !ob_is_ancestry_outdated(ctx, group, held.class_id())) {
    record->name = kConfirmed;
    return record->index;
  }
  return field_by_name(ctx, record, held);
}

}  // namespace

DotOperands pop_dot_operands(obThis* ctx) {
  DotOperands ops;
  ops.record = *rt_stack_pop(ctx);
  ops.object = *rt_stack_pop(ctx);
  return ops;
}

DotField start_dot(obThis* ctx, const DotOperands& ops, HeldInstance& held) {
  if (null_object(ops)) return DotField{DotStart::Raised, 0, rt_error(ctx, RT_ERR_NULL_OBJECT), OB_NO_GROUP};
  MemberRecord* record = member_record(ctx, ops.record.item.value);
  if (!record) return DotField{DotStart::Failed, 0, 0, OB_NO_GROUP};
  held.hold(ctx, instance_of(ops.object.item.value));
  const int32_t field = member_field(ctx, record, held);
  if (field < 0) return DotField{DotStart::Raised, 0, rt_error(ctx, RT_ERR_NO_PROPERTY), held.group_id()};
  return DotField{DotStart::Resolved, static_cast<uint32_t>(field), 1, held.group_id()};
}

void push_null_object(obThis* ctx, const OT_STACK_NODE& object, uint16_t group) {
  OT_STACK_NODE* node = rt_stack_push(ctx);
  *node = object;
  node->item.flags |= OT_FLAG_NULL;
  node->group = group;
}

void push_null_lvalue(obThis* ctx, const OT_STACK_NODE& object, uint16_t group) {
  OT_STACK_NODE* node = rt_stack_push(ctx);
  node->item.value = word_of(node);
  node->item.flags = static_cast<uint16_t>(object.item.flags | OT_FLAG_NULL);
  node->item.type = object.item.type;
  node->group = group;
}

}  // namespace member
