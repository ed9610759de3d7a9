// Conversions of an any-typed value, in place on the node W1 deep, to the
// declared type that receives it, the value's type being known only now:
// numbers are converted, the other types checked. A value that cannot
// become the target raises 20529 (an array), 20563 (no value), 20591 (an
// any never assigned) or 20519, and the node is left as it was.
#include "core/instructions/otarray.h"
#include "convert_local.h"
#include "core/api/obcall.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/otany.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"

namespace {

using cnv::is_null;

bool is_array(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_ARRAY) != 0; }
bool is_class_typed(uint16_t type) {
  return OB_CLASS_KIND(type) == OB_KIND_SYSTEM || OB_CLASS_KIND(type) == OB_KIND_APPL;
}

// The group of the running routine's class, where type names are looked up.
OB_GROUP* running_group(obThis* ctx) {
  OB_GROUP* group = ob_group_find(ctx, ctx->run_group);
  return group ? group : ctx->current_group;
}
const char* name_of(obThis* ctx, OB_GROUP* group, uint16_t type) {
  const char* name = ot_get_class_name(ctx, group, type);
  return name ? name : "";
}

// The error of a value that is neither an array nor of the target type.
int32_t refuse(obThis* ctx, const OT_DATA_NODE& item, const char* target) {
  if (item.type == OT_VOID) return rt_error(ctx, RT_ERR_VOID_IN_EXPRESSION);
  const int id = item.type == OT_ANY ? RT_ERR_ANY_UNINITIALISED : RT_ERR_ANY_CONVERT;
  return _rt_formatted_error(ctx, id, name_of(ctx, running_group(ctx), item.type), target);
}
int32_t refuse(obThis* ctx, const OT_DATA_NODE& item, uint16_t target) {
  return refuse(ctx, item, name_of(ctx, running_group(ctx), target));
}

// Numbers of another numeric type are converted (a NULL source reads as
// 0) and their own data freed.
int32_t to_number(obThis* ctx, const uint16_t* instruction, uint16_t target) {
  OT_STACK_NODE* node = cnv::target_node(ctx, instruction);
  OT_DATA_NODE source = node->item;
  if (is_array(source)) return rt_error(ctx, RT_ERR_ANY_ARRAY);
  if (ot_type_attr(source.type) != OT_ATTR_NUMERIC) return refuse(ctx, source, target);
  if (source.type == target) return 1;
  cnv::convert_number(ctx, node, source, target);
  ot_free_val_ptr(ctx, &source);
  return 1;
}

// Types that are only checked.
int32_t check_exact(obThis* ctx, const uint16_t* instruction, uint16_t target) {
  const OT_DATA_NODE& item = cnv::target_node(ctx, instruction)->item;
  if (is_array(item)) return rt_error(ctx, RT_ERR_ANY_ARRAY);
  return item.type == target ? 1 : refuse(ctx, item, target);
}

// The group a class id of an operand word belongs to: the system type
// group for the system kind, else the current group.
OB_GROUP* group_of_class(obThis* ctx, uint16_t class_id) {
  return OB_CLASS_KIND(class_id) == OB_KIND_SYSTEM ? ctx->system_group : ctx->current_group;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_cnv_any_to_int) { return to_number(ctx, instruction, OT_INTEGER); }
SM_HANDLER(sm_cnv_any_to_uint) { return to_number(ctx, instruction, OT_UINT); }
SM_HANDLER(sm_cnv_any_to_long) { return to_number(ctx, instruction, OT_LONG); }
SM_HANDLER(sm_cnv_any_to_ulong) { return to_number(ctx, instruction, OT_ULONG); }
SM_HANDLER(sm_cnv_any_to_dec) { return to_number(ctx, instruction, OT_DECIMAL); }
SM_HANDLER(sm_cnv_any_to_float) { return to_number(ctx, instruction, OT_REAL); }
SM_HANDLER(sm_cnv_any_to_double) { return to_number(ctx, instruction, OT_DOUBLE); }

SM_HANDLER(sm_cnv_any_to_bool) { return check_exact(ctx, instruction, OT_BOOLEAN); }
SM_HANDLER(sm_cnv_any_to_binary) { return check_exact(ctx, instruction, OT_BLOB); }
SM_HANDLER(sm_cnv_any_to_date) { return check_exact(ctx, instruction, OT_DATE); }
SM_HANDLER(sm_cnv_any_to_time) { return check_exact(ctx, instruction, OT_TIME); }
SM_HANDLER(sm_cnv_any_to_datetime) { return check_exact(ctx, instruction, OT_DATETIME); }
SM_HANDLER(sm_cnv_any_to_handle) { return check_exact(ctx, instruction, OT_OBJHANDLE); }

