// Reference packets: the builders of the three kinds and their release.
#include <stdint.h>

#include <atomic>

#include "core/api/obext.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/obroutine.h"
#include "core/instructions/otpacketstore.h"
#include "core/api/otvalue.h"
#include "core/api/rthooks.h"
#include "core/api/rtloop.h"

namespace {

// The store's kind: every packet free at the start.
void KVAPI init_store(obThis*, void* block) {
  // One bit for each stored packet, set while it is free: a store of 4 would start as 0b1111. The
  // shift needs a packet count below 32.
  static_cast<OT_PACKET_STORE*>(block)->free = (1u << OT_STORED_PACKETS) - 1;
}
const OB_EXT_KIND kPacketStore = {sizeof(OT_PACKET_STORE), init_store, nullptr};
const OB_EXT_FIXED_KIND kRegistered(OB_EXT_PACKET_STORE, &kPacketStore);

// Looks the field up first, so a field without an item gives null and no packet is made. Both
// field builders rely on that null.
OT_REFPAK* field_packet(obThis* ctx, uint16_t kind, uint16_t group_id, void* instance, uint32_t field) {
  OB_OBJECT* inst = static_cast<OB_OBJECT*>(instance);
  const OT_DATA_NODE* item = ob_instance_lv(ctx, inst, field);
  return item ? ot_packet_of_field(ctx, kind, group_id, inst, field, item) : nullptr;
}

}  // namespace

namespace {
// Holds the caller's table by address, without a copy, so the table must live as long as it is
// installed.
std::atomic<const RT_FIELD_UPDATE_HOOKS*> g_field_updates{nullptr};
}  // namespace

// Returns the table that was installed before, so a caller can put it back later. Null removes the
// hooks.
const RT_FIELD_UPDATE_HOOKS* rt_set_field_update_hooks(const RT_FIELD_UPDATE_HOOKS* hooks) {
  return g_field_updates.exchange(hooks);
}

OBEXPORT int32_t OBAPI FN_FieldUpdate(obThis* ctx, void* instance, uint32_t field, uint32_t index) {
  // Loaded once, so the test and the call use the same table even if another is installed
  // meanwhile. Without a table or a field hook the answer is 1.
  const RT_FIELD_UPDATE_HOOKS* hooks = g_field_updates.load();
  return hooks && hooks->field ? hooks->field(ctx, instance, field, index) : 1;
}
OBEXPORT int32_t OBAPI FN_FieldItemUpdate(obThis* ctx, void* instance, uint32_t field, uint32_t index) {
  const RT_FIELD_UPDATE_HOOKS* hooks = g_field_updates.load();
  return hooks && hooks->item ? hooks->item(ctx, instance, field, index) : 1;
}

// The type and flags are copied now, but the item is kept by address and must outlive the packet.
OBEXPORT OT_REFPAK* OBAPI ot_build_simple_refpak(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id) {
  if (!item) return nullptr;
  OT_REFPAK* packet = ot_new_packet(ctx, OT_REFPAK_VARIABLE, group_id, item->type, item->flags);
  if (packet) packet->item = item;
  return packet;
}

OBEXPORT OT_REFPAK* OBAPI ot_build_field_refpak(obThis* ctx, uint16_t group_id, void* instance, uint32_t field,
                                                uint32_t, int notify) {
  OT_REFPAK* packet = field_packet(ctx, OT_REFPAK_FIELD, group_id, instance, field);
  // Without notify the packet keeps the update function it was built with.
  if (packet && notify) packet->update = FN_FieldUpdate;
  return packet;
}

OBEXPORT OT_REFPAK* OBAPI ot_build_field_item_refpak(obThis* ctx, uint32_t, uint16_t group_id, void* instance,
                                                     uint32_t field, uint32_t index) {
  OT_REFPAK* packet = field_packet(ctx, OT_REFPAK_ITEM, group_id, instance, field);
  if (!packet) return nullptr;
  packet->index = index;
  // Set on every item packet; unlike the field builder, this one has no notify switch.
  packet->update = FN_FieldItemUpdate;
  return packet;
}

OBEXPORT void OBAPI ot_release_refpak(obThis* ctx, OT_REFPAK* packet) {
  if (!packet) return;
  // A variable's packet holds no instance reference. The other kinds must drop theirs first, while
  // the packet can still be read.
  if (packet->kind != OT_REFPAK_VARIABLE) ob_clear_packet_ref(ctx, packet);
  ot_free_packet(ctx, packet);
}

namespace {

// Whether the packet is one that a by-reference parameter of the running
// routine holds: its caller's, which the routine only borrowed.
bool borrowed_packet(const obThis* ctx, uint32_t packet) {
  const OB_LOCALS locals = ob_routine_locals(ctx->current_routine);
  for (uint32_t i = 0; i < locals.count; ++i) {
    const OT_DATA_NODE* entry = ob_local_value(locals, i);
    // Both the flags and the address must match, so a number that happens to equal the address is
    // not taken for a packet.
    if ((entry->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK && entry->value == packet) return true;
  }
  return false;
}

}  // namespace

// Releases the packets still on the expression stack from the given depth up to the top. The top
// itself does not move; the nodes stay in place as NULL values.
void ot_release_left_packets(obThis* ctx, uint32_t depth) {
  OT_STACK_NODE* const first = ctx->expr_base + depth;
  OT_PACKET_STORE* store = ot_packet_store(ctx);
  // A field lvalue without a packet holds nothing; it no longer waits.
  if (store && store->field_lvalue >= first && store->field_lvalue < ctx->expr_top) store->field_lvalue = nullptr;
  for (OT_STACK_NODE* node = first; node < ctx->expr_top; ++node) {
    const uint32_t value = node->item.value;
    // A NULL lvalue that stands in for a packet names its own node.
    if ((node->item.flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK || !value ||
        value == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node)))
      continue;
    if (!borrowed_packet(ctx, value)) ot_release_refpak(ctx, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(value)));
    // Borrowed packets are not released, but their nodes are emptied too, so a second pass finds
    // nothing left to release.
    node->item = OT_DATA_NODE{0, OT_FLAG_NULL, OT_VOID};
    node->group = OB_NO_GROUP;
  }
}
