// The group, type and array shape of an argument value; following and
// copying reference packets.
#include <string.h>

#include "argprep_local.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"

namespace argprep {

// The packet's kind picks the path: a variable packet holds its item directly, a field packet
// names a field of an instance, and the remaining kind goes on from that field to one element of
// the array it holds.
OT_DATA_NODE* refpak_target(obThis* ctx, const OT_REFPAK* packet) {
  if (!packet) return nullptr;
  if (packet->kind == OT_REFPAK_VARIABLE) return packet->item;
  if (!packet->instance) return nullptr;
  OT_DATA_NODE* field = ob_instance_lv(ctx, (OB_OBJECT*)packet->instance, packet->field);
  if (!field || packet->kind == OT_REFPAK_FIELD) return field;
  if (!(field->flags & OT_FLAG_ARRAY) || !field->value) return nullptr;
  OB_NARRAY* array = (OB_NARRAY*)(uintptr_t)field->value;
  if (array->kind == OB_NARRAY_BOUNDED) {
    // The index counts from zero: with item_count 3, index 2 is the last element, item_size * 2
    // bytes in, and index 3 gives null.
    if (packet->index >= array->item_count) return nullptr;
    return (OT_DATA_NODE*)((uint8_t*)array->items + (size_t)packet->index * array->item_size);
  }
  return (OT_DATA_NODE*)ob_dynarray_index(ctx, (OB_DYNARRAY*)array->items, packet->index, 1);
}

int own_data(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id, bool* copied) {
  *copied = false;
  // A zero value word has no data behind it, so it counts as success with nothing copied.
  if ((item->flags & OT_FLAG_ARRAY) || is_class_type(item->type) || !item->value) return 1;
  if (OT_STYLE(item->flags) == OT_STYLE_CONST) {
    *copied = ot_copy_group_const_to_heap(ctx, item, group_id) != nullptr;
    return *copied;
  }
  if (OT_STYLE(item->flags) != OT_STYLE_HEAP || !ot_type_loc(ctx, item)) return 1;
  // The outcome is read from the item itself: a value word of zero afterwards means the copy
  // failed, and 0 is returned.
  ot_dup_heap_value(ctx, item);
  *copied = item->value != 0;
  return *copied;
}

void free_made(obThis* ctx, OT_DATA_NODE* item) {
  if ((item->flags & OT_FLAG_ARRAY) && item->value) {
    // The array goes with the values of the items it owns.
    OT_DATA_NODE whole{item->value, OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP), item->type};
    ot_free_out_node(ctx, &whole);
    // Cleared so that the item no longer leads to the freed array.
    item->value = 0;
    return;
  }
  // The data is the preparation's own, even where the routine read it as
  // shared data.
  item->flags = ot_own_data_flags(item->flags);
  ot_free_val_ptr(ctx, item);
}

int deref(obThis* ctx, OT_DATA_NODE* arg, int copy, uint16_t* group_id, bool* copied) {
  *copied = false;
  // Fetched before arg is overwritten by the target, since the packet's group is still needed
  // afterwards.
  const OT_REFPAK* packet = (const OT_REFPAK*)(uintptr_t)arg->value;
  // A NULL argument succeeds untouched and leaves *group_id unwritten, so the caller must set it
  // beforehand.
  if (arg->flags & OT_FLAG_NULL) return 1;
  const OT_DATA_NODE* target = refpak_target(ctx, packet);
  if (!target) return 0;
  *group_id = packet->group_id;
  *arg = *target;
  // Without copy, arg goes on sharing the target's data. If the copy fails, arg has already been
  // replaced by the target's item.
  return copy ? own_data(ctx, arg, packet->group_id, copied) : 1;
}

}  // namespace argprep

using namespace argprep;

OBEXPORT void OBAPI ob_get_value_class(obThis* ctx, const OT_DATA_NODE* value, uint16_t group_id,
                                       uint16_t* out_group, uint16_t* type, int* array) {
  uint16_t group = group_id;
  *array = (value->flags & OT_FLAG_ARRAY) != 0;
  *type = value->type;
  if (is_plain_value(value)) {
    *out_group = OB_NO_GROUP;
    return;
  }
  if (passing_form(value) == 2) {
    const OT_REFPAK* packet = (const OT_REFPAK*)(uintptr_t)value->value;
    const OT_DATA_NODE* target = refpak_target(ctx, packet);
    // The packet's group counts even if its target is missing; type and array then remain those of
    // the value itself.
    if (packet) group = packet->group_id;
    if (target) {
      *type = target->type;
      *array = (target->flags & OT_FLAG_ARRAY) != 0;
    }
  } else if (*array && value->value) {
    const OB_NARRAY* desc = (const OB_NARRAY*)(uintptr_t)value->value;
    // An array's descriptor, not its node, tells the item type, packed with its group in one
    // handle.
    group = OB_HNDL_GROUP(desc->item_type);
    *type = OB_HNDL_CLASS(desc->item_type);
  } else if (is_class_type(value->type) && !(value->flags & (OT_FLAG_NULL | OT_FLAG_CONST_CLASSREF)) &&
             OT_STYLE(value->flags) == OT_STYLE_HEAP && value->value) {
    OB_GROUP* g = nullptr;
    // An object answers with the class of its instance, which may differ from the node's type. If
    // no group is found, the node's type and the caller's group stand.
    const uint16_t cls = ob_get_obinst_class_id(ctx, (OB_OBJECT*)(uintptr_t)value->value, &g);
    if (g) {
      *type = cls;
      group = g->group_id;
    }
  }
  // Runs last because the steps above may have changed the type: an array of longs drops the group
  // taken from its descriptor and ends with OB_NO_GROUP.
  if (OB_CLASS_KIND(*type) == OB_KIND_SYSTEM) group = ctx->system_group_id;
  else if (!is_class_type(*type)) group = OB_NO_GROUP;
  *out_group = group;
}

OBEXPORT int OBAPI ob_deref_arg(obThis* ctx, OT_DATA_NODE* arg, int copy, uint16_t* group_id) {
  bool copied = false;
  return deref(ctx, arg, copy, group_id, &copied);
}
