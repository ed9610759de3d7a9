// The field operations of a local instance: reading, addressing and
// assigning the items of its field image.
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obarray.h"
#include "core/api/obref.h"

#include "instance_private.h"

namespace {

OB_OBJECT* object_of(const OT_DATA_NODE* item) {
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value));
}

// The one rule by which a field stores data held by pointer: it takes over
// the data the value holds on the heap, which the value's owner hands over
// with it; data held anywhere else (a stack entry's room, a constant) is
// copied into a block of the field's own.
bool take_or_copy(obThis* ctx, OT_DATA_NODE* field, uint16_t type, const OT_DATA_NODE* value) {
  uint32_t data = value->value;
  if (OT_STYLE(value->flags) != OT_STYLE_HEAP || ob_in_expr_stack(ctx, data)) {
    OT_DATA_NODE copy{data, static_cast<uint16_t>(OT_WITH_STYLE(value->flags, OT_STYLE_HEAP)), type};
    ot_dup_heap_value(ctx, &copy);
    if (!copy.value) return false;
    data = copy.value;
  }
  field->value = data;
  field->flags = static_cast<uint16_t>(OT_WITH_STYLE(field->flags, OT_STYLE_HEAP) & ~OT_FLAG_NULL);
  return true;
}

}  // namespace

int32_t KVAPI OB_OBJECT_LOCAL::get_runtime_class(OB_RUNTIME_CLASS** out) {
  *out = runtime_class;
  return 0;
}

int32_t KVAPI OB_OBJECT_LOCAL::get_class_name(const char** out) {
  if (!runtime_class) return OB_E_FAIL;
  *out = runtime_class->name;
  return 0;
}

int32_t KVAPI OB_OBJECT_LOCAL::get_parent(OB_OBJECT** out) {
  *out = parent;
  return 0;
}

int32_t KVAPI OB_OBJECT_LOCAL::get_field_count(uint32_t* out) {
  *out = fields ? field_count : 0;
  return 0;
}

int32_t KVAPI OB_OBJECT_LOCAL::get_first_own_field(uint32_t* out) {
  OB_GROUP* group = runtime_class ? runtime_class->group : nullptr;
  OB_CLASS_DEF* def = group ? ob_get_class_entry(session, &group, runtime_class->class_id) : nullptr;
  *out = def && def->header ? def->header->base_fields : 0;
  return 0;
}

int32_t KVAPI OB_OBJECT_LOCAL::get_field(uint32_t index, OT_DATA_NODE* out) {
  OT_DATA_NODE* item = ob_local_field(this, index);
  if (!item) {
    out->value = 0;
    out->flags = OT_FLAG_NULL;
    out->type = OT_VOID;
    return OB_E_FAIL;
  }
  *out = *item;
  return 0;
}

int32_t KVAPI OB_OBJECT_LOCAL::get_first_field(uint32_t, OT_DATA_NODE* out) { return get_field(0, out); }

int32_t KVAPI OB_OBJECT_LOCAL::get_field_address_in_range(uint32_t index, OT_DATA_NODE** out) {
  if (OT_DATA_NODE* item = ob_local_field(this, index)) *out = item;
  return 0;
}

int32_t KVAPI OB_OBJECT_LOCAL::get_field_address(uint32_t index, OT_DATA_NODE** out) {
  // An index outside the field count has no item: no address outside the
  // instance is ever handed out.
  *out = ob_local_field(this, index);
  return *out ? 1 : 0;
}

uint32_t OB_OBJECT_LOCAL::set_word_fields_singly(uint32_t first, const uint32_t* values, uint32_t count) {
  uint32_t n = 0;
  while (n < count && set_word_field(first + n, values[n])) ++n;
  return n;
}

