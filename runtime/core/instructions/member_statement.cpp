// An expression statement's value discarded, and code that runs on behalf
// of the class group that defines a class.
#include "member_local.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "core/api/smopcode.h"

using namespace member;

extern "C" {

// Data held by pointer is freed (strings, blobs and arrays, a counted
// object reference released); a double or decimal lies in the node's room.
SM_HANDLER(sm_lvalue_expr) {
  OT_STACK_NODE* node = rt_stack_pop(ctx);
  const uint16_t type = node->item.type;
  const bool inroom = (type == OT_DOUBLE || type == OT_DECIMAL) && !(node->item.flags & OT_FLAG_ARRAY);
  if (type != OT_VOID && !inroom && ot_type_loc(ctx, &node->item) == 1) ot_free_out_node(ctx, &node->item);
  return 1;
}

// W1 a class of the current group: the group that defines it becomes
// current until the matching exit. A class that does not resolve keeps the
// current group, so that the exit still restores the one before.
SM_HANDLER(sm_enter_embedded) {
  OB_GROUP* group = ctx->current_group;
  uint16_t class_id = instruction[1];
  if (!group || !ob_class_indirect(ctx, &group, &class_id) || !group) group = ctx->current_group;
  ob_push_current_group(ctx, group);
  return 1;
}

SM_HANDLER(sm_exit_embedded) {
  ob_pop_current_group(ctx, 1);
  return 1;
}

}  // extern "C"
