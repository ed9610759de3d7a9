// Whether a value of one type may be passed where another is expected.
#include "core/api/otargconv.h"
#include "core/api/otvalue.h"
#include "core/api/obtypedef.h"

namespace {

bool is_class(uint16_t type) { return OB_CLASS_KIND(type) != OB_KIND_TYPE; }
bool is_numeric_code(uint16_t type) { return !is_class(type) && ot_type_attr(type) == OT_ATTR_NUMERIC; }

}  // namespace

OBEXPORT int OBAPI ot_types_compatible(obThis* ctx, OB_GROUP* group_a, uint16_t type_a, OB_GROUP* group_b,
                                       uint16_t type_b, int* relation) {
  *relation = 0;
  const int attr_b = ot_type_attr(type_b);
  switch (ot_type_attr(type_a)) {
    case OT_ATTR_NONE:
      return 1;
    case OT_ATTR_NUMERIC:
      return is_numeric_code(type_b) || attr_b == OT_ATTR_NONE;
    case OT_ATTR_OTHER:
      if (attr_b == OT_ATTR_NONE) return 1;
      if (!is_class(type_a) && !is_class(type_b)) return type_a == type_b;
      if (is_class(type_a) && is_class(type_b)) {
        const int answer = ob_find_type_ancestor(ctx, group_a, type_a, group_b, type_b);
        if (answer < 1) return 0;
        *relation = answer;
        return 1;
      }
      return 0;
    default:  // text and times
      if (type_a == type_b || attr_b == OT_ATTR_NONE) return 1;
      return (type_a == OT_STRING && type_b == OT_CHARACTER) || (type_a == OT_CHARACTER && type_b == OT_STRING);
  }
}

OBEXPORT int OBAPI ot_check_types(obThis* ctx, OB_GROUP* group_a, uint16_t type_a, int array_a, OB_GROUP* group_b,
                                  uint16_t type_b, int array_b, int* relation) {
  *relation = 0;
  if (type_a == OB_NO_CLASS || type_b == OB_NO_CLASS) return OT_CHECK_NOCLASS;
  const bool text_pair =
      (type_a == OT_STRING && type_b == OT_CHARACTER) || (type_a == OT_CHARACTER && type_b == OT_STRING);
  if (array_a && array_b) {
    if (text_pair) return OT_CHECK_OK;
    return ot_types_compatible(ctx, group_a, type_a, group_b, type_b, relation) ? OT_CHECK_OK : OT_CHECK_ARRAYS;
  }
  if (array_a || array_b) {
    const uint16_t array_type = array_a ? type_a : type_b;
    const uint16_t other_type = array_a ? type_b : type_a;
    if ((array_type == OT_CHARACTER && other_type == OT_STRING) || other_type == OT_ANY) return OT_CHECK_OK;
    return OT_CHECK_ARRAY_ONE;
  }
  return ot_types_compatible(ctx, group_a, type_a, group_b, type_b, relation) ? OT_CHECK_OK : OT_CHECK_SCALARS;
}
