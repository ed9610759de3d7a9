// Reference packets: the builders of the three kinds and their release.
#include <stdint.h>

#include <atomic>

#include "kvstg.h"
#include "obext.h"
#include "obinst.h"
#include "obref.h"
#include "otvalue.h"
#include "rthooks.h"

namespace {

bool is_class_type(uint16_t type) { return (type & 0xC000u) != 0; }

// A field assignment builds a field packet and lets go of it a few
// instructions later: each session keeps a few field and element packets
// that it hands out and takes back without the pool, beyond them packets
// come from the pool. A packet of the store points at the store with its
// item word, which the field kinds do not use otherwise; its address tells
// it from a copy (which copies the word too).
constexpr uint32_t kStoredPackets = 8;
struct PacketStore {
  OT_REFPAK packets[kStoredPackets];
  uint32_t free;  // bit i: packets[i] is free
};
void KVAPI init_store(obThis*, void* block) { static_cast<PacketStore*>(block)->free = (1u << kStoredPackets) - 1; }
const OB_EXT_KIND kPacketStore = {sizeof(PacketStore), init_store, nullptr};
const int g_store_slot = ob_ext_register_fixed(OB_EXT_PACKET_STORE, &kPacketStore);

PacketStore* store_of(obThis* ctx) {
  return g_store_slot >= 0 ? static_cast<PacketStore*>(ctx->ext[g_store_slot]) : nullptr;
}

inline OT_REFPAK* take_stored(obThis* ctx) {
  PacketStore* store = store_of(ctx);
  if (!store || !store->free) return nullptr;
  const uint32_t i = static_cast<uint32_t>(__builtin_ctz(store->free));
  store->free &= ~(1u << i);
  OT_REFPAK* packet = &store->packets[i];
  *packet = OT_REFPAK{};
  packet->item = reinterpret_cast<OT_DATA_NODE*>(store);
  return packet;
}

// Gives a packet of a store back to it; false for a packet of the pool.
inline bool give_back(OT_REFPAK* packet) {
  auto* store = reinterpret_cast<PacketStore*>(packet->item);
  if (packet->kind == OT_REFPAK_VARIABLE || !store || packet < store->packets ||
      packet >= store->packets + kStoredPackets)
    return false;
  store->free |= 1u << static_cast<uint32_t>(packet - store->packets);
  return true;
}

inline __attribute__((always_inline)) OT_REFPAK* new_packet(obThis* ctx, uint16_t kind, uint16_t group_id,
                                                             uint16_t type, uint16_t flags) {
  OT_REFPAK* packet = kind == OT_REFPAK_VARIABLE ? nullptr : take_stored(ctx);
  if (!packet) {
    packet = static_cast<OT_REFPAK*>(kvstg_alc(static_cast<KVSTG_POOL*>(ctx->pool), sizeof(OT_REFPAK),
                                               static_cast<KVSTG_SUBPOOL*>(ctx->lvalue_subpool)));
    if (!packet) return nullptr;
    *packet = OT_REFPAK{};
  }
  packet->kind = kind;
  packet->group_id = is_class_type(type) ? group_id : OB_NO_GROUP;
  packet->type = type;
  packet->flags = flags;
  return packet;
}

// A packet for a field of the instance, taking the field item's type and
// flags; the packet joins the instance's packets, which hold it.
inline __attribute__((always_inline)) OT_REFPAK* packet_of_item(obThis* ctx, uint16_t kind, uint16_t group_id,
                                                                 OB_OBJECT* inst, uint32_t field,
                                                                 const OT_DATA_NODE* item) {
  OT_REFPAK* packet = new_packet(ctx, kind, group_id, item->type, item->flags);
  if (!packet) return nullptr;
  packet->field = field;
  ob_inst_packet_link(inst, packet);
  return packet;
}

OT_REFPAK* field_packet(obThis* ctx, uint16_t kind, uint16_t group_id, void* instance, uint32_t field) {
  OB_OBJECT* inst = static_cast<OB_OBJECT*>(instance);
  const OT_DATA_NODE* item = ob_instance_lv(ctx, inst, field);
  return item ? packet_of_item(ctx, kind, group_id, inst, field, item) : nullptr;
}

}  // namespace

namespace {
std::atomic<const RT_FIELD_UPDATE_HOOKS*> g_field_updates{nullptr};
}  // namespace

const RT_FIELD_UPDATE_HOOKS* rt_set_field_update_hooks(const RT_FIELD_UPDATE_HOOKS* hooks) {
  return g_field_updates.exchange(hooks);
}

OBEXPORT int32_t OBAPI FN_FieldUpdate(obThis* ctx, void* instance, uint32_t field, uint32_t index) {
  const RT_FIELD_UPDATE_HOOKS* hooks = g_field_updates.load();
  return hooks && hooks->field ? hooks->field(ctx, instance, field, index) : 1;
}
OBEXPORT int32_t OBAPI FN_FieldItemUpdate(obThis* ctx, void* instance, uint32_t field, uint32_t index) {
  const RT_FIELD_UPDATE_HOOKS* hooks = g_field_updates.load();
  return hooks && hooks->item ? hooks->item(ctx, instance, field, index) : 1;
}

OBEXPORT OT_REFPAK* OBAPI ot_build_simple_refpak(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id) {
  if (!item) return nullptr;
  OT_REFPAK* packet = new_packet(ctx, OT_REFPAK_VARIABLE, group_id, item->type, item->flags);
  if (packet) packet->item = item;
  return packet;
}

OBEXPORT OT_REFPAK* OBAPI ot_build_field_refpak(obThis* ctx, uint16_t group_id, void* instance, uint32_t field,
                                                uint32_t, int notify) {
  OT_REFPAK* packet = field_packet(ctx, OT_REFPAK_FIELD, group_id, instance, field);
  if (packet && notify) packet->update = FN_FieldUpdate;
  return packet;
}

OT_REFPAK* ot_build_field_refpak_of(obThis* ctx, uint16_t group_id, void* instance, uint32_t field,
                                    const OT_DATA_NODE* item) {
  return packet_of_item(ctx, OT_REFPAK_FIELD, group_id, static_cast<OB_OBJECT*>(instance), field, item);
}

OBEXPORT OT_REFPAK* OBAPI ot_build_field_item_refpak(obThis* ctx, uint32_t, uint16_t group_id, void* instance,
                                                     uint32_t field, uint32_t index) {
  OT_REFPAK* packet = field_packet(ctx, OT_REFPAK_ITEM, group_id, instance, field);
  if (!packet) return nullptr;
  packet->index = index;
  packet->update = FN_FieldItemUpdate;
  return packet;
}

void ot_release_field_refpak_held(obThis* ctx, OT_REFPAK* packet) {
  // A copy that holds its instance through the reference list lets go
  // there.
  auto* inst = static_cast<OB_OBJECT*>(packet->instance);
  if (inst && !ob_inst_packet_unlink_first(inst, packet) && !ob_inst_packet_unlink(inst, packet))
    ob_clear_packet_ref(ctx, packet);
  if (!give_back(packet)) kvstg_fee(static_cast<KVSTG_POOL*>(ctx->pool), packet);
}

OBEXPORT void OBAPI ot_release_refpak(obThis* ctx, OT_REFPAK* packet) {
  if (!packet) return;
  if (packet->kind != OT_REFPAK_VARIABLE) ob_clear_packet_ref(ctx, packet);
  if (!give_back(packet)) kvstg_fee(static_cast<KVSTG_POOL*>(ctx->pool), packet);
}