namespace {

// set_field of any value but a number or character stored into a field
// declared with such a type: NULL, arrays, objects and data held by
// pointer, with what the field held let go of.
[[gnu::noinline]] int32_t set_field_value(OB_OBJECT_LOCAL* inst, OT_DATA_NODE* field, uint32_t index,
                                          const OT_DATA_NODE* value) {
  OB_RUNTIME_CLASS* runtime_class = inst->runtime_class;
  bool is_array = (field->flags & OT_FLAG_ARRAY) != 0;
  bool is_null = (value->flags & OT_FLAG_NULL) != 0;
  if (is_array && !is_null && !(value->flags & OT_FLAG_ARRAY)) return OB_E_FAIL;
  obThis* ctx = inst->session;
  const uint16_t declared = ob_declared_field_type(runtime_class, field, index);
  // The object being assigned stays alive while the old value is let go.
  uint32_t keep = 0;
  OB_OBJECT* incoming = ob_item_holds_object(value) && !is_null ? object_of(value) : nullptr;
  if (incoming) ob_inst_reflist_add(incoming, &keep, 0);
  // The field's own data stored back (a value read from the field) stays
  // as it is: neither freed nor copied.
  bool same_block =
      !incoming && value->value && field->value == value->value && OT_STYLE(value->flags) == OT_STYLE_HEAP;
  if ((declared != OT_BLOB || (is_array && is_null)) && !same_block) ob_free_field_value(ctx, field);
  int32_t rc = 0;
  if (is_null) {
    if (declared == OT_BLOB && !is_array) ob_free_field_value(ctx, field);
    field->flags |= OT_FLAG_NULL;
  } else if (same_block) {
    field->flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
  } else if (is_array) {
    OT_DATA_NODE copy = *value;
    copy.flags = OT_WITH_STYLE(copy.flags, OT_STYLE_HEAP);
    if (ob_array_make_private(ctx, &copy)) {
      field->value = copy.value;
      field->flags = static_cast<uint16_t>(OT_WITH_STYLE(field->flags, OT_STYLE_HEAP) & ~OT_FLAG_NULL);
    } else {
      rc = OB_E_FAIL;
    }
  } else {
    rc = ob_assign_field_value(ctx, field, declared, value);
  }
  if (incoming) ob_inst_reflist_remove(incoming, &keep);
  if (rc == 0 && runtime_class && runtime_class->group) runtime_class->group->changed = 1;
  return rc;
}

}  // namespace

int32_t KVAPI OB_OBJECT_LOCAL::set_field(uint32_t index, const OT_DATA_NODE* value) {
  OT_DATA_NODE* field = ob_local_field(this, index);
  if (!field) return OB_E_FAIL;
  if (!(value->flags & (OT_FLAG_NULL | OT_FLAG_ARRAY)) && !ob_item_holds_object(value) &&
      set_word_field(index, value->value))
    return 0;
  return set_field_value(this, field, index, value);
}

int32_t ob_assign_field_value(obThis* ctx, OT_DATA_NODE* field, uint16_t type, const OT_DATA_NODE* value) {
  field->flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
  if (const uint32_t mask = ob_word_mask(type)) {
    field->value = value->value & mask;
    return 0;
  }
  switch (type) {
    case OT_CURSOR:
    case OT_DBPROC:
    case OT_BASICTYPE:
    case OT_OBJHANDLE:
      field->value = value->value;
      return 0;
    case OT_DOUBLE:
    case OT_DECIMAL:
    case OT_STRING:
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return take_or_copy(ctx, field, type, value) ? 0 : OB_E_FAIL;
    case OT_BLOB: {
      // The old blob was kept until now: it goes once the new one is in.
      OT_DATA_NODE old = *field;
      if (!take_or_copy(ctx, field, type, value)) return OB_E_FAIL;
      ob_free_field_value(ctx, &old);
      return 0;
    }
    case OT_ANY: {
      // The field takes the value's type; it keeps its own copy of the data.
      OT_DATA_NODE copy = *value;
      copy.flags &= static_cast<uint16_t>(~(OT_FLAG_NULL | OT_FLAG_REFMASK));
      if (ob_item_holds_object(value)) {
        copy.value = 0;
        *field = copy;
        ob_assign_obinst_ref(ctx, &field->value, object_of(value));
        return 0;
      }
      if (copy.flags & OT_FLAG_ARRAY) {
        if (!ob_array_make_private(ctx, &copy)) return OB_E_FAIL;
      } else {
        ot_dup_heap_value(ctx, &copy);
      }
      *field = copy;
      return 0;
    }
    default:
      break;
  }
  if (type >= 0x4000u && OT_STYLE(field->flags) == OT_STYLE_HEAP) {
    field->value = 0;
    ob_assign_obinst_ref(ctx, &field->value, ob_item_holds_object(value) ? object_of(value) : nullptr);
    return 0;
  }
  field->value = value->value & 0xFFFFu;  // an enumeration
  return 0;
}
