// Equality of two arrays, element by element.
#include "equality_local.h"
#include "core/api/obnarray.h"

using namespace equality;

namespace {

// Element type "any" without a class.
constexpr OB_CLASS_HNDL kAnyElements = OB_HNDL(OB_NO_GROUP, OT_ANY);

// Arrays of any-typed elements: every pair is compared the way element 0
// of the first array says; NULL flags are not looked at.
bool equal_typed(obThis* ctx, OB_NARRAY* a, OB_NARRAY* b, uint32_t count, int32_t* null_seen) {
  const OT_DATA_NODE first = *ot_array_index(ctx, a, 0);
  const bool instances = is_instance(first);
  const bool structures = instances && (is_autoinstantiated(first) || is_autoinstantiated(*ot_array_index(ctx, b, 0)));
  for (uint32_t i = 0; i < count && !*null_seen; ++i) {
    const OT_DATA_NODE& x = *ot_array_index(ctx, a, i);
    const OT_DATA_NODE& y = *ot_array_index(ctx, b, i);
    bool equal;
    if (instances) {
      equal = structures ? ot_is_struct_eq(ctx, &x, &y, null_seen) == 1 : x.value == y.value;
    } else if (is_enumerated(first)) {
      equal = static_cast<uint16_t>(x.value) == static_cast<uint16_t>(y.value);
    } else {
      bool handled;
      equal = equal_by_type(ctx, first.type, x, y, &handled);
      if (!handled) {
        type_not_handled(ctx, "Array");
        return false;
      }
    }
    if (!equal) return false;
  }
  return true;
}

// Elements of the same kind: instances with the same autoinstantiated
// flag, enumerated values, or the same type code.
bool same_kind(const OT_DATA_NODE& x, const OT_DATA_NODE& y) {
  if (is_instance(x)) return is_instance(y) && is_autoinstantiated(x) == is_autoinstantiated(y);
  if (is_enumerated(x)) return is_enumerated(y);
  return x.type == y.type;
}

bool equal_pairwise(obThis* ctx, OB_NARRAY* a, OB_NARRAY* b, uint32_t count, int32_t* null_seen) {
  for (uint32_t i = 0; i < count && !*null_seen; ++i) {
    const OT_DATA_NODE& x = *ot_array_index(ctx, a, i);
    const OT_DATA_NODE& y = *ot_array_index(ctx, b, i);
    if (!same_kind(x, y) || !ot_value_eq(ctx, &x, &y, null_seen)) return false;
  }
  return true;
}

}  // namespace

OBEXPORT int OBAPI ot_is_array_eq(obThis* ctx, OB_NARRAY* a, OB_NARRAY* b, int32_t* null_seen) {
  if (*null_seen) return 1;
  const uint32_t count = ot_array_num_items(ctx, a);
  if (count != ot_array_num_items(ctx, b)) return 0;
  if (count == 0) return 1;
  const bool typed = ot_array_class_hndl(ctx, a) == kAnyElements && ot_array_class_hndl(ctx, b) == kAnyElements;
  return (typed ? equal_typed(ctx, a, b, count, null_seen) : equal_pairwise(ctx, a, b, count, null_seen)) ? 1 : 0;
}
