// Any-typed values converted to arrays of a given element type: the value
// must hold an array (or, for a bounded character array, a string), and
// every element's type must be acceptable for the element type. The
// elements are copied and bound to the new elements as arguments are
// bound to parameters; the source array is freed afterwards, unless it is
// a variable's or field's array that the push lent. A
// one-dimensional any-typed array of arrays converted to a structure class
// becomes an array of structures, one made of each element.
#include <algorithm>

#include "arrays_local.h"
#include "core/api/obenum.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otargconv.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"

using arrays::descriptor_of;
using arrays::current_group_id;
using arrays::word_of;

namespace {

const char* type_name(obThis* ctx, uint16_t type) {
  const char* name = ot_get_class_name(ctx, ctx->current_group, type);
  return name ? name : "";
}

// Raises 20540 for the first element the element type does not accept.
bool elements_fit(obThis* ctx, OB_NARRAY* source, uint16_t type) {
  const uint32_t count = ot_array_num_items(ctx, source);
  for (uint32_t i = 0; i < count; ++i) {
    const OT_DATA_NODE* e = ot_array_index(ctx, source, i);
    int relation = 0;
    if (ot_check_types(ctx, ctx->current_group, type, 0, ctx->current_group, e->type,
                       (e->flags & OT_FLAG_ARRAY) != 0, &relation) != OT_CHECK_OK) {
      _rt_formatted_error(ctx, RT_ERR_ANY_MISMATCH, type_name(ctx, type), type_name(ctx, e->type));
      return false;
    }
  }
  return true;
}

// Copies of the source's elements bound to the target's first elements
// (an unbounded target grows to the source's length); the target's
// element flag word becomes the first element's without the NULL bit.
void fill(obThis* ctx, OB_NARRAY* target, OB_NARRAY* source) {
  const uint32_t available = ot_array_num_items(ctx, source);
  const uint32_t count = target->kind == OB_NARRAY_UNBOUNDED ? available : std::min(available, target->item_count);
  for (uint32_t i = 0; i < count; ++i) {
    OT_DATA_NODE copy = *ot_array_index(ctx, source, i);
    ot_dup_value_in_place(ctx, ctx->current_group, &copy, 1, 0, 0);
    OT_DATA_NODE* element = ot_array_index(ctx, target, i);
    if (element) ot_set_lvalue(ctx, current_group_id(ctx), element, &copy, 0);
  }
  if (count) target->item_flags = static_cast<uint16_t>(ot_array_index(ctx, target, 0)->flags & ~OT_FLAG_NULL);
}

// The element flag word of structures owned by their elements: an
// autoinstantiated object reference held by pointer.
constexpr uint16_t kStructureFlags = 0x0D04u;

// Whether the conversion makes structures of the source's elements.
bool makes_structures(obThis* ctx, const OB_NARRAY* source, uint16_t type, uint16_t dim_count) {
  return OB_HNDL_CLASS(source->item_type) == OT_ANY && source->dim_count == 1 && dim_count == 1 &&
         OB_CLASS_KIND(type) != OB_KIND_TYPE && !ob_is_type_enum(ctx, ctx->current_group, type);
}

// Element i of the target holds the instance through a counted reference.
void hold(obThis* ctx, OB_NARRAY* target, uint32_t i, OB_OBJECT* inst, uint16_t type) {
  OT_DATA_NODE* element = ot_array_index(ctx, target, i);
  *element = OT_DATA_NODE{word_of(inst), kStructureFlags, type};
  ob_insert_instance_ref(ctx, inst, &element->value);
}

// Every target element a structure of the type: made of the source element
// of the same index (runtime error 20549 for one that is no array), or a
// new one past the source's elements. False after an error.
bool fill_structures(obThis* ctx, OB_NARRAY* target, OB_NARRAY* source, uint16_t type) {
  const OB_CLASS_HNDL cls = OB_HNDL(current_group_id(ctx), type);
  const uint32_t available = ot_array_num_items(ctx, source);
  const uint32_t count = target->kind == OB_NARRAY_UNBOUNDED ? available : target->item_count;
  for (uint32_t i = 0; i < count; ++i) *ot_array_index(ctx, target, i) = OT_DATA_NODE{0, 0, type};
  for (uint32_t i = 0; i < count; ++i) {
    OB_OBJECT* inst = nullptr;
    if (i >= available) {
      inst = ob_create_obinst(ctx, cls);
    } else {
      const OT_DATA_NODE* e = ot_array_index(ctx, source, i);
      if (!(e->flags & OT_FLAG_ARRAY)) {
        _rt_formatted_error(ctx, RT_ERR_ARRAY_OBJECT_TYPE);
        return false;
      }
      inst = ot_convert_array_to_object(ctx, descriptor_of(*e), cls);
    }
    if (!inst) return false;
    hold(ctx, target, i, inst, type);
  }
  return true;
}

// The checks and the copy shared by both shapes: the target made by make
// (null when no memory is left), or null after a runtime error. The
// source array is freed in every case where it is the value's own.
template <typename Make, typename MakeStructures>
OB_NARRAY* convert(obThis* ctx, OT_DATA_NODE* value, uint16_t type, uint16_t dim_count, Make make,
                   MakeStructures make_structures) {
  OB_NARRAY* source = (value->flags & OT_FLAG_ARRAY) ? descriptor_of(*value) : nullptr;
  if (!source) {
    _rt_formatted_error(ctx, RT_ERR_ANY_NOT_ARRAY);
    return nullptr;
  }
  OB_NARRAY* target = nullptr;
  if (makes_structures(ctx, source, type, dim_count)) {
    target = make_structures();
    if (target && !fill_structures(ctx, target, source, type)) {
      uint32_t word = word_of(target);
      ot_free_array(ctx, &word);
      target = nullptr;
    }
  } else if (elements_fit(ctx, source, type)) {
    target = make();
    if (target) fill(ctx, target, source);
  }
  if (!ot_data_lent(value)) ot_free_array(ctx, &value->value);
  return target;
}

}  // namespace

