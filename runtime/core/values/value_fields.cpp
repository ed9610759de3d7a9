// Fields of instances through the instance's virtual operations, and the
// argument array of a dynamic method invocation.
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"

namespace {

const uint8_t kModeRefpak = 2;  // the element holds a reference packet
const uint8_t kModeOwned = 3;   // the element's value is freed as it leaves

}  // namespace

OBEXPORT OT_DATA_NODE* OBAPI ot_get_field_lv(obThis* ctx, OB_OBJECT* instance, uint32_t field) {
  if (!instance) {
    rt_error(ctx, RT_ERR_NULL_OBJECT);
    return nullptr;
  }
  // The instance leaves the address null for a field it does not have.
  OT_DATA_NODE* item = nullptr;
  instance->get_field_address(field, &item);
  return item;
}

OBEXPORT OT_DATA_NODE* OBAPI ot_get_field_item_lv(obThis* ctx, OB_OBJECT* instance, uint32_t field, uint32_t index) {
  OT_DATA_NODE* item = ot_get_field_lv(ctx, instance, field);
  if (!item || !(item->flags & OT_FLAG_ARRAY)) return nullptr;
  return ot_array_index(ctx, reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item->value)), index);
}

OBEXPORT OB_OBJECT* OBAPI ot_get_nested_obinst(obThis*, OB_OBJECT* instance) {
  OB_OBJECT* parent = nullptr;
  if (instance) instance->get_parent(&parent);
  return parent;
}

OBEXPORT int OBAPI ot_free_inv_meth_args(obThis* ctx, OB_NARRAY** cell, const uint8_t* modes) {
  OB_NARRAY* array = *cell;
  if (!array) {
    rt_error(ctx, RT_ERR_NULL_OBJECT);
    return 1;
  }
  const uint32_t count = modes ? ot_array_num_items(ctx, array) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    OT_DATA_NODE* element = ot_array_index(ctx, array, i);
    if (!element) continue;
    if (modes[i] == kModeRefpak) {
      ot_release_refpak(ctx, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(element->value)));
      element->value = 0;
    } else if (modes[i] == kModeOwned) {
      ot_free_out_node(ctx, element);
    }
  }
  ot_array_set_free_data(ctx, array, 0);
  ob_narray_free(ctx, array);
  *cell = nullptr;
  return 1;
}
