// Flat access to the fields of an instance through its virtual operations,
// and the typed getters and setters built on them.
#include <string.h>

#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"

namespace {

// The field's item through get_field; a failed read leaves a NULL item of
// no type.
OT_DATA_NODE fetch(OB_OBJECT* inst, uint32_t index) {
  // A null instance ends up like a failed read: the item starts as NULL with value 0 and type
  // OT_VOID. A failed get_field resets it as well, so nothing that was half written reaches the
  // typed getters.
  OT_DATA_NODE item = {0, OT_FLAG_NULL, OT_VOID};
  if (inst && inst->get_field(index, &item) < 0) item = {0, OT_FLAG_NULL, OT_VOID};
  return item;
}

// Wraps a value word in an item on this stack frame and leaves any conversion to the field's
// declared type to set_field. The typed setters differ only in the word, flags and type they pass.
int32_t store(OB_OBJECT* inst, uint32_t index, uint32_t value, uint16_t flags, uint16_t type) {
  if (!inst) return OB_E_FAIL;
  OT_DATA_NODE item = {value, flags, type};
  return inst->set_field(index, &item);
}

// Frees what the item owns, a block held under a NULL value included.
void let_go(obThis* ctx, OT_DATA_NODE* item) {
  // The NULL bit is off only while ot_free_out_node runs, so the call sees an item that holds a
  // value; the flags come back afterwards. The zeroed value makes a second call return at this
  // test instead of freeing the block twice.
  if (OT_STYLE(item->flags) != OT_STYLE_HEAP || !item->value || !ot_type_loc(ctx, item)) return;
  const uint16_t flags = item->flags;
  item->flags = static_cast<uint16_t>(flags & ~OT_FLAG_NULL);
  ot_free_out_node(ctx, item);
  item->flags = flags;
  item->value = 0;
}

}  // namespace

// Always writes *out, so a failed read shows only in the item itself: NULL bit set, value 0, type
// OT_VOID.
OBEXPORT OT_DATA_NODE* OBAPI ob_get_field(obThis*, OB_OBJECT* inst, uint32_t index, OT_DATA_NODE* out) {
  *out = fetch(inst, index);
  return out;
}

OBEXPORT int32_t OBAPI ob_set_field(obThis*, OB_OBJECT* inst, uint32_t index, const OT_DATA_NODE* item) {
  return inst ? inst->set_field(index, item) : OB_E_FAIL;
}

// Writes the field, then settles who owns the heap block that came in with the value. The caller
// gives the block up whether or not the write succeeds, except on a remote instance, where the
// item stays as set_field left it.
int32_t OBAPI ob_set_field_handing_over(obThis* ctx, OB_OBJECT* inst, uint32_t index, OT_DATA_NODE* value) {
  const int32_t rc = inst ? inst->set_field(index, value) : OB_E_FAIL;
  // A value that owns no block leaves nothing to let go of.
  if (OT_STYLE(value->flags) != OT_STYLE_HEAP || !value->value) return rc;
  if (inst && inst->is_remote()) return rc;
  // An object's reference is the field's own; the item's goes in any case.
  const OT_DATA_NODE* field = rc == 0 ? ob_instance_lv(ctx, inst, index) : nullptr;
  // Equal addresses mean the field took over the very block, and freeing it would leave the field
  // pointing at released memory. If the item holds 0x5000 and the field 0x6000, the field has a
  // copy and the item's block goes. After a failed write field is null, so the block goes too.
  const bool kept = field && value->value && field->value == value->value && !ob_item_holds_object(value);
  if (!kept) let_go(ctx, value);
  return rc;
}

// Hands out the item's address rather than a copy, so a write through it bypasses set_field and
// whatever that does besides storing.
OBEXPORT OT_DATA_NODE* OBAPI ob_get_field_data(obThis*, OB_OBJECT* inst, uint32_t index) {
  OT_DATA_NODE* item = nullptr;
  if (inst) inst->get_field_address(index, &item);
  return item;
}

// A null instance and a failed call both answer 0, just like an instance without fields.
OBEXPORT uint32_t OBAPI ob_get_no_fields(obThis*, OB_OBJECT* inst) {
  uint32_t count = 0;
  if (inst && inst->get_field_count(&count) < 0) count = 0;
  return count;
}

OBEXPORT uint32_t OBAPI ob_get_first_user_field(obThis*, OB_OBJECT* inst) {
  uint32_t first = 0;
  if (inst && inst->get_first_own_field(&first) < 0) first = 0;
  return first;
}

// Null stands for no parent, no instance and a failed call alike.
OBEXPORT OB_OBJECT* OBAPI ob_get_parent_obinst(obThis*, OB_OBJECT* inst) {
  OB_OBJECT* parent = nullptr;
  if (!inst || inst->get_parent(&parent) < 0) return nullptr;
  return parent;
}

OBEXPORT uint16_t OBAPI ob_get_field_type(obThis*, OB_OBJECT* inst, uint32_t index) {
  return fetch(inst, index).type;
}

OBEXPORT int32_t OBAPI ob_get_int_field(obThis*, OB_OBJECT* inst, uint32_t index) {
  // The cast takes the low 16 bits as signed and the return widens them: a word of 0xFFFE reads as
  // -2, where ob_get_uint_field reads 65534. The NULL bit is not looked at, here or in the other
  // value getters.
  return static_cast<int16_t>(fetch(inst, index).value & 0xFFFFu);
}

