// The target of a store instruction, by its access mode.
#include "assign_local.h"
#include "core/api/rterror.h"

namespace assign {

// Turns the two popped stack nodes into the value and a Target whose packet is set in each access
// mode, so a writer can work through the packet alone. finish_store runs after the writer and
// gives back a mode-2 packet.
bool pop_store(obThis* ctx, const uint16_t* instruction, const OT_STACK_NODE** value, Target* target) {
  *value = rt_stack_pop(ctx);
  const OT_STACK_NODE* node = rt_stack_pop(ctx);
  void* address = reinterpret_cast<void*>(static_cast<uintptr_t>(node->item.value));
  const uint16_t mode = instruction[1];
  if (!address || mode > RT_ACCESS_REFPAK_RELEASE) {
    rt_error(ctx, RT_ERR_INTERNAL);
    return false;
  }
  if (mode == RT_ACCESS_ITEM) {
    target->item = static_cast<OT_DATA_NODE*>(address);
    target->local.kind = OT_REFPAK_VARIABLE;
    target->local.group_id = node->group;
    target->local.item = target->item;
    target->local.type = target->item->type;
    target->local.flags = target->item->flags;
    // The packet points into the Target itself, so the Target must stay in place until the writer
    // is done.
    target->packet = &target->local;
  } else {
    target->packet = static_cast<OT_REFPAK*>(address);
    target->release = mode == RT_ACCESS_REFPAK_RELEASE;
  }
  return true;
}

void finish_store(obThis* ctx, const Target& target) {
  if (target.release) ot_release_refpak(ctx, target.packet);
}

}  // namespace assign
