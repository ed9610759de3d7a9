// Converting one argument to the declared type of its parameter, by the
// argument's passing form and the parameter's passing mode.
#include <string.h>

#include "argprep_local.h"
#include "core/api/obnarray.h"
#include "core/api/obtypedef.h"
#include "core/api/otargconv.h"

namespace {

// The shape of an array: bounded or not, dimensions, bounds.
struct Shape {
  bool bounded = false;
  uint32_t dims = 0;
  const OB_ARRAY_DIM* bounds = nullptr;
};

Shape shape_of_value(const OT_DATA_NODE* item) {
  Shape s;
  const OB_NARRAY* desc = (const OB_NARRAY*)(uintptr_t)item->value;
  if (!desc) return s;
  s.bounded = desc->kind == OB_NARRAY_BOUNDED;
  s.dims = desc->dim_count;
  if (s.bounded) s.bounds = OB_NARRAY_DIMS(desc);
  return s;
}

// A declared array descriptor: a dimension word, the bounds from offset 4.
Shape shape_of_declaration(const void* desc) {
  Shape s;
  if (!desc) return s;
  uint16_t word;
  memcpy(&word, desc, 2);
  s.bounded = (word & OB_ARRAY_BOUNDED_MASK) != 0;
  s.dims = word & OB_ARRAY_DIMS_MASK;
  if (s.bounded) s.bounds = (const OB_ARRAY_DIM*)((const uint8_t*)desc + 4);
  return s;
}

bool same_shape(const Shape& a, const Shape& b) {
  if (a.bounded != b.bounded) return false;
  if (!a.bounded) return true;
  if (a.dims != b.dims) return false;
  return !a.dims || (a.bounds && b.bounds && !memcmp(a.bounds, b.bounds, a.dims * sizeof(OB_ARRAY_DIM)));
}

// A class type resolved through external references from the group; the
// defining group's id, 0xFFFF for a simple type.
uint16_t resolve_type(obThis* ctx, OB_GROUP* from, uint16_t* type) {
  if (!argprep::is_class_type(*type)) return OB_NO_GROUP;
  OB_GROUP* g = from;
  uint16_t cls = *type;
  if (!g || !ob_class_indirect(ctx, &g, &cls)) return argprep::group_id_of(from);
  *type = cls;
  return g->group_id;
}

OB_GROUP* group_by_id(obThis* ctx, uint16_t id) { return id == OB_NO_GROUP ? nullptr : ob_group_find(ctx, id); }

// Frees the data the item held before its conversion, unless the
// conversion kept it.
void free_previous(obThis* ctx, OT_DATA_NODE* before, const OT_DATA_NODE* after) {
  if (before->value && before->value != after->value) argprep::free_made(ctx, before);
}

// The number of items of a bounded declaration: the product of its extents;
// false for an empty extent or a product beyond 32 bits.
bool declared_count(const Shape& s, uint32_t* count) {
  uint64_t n = 1;
  for (uint32_t d = 0; d < s.dims; ++d) {
    const int64_t extent = (int64_t)s.bounds[d].upper - s.bounds[d].lower + 1;
    if (extent <= 0) return false;
    n *= (uint64_t)extent;
    if (n > UINT32_MAX) return false;
  }
  *count = (uint32_t)n;
  return true;
}

// Two arrays of differing shape or element type: the argument gets a new
// array of the declared shape, its elements converted one by one.
int convert_array_arg(obThis* ctx, OT_DATA_NODE* arg, const void* declaration, uint16_t source_group,
                      uint16_t source_type, uint16_t target_group, uint16_t target_type, int* changed) {
  int relation = 0;
  if (ot_check_types(ctx, group_by_id(ctx, target_group), target_type, 1, group_by_id(ctx, source_group),
                     source_type, 1, &relation) != OT_CHECK_OK)
    return 0;
  OB_NARRAY* from = (OB_NARRAY*)(uintptr_t)arg->value;
  if ((arg->flags & OT_FLAG_NULL) || !from) return 1;
  const Shape to = shape_of_declaration(declaration);
  if (relation == 1 && same_shape(shape_of_value(arg), to)) return 1;  // usable as it is
  if (relation != 0 || source_type >= OT_TYPE_COUNT || target_type >= OT_TYPE_COUNT) return 0;
  const bool from_bounded = from->kind == OB_NARRAY_BOUNDED;
  OB_NARRAY* made = nullptr;
  if (to.bounded) {
    uint32_t count = 0;
    if (!declared_count(to, &count)) return 0;
    made = from_bounded ? ot_convert_bounded_to_bounded(ctx, from, target_type, count, (uint16_t)to.dims, to.bounds)
                        : ot_convert_unbounded_to_bounded(ctx, from, target_type, count, (uint16_t)to.dims, to.bounds);
  } else {
    made = from_bounded ? ot_convert_bounded_to_unbounded(ctx, from, target_type)
                        : ot_convert_unbounded_to_unbounded(ctx, from, target_type);
  }
  if (!made) return 0;
  arg->value = (uint32_t)(uintptr_t)made;
  arg->flags = (uint16_t)(OT_WITH_STYLE(arg->flags, OT_STYLE_HEAP) | OT_FLAG_ARRAY);
  arg->type = target_type;
  *changed = 1;
  return 1;
}

}  // namespace

