// Binding a value to a routine's parameter variable: the value is made the
// variable's declared type (numbers converted, a character and a one-
// character string turned into each other, a string into a character
// array, a blob fitted to a fixed size, objects checked against the class)
// and the variable takes it over.
#include <string.h>

#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "refpak_local.h"
#include "shdec.h"

using namespace refpak;

namespace {

// The value prepared for the target: its value word and storage style.
struct Prepared {
  uint32_t value;
  uint16_t style;
};

bool holds_by_pointer(uint16_t type) {
  return type == OT_DOUBLE || type == OT_DECIMAL || type == OT_STRING || type == OT_BLOB || type == OT_DATE ||
         type == OT_TIME || type == OT_DATETIME;
}

// The source converted to the numeric target type (its data freed); false
// when no memory is left for a double or decimal.
bool convert_number(obThis* ctx, OT_DATA_NODE* target, OT_DATA_NODE* source, Prepared* out) {
  const uint16_t keep = OT_STYLE(target->flags);
  switch (target->type) {
    case OT_INTEGER:
      *out = {static_cast<uint16_t>(ot_convert_to_int(ctx, source)), keep};
      return true;
    case OT_UINT:
      *out = {ot_convert_to_uint(ctx, source), keep};
      return true;
    case OT_LONG:
      *out = {static_cast<uint32_t>(ot_convert_to_long(ctx, source)), keep};
      return true;
    case OT_ULONG:
      *out = {ot_convert_to_ulong(ctx, source), keep};
      return true;
    case OT_REAL: {
      const float f = ot_convert_to_float(ctx, source);
      uint32_t bits;
      memcpy(&bits, &f, sizeof bits);
      *out = {bits, keep};
      return true;
    }
    case OT_DOUBLE: {
      double* block = ob_alloc_double(ctx);
      const double d = ot_convert_to_double(ctx, source);
      if (!block) return false;
      memcpy(block, &d, sizeof d);
      *out = {word_of(block), OT_STYLE_HEAP};
      return true;
    }
    case OT_DECIMAL: {
      SH_DEC* dec = ot_convert_to_dec(ctx, source);
      if (!dec) return false;
      const uint16_t places = OT_FLAG_SCALE(target->flags);
      SH_DEC r;
      if (places != OT_SCALE_NONE && RoundDecimal(&r, dec, static_cast<int16_t>(places))) *dec = r;
      *out = {word_of(dec), OT_STYLE_HEAP};
      return true;
    }
    default:
      *out = {source->value, static_cast<uint16_t>(OT_STYLE(source->flags))};
      return true;
  }
}

uint32_t blob_length(const void* blob) {
  uint32_t length;
  memcpy(&length, blob, sizeof length);
  return length;
}

}  // namespace

