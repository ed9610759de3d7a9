// Creation of objects: by a class name written in the code, by a class
// name computed at run time, and by class id.
#include "push_shapes.h"
#include "member_local.h"
#include "core/api/obgroup.h"
#include "core/api/obroutine.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "core/api/smopcode.h"

using namespace member;

namespace {

inline uint32_t word32(const uint16_t* instruction) {
  return instruction[1] | (static_cast<uint32_t>(instruction[2]) << 16);
}

inline OB_OBJECT* current_object(obThis* ctx) { return ctx->curr_rtinst; }

// The group id of the new instance's class, 0xFFFF without instance.
uint16_t class_group_of(obThis* ctx, const OT_DATA_NODE& created) {
  OB_OBJECT* inst = instance_of(created.value);
  if (!inst) return OB_NO_GROUP;
  OB_GROUP* group = nullptr;
  ob_get_obinst_class_id(ctx, inst, &group);
  return group ? group->group_id : OB_NO_GROUP;
}

void push_created(obThis* ctx, const OT_DATA_NODE& created) {
  rt_push_shared_item(ctx, &created, class_group_of(ctx, created));
}

}  // namespace

extern "C" {

// W1/W2 the constant offset of the record whose name is the class's.
SM_HANDLER(sm_create) {
  const MemberRecord* record = member_record(ctx, word32(instruction));
  const char* name = record ? static_cast<const char*>(ob_get_const(ctx, ctx->current_group, record->name)) : nullptr;
  if (!name) return 0;
  OT_DATA_NODE created{};
  if (ob_create_object_using(ctx, &created, current_object(ctx), name) < 0) return 0;
  push_created(ctx, created);
  return 1;
}

// W1/W2 the constant offset of the record whose index word is the class id
// in the current group.
SM_HANDLER(sm_create_ext_obj) {
  const MemberRecord* record = member_record(ctx, word32(instruction));
  if (!record) return 0;
  OT_DATA_NODE created{};
  if (ob_create_object(ctx, &created, ctx->current_group, record->index) != 1) return 0;
  push_created(ctx, created);
  return 1;
}

// The class-name node replaced by the new object; W1 nonzero frees the
// name's data after the call. A NULL name raises 20502; when that error is
// absorbed a NULL object of no class stands in for the object.
SM_HANDLER(sm_create_using) {
  OT_STACK_NODE name_node = *rt_stack_pop(ctx);
  if (is_null(name_node.item)) {
    const int go_on = rt_error(ctx, RT_ERR_NULL_OBJECT);
    const OT_DATA_NODE none{0, static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | OT_FLAG_NULL), OB_NO_CLASS};
    rt_push_shared_item(ctx, &none, OB_NO_GROUP);
    return go_on;
  }
  const char* name = static_cast<const char*>(ot_get_valptr(ctx, &name_node.item));
  OT_DATA_NODE created{};
  const bool ok = ob_create_object_using(ctx, &created, current_object(ctx), name ? name : "") >= 0;
  rt_push_shared_item(ctx, &created, ok ? class_group_of(ctx, created) : OB_NO_GROUP);
  if (instruction[1] != 0) ot_free_out_node(ctx, &name_node.item);
  return ok ? 1 : 0;
}

}  // extern "C"
