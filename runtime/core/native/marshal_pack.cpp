// Packing of array and structure arguments: elements and fields appended
// back to back, without alignment padding, in the layout of their types.
#include <string.h>

#include "marshal_local.h"
#include "core/api/obfield.h"
#include "core/api/otvalue.h"

namespace dllmarshal {

namespace {

template <typename T>
void put_as(uint8_t* dst, T value) {
  memcpy(dst, &value, sizeof value);
}

// Writes the item's value at dst in the layout's form and size. A value
// held by pointer without data gives zero bytes.
void put(obThis* ctx, const OT_DATA_NODE& item, Layout layout, uint8_t* dst) {
  const void* data = ot_type_loc(ctx, &item) ? data_of(ctx, item) : &item;
  if (!data) {
    memset(dst, 0, layout.size);
    return;
  }
  switch (layout.form) {
    case kInt:
      put_as(dst, ot_get_int_value(ctx, &item));
      break;
    case kUint:
      put_as(dst, ot_get_uint_value(ctx, &item));
      break;
    case kWord16:
      put_as(dst, static_cast<uint16_t>(item.value & 0xFFFFu));
      break;
    case kLong:
      put_as(dst, ot_get_long_value(ctx, &item));
      break;
    case kUlong:
      put_as(dst, ot_get_ulong_value(ctx, &item));
      break;
    case kReal:
      put_as(dst, ot_get_float_value(ctx, &item));
      break;
    case kDouble:
    case kDecimal:
      put_as(dst, ot_get_double_value(ctx, &item));
      break;
    case kText:
    case kTime:
      put_as(dst, word_of(data));
      break;
    case kBlob:  // the bytes follow the blob's 32-bit length
      put_as(dst, word_of(static_cast<const uint8_t*>(data) + sizeof(uint32_t)));
      break;
    case kChar:
      dst[0] = static_cast<uint8_t>(item.value & 0xFFu);
      break;
    case kNone:
      break;
  }
}

// A fixed-size blob's bytes, its stored length of them.
bool embed_blob(obThis* ctx, const OT_DATA_NODE& item, OT_DLL_BUFFER* buf) {
  const uint8_t* blob = static_cast<const uint8_t*>(data_of(ctx, item));
  if (!blob) return true;
  uint32_t length = 0;
  memcpy(&length, blob, sizeof length);
  if (!length) return true;
  uint8_t* dst = grow(ctx, buf, length);
  if (!dst) return false;
  memcpy(dst, blob + sizeof length, length);
  return true;
}

bool pack_struct(obThis* ctx, OB_OBJECT* inst, OT_DLL_BUFFER* buf);

bool pack_array(obThis* ctx, const OT_DATA_NODE& array, uint16_t elem_type, OT_DLL_BUFFER* buf) {
  OB_NARRAY* descriptor = descriptor_of(array);
  const uint32_t count = descriptor ? ot_array_num_items(ctx, descriptor) : 0;
  if (!count) return true;
  if (ot_dll_is_structure(ot_array_index(ctx, descriptor, 0))) {
    for (uint32_t i = 0; i < count; ++i) {
      OB_OBJECT* inst = ot_dll_structure_instance(ot_array_index(ctx, descriptor, i));
      if (inst && !pack_struct(ctx, inst, buf)) return false;
    }
    return true;
  }
  const Layout layout = layout_of(elem_type);
  if (!layout.size) return true;
  if (count > UINT32_MAX / layout.size) return false;
  uint8_t* dst = grow(ctx, buf, count * layout.size);
  if (!dst) return false;
  for (uint32_t i = 0; i < count; ++i, dst += layout.size) {
    const OT_DATA_NODE* element = ot_array_index(ctx, descriptor, i);
    if (element)
      put(ctx, *element, layout, dst);
    else
      memset(dst, 0, layout.size);
  }
  return true;
}

// The user fields in field order; the fields of the system ancestors are
// no part of the structure.
bool pack_struct(obThis* ctx, OB_OBJECT* inst, OT_DLL_BUFFER* buf) {
  const uint32_t count = ob_get_no_fields(ctx, inst);
  for (uint32_t i = ob_get_first_user_field(ctx, inst); i < count; ++i) {
    OT_DATA_NODE field;
    ob_get_field(ctx, inst, i, &field);
    if (field.flags & OT_FLAG_ARRAY) {
      if (!pack_array(ctx, field, field.type, buf)) return false;
    } else if (ot_dll_is_structure(&field)) {
      OB_OBJECT* nested = ot_dll_structure_instance(&field);
      if (nested && !pack_struct(ctx, nested, buf)) return false;
    } else if (field.type == OT_BLOB && is_fixed_blob(field)) {
      if (!embed_blob(ctx, field, buf)) return false;
    } else if (const Layout layout = layout_of(field.type); layout.size) {
      uint8_t* dst = grow(ctx, buf, layout.size);
      if (!dst) return false;
      put(ctx, field, layout, dst);
    }
  }
  return true;
}

}  // namespace

}  // namespace dllmarshal

extern "C" {

int ot_dll_pack_array(obThis* ctx, OT_DATA_NODE* array, uint16_t elem_type, OT_DLL_BUFFER* buf) {
  return ctx && array && buf && dllmarshal::pack_array(ctx, *array, elem_type, buf) ? 1 : 0;
}

int ot_dll_pack_struct(obThis* ctx, OB_OBJECT* inst, OT_DLL_BUFFER* buf) {
  return ctx && inst && buf && dllmarshal::pack_struct(ctx, inst, buf) ? 1 : 0;
}

}  // extern "C"
