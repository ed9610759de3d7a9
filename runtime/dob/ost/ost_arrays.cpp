// Arrays on the application server's stream: an unbounded array as its
// count and elements, a bounded one as its elements alone, first dimension
// slowest; and the array definitions that give a receiving item its shape.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "core/api/obarray.h"
#include "core/api/obfield.h"
#include "core/api/obclass.h"
#include "core/api/otvalue.h"
#include "dob/api/ostvalues.h"
#include "ost_local.h"

namespace {

OB_NARRAY* array_of(const OT_DATA_NODE* item) {
  return reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item->value));
}

// Elements of no type and enumerated elements take no bytes on the stream,
// so nothing the stream holds bounds their count: an unbounded array of
// them takes at most this many.
constexpr uint32_t kMaxEmptyElements = 0x10000u;

bool carries_nothing(uint16_t type, uint16_t element_flags) {
  return type == OT_VOID || (ost_is_class_type(type) && (element_flags & OT_STYLE_MASK) != 0x0C00u);
}

uint32_t element_count(const OB_NARRAY* array) {
  return array->kind == OB_NARRAY_UNBOUNDED ? static_cast<const OB_DYNARRAY*>(array->items)->usedSize
                                            : array->item_count;
}

// Steps the subscripts to the next combination, the last dimension
// fastest; false after the last one.
bool next_subscripts(std::vector<int32_t>& subscripts, const OB_ARRAY_DIM* bounds) {
  for (size_t d = subscripts.size(); d-- > 0;) {
    if (subscripts[d] < bounds[d].upper) {
      subscripts[d]++;
      return true;
    }
    subscripts[d] = bounds[d].lower;
  }
  return false;
}

// Visits the bounded array's items in the order of the stream; stops at
// the first visit that answers non-zero and answers it.
template <typename Visit>
int32_t for_each_bounded(obThis* ctx, OB_NARRAY* array, Visit visit) {
  const uint16_t dims = array->dim_count;
  const OB_ARRAY_DIM* bounds = OB_NARRAY_DIMS(array);
  if (!dims || !array->item_count) return 0;
  std::vector<int32_t> subscripts(dims);
  for (uint16_t d = 0; d < dims; d++) subscripts[d] = bounds[d].lower;
  do {
    const int32_t index = ob_array_linear_index(ctx, array, subscripts.data());
    if (index < 0 || static_cast<uint32_t>(index) >= array->item_count) return OST_E_FAIL;
    if (int32_t result = visit(static_cast<OT_DATA_NODE*>(array->items) + index)) return result;
  } while (next_subscripts(subscripts, bounds));
  return 0;
}

// The shape a received array takes.
struct Shape {
  bool bounded = false;
  uint32_t count = 0;
  uint16_t dims = 0;
  const OB_ARRAY_DIM* bounds = nullptr;
  uint16_t element_flags = 0;
};

// Reads one element into the item: its flags and type set from the
// array's, its value cleared.
int32_t read_element(OstValueContext* m, OT_DATA_NODE* element, const Shape& shape, uint16_t type,
                     const uint16_t* group_store) {
  element->flags = shape.element_flags;
  if (type != OT_ANY) element->type = type;
  element->value = 0;
  return ost_read_value(m, element, 0, group_store);
}

void discard_array(OstValueContext* m, OB_NARRAY* array, uint16_t type) {
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(array)), 0x2D00, type};
  ot_free_out_node(m->ctx, &item);
}

}  // namespace

int32_t ost_write_array(OstValueContext* m, const OT_DATA_NODE* item, const char* as_class) {
  OB_NARRAY* array = array_of(item);
  if (!array) return OST_E_FAIL;
  const bool unbounded = array->kind == OB_NARRAY_UNBOUNDED;
  const uint16_t type = OB_HNDL_CLASS(array->item_type);
  const uint32_t count = element_count(array);
  if (ost_tracing(m)) {
    // One line of the two parts, so that an indented trace indents it once.
    char head[256];
    if (ost_is_class_type(type))
      snprintf(head, sizeof head, "Write Array: type(%s), asType(%s), ", ob_class_name(m->ctx, array->item_type),
               as_class ? as_class : "");
    else
      snprintf(head, sizeof head, "Write Array: type(%d), ", type);
    ost_trace(m, "%s%s, numItems(%u)\r\n", head, unbounded ? "Unbounded" : "Bounded", count);
  }
  ost_indent(m);
  if (unbounded) {
    m->stream->ops->write_ulong(m->stream, &count);
    auto* store = static_cast<OB_DYNARRAY*>(array->items);
    for (uint32_t i = 0; i < count; i++) {
      auto* element = static_cast<const OT_DATA_NODE*>(ob_dynarray_index(m->ctx, store, i, 0));
      if (!element) break;
      ost_write_value(m, element, as_class, 0);
      if (m->null_flag_mode) ost_null_list_append(&m->write_list, element->flags & OT_FLAG_NULL);
    }
  } else {
    for_each_bounded(m->ctx, array, [&](OT_DATA_NODE* element) {
      ost_write_value(m, element, as_class, 0);
      return 0;
    });
  }
  ost_outdent(m);
  return 0;
}

