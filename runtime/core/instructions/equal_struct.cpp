// Equality of two structure instances, field by field.
#include "equality_local.h"
#include "core/api/obinst.h"

using namespace equality;

namespace {

inline OB_OBJECT* instance_of(const OT_DATA_NODE& item) {
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
}

}  // namespace

OBEXPORT int OBAPI ot_is_struct_eq(obThis* ctx, const OT_DATA_NODE* a, const OT_DATA_NODE* b, int32_t* null_seen) {
  OB_OBJECT* x = instance_of(*a);
  OB_OBJECT* y = instance_of(*b);
  if (!x || !y) return x == y ? 1 : 0;
  uint32_t count = 0, other = 0;
  if (x->get_field_count(&count) < 0 || y->get_field_count(&other) < 0 || count != other) return 0;
  bool equal = true;
  for (uint32_t i = 0; i < count && equal && !*null_seen; ++i) {
    OT_DATA_NODE fx{}, fy{};
    x->get_field(i, &fx);
    y->get_field(i, &fy);
    if ((fx.flags & OT_FLAG_ARRAY) && (fy.flags & OT_FLAG_ARRAY) && !is_null(fx) && !is_null(fy)) {
      equal = ot_is_array_eq(ctx, reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(fx.value)),
                             reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(fy.value)), null_seen) == 1;
    } else {
      equal = ot_value_eq(ctx, &fx, &fy, null_seen) == 1;
    }
  }
  return equal ? 1 : 0;
}
