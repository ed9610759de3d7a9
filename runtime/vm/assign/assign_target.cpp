// The target item of a store instruction, by its access mode.
#include "rterror.h"
#include "rtloop.h"

OT_DATA_NODE* OBAPI rt_access_target(obThis* ctx, const OT_STACK_NODE* node, uint16_t mode) {
  if (mode != RT_ACCESS_ITEM) {
    rt_error(ctx, RT_ERR_INTERNAL);
    return nullptr;
  }
  return reinterpret_cast<OT_DATA_NODE*>(static_cast<uintptr_t>(node->item.value));
}