OBEXPORT int OBAPI ob_convert_arg(obThis* ctx, OT_DATA_NODE* arg, const OT_DATA_NODE* target,
                                  const void* target_array, uint16_t impl_group, int* changed,
                                  uint16_t source_group) {
  *changed = 0;
  // A value of a built-in type, neither an array nor a reference packet,
  // stands as it is for a parameter of the same type: no group or class of
  // either side is looked up.
  if (!argprep::is_class_type(arg->type) && arg->type == target->type &&
      !((arg->flags | target->flags) & OT_FLAG_ARRAY) && argprep::passing_form(arg) != 2)
    return 1;
  OB_GROUP* impl = group_by_id(ctx, impl_group);
  const int target_is_array = (target->flags & OT_FLAG_ARRAY) != 0;
  uint16_t target_type = target->type;
  const uint16_t target_group = resolve_type(ctx, impl, &target_type);

  uint16_t src_group, src_type;
  int src_is_array;
  if (source_group != OB_NO_GROUP) {
    src_group = source_group;
    src_type = arg->type;
    src_is_array = (arg->flags & OT_FLAG_ARRAY) != 0;
  } else {
    ob_get_value_class(ctx, arg, impl_group, &src_group, &src_type, &src_is_array);
  }
  if (argprep::is_class_type(src_type)) src_group = resolve_type(ctx, group_by_id(ctx, src_group), &src_type);

  const bool both_references = argprep::passing_form(arg) == 2 && argprep::passing_form(target) == 2;
  bool identical = src_type == target_type && src_is_array == target_is_array &&
                   (src_group == target_group || !argprep::is_class_type(src_type));
  if (identical && src_is_array) {
    const OT_DATA_NODE* array_item = arg;
    if (argprep::passing_form(arg) == 2) array_item = argprep::refpak_target(ctx, (const OT_REFPAK*)(uintptr_t)arg->value);
    identical = array_item && same_shape(shape_of_value(array_item), shape_of_declaration(target_array));
  }
  if (both_references || identical) return identical ? 1 : 0;
  if (src_is_array && target_is_array && argprep::passing_form(arg) != 2)
    return convert_array_arg(ctx, arg, target_array, src_group, src_type, target_group, target_type, changed);
  return ob_convert_arg_value(ctx, arg, target, src_group, src_type, src_is_array, target_group, target_type,
                              target_is_array, changed);
}

OBEXPORT int OBAPI ob_convert_arg_value(obThis* ctx, OT_DATA_NODE* arg, const OT_DATA_NODE* target,
                                        uint16_t source_group, uint16_t source_type, int source_array,
                                        uint16_t target_group, uint16_t target_type, int target_array,
                                        int* changed) {
  int relation = 0;
  if (ot_check_types(ctx, group_by_id(ctx, target_group), target_type, target_array, group_by_id(ctx, source_group),
                     source_type, source_array, &relation) != OT_CHECK_OK)
    return 0;
  if ((arg->flags & OT_FLAG_NULL) || target->type == OT_ANY) return 1;
  if (relation == 1) return 1;  // the value stands for the target as it is
  if (relation != 0) return 0;
  // Two arrays are converted by ob_convert_arg, which knows the declared
  // shape; here they cannot be.
  if (source_array && target_array) return 0;
  if (source_type >= OT_TYPE_COUNT || target_type >= OT_TYPE_COUNT) return 0;
  if (!ot_argcnv_entry(source_type, target_type)) return 0;
  *changed = 1;
  return ot_argcnv_convert(ctx, arg, source_type, source_array, target_type, target_array);
}