// A string passes; a character, or an array of characters, becomes its
// text.
SM_HANDLER(sm_cnv_any_to_string) {
  OT_STACK_NODE* node = cnv::target_node(ctx, instruction);
  const OT_DATA_NODE item = node->item;
  if (is_array(item) && item.type == OT_CHARACTER) {
    node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ot_get_string_from_chararray(ctx, &item)));
    cnv::set_result(node, cnv::kHeapFlags, OT_STRING, is_null(item));
    return 1;
  }
  if (is_array(item)) return rt_error(ctx, RT_ERR_ANY_ARRAY);
  if (item.type == OT_STRING) return 1;
  if (item.type != OT_CHARACTER) return refuse(ctx, item, OT_STRING);
  const char* text = is_null(item) ? nullptr : ot_get_string_from_char(ctx, static_cast<char>(item.value));
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
  cnv::set_result(node, cnv::kHeapFlags, OT_STRING, is_null(item));
  return 1;
}

// A character passes; a string becomes its first character (0 when NULL),
// its own text freed.
SM_HANDLER(sm_cnv_any_to_char) {
  OT_STACK_NODE* node = cnv::target_node(ctx, instruction);
  OT_DATA_NODE item = node->item;
  if (is_array(item)) return rt_error(ctx, RT_ERR_ANY_ARRAY);
  if (item.type == OT_CHARACTER) return 1;
  if (item.type != OT_STRING) return refuse(ctx, item, OT_CHARACTER);
  const char* text = is_null(item) || !item.value ? nullptr : static_cast<const char*>(ot_get_valptr(ctx, &item));
  node->item.value = text ? static_cast<uint8_t>(text[0]) : 0u;
  cnv::set_result(node, RT_FLAGS_WORD16, OT_CHARACTER, is_null(item));
  ot_free_val_ptr(ctx, &item);
  return 1;
}

// W2 the enumerated type's class id: an enumerated value of that class
// passes.
SM_HANDLER(sm_cnv_any_to_enum) {
  const OT_DATA_NODE& item = cnv::target_node(ctx, instruction)->item;
  OB_GROUP* group = group_of_class(ctx, instruction[2]);
  if (is_array(item)) return rt_error(ctx, RT_ERR_ANY_ARRAY);
  if (!is_class_typed(item.type) || OT_STYLE(item.flags) == OT_STYLE_HEAP)
    return refuse(ctx, item, name_of(ctx, group, instruction[2]));
  return ot_check_any_enum_type(ctx, &item, group, instruction[2]);
}

// W2 the target class id. A one-dimensional array builds an instance of
// it (the array freed then, unless a variable's or field's array was lent
// by the push); a reference passes when its instance's class is the target or
// descends from it, and an autoinstantiated instance is copied.
SM_HANDLER(sm_cnv_any_to_object) {
  OT_STACK_NODE* node = cnv::target_node(ctx, instruction);
  const OT_DATA_NODE item = node->item;
  const uint16_t class_id = instruction[2];
  OB_GROUP* group = group_of_class(ctx, class_id);
  if (is_array(item)) {
    auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item.value));
    const uint16_t dimensions = array ? ot_array_num_dimensions(ctx, array) : 0;
    if (dimensions != 1) return _rt_formatted_error(ctx, RT_ERR_ARRAY_DIMENSIONS, static_cast<int>(dimensions));
    const uint16_t group_id = group ? group->group_id : OB_NO_GROUP;
    OB_OBJECT* instance = ot_convert_array_to_object(ctx, array, OB_HNDL(group_id, class_id));
    if (!instance) return 0;
    node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(instance));
    cnv::set_result(node, cnv::kHeapFlags, class_id, is_null(item));
    if (!ot_data_lent(&item)) ob_free_array_value(ctx, array);
    return 1;
  }
  if (!is_class_typed(item.type) || OT_STYLE(item.flags) != OT_STYLE_HEAP)
    return refuse(ctx, item, name_of(ctx, group, class_id));
  if (is_null(item) || !item.value) return 1;
  const int32_t passed = ot_check_any_object_type(ctx, &item, group, class_id);
  if (passed != 1) return passed;
  auto* instance = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
  if (ob_is_rtinst_autoinstantiate(ctx, instance))
    node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_copy_rtinst(ctx, instance)));
  return 1;
}

}  // extern "C"
