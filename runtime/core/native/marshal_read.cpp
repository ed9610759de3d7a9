// Read-back of array and structure arguments after the call: the bytes the
// function left in the buffer go back into the elements and fields, in the
// layout they were packed in. Nothing is read past the buffer's length.
#include <string.h>

#include "kvstg.h"
#include "marshal_local.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "shdec.h"

namespace dllmarshal {

namespace {

template <typename T>
T get_as(const uint8_t* src) {
  T value;
  memcpy(&value, src, sizeof value);
  return value;
}

// The value word of the inline forms; false for the other forms.
bool inline_word(Layout layout, const uint8_t* src, uint32_t* word) {
  switch (layout.form) {
    case kInt:
    case kUint:
    case kWord16:
      *word = get_as<uint16_t>(src);
      return true;
    case kChar:
      *word = src[0];
      return true;
    case kLong:
    case kUlong:
    case kReal:  // the float's bits are the value word
      *word = get_as<uint32_t>(src);
      return true;
    default:
      return false;
  }
}

// A double or decimal stored into the item's own block, NULL flag cleared.
bool store_number(obThis* ctx, OT_DATA_NODE* item, Layout layout, const uint8_t* src) {
  const double value = get_as<double>(src);
  if (layout.form == kDouble) return ot_assign_lvalue_double(ctx, item, value, 0) == 1;
  SH_DEC dec;
  ConvDoubleToDecimal(&dec, &value);
  return ot_assign_lvalue_dec(ctx, item, &dec, 0) == 1;
}

// A copy of the text the function left at that address, in the lvalue
// sub-pool; null when no memory is left.
char* copy_text(obThis* ctx, uint32_t address) {
  return ob_dup_string_in_pool(ctx, static_cast<const char*>(ptr_of(address)),
                               ctx->lvalue_subpool);
}

// One array element, written in place.
bool read_element(obThis* ctx, OT_DATA_NODE* element, Layout layout, const uint8_t* src) {
  uint32_t word = 0;
  if (inline_word(layout, src, &word)) {
    element->value = word;
    element->flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
    return true;
  }
  switch (layout.form) {
    case kDouble:
    case kDecimal:
      return store_number(ctx, element, layout, src);
    case kText: {
      const uint32_t address = get_as<uint32_t>(src);
      if (address == word_of(data_of(ctx, *element))) return true;
      char* text = address ? copy_text(ctx, address) : nullptr;
      if (address && !text) return false;
      ot_free_val_ptr(ctx, element);
      element->value = word_of(text);
      element->flags = OT_WITH_STYLE(element->flags, OT_STYLE_HEAP);
      if (text)
        element->flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
      else
        element->flags |= OT_FLAG_NULL;
      return true;
    }
    default:  // blobs and times were written through their addresses
      return true;
  }
}

bool read_struct(obThis* ctx, OB_OBJECT* inst, const OT_DLL_BUFFER* buf, uint32_t* pos);

bool read_array(obThis* ctx, const OT_DATA_NODE& array, uint16_t elem_type, const OT_DLL_BUFFER* buf,
                uint32_t* pos) {
  OB_NARRAY* descriptor = descriptor_of(array);
  const uint32_t count = descriptor ? ot_array_num_items(ctx, descriptor) : 0;
  if (!count) return true;
  if (ot_dll_is_structure(ot_array_index(ctx, descriptor, 0))) {
    for (uint32_t i = 0; i < count; ++i) {
      OB_OBJECT* inst = ot_dll_structure_instance(ot_array_index(ctx, descriptor, i));
      if (inst && !read_struct(ctx, inst, buf, pos)) return false;
    }
    return true;
  }
  const Layout layout = layout_of(elem_type);
  if (!layout.size) return true;
  // The whole array must be in the buffer before any element changes.
  if (*pos > buf->length || count > (buf->length - *pos) / layout.size) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* src = take(buf, pos, layout.size);
    OT_DATA_NODE* element = ot_array_index(ctx, descriptor, i);
    if (!src || (element && !read_element(ctx, element, layout, src))) return false;
  }
  return true;
}

// A scalar field: read into the work copy and stored with set-field, or,
// for doubles and decimals, into the field's own item.
bool read_field(obThis* ctx, OB_OBJECT* inst, uint32_t index, OT_DATA_NODE field, Layout layout,
                const uint8_t* src) {
  uint32_t word = 0;
  if (inline_word(layout, src, &word)) {
    field.value = word;
    field.flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
    return ob_set_field(ctx, inst, index, &field) >= 0;
  }
  switch (layout.form) {
    case kDouble:
    case kDecimal: {
      OT_DATA_NODE* own = ob_get_field_data(ctx, inst, index);
      return own && store_number(ctx, own, layout, src);
    }
    case kText: {
      const uint32_t address = get_as<uint32_t>(src);
      if (address == word_of(data_of(ctx, field))) return true;
      // set-field lets the old text go and takes over the copy.
      char* text = address ? copy_text(ctx, address) : nullptr;
      if (address && !text) return false;
      field.value = word_of(text);
      field.flags = OT_WITH_STYLE(field.flags, OT_STYLE_HEAP);
      if (text)
        field.flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
      else
        field.flags |= OT_FLAG_NULL;
      return ob_set_field_handing_over(ctx, inst, index, &field) >= 0;
    }
    default:  // blobs and times were written through their addresses
      return true;
  }
}

// A fixed-size blob field: its stored length of bytes back into its own
// block.
bool read_blob(obThis* ctx, const OT_DATA_NODE& field, const OT_DLL_BUFFER* buf, uint32_t* pos) {
  uint8_t* blob = static_cast<uint8_t*>(const_cast<void*>(data_of(ctx, field)));
  if (!blob) return true;
  const uint32_t length = get_as<uint32_t>(blob);
  if (!length) return true;
  const uint8_t* src = take(buf, pos, length);
  if (!src) return false;
  memcpy(blob + sizeof length, src, length);
  return true;
}

bool read_struct(obThis* ctx, OB_OBJECT* inst, const OT_DLL_BUFFER* buf, uint32_t* pos) {
  const uint32_t count = ob_get_no_fields(ctx, inst);
  for (uint32_t i = ob_get_first_user_field(ctx, inst); i < count; ++i) {
    OT_DATA_NODE field;
    ob_get_field(ctx, inst, i, &field);
    if (field.flags & OT_FLAG_ARRAY) {
      if (!read_array(ctx, field, field.type, buf, pos)) return false;
    } else if (ot_dll_is_structure(&field)) {
      OB_OBJECT* nested = ot_dll_structure_instance(&field);
      if (nested && !read_struct(ctx, nested, buf, pos)) return false;
    } else if (field.type == OT_BLOB && is_fixed_blob(field)) {
      if (!read_blob(ctx, field, buf, pos)) return false;
    } else if (const Layout layout = layout_of(field.type); layout.size) {
      const uint8_t* src = take(buf, pos, layout.size);
      if (!src || !read_field(ctx, inst, i, field, layout, src)) return false;
    }
  }
  return true;
}

}  // namespace

}  // namespace dllmarshal

extern "C" {

int ot_dll_read_array(obThis* ctx, OT_DATA_NODE* array, uint16_t elem_type, const OT_DLL_BUFFER* buf,
                      uint32_t* pos) {
  return ctx && array && buf && pos && dllmarshal::read_array(ctx, *array, elem_type, buf, pos) ? 1 : 0;
}

int ot_dll_read_struct(obThis* ctx, OB_OBJECT* inst, const OT_DLL_BUFFER* buf, uint32_t* pos) {
  return ctx && inst && buf && pos && dllmarshal::read_struct(ctx, inst, buf, pos) ? 1 : 0;
}

}  // extern "C"