extern "C" {

OBEXPORT int OBAPI ot_set_lvalue(obThis* ctx, uint16_t group_id, OT_DATA_NODE* target, OT_DATA_NODE* source,
                                 int check) {
  const uint16_t pass = source->flags & OT_FLAG_REFMASK;
  if (pass == OT_PASS_REFPAK) {
    if (ot_type_loc(ctx, target)) drop_value(ctx, target);
    target->value = source->value;
    target->flags = static_cast<uint16_t>(
        OT_WITH_STYLE((target->flags & ~OT_FLAG_REFMASK) | pass, OT_STYLE(source->flags)) & ~OT_FLAG_NULL);
    return 1;
  }
  const bool source_array = (source->flags & OT_FLAG_ARRAY) != 0;
  if (target->flags & OT_FLAG_ARRAY) {
    if (source_array) return ot_assign_lvalue_array(ctx, target, ptr_of<OB_NARRAY>(source->value), 0);
    // A string bound to a character array becomes its characters.
    OT_DATA_NODE chars{0, 0, OT_CHARACTER};
    const char* text = static_cast<const char*>(ot_get_valptr(ctx, source));
    const int made = ot_create_chararray_from_string(ctx, text ? text : "", &chars);
    ot_free_val_ptr(ctx, source);
    return made ? ot_assign_lvalue_array(ctx, target, ptr_of<OB_NARRAY>(chars.value), 0) : 0;
  }
  if (source->flags & OT_FLAG_NULL) {
    if (ot_type_loc(ctx, target)) drop_value(ctx, target);
    target->flags |= OT_FLAG_NULL;
    return 1;
  }
  if (source_array) target->flags |= OT_FLAG_ARRAY;
  Prepared prepared{source->value, static_cast<uint16_t>(OT_STYLE(source->flags))};
  const uint16_t type = target->type, from = source->type;
  if (source_array) {
    // The array as it is.
  } else if (ot_type_attr(type) == OT_ATTR_NUMERIC) {
    if (type != from || type == OT_DECIMAL || type == OT_DOUBLE) {
      if (!convert_number(ctx, target, source, &prepared)) return 0;
    }
  } else if (type == OT_STRING && from == OT_CHARACTER) {
    char* text = ot_get_string_from_char(ctx, static_cast<char>(source->value));
    if (!text) return 0;
    prepared = {word_of(text), OT_STYLE_HEAP};
  } else if (type == OT_CHARACTER && from == OT_STRING) {
    const char* text = static_cast<const char*>(ot_get_valptr(ctx, source));
    prepared = {text ? static_cast<uint8_t>(text[0]) : 0u, static_cast<uint16_t>(OT_STYLE(target->flags))};
    ot_free_val_ptr(ctx, source);
  } else if (is_class_type(type) && OT_STYLE(target->flags) == OT_STYLE_HEAP) {
    OB_OBJECT* inst = ptr_of<OB_OBJECT>(source->value);
    if (check && inst && !obinst_conforms(ctx, inst, group_id, type))
      return ot_check_obinst_assignable(ctx, inst, group_id, type);
  } else if (type == OT_BLOB && OT_FLAG_SCALE(target->flags) == OT_BLOB_FIXED && OT_STYLE(target->flags) == OT_STYLE_HEAP &&
             target->value && source->value && target->value != source->value) {
    // Fitted to the fixed size through the blob writer, which frees the old
    // block and consumes the source.
    if (!own_data(ctx, source)) return 0;
    if (blob_length(ptr_of(target->value)) != blob_length(ptr_of(source->value))) {
      const int rc = ot_assign_lvalue_blob(ctx, target, ptr_of(source->value), 0);
      target->flags = static_cast<uint16_t>((target->flags & ~OT_FLAG_REFMASK) | pass);
      return rc;
    }
    prepared = {source->value, OT_STYLE_HEAP};
  } else if (type == OT_ANY && (from == OT_DOUBLE || from == OT_DECIMAL)) {
    if (!own_data(ctx, source)) return 0;
    prepared = {source->value, OT_STYLE_HEAP};
  }
  const bool same = target->value == prepared.value;
  if (ot_type_loc(ctx, target) && !same) drop_value(ctx, target);
  target->value = prepared.value;
  target->flags = OT_WITH_STYLE((target->flags & ~OT_FLAG_REFMASK) | pass, prepared.style);
  if (type == OT_ANY) {
    target->type = from;
    target->flags = source->flags;
    if (from == OT_DECIMAL)
      target->flags = with_scale_bits(target->flags, OT_SCALE_NONE << 1);
    else if (from == OT_BLOB)
      target->flags = with_scale_bits(target->flags, 0);
    if (holds_by_pointer(from) && !source_array) target->flags = OT_WITH_STYLE(target->flags, prepared.style);
  }
  const bool object = is_class_type(target->type) && OT_STYLE(target->flags) == OT_STYLE_HEAP &&
                      !(target->flags & OT_FLAG_ARRAY) && (target->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK;
  if (object && target->value && !same) ob_insert_instance_ref(ctx, ptr_of<OB_OBJECT>(target->value), &target->value);
  target->flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
  return 1;
}

}  // extern "C"