OBEXPORT uint32_t OBAPI ob_get_uint_field(obThis*, OB_OBJECT* inst, uint32_t index) {
  return fetch(inst, index).value & 0xFFFFu;
}

OBEXPORT int32_t OBAPI ob_get_long_field(obThis*, OB_OBJECT* inst, uint32_t index) {
  return static_cast<int32_t>(fetch(inst, index).value);
}

OBEXPORT uint32_t OBAPI ob_get_ulong_field(obThis*, OB_OBJECT* inst, uint32_t index) {
  return fetch(inst, index).value;
}

OBEXPORT void* OBAPI ob_get_ptr_field(obThis*, OB_OBJECT* inst, uint32_t index) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(fetch(inst, index).value));
}

// The address is returned as the item holds it and no reference is counted here, so a caller that
// keeps it must take its own.
OBEXPORT OB_OBJECT* OBAPI ob_get_inst_field(obThis*, OB_OBJECT* inst, uint32_t index) {
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(fetch(inst, index).value));
}

OBEXPORT float* OBAPI ob_get_float_field(obThis*, OB_OBJECT* inst, uint32_t index, float* out) {
  uint32_t word = fetch(inst, index).value;
  // Copies the bits instead of converting the number: the word 0x3FC00000 becomes 1.5.
  memcpy(out, &word, sizeof *out);
  return out;
}

OBEXPORT OB_NARRAY* OBAPI ob_get_array_field(obThis* ctx, OB_OBJECT* inst, uint32_t index, uint32_t* count) {
  OT_DATA_NODE item = fetch(inst, index);
  // The word is taken as an array address only when the item is flagged as an array and is not
  // NULL; a long's value would otherwise be followed as a pointer.
  OB_NARRAY* array = (item.flags & OT_FLAG_ARRAY) && !(item.flags & OT_FLAG_NULL)
                         ? reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item.value))
                         : nullptr;
  uint32_t n = 0;
  // An unbounded array's length is the usedSize of its store, 0 while it has none; item_count
  // serves the other kinds.
  if (array && array->kind == OB_NARRAY_UNBOUNDED)
    n = array->items ? static_cast<OB_DYNARRAY*>(array->items)->usedSize : 0;
  else if (array)
    n = array->item_count;
  if (count) *count = n;
  // Set on failure too, so last_array becomes null after asking for a field that holds no array.
  ctx->last_array = array;
  return array;
}

OBEXPORT int32_t OBAPI ob_set_int_field(obThis*, OB_OBJECT* inst, uint32_t index, int16_t value) {
  // Going through uint16_t keeps the upper half of the word clear: -2 is stored as 0xFFFE, not
  // 0xFFFFFFFE.
  return store(inst, index, static_cast<uint16_t>(value), OB_FLD_FLAGS_INT, OT_INTEGER);
}

OBEXPORT int32_t OBAPI ob_set_uint_field(obThis*, OB_OBJECT* inst, uint32_t index, uint16_t value) {
  return store(inst, index, value, OB_FLD_FLAGS_INT, OT_UINT);
}

OBEXPORT int32_t OBAPI ob_set_long_field(obThis*, OB_OBJECT* inst, uint32_t index, int32_t value) {
  return store(inst, index, static_cast<uint32_t>(value), OB_FLD_FLAGS_LONG, OT_LONG);
}

OBEXPORT int32_t OBAPI ob_set_ulong_field(obThis*, OB_OBJECT* inst, uint32_t index, uint32_t value) {
  return store(inst, index, value, OB_FLD_FLAGS_LONG, OT_ULONG);
}

OBEXPORT int32_t OBAPI ob_set_float_field(obThis*, OB_OBJECT* inst, uint32_t index, float value) {
  uint32_t word = 0;
  memcpy(&word, &value, sizeof word);
  return store(inst, index, word, OB_FLD_FLAGS_REAL, OT_REAL);
}

OBEXPORT int32_t OBAPI ob_set_ptr_field(obThis*, OB_OBJECT* inst, uint32_t index, void* value) {
  uint16_t flags = value ? OB_FLD_FLAGS_PTR : static_cast<uint16_t>(OB_FLD_FLAGS_PTR | OT_FLAG_NULL);
  return store(inst, index, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value)), flags, OT_VOID);
}

OBEXPORT int32_t OBAPI ob_set_array_field(obThis*, OB_OBJECT* inst, uint32_t index, OB_NARRAY* value) {
  return store(inst, index, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value)), OB_FLD_FLAGS_ARRAY, OT_VOID);
}

// Works on the item directly instead of through set_field, so it has to keep the reference, the
// NULL bit and the group's changed mark in step itself. It answers 1 for success and 0 for
// failure, unlike the setters above, where 0 is success.
OBEXPORT int OBAPI ob_set_obinst_field(obThis* ctx, OB_OBJECT* inst, uint32_t index, OB_OBJECT* value) {
  OT_DATA_NODE* item = ob_instance_lv(ctx, inst, index);
  if (!item) return 0;
  ob_assign_obinst_ref(ctx, &item->value, value);
  // Only the NULL bit follows the value; the other flag bits of the declared field stay.
  item->flags = static_cast<uint16_t>(value ? item->flags & ~OT_FLAG_NULL : item->flags | OT_FLAG_NULL);
  if (OB_RUNTIME_CLASS* rc = ob_get_obinst_runtime_class(inst))
    if (rc->group) rc->group->changed = 1;
  return 1;
}
