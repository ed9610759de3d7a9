// Equality of two value items: the comparison the operators and the
// object manager share.
#include "equality_local.h"

using namespace equality;

namespace {

// Two non-NULL items. handled is false for a type code without comparison.
bool equal_values(obThis* ctx, const OT_DATA_NODE& a, const OT_DATA_NODE& b, int32_t* null_seen, bool* handled) {
  *handled = true;
  if ((a.flags ^ b.flags) & OT_FLAG_ARRAY) return false;  // an array and a single value
  if (a.flags & OT_FLAG_ARRAY) {
    return ot_is_array_eq(ctx, reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(a.value)),
                          reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(b.value)), null_seen) == 1;
  }
  if (is_instance(a)) return is_instance(b) && equal_instances(ctx, a, b, null_seen);
  if (is_enumerated(a)) return static_cast<uint16_t>(a.value) == static_cast<uint16_t>(b.value);
  return equal_by_type(ctx, a.type, a, b, handled);
}

}  // namespace

OBEXPORT int OBAPI ot_value_eq(obThis* ctx, const OT_DATA_NODE* a, const OT_DATA_NODE* b, int32_t* null_seen) {
  if (is_null(*a) || is_null(*b)) {
    *null_seen = 1;
    return 0;
  }
  bool handled;
  const bool equal = equal_values(ctx, *a, *b, null_seen, &handled);
  if (!handled) type_not_handled(ctx, "Value");
  return equal ? 1 : 0;
}

// Whether two stored values are the same: two NULLs are, a NULL and a
// value are not; a type without comparison is not equal and raises nothing.
OBEXPORT int OBAPI ot_values_equal(obThis* ctx, const OT_DATA_NODE* a, const OT_DATA_NODE* b) {
  if (is_null(*a) || is_null(*b)) return is_null(*a) && is_null(*b) ? 1 : 0;
  int32_t null_seen = 0;
  bool handled;
  const bool equal = equal_values(ctx, *a, *b, &null_seen, &handled);
  return equal && handled && !null_seen ? 1 : 0;
}
