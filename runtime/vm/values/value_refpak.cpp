// Reference packets: the builders of the three kinds and their release.
#include <stdint.h>

#include "kvstg.h"
#include "obinst.h"
#include "obref.h"
#include "otvalue.h"

namespace {

bool is_class_type(uint16_t type) { return (type & 0xC000u) != 0; }

OT_REFPAK* new_packet(obThis* ctx, uint16_t kind, uint16_t group_id, uint16_t type, uint16_t flags) {
  OT_REFPAK* packet = static_cast<OT_REFPAK*>(
      kvstg_alc(static_cast<KVSTG_POOL*>(ctx->pool), sizeof(OT_REFPAK), static_cast<KVSTG_SUBPOOL*>(ctx->lvalue_subpool)));
  if (!packet) return nullptr;
  *packet = OT_REFPAK{};
  packet->kind = kind;
  packet->group_id = is_class_type(type) ? group_id : OB_NO_GROUP;
  packet->type = type;
  packet->flags = flags;
  return packet;
}

// A packet for a field of the instance, taking the field item's type and
// flags; the packet joins the instance's packets, which hold it.
OT_REFPAK* field_packet(obThis* ctx, uint16_t kind, uint16_t group_id, void* instance, uint32_t field) {
  OB_OBJECT* inst = static_cast<OB_OBJECT*>(instance);
  const OT_DATA_NODE* item = ob_instance_lv(ctx, inst, field);
  if (!item) return nullptr;
  OT_REFPAK* packet = new_packet(ctx, kind, group_id, item->type, item->flags);
  if (!packet) return nullptr;
  packet->field = field;
  ob_inst_packet_link(inst, packet);
  return packet;
}

}  // namespace

OBEXPORT int32_t OBAPI FN_FieldUpdate(obThis*, void*, uint32_t, uint32_t) { return 1; }
OBEXPORT int32_t OBAPI FN_FieldItemUpdate(obThis*, void*, uint32_t, uint32_t) { return 1; }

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

OBEXPORT OT_REFPAK* OBAPI ot_build_field_item_refpak(obThis* ctx, uint32_t, uint16_t group_id, void* instance,
                                                     uint32_t field, uint32_t index) {
  OT_REFPAK* packet = field_packet(ctx, OT_REFPAK_ITEM, group_id, instance, field);
  if (!packet) return nullptr;
  packet->index = index;
  packet->update = FN_FieldItemUpdate;
  return packet;
}

OBEXPORT void OBAPI ot_release_refpak(obThis* ctx, OT_REFPAK* packet) {
  if (!packet) return;
  if (packet->kind != OT_REFPAK_VARIABLE) ob_clear_packet_ref(ctx, packet);
  kvstg_fee(static_cast<KVSTG_POOL*>(ctx->pool), packet);
}
