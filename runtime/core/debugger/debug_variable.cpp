// The value item a variable-information record describes: read from the
// record's owner and index when it is asked for, so a watch follows the
// variable the record names.
#include "core/api/obinst.h"
#include "core/api/oblookup.h"
#include "core/api/otvalue.h"
#include "core/api/rtdebug.h"

namespace {

OT_DATA_NODE* field_item(void* instance, uint32_t field) {
  OT_DATA_NODE* item = nullptr;
  if (!instance || static_cast<OB_OBJECT*>(instance)->get_field_address(field, &item) < 0) return nullptr;
  return item;
}

// The target of an argument passed by reference.
OT_DATA_NODE* packet_target(obThis* ctx, const OT_REFPAK* packet) {
  if (!packet) return nullptr;
  if (!packet->instance) return packet->item;
  OT_DATA_NODE* field = field_item(packet->instance, packet->field);
  if (packet->kind == 1 || !field) return field;
  if (!(field->flags & OT_FLAG_ARRAY) || !field->value) return nullptr;
  return ot_array_index(ctx, reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(field->value)), packet->index);
}

}  // namespace

OBEXPORT OT_DATA_NODE* OBAPI rt_watchpoint_value_ptr(obThis* ctx, OB_VAR_INFO* info) {
  if (!info || !info->owner) return nullptr;
  if (info->flags & RT_VAR_IS_FIELD) return field_item(info->owner, info->index);
  OB_LOOKUP_ENTRY* entry = static_cast<OB_LOOKUP_ENTRY*>(info->owner) + info->index;
  if (((entry->value.flags & OT_FLAG_REFMASK) >> 6) == RT_VAR_REF_ARGUMENT)
    return packet_target(ctx, reinterpret_cast<const OT_REFPAK*>(static_cast<uintptr_t>(entry->value.value)));
  return &entry->value;
}
