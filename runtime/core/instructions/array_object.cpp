// Arrays turned into structure objects: element i of the array fills user
// field i of a new instance of the class, converted to the field's type.
#include "arrays_local.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "core/api/otargconv.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"

using arrays::word_of;

namespace {

bool is_date_pair(uint16_t a, uint16_t b) {
  return (a == OT_DATE && b == OT_DATETIME) || (a == OT_DATETIME && b == OT_DATE);
}

// The element converted to the field's type and stored into the field;
// false when the type is not acceptable or the store fails.
bool fill_field(obThis* ctx, OB_GROUP* group, OB_OBJECT* inst, uint32_t field, const OT_DATA_NODE& element) {
  const OT_DATA_NODE* slot = ob_get_field_data(ctx, inst, field);
  const uint16_t type = slot->type;
  int relation = 0;
  if (!is_date_pair(type, element.type) &&
      ot_check_types(ctx, group, type, (slot->flags & OT_FLAG_ARRAY) != 0, ctx->current_group, element.type,
                     (element.flags & OT_FLAG_ARRAY) != 0, &relation) != OT_CHECK_OK)
    return false;
  OT_DATA_NODE copy = element;
  ot_dup_value_in_place(ctx, ctx->current_group, &copy, 1, 0, 0);
  OT_DATA_NODE temp;
  ot_init_data_node(ctx, &temp, type, slot->flags);
  const uint16_t group_id = group ? group->group_id : static_cast<uint16_t>(OB_NO_GROUP);
  if (ot_set_lvalue(ctx, group_id, &temp, &copy, 0) != 1) return false;
  // The field takes over the temporary's data, or holds a copy (and its own
  // reference to an object) of it.
  return ob_set_field_handing_over(ctx, inst, field, &temp) == 0;
}

}  // namespace

extern "C" {

OBEXPORT OB_OBJECT* OBAPI ot_convert_array_to_object(obThis* ctx, OB_NARRAY* array, OB_CLASS_HNDL cls) {
  OB_GROUP* group = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  uint16_t class_id = OB_HNDL_CLASS(cls);
  ob_class_indirect(ctx, &group, &class_id);
  if (array && (array->item_flags & OT_FLAG_ARRAY)) {
    _rt_formatted_error(ctx, RT_ERR_OBJECT_ARRAY_LEFT);
    return nullptr;
  }
  OB_OBJECT* inst = ob_create_obinst(ctx, OB_HNDL(group ? group->group_id : OB_NO_GROUP, class_id));
  if (!inst) return nullptr;
  const uint32_t first = ob_get_first_user_field(ctx, inst);
  const uint32_t count = array ? ot_array_num_items(ctx, array) : 0;
  if (count != ob_get_no_fields(ctx, inst) - first) {
    _rt_formatted_error(ctx, RT_ERR_ARRAY_OBJECT_SIZE);
    ob_destroy_obinst(ctx, inst);
    return nullptr;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!fill_field(ctx, group, inst, first + i, *ot_array_index(ctx, array, i))) {
      _rt_formatted_error(ctx, RT_ERR_ARRAY_OBJECT_TYPE);
      ob_destroy_obinst(ctx, inst);
      return nullptr;
    }
  }
  return inst;
}

}  // extern "C"
