// Checks that an any-typed value fits the declared type that receives it,
// and the duplication of an any-typed value's data.
#include <cstdlib>

#include "any_local.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/obtypedef.h"
#include "osfile.h"
#include "core/api/rterror.h"
#include "shdbg.h"

using namespace anyops;

namespace {

// 1 when the check passed; else 20519 naming the value's type and the
// target.
int verdict(obThis* ctx, bool passed, const OT_DATA_NODE* item, const char* target) {
  if (passed) return 1;
  return _rt_formatted_error(ctx, RT_ERR_ANY_CONVERT, type_name(ctx, item->type), target ? target : "");
}

bool is_class_typed(uint16_t type) {
  return OB_CLASS_KIND(type) == OB_KIND_SYSTEM || OB_CLASS_KIND(type) == OB_KIND_APPL;
}

OB_GROUP* running_group(obThis* ctx) {
  OB_GROUP* group = ob_group_find(ctx, ctx->run_group);
  return group ? group : ctx->current_group;
}

// Both classes resolved to their defining group are the same.
bool same_class(obThis* ctx, OB_GROUP* group_a, uint16_t class_a, OB_GROUP* group_b, uint16_t class_b) {
  if (!ob_class_indirect(ctx, &group_a, &class_a) || !ob_class_indirect(ctx, &group_b, &class_b)) return false;
  return group_a == group_b && class_a == class_b;
}

const char* class_name(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  return ot_get_class_name(ctx, group, class_id);
}

}  // namespace

extern "C" {

OBEXPORT int OBAPI ot_check_any_exact_type(obThis* ctx, const OT_DATA_NODE* item, uint16_t type) {
  if (is_array(item)) return array_error(ctx);
  return verdict(ctx, item->type == type, item, type_name(ctx, type));
}

OBEXPORT int OBAPI ot_check_any_string_type(obThis* ctx, const OT_DATA_NODE* item, uint16_t target) {
  if (is_array(item)) return array_error(ctx);
  return verdict(ctx, item->type == OT_STRING || item->type == OT_CHARACTER, item, type_name(ctx, target));
}

OBEXPORT int OBAPI ot_check_any_math_type(obThis* ctx, const OT_DATA_NODE* item, uint16_t target) {
  if (is_array(item)) return array_error(ctx);
  return verdict(ctx, is_numeric(item), item, type_name(ctx, target));
}

OBEXPORT int OBAPI ot_check_any_enum_type(obThis* ctx, const OT_DATA_NODE* item, OB_GROUP* target_group,
                                          uint16_t target_class) {
  if (is_array(item)) return array_error(ctx);
  const bool passed = is_class_typed(item->type) && OT_STYLE(item->flags) != OT_STYLE_HEAP &&
                      same_class(ctx, running_group(ctx), item->type, target_group, target_class);
  return verdict(ctx, passed, item, class_name(ctx, target_group, target_class));
}

OBEXPORT int OBAPI ot_check_any_object_type(obThis* ctx, const OT_DATA_NODE* item, OB_GROUP* target_group,
                                            uint16_t target_class) {
  const char* target = class_name(ctx, target_group, target_class);
  if (is_array(item)) {
    // A class that is autoinstantiated can be built from a one-dimensional
    // array.
    const auto* array = reinterpret_cast<const OB_NARRAY*>(static_cast<uintptr_t>(item->value));
    const bool one_dimension = array && ot_array_num_dimensions(ctx, array) == 1;
    const uint16_t group_id = target_group ? target_group->group_id : OB_NO_GROUP;
    if (one_dimension && obIsClassAutoinstantiate(ctx, OB_HNDL(group_id, target_class))) return 1;
    return array_error(ctx);
  }
  bool passed = false;
  if (is_class_typed(item->type) && OT_STYLE(item->flags) == OT_STYLE_HEAP) {
    auto* instance = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value));
    passed = instance == nullptr;
    if (instance) {
      OB_GROUP* group = nullptr;
      const uint16_t class_id = ob_get_obinst_class_id(ctx, instance, &group);
      passed = std::abs(ob_find_type_ancestor(ctx, target_group, target_class, group, class_id)) == 1;
    }
  }
  return verdict(ctx, passed, item, target);
}

OBEXPORT int OBAPI ot_duplicate_any(obThis* ctx, OT_DATA_NODE* item) {
  if (is_array(item)) {
    // A deep copy: the elements get data (and object references) of their
    // own, and the copy is the item's own, no longer a variable's lent one.
    ot_dup_value_in_place(ctx, running_group(ctx), item, 1, 0, 1);
    return 1;
  }
  if (is_null(item) || is_class_typed(item->type)) return 1;
  void* data = item->value ? ot_get_valptr(ctx, item) : nullptr;
  void* copy = nullptr;
  switch (item->type) {
    case OT_STRING:
      copy = ob_dup_string(ctx, static_cast<const char*>(data));
      break;
    case OT_BLOB:
      copy = ob_dup_blob(ctx, data);
      break;
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      copy = ob_dup_time(ctx, data);
      break;
    case OT_INTEGER:
    case OT_LONG:
    case OT_REAL:
    case OT_DOUBLE:
    case OT_DECIMAL:
    case OT_BOOLEAN:
    case OT_ANY:
    case OT_UINT:
    case OT_ULONG:
    case OT_CURSOR:
    case OT_DBPROC:
    case OT_CHARACTER:
      return 1;
    default:
      _sh_dbg_out(0, "Internal Error: Invalid type in ot_duplicate_any\n");
      osAssert("Invalid type in ot_duplicate_any", "otany", __LINE__);
      return 1;
  }
  // The copy is the item's own data, no longer a variable's shared one.
  item->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
  item->flags = OT_WITH_STYLE(item->flags, OT_STYLE_HEAP);
  item->flags = ot_own_data_flags(item->flags);
  return 1;
}

}  // extern "C"
