// What the root class answers about an object: the name of its class, the
// value of the object enumeration that names its nearest system class, and
// the object that encloses it.
#include "kvstg.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "sysbind_local.h"

namespace {

// The object enumeration's type code.
constexpr uint16_t kObjectType = KV_SYSENUM_OBJECT;
// The root class, the type of a parent, and the flags of an object value.
constexpr uint16_t kRootClass = KV_SYSCLASS_KORVOBJECT;
constexpr uint16_t kParentFlags = 0x0D00;
// What a class outside the table answers, with the not-mapped flag set.
constexpr uint32_t kNotMapped = 3;

// The object the call runs on, or null.
OB_OBJECT* current_object(obThis* ctx) {
  OT_DATA_NODE item{};
  ot_get_curr_obinst_expr(ctx, &item, nullptr);
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
}

}  // namespace

KVEXPORT uint32_t KVAPI fnClassIdToObjectType(uint16_t class_id, uint32_t* not_mapped) {
  const uint16_t index = OB_CLASS_INDEX(class_id);
  const bool system = OB_CLASS_KIND(class_id) == OB_KIND_SYSTEM && index < sysbind_object_value_count;
  const int16_t value = system ? sysbind_object_values[index] : -1;
  if (not_mapped) *not_mapped = value < 0 ? 1 : 0;
  return value < 0 ? kNotMapped : static_cast<uint32_t>(value);
}

KVEXPORT int32_t KVAPI fnTypeOf(obThis* ctx, uint32_t) {
  OB_OBJECT* object = current_object(ctx);
  OB_GROUP* group = nullptr;
  uint16_t id = object ? ob_get_obinst_class_id(ctx, object, &group) : (uint16_t)OB_NO_CLASS;
  uint16_t system = id != OB_NO_CLASS && group ? ob_get_ancestor_system_class(ctx, &group, id) : (uint16_t)OB_NO_CLASS;
  uint32_t not_mapped = 1;
  uint32_t value = system != OB_NO_CLASS ? fnClassIdToObjectType(system, &not_mapped) : 0;
  if (not_mapped) {
    ot_set_return_null(ctx, kObjectType);
    return 1;
  }
  ot_set_return_enum(ctx, kObjectType, value, 0);
  return 1;
}

KVEXPORT int32_t KVAPI fnObjClassName(obThis* ctx, uint32_t) {
  OB_OBJECT* object = current_object(ctx);
  OB_GROUP* group = nullptr;
  uint16_t id = object ? ob_get_obinst_class_id(ctx, object, &group) : (uint16_t)OB_NO_CLASS;
  const char* name = id != OB_NO_CLASS && group ? ob_class_name(ctx, OB_HNDL(group->group_id, id)) : nullptr;
  char* copy = kvstg_strdup(ctx->pool, name ? name : "",
                            ctx->lvalue_subpool);
  const OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), OT_WITH_STYLE(0, OT_STYLE_HEAP),
                          OT_STRING};
  ot_set_return_val(ctx, &item);
  return 1;
}

KVEXPORT int32_t KVAPI fnGetParent(obThis* ctx, uint32_t) {
  OB_OBJECT* object = current_object(ctx);
  OB_OBJECT* parent = object ? ob_get_parent_obinst(ctx, object) : nullptr;
  const OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent)), kParentFlags, kRootClass};
  ot_set_return_val(ctx, &item);
  return 1;
}
