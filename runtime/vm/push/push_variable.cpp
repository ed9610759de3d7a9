// Pushes of variables: the value of a local variable, and its address for
// an assignment.
#include "obgroup.h"
#include "oblookup.h"
#include "obroutine.h"
#include "obroutlist.h"
#include "rtloop.h"
#include "smopcode.h"

namespace {

// Local variable index of the running routine instance, with the group
// word of its values; in run mode 3 the lookup of not yet updated
// variables. Null when there is no such variable.
OT_DATA_NODE* local_item(obThis* ctx, uint16_t index, uint16_t* group_id) {
  if (ctx->run_mode == OB_MODE_GROUPKIND1) {
    OB_GROUP* group = ctx->current_group;
    OT_DATA_NODE* item = ob_get_unupdated_local_var(ctx, &group, index);
    *group_id = group ? group->group_id : OB_NO_GROUP;
    return item;
  }
  const OB_ROUTINE* routine = ctx->current_routine;
  const OB_LOOKUP* table = routine ? routine->locals.lookup : nullptr;
  if (!table || !table->entries || index >= table->count) return nullptr;
  *group_id = ctx->run_group;
  return &table->entries[index].value;
}

}  // namespace

extern "C" {

// The node shares the variable's data: value, flag and type words copied.
SM_HANDLER(sm_push_local_var) {
  uint16_t group_id;
  const OT_DATA_NODE* item = local_item(ctx, instruction[1], &group_id);
  if (!item) return 0;
  OT_STACK_NODE* node = rt_stack_push(ctx);
  node->item = *item;
  node->group = group_id;
  return 1;
}

// The address of the variable's item, with its flag and type words.
SM_HANDLER(sm_push_local_var_lv) {
  uint16_t group_id;
  OT_DATA_NODE* item = local_item(ctx, instruction[1], &group_id);
  if (!item) return 0;
  OT_STACK_NODE* node = rt_stack_push(ctx);
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
  node->item.flags = item->flags;
  node->item.type = item->type;
  node->group = group_id;
  return 1;
}

}  // extern "C"
