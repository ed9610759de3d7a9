// The target of a store instruction and its access mode.
#pragma once

#include <stdint.h>

#include "core/api/otrefpak.h"
#include "core/api/rtloop.h"

namespace assign {

// Mode 0: the target item; modes 1 and 2: a reference packet (released after
// the store in mode 2). A mode-0 target also gets a packet over its item,
// built on the handler's stack, so that the writers of both modes are one.
struct Target {
  OT_DATA_NODE* item = nullptr;
  OT_REFPAK* packet = nullptr;
  OT_REFPAK local{};
  bool release = false;
  // The item the store changes: the mode-0 item, or the packet's target.
  OT_DATA_NODE* target_item(obThis* ctx) const { return item ? item : ot_refpak_target(ctx, packet); }
};

// Pops the value node (returned) and the target node below it, whose value
// word W1 reads as the item or the packet; false after the internal error
// for another mode or a null address.
bool pop_store(obThis* ctx, const uint16_t* instruction, const OT_STACK_NODE** value, Target* target);
// Releases a mode-2 packet.
void finish_store(obThis* ctx, const Target& target);

inline uint16_t node_null(const OT_STACK_NODE* node) { return node->item.flags & OT_FLAG_NULL; }

}  // namespace assign