extern "C" {

OBEXPORT OB_NARRAY* OBAPI ot_convert_any_to_bounded(obThis* ctx, OT_DATA_NODE* value, uint16_t type,
                                                    uint32_t length, uint16_t dim_count, const OB_ARRAY_DIM* bounds) {
  // A string for a character array: its characters, cut or padded to the
  // first dimension's bounds.
  if (type == OT_CHARACTER && value->type == OT_STRING && !(value->flags & OT_FLAG_ARRAY)) {
    const char* text = (value->flags & OT_FLAG_NULL) ? nullptr : static_cast<const char*>(ot_get_valptr(ctx, value));
    OT_DATA_NODE chars{0, 0, OT_CHARACTER};
    const int made = ot_create_bounded_chararray_from_string(ctx, text, bounds, &chars);
    ot_free_val_ptr(ctx, value);
    return made ? descriptor_of(chars) : nullptr;
  }
  return convert(
      ctx, value, type, dim_count,
      [&] { return ot_array_create_bounded(ctx, length, OB_HNDL(OB_NO_GROUP, type), 0, dim_count, bounds); },
      [&] {
        return ob_narray_create_static(ctx, ctx->lvalue_subpool, length,
                                       OB_HNDL(current_group_id(ctx), type), sizeof(OT_DATA_NODE), dim_count, bounds,
                                       kStructureFlags, 0, 1, nullptr);
      });
}

OBEXPORT OB_NARRAY* OBAPI ot_convert_any_to_unbounded(obThis* ctx, OT_DATA_NODE* value, uint16_t type) {
  return convert(
      ctx, value, type, 1, [&] { return ot_array_create_unbounded(ctx, OB_HNDL(OB_NO_GROUP, type), 0); },
      [&] {
        return ob_narray_create_dynamic(ctx, ctx->lvalue_subpool,
                                        OB_HNDL(current_group_id(ctx), type), sizeof(OT_DATA_NODE), kStructureFlags, 0,
                                        1, nullptr);
      });
}

}  // extern "C"
