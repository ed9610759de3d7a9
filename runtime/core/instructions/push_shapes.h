// The node shapes that pushes write at the stack top, shared by the push
// and copy handlers: each writes one node and advances the top.
#pragma once

#include "core/api/otvalue.h"
#include "core/api/rtloop.h"

// The item's value, flag and type words (the node shares its data) and the
// group word.
void rt_push_shared_item(obThis* ctx, const OT_DATA_NODE* item, uint16_t group);
// The same written into a node of the stack.
inline void rt_set_shared_node(OT_STACK_NODE* node, const OT_DATA_NODE* item, uint16_t group) {
  node->item = *item;
  node->item.flags = rt_shared_push_flags(item);
  node->group = group;
}
// The item's double (decimal) copied into the node's room, read through
// its storage style; a NULL item gives 0.0 (the zero decimal) with the NULL
// flag. Type 4 (5); the group word is not written.
void rt_push_inroom_double(obThis* ctx, const OT_DATA_NODE* item);
void rt_push_inroom_dec(obThis* ctx, const OT_DATA_NODE* item);
// The item by its own type with data of the node's own: an array as a deep
// copy, a double or decimal in the room, a string, blob, date or time
// copied into the lvalue sub-pool (flags 0x0D00); other types and NULL
// values as shared.
void rt_push_any_item(obThis* ctx, const OT_DATA_NODE* item, uint16_t group);
// A node holding the reference packet: its type and group words, its flag
// word marked as a packet (bit 7 set, bit 6 clear).
void rt_push_refpak(obThis* ctx, const OT_REFPAK* packet);
// The same written into a node of the stack.
inline void rt_set_refpak_node(OT_STACK_NODE* node, const OT_REFPAK* packet) {
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet));
  node->item.flags = static_cast<uint16_t>((packet->flags & ~0x0040u) | OT_PASS_REFPAK);
  node->item.type = packet->type;
  node->group = packet->group_id;
}
// A copy of the call-result node; a double or decimal that is no array
// points into the new node's own room.
void rt_push_call_result(obThis* ctx, const OT_STACK_NODE* result);
