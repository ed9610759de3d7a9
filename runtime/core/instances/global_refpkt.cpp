// Reference packets to global and shared variables.
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obroutine.h"
#include "core/api/otvalue.h"

namespace {

// A packet over the variable's item with the id of the group that holds
// it; out := {packet, 0x0080, the variable's type}.
OT_REFPAK* packet_to(obThis* ctx, OT_DATA_NODE* out, OT_DATA_NODE* item, const OB_GROUP* owner) {
  if (!item || !owner) return nullptr;
  OT_REFPAK* packet = ot_build_simple_refpak(ctx, item, owner->group_id);
  if (!packet) return nullptr;
  out->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet));
  out->flags = OT_PASS_REFPAK;
  out->type = item->type;
  return packet;
}

}  // namespace

OBEXPORT OT_REFPAK* OBAPI ob_local_global_refpkt(obThis* ctx, OT_DATA_NODE* out, OB_GROUP* group, uint16_t glbsym) {
  if (!group) return nullptr;
  OB_GROUP* owner = group;
  uint16_t index = glbsym;
  OT_DATA_NODE* item = ob_global_indirect(ctx, &owner, &index);
  return packet_to(ctx, out, item, owner);
}

OBEXPORT OT_REFPAK* OBAPI ob_shared_global_refpkt(obThis* ctx, OT_DATA_NODE* out, OB_GROUP* group, uint16_t glbsym) {
  return ob_local_global_refpkt(ctx, out, group, glbsym);
}

OBEXPORT OT_REFPAK* OBAPI ob_shared_refpkt(obThis* ctx, OT_DATA_NODE* out, OB_GROUP* group, uint16_t index) {
  return packet_to(ctx, out, ob_shared_lv(ctx, group, index), group);
}
