// Comparing types: type descriptors and classes by their defining group,
// and the result type of arithmetic on two types.
#include <initializer_list>

#include "core/api/obgroup.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"

namespace {

// Anything outside the simple types counts as a class here, including ids of the "no class" kind.
bool is_class(uint16_t type) { return OB_CLASS_KIND(type) != OB_KIND_TYPE; }

// Resolves both classes to their defining group and id; true when they
// resolve to the same.
bool same_class(obThis* ctx, OB_GROUP* ga, uint16_t ca, OB_GROUP* gb, uint16_t cb) {
  // Works on its own copies of the group and id, so the caller's stay as they were. A class that
  // cannot be resolved equals nothing, not even itself.
  if (!ob_class_indirect(ctx, &ga, &ca) || !ob_class_indirect(ctx, &gb, &cb)) return false;
  return ga == gb && ca == cb;
}

bool one_of(uint16_t t, std::initializer_list<uint16_t> set) {
  for (uint16_t s : set)
    if (s == t) return true;
  return false;
}

}  // namespace

// Groups matter only when both sides are classes. Otherwise the codes alone decide: a long is a
// long in any group, and a class never matches a simple type.
OBEXPORT int OBAPI ot_types_equal(obThis* ctx, const OT_TYPE_DESC* a, const OT_TYPE_DESC* b) {
  if (!is_class(a->type) || !is_class(b->type)) return a->type == b->type;
  return same_class(ctx, a->group, a->type, b->group, b->type);
}

OBEXPORT int OBAPI ot_class_compare(obThis* ctx, uint16_t group_a, uint16_t class_a, uint16_t group_b,
                                    uint16_t class_b) {
  return same_class(ctx, ob_group_find(ctx, group_a), class_a, ob_group_find(ctx, group_b), class_b);
}

// The order of the operands counts when one is not numeric: integer with string gives string,
// string with integer gives integer. Two numeric types give the wider or unsigned result in either
// order.
OBEXPORT uint16_t OBAPI ot_math_type_convert(uint16_t a, uint16_t b) {
  // A type without an attribute, such as void or any, has no say, and the other type is taken as
  // it is.
  if (ot_type_attr(a) == OT_ATTR_NONE) return b;
  if (ot_type_attr(b) == OT_ATTR_NONE) return a;
  if (a == OT_VOID || a > OT_ULONG) return b;
  switch (a) {
    case OT_INTEGER:
    case OT_LONG:
      // Two integers widen to long. Pairs not named here, such as long with long or integer with
      // double, fall through to the second type.
      if (b == OT_INTEGER) return OT_LONG;
      if (b == OT_UINT) return OT_ULONG;
      break;
    case OT_REAL:
      if (one_of(b, {OT_INTEGER, OT_LONG, OT_DECIMAL, OT_UINT, OT_ULONG})) return OT_REAL;
      break;
    case OT_DOUBLE:
      return OT_DOUBLE;
    case OT_DECIMAL:
      if (one_of(b, {OT_INTEGER, OT_LONG, OT_UINT, OT_ULONG})) return OT_DECIMAL;
      break;
    case OT_UINT:
    case OT_ULONG:
      // Signed with unsigned becomes unsigned long: uint with long gives ulong. A second ulong
      // needs no case, since the fall-through already returns it.
      if (one_of(b, {OT_INTEGER, OT_LONG, OT_UINT})) return OT_ULONG;
      break;
    default:
      break;
  }
  return b;
}