namespace argprep {

int prepare_arg(obThis* ctx, OT_DATA_NODE* arg, OB_GROUP* impl_group, const OB_PARAM_DESC* param,
                uint16_t source_group, uint8_t* ownership, bool* made) {
  *made = false;
  *ownership = OB_ARG_CALLER;
  if (take_as_it_is(arg, param, ownership)) return 1;
  const uint32_t mode = OB_PARM_MODE(param->flags);
  const void* declared = nullptr;
  OT_DATA_NODE target{0, 0, param->type};
  if (param->flags & OB_PARM_ARRAY) {
    target.flags = (uint16_t)(OT_FLAG_ARRAY | (((param->flags >> 3) & 0x1Fu) << 1));
    const OB_CONPOOL* names = impl_group ? impl_group->type_table->proto_names : nullptr;
    if (names && (param->array & OB_CONST_OFFSET_MASK) + 4 <= names->data_used)
      declared = OB_CONST_ADDR(names, param->array);
  }
  const uint16_t impl = group_id_of(impl_group);
  OT_DATA_NODE read_only = target;
  set_passing_form(&read_only, 3);
  int changed = 0;

  switch (passing_form(arg)) {
    case 2:
      if (mode == OB_PASS_REF) {
        OT_DATA_NODE reference = target;
        set_passing_form(&reference, 2);
        return ob_convert_arg(ctx, arg, &reference, declared, impl, &changed, OB_NO_GROUP);
      }
      if (mode == OB_PASS_VALUE) {
        uint16_t group = source_group;
        bool copied = false;
        if (!deref(ctx, arg, 1, &group, &copied)) return 0;
        set_passing_form(arg, 0);
        OT_DATA_NODE copy = *arg;
        *made = copied;
        if (!ob_convert_arg(ctx, arg, &target, declared, impl, &changed, group)) return 0;
        // Data not copied (an array) is still the caller's.
        if (changed && copied) free_previous(ctx, &copy, arg);
        *made = *made || changed;
        *ownership = OB_ARG_ADOPTED;
        return 1;
      } else {
        uint16_t group = source_group;
        if (!ob_deref_arg(ctx, arg, 0, &group)) return 0;
        set_passing_form(arg, 3);
        if (!ob_convert_arg(ctx, arg, &read_only, declared, impl, &changed, group)) return 0;
        set_passing_form(arg, 3);  // a converter gives the target's flags: the copy stays read-only
        *made = changed != 0;
        if (changed) *ownership = OB_ARG_TEMPORARY;
        return 1;
      }
    case 3:
      if (mode == OB_PASS_REF) return 0;
      if (mode == OB_PASS_VALUE) {
        bool copied = false;
        if (!own_data(ctx, arg, impl, &copied)) return 0;
        set_passing_form(arg, 0);
        OT_DATA_NODE copy = *arg;
        *made = copied;
        if (!ob_convert_arg(ctx, arg, &target, declared, impl, &changed, source_group)) return 0;
        // Data not copied (an array) is still the caller's.
        if (changed && copied) free_previous(ctx, &copy, arg);
        *made = *made || changed;
        *ownership = OB_ARG_ADOPTED;
        return 1;
      }
      if (!ob_convert_arg(ctx, arg, &read_only, declared, impl, &changed, source_group)) return 0;
      set_passing_form(arg, 3);
      *made = changed != 0;
      if (changed) *ownership = OB_ARG_TEMPORARY;
      return 1;
    case 0: {
      if (mode == OB_PASS_REF) return 0;
      OT_DATA_NODE before = *arg;
      if (!ob_convert_arg(ctx, arg, mode == OB_PASS_VALUE ? &target : &read_only, declared, impl, &changed,
                          source_group))
        return 0;
      if (changed) free_previous(ctx, &before, arg);
      *made = changed != 0;
      if (mode == OB_PASS_VALUE) {
        *ownership = OB_ARG_ADOPTED;
      } else {
        set_passing_form(arg, 3);
        *ownership = OB_ARG_TEMPORARY;
      }
      return 1;
    }
    default:
      if (!ob_convert_arg(ctx, arg, &read_only, declared, impl, &changed, source_group)) return 0;
      set_passing_form(arg, 3);
      *made = changed != 0;
      if (changed) *ownership = OB_ARG_TEMPORARY;
      return 1;
  }
}

}  // namespace argprep

OBEXPORT int OBAPI ob_prepare_arg(obThis* ctx, OT_DATA_NODE* arg, OB_GROUP* impl_group, const OB_PARAM_DESC* param,
                                  uint16_t source_group, uint8_t* ownership) {
  bool made = false;
  return argprep::prepare_arg(ctx, arg, impl_group, param, source_group, ownership, &made);
}
