// What the embedded-SQL runtime and the description area's methods share
// of the dynamic SQL areas: array bounds and parameter types.
#include "otarray.h"
#include "kvstg.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"
#include "core/api/otvars.h"
#include "core/api/rtsql.h"

extern "C" {

// Reads the upper bound of the first dimension. The answer is 0 for a null object, a field that is
// missing or no array, and an array without a value. The bounds record comes from the session's
// pool, so the bound is copied out before the record is freed.
OBEXPORT int32_t OBAPI rt_sql_array_bound(obThis* ctx, void* object, uint32_t field) {
  OT_DATA_NODE* array = object ? ot_get_field_lv(ctx, static_cast<OB_OBJECT*>(object), field) : nullptr;
  if (!array || !(array->flags & OT_FLAG_ARRAY) || !array->value) return 0;
  OB_ARRAY_INFO* info = ob_get_array_info(ctx, array);
  if (!info) return 0;
  const int32_t upper = info->dims[0].upper;
  kvstg_fee(ob_pool(ctx), info);
  return upper;
}

// Wraps the type in a temporary item, with the type in its value word, and stores that at the
// index.
OBEXPORT int32_t OBAPI rt_sql_set_parmtype(obThis* ctx, void* object, uint32_t field, uint32_t index,
                                           uint16_t parmtype) {
  OT_DATA_NODE value{parmtype, RT_PARMTYPE_FLAGS, RT_PARMTYPE_CLASS};
  return ot_set_obinst_array_item(ctx, static_cast<OB_OBJECT*>(object), field, index, &value);
}

OBEXPORT int32_t OBAPI rt_sql_reset_array(obThis* ctx, void* object, uint32_t field, uint32_t length) {
  OT_DATA_NODE* array = object ? ot_get_field_lv(ctx, static_cast<OB_OBJECT*>(object), field) : nullptr;
  if (!array || !(array->flags & OT_FLAG_ARRAY)) return 0;
  // Kept because the reset works on this same item. The old array is freed through this copy, and
  // not until the reset has succeeded, so the item's new value stays untouched.
  uint32_t old = array->value;
  if (!ot_reset_array(ctx, array, length)) return 0;
  ot_free_array(ctx, &old);
  return 1;
}

}  // extern "C"