int32_t ost_read_array(OstValueContext* m, OT_DATA_NODE* target, const uint16_t* group_store) {
  const uint16_t type = target->type;
  const uint16_t group = ost_is_class_type(type) && group_store ? *group_store : OB_NO_GROUP;
  const uint32_t item_type = OB_HNDL(group, type);
  Shape shape;
  // A get-property reply and a server's top-level value take their shape
  // from the declaration's definition; otherwise from the array held.
  const bool from_definition = m->request_kind == 3 || (m->server_side && !m->inside_structure);
  uint16_t* definition = nullptr;
  if (from_definition) {
    definition = reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(target->value));
    shape.element_flags = static_cast<uint16_t>(target->flags & ~OT_FLAG_ARRAY);
    if (definition && OB_ARRAYDEF_DIMS(definition)) {
      shape.bounded = OB_ARRAYDEF_BOUNDED(definition);
      shape.dims = OB_ARRAYDEF_DIMS(definition);
      shape.bounds = OB_ARRAYDEF_BOUNDS(definition);
      shape.count = ob_get_array_len(m->ctx, definition);
    }
  } else if (const OB_NARRAY* held = array_of(target)) {
    shape.bounded = held->kind != OB_NARRAY_UNBOUNDED;
    shape.element_flags = held->item_flags;
    if (shape.bounded) {
      shape.dims = held->dim_count;
      shape.bounds = OB_NARRAY_DIMS(held);
      shape.count = held->item_count;
    }
  } else {
    shape.element_flags = static_cast<uint16_t>(target->flags & ~OT_FLAG_ARRAY);
  }
  // Elements of an auto-instantiated class are read as structures, whatever
  // flags the shape gave them.
  if (ost_is_class_type(type) && ost_is_object_storage(shape.element_flags) &&
      obIsClassAutoinstantiate(m->ctx, ost_received_class(m, type, group_store)))
    shape.element_flags |= OT_FLAG_AUTOINST;
  // A bounded shape without bounds or with bounds giving no item count
  // makes no array.
  if (shape.bounded && (!shape.dims || shape.count == OB_ARRAY_LEN_INVALID || !shape.count)) {
    if (m->request_kind == 3) free(definition);
    return OST_E_FAIL;
  }
  OB_NARRAY* array = nullptr;
  int32_t result = 0;
  if (!shape.bounded) {
    uint32_t count = 0;
    m->stream->ops->read_ulong(m->stream, &count);
    if (m->stream->status) result = OST_E_FAIL;
    if (!result && count > kMaxEmptyElements && carries_nothing(type, shape.element_flags)) result = OST_E_FAIL;
    if (!result) {
      ost_trace(m, "NumItems(%u)\r\n", count);
      array = ob_narray_create_dynamic(m->ctx, m->ctx->lvalue_subpool, item_type, OB_ARRAY_ITEM_SIZE,
                                       shape.element_flags, 0, 1, ob_array_item_init_callback);
      if (!array) result = OST_E_FAIL;
    }
    // The store grows with each element read: a count the stream does not
    // hold fails at its first missing element, not at one allocation.
    auto* store = array ? static_cast<OB_DYNARRAY*>(array->items) : nullptr;
    for (uint32_t i = 0; !result && i < count; i++) {
      auto* element = static_cast<OT_DATA_NODE*>(ob_dynarray_index(m->ctx, store, i, 1));
      if (!element) {
        result = OST_E_FAIL;
        break;
      }
      result = read_element(m, element, shape, type, group_store);
      if (!result && m->null_flag_mode &&
          !ost_null_list_append(&m->read_list, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(element))))
        result = OST_E_FAIL;
    }
  } else {
    array = ob_narray_create_static(m->ctx, m->ctx->lvalue_subpool, shape.count, item_type, OB_ARRAY_ITEM_SIZE,
                                    shape.dims, shape.bounds, shape.element_flags, 0, 1,
                                    ob_array_item_init_callback);
    if (!array) result = OST_E_FAIL;
    if (!result)
      result = for_each_bounded(m->ctx, array, [&](OT_DATA_NODE* element) {
        return read_element(m, element, shape, type, group_store);
      });
  }
  if (m->request_kind == 3) free(definition);
  if (result) {
    if (array) discard_array(m, array, type);
    return result;
  }
  target->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(array));
  target->type = type;
  target->flags = 0x2D00;
  return 0;
}

extern "C" KVEXPORT int32_t KVAPI ost_make_array_definition(obThis* ctx, uint16_t** out, const uint16_t* descriptor) {
  if (!out) return OST_E_FAIL;
  *out = nullptr;
  if (!descriptor) return OST_E_FAIL;
  const uint16_t dims = static_cast<uint16_t>(descriptor[0] & OB_ARRAYDEF_DIMS_MASK);
  const uint16_t kind = static_cast<uint16_t>(descriptor[0] >> OB_ARRAYDEF_KIND_SHIFT);
  auto* definition = static_cast<uint16_t*>(calloc(1, OB_ARRAYDEF_BYTES(dims)));
  if (!definition) return OST_E_OUTOFMEMORY;
  // The bounds follow the two header words, not necessarily aligned.
  std::vector<int32_t> bounds(2u * dims + 2u, 0);
  memcpy(bounds.data(), descriptor + 2, 8u * dims);
  ob_set_arraydef(ctx, definition, dims, kind, bounds.data());
  *out = definition;
  return 0;
}
