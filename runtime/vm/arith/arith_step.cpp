// Increment and decrement of a target item. The popped node addresses the
// target as W1 says: 0 the address of the item (changed in place); 1 and 2
// a reference packet.
#include "rtloop.h"
#include "smopcode.h"

extern "C" {

// 32-bit step with wrap-around; the NULL bit is not consulted and stays.
SM_HANDLER(sm_incr_long) {
  OT_DATA_NODE* target = rt_access_target(ctx, rt_stack_pop(ctx), instruction[1]);
  if (!target) return 0;
  target->value += 1;
  return 1;
}

}  // extern "C"
