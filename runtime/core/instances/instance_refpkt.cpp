// Reference packets to the fields of an instance.
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/otvalue.h"

namespace {

// Without a packet the result item keeps its former contents, so a caller must go by the returned
// pointer. The item does not own a copy: its value word is the packet's address.
OT_REFPAK* give(OT_DATA_NODE* result, OT_REFPAK* packet, uint16_t type) {
  if (!packet) return nullptr;
  result->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet));
  result->flags = OT_PASS_REFPAK;
  result->type = type;
  return packet;
}

uint16_t class_group_id(obThis* ctx, OB_OBJECT* inst) {
  OB_GROUP* group = nullptr;
  ob_get_obinst_class_id(ctx, inst, &group);
  return group ? group->group_id : OB_NO_GROUP;
}

}  // namespace

// The packet counts as a holder of the instance until it is released, and may be the last one. Its
// type is read only if it was built.
OBEXPORT OT_REFPAK* OBAPI ob_instance_fldupdate_refpkt(obThis* ctx, OT_DATA_NODE* result, OB_OBJECT* inst,
                                                       uint32_t field_index) {
  if (!inst) return nullptr;
  OT_REFPAK* packet = ot_build_field_refpak(ctx, class_group_id(ctx, inst), inst, field_index, 0, 1);
  return give(result, packet, packet ? packet->type : 0);
}

// The element supplies nothing but the type: an OT_LONG element gives an OT_LONG result even on a
// class-typed field.
OBEXPORT OT_REFPAK* OBAPI ob_instance_flditemupdate_refpkt(obThis* ctx, OT_DATA_NODE* result, OB_OBJECT* inst,
                                                           uint16_t group_id, uint16_t field_index,
                                                           const OT_DATA_NODE* element, uint32_t element_index) {
  if (!inst || !element) return nullptr;
  OT_REFPAK* packet = ot_build_field_item_refpak(ctx, 0, group_id, inst, field_index, element_index);
  return give(result, packet, element->type);
}

// This packet points at the field item and adds no reference, so the instance has to outlive it.
OBEXPORT OT_REFPAK* OBAPI ob_instance_simple_refpkt(obThis* ctx, OT_DATA_NODE* result, OB_OBJECT* inst,
                                                    uint32_t field_index) {
  OT_DATA_NODE* item = ob_instance_lv(ctx, inst, field_index);
  if (!item) return nullptr;
  return give(result, ot_build_simple_refpak(ctx, item, class_group_id(ctx, inst)), item->type);
}
