// Pushes of objects (the current object and the objects that contain it),
// of the class that holds a function for a class call, and of the value the
// last call left in the call-result node.
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "push_shapes.h"
#include "core/api/rterror.h"
#include "core/api/rtloop.h"
#include "core/api/smopcode.h"

namespace {

inline uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

inline OB_OBJECT* current_object(obThis* ctx) { return ctx->curr_rtinst; }

void push_object(obThis* ctx, OB_OBJECT* inst) { rt_set_object_node(ctx, rt_stack_push(ctx), inst); }

}  // namespace

extern "C" {

void rt_set_object_node(obThis* ctx, OT_STACK_NODE* node, void* instance) {
  auto* inst = static_cast<OB_OBJECT*>(instance);
  node->item.value = word_of(inst);
  node->item.flags = OT_OWN_HEAP_FLAGS;
  node->item.type = OB_NO_CLASS;
  node->group = OB_NO_GROUP;
  if (!inst) return;
  // Every push of an object passes here: the class is asked of the
  // instance itself (a local instance's record holds it).
  OB_RUNTIME_CLASS* rc = nullptr;
  if (inst->local)
    rc = inst->local->runtime_class;
  else
    inst->get_runtime_class(&rc);
  if (!rc) return;
  node->item.type = rc->class_id;
  node->group = rc->group ? rc->group->group_id : OB_NO_GROUP;
}

SM_HANDLER(sm_push_this) {
  push_object(ctx, current_object(ctx));
  return 1;
}

// An object without parent raises 20543; when that error is absorbed a NULL
// object stands in for the parent, so the stack keeps the depth the code
// expects.
SM_HANDLER(sm_push_parent) {
  OB_OBJECT* inst = current_object(ctx);
  if (!inst) {
    rt_error(ctx, RT_ERR_NULL_OBJECT);
    return 0;
  }
  OB_OBJECT* parent = ot_get_nested_obinst(ctx, inst);
  if (!parent) {
    const int32_t go_on = rt_error(ctx, RT_ERR_NO_PARENT);
    if (go_on) {
      push_object(ctx, nullptr);
      rt_stack_node(ctx, 1)->item.flags |= OT_FLAG_NULL;
    }
    return go_on;
  }
  push_object(ctx, parent);
  return 1;
}

// W1 the levels up the containment chain; 0 is the current object.
SM_HANDLER(sm_push_nth_parent) {
  OB_OBJECT* inst = current_object(ctx);
  for (uint16_t level = 0; inst && level < instruction[1]; ++level) inst = ot_get_nested_obinst(ctx, inst);
  if (!inst) {
    rt_error(ctx, RT_ERR_NULL_OBJECT);
    return 0;
  }
  push_object(ctx, inst);
  return 1;
}

SM_HANDLER(sm_push_primary) {
  OB_OBJECT* inst = current_object(ctx);
  if (!inst) {
    rt_error(ctx, RT_ERR_NULL_OBJECT);
    return 0;
  }
  push_object(ctx, ob_get_primary_rtinst(ctx, inst));
  return 1;
}

// W1 the function reference, W2 the class id. The node holds the class
// entry that really defines the function, its group as group word and the
// resolved routine index as type word (the system functions' class is
// taken as it is).
SM_HANDLER(sm_push_func_class) {
  const uint16_t class_id = instruction[2];
  OB_GROUP* group;
  OB_CLASS_DEF* def;
  uint16_t type = class_id;
  if (class_id == KV_SYSCLASS_SYSTEMFUNCTIONS) {
    group = static_cast<OB_GROUP*>(ctx->system_group);
    def = ob_get_class_entry(ctx, &group, class_id);
  } else {
    group = ob_group_find(ctx, ctx->run_group);
    def = group ? ob_get_class_entry(ctx, &group, ctx->run_class) : nullptr;
    type = instruction[1];
    if (def && ob_func_indirect(ctx, &group, &def, &type) != 1) def = nullptr;
  }
  if (!def || !group) return 0;
  OT_STACK_NODE* node = rt_stack_push(ctx);
  node->item.value = word_of(def);
  node->item.flags = OT_OWN_HEAP_FLAGS;
  node->item.type = type;
  node->group = group->group_id;
  return 1;
}

SM_HANDLER(sm_push_result) {
  rt_push_call_result(ctx, result);
  return 1;
}

}  // extern "C"
