// The return slot of the running call level, its setters, and the getters
// through which callers read the value of the call level that ended last.
#include <string.h>

#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/otarglist.h"
#include "core/api/rtloop.h"
#include "core/api/rtvmstate.h"
#include "shdec.h"
#include "shdt.h"

namespace {

OT_STACK_NODE* slot_of(obThis* ctx) { return ctx->return_slot; }
OT_STACK_NODE* last_of(obThis* ctx) { return ctx->last_return_slot; }

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

uint16_t current_group_id(obThis* ctx) { return ctx->current_group ? ctx->current_group->group_id : OT_NO_GROUP; }

bool is_class_type(uint16_t type) { return OB_CLASS_KIND(type) != OB_KIND_TYPE; }

// The slot holds size bytes of data in its own room, or a NULL of the type.
void store_inline(OT_STACK_NODE* slot, const void* data, uint32_t size, bool null, uint16_t type) {
  memset(slot->room, 0, sizeof slot->room);
  if (null || !data) {
    slot->item = OT_DATA_NODE{0, static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | OT_FLAG_NULL), type};
  } else {
    memcpy(slot->room, data, size);
    slot->item = OT_DATA_NODE{word_of(slot->room), OT_OWN_HEAP_FLAGS, type};
  }
  slot->group = OT_NO_GROUP;
}

bool inline_type(const OT_DATA_NODE& item) {
  return (item.type == OT_DOUBLE || item.type == OT_DECIMAL) && !(item.flags & OT_FLAG_ARRAY);
}

// What callers find in the last slot; a slot nobody set reads as void.
OT_STACK_NODE* take_last(obThis* ctx, uint16_t* group) {
  OT_STACK_NODE* last = last_of(ctx);
  if (group) *group = last ? last->group : OT_NO_GROUP;
  if (last && !rt_vm_state(ctx)->return_set) last->item.type = OT_VOID;
  return last;
}

}  // namespace

OBEXPORT void OBAPI ot_set_return_double(obThis* ctx, const double* value, int32_t null) {
  OT_STACK_NODE* slot = slot_of(ctx);
  if (!slot) return;
  store_inline(slot, value, sizeof(double), null != 0, OT_DOUBLE);
  rt_vm_state(ctx)->return_set = 1;
}

OBEXPORT void OBAPI ot_set_return_dec(obThis* ctx, SH_DEC* value, int32_t null) {
  OT_STACK_NODE* slot = slot_of(ctx);
  if (slot) {
    store_inline(slot, value, sizeof(SH_DEC), null != 0 || !value, OT_DECIMAL);
    rt_vm_state(ctx)->return_set = 1;
  }
  if (value) kvstg_fee(ctx->pool, value);
}

OBEXPORT void OBAPI ot_set_return_val(obThis* ctx, const OT_DATA_NODE* item) {
  OT_STACK_NODE* slot = slot_of(ctx);
  if (!slot) return;
  if (inline_type(*item)) {
    // The value moves into the slot's room; data of its own is freed, a
    // constant or a stack value stays with its owner.
    OT_DATA_NODE copy = *item;
    const bool null = (copy.flags & OT_FLAG_NULL) != 0;
    store_inline(slot, ot_get_valptr(ctx, &copy), copy.type == OT_DOUBLE ? sizeof(double) : sizeof(SH_DEC), null,
                 copy.type);
    ot_free_val_ptr(ctx, &copy);
    rt_vm_state(ctx)->return_set = 1;
    return;
  }
  slot->item = *item;
  if (!is_class_type(item->type))
    slot->group = OT_NO_GROUP;
  else if (item->flags & OT_FLAG_CONST_CLASSREF)
    slot->group = ctx->system_group_id;
  else
    slot->group = current_group_id(ctx);
  rt_vm_state(ctx)->return_set = 1;
}

OBEXPORT void OBAPI ot_set_return_null(obThis* ctx, uint16_t type) {
  OT_STACK_NODE* slot = slot_of(ctx);
  if (!slot) return;
  slot->item.type = type;
  slot->item.flags |= OT_FLAG_NULL;
  slot->group = current_group_id(ctx);
  rt_vm_state(ctx)->return_set = 1;
}

OBEXPORT void OBAPI ot_set_return_node(obThis* ctx, const OT_STACK_NODE* node, uint16_t group) {
  OT_STACK_NODE* slot = slot_of(ctx);
  if (!slot) return;
  const OT_DATA_NODE item = node->item;
  if (inline_type(item) && !(item.flags & OT_FLAG_NULL)) {
    store_inline(slot, ot_get_valptr(ctx, &item), item.type == OT_DOUBLE ? sizeof(double) : sizeof(SH_DEC), false,
                 item.type);
  } else if (rt_shared_text(&item)) {
    // A variable's text, which goes with its frame: the slot takes a copy
    // in the lvalue sub-pool, as a copy instruction makes it.
    const char* text = static_cast<const char*>(ot_get_valptr(ctx, &item));
    char* copy = kvstg_strdup(ctx->pool, text ? text : "",
                              ctx->lvalue_subpool);
    slot->item = OT_DATA_NODE{word_of(copy), OT_OWN_HEAP_FLAGS, OT_STRING};
  } else if (rt_shared_blob(&item)) {
    // A variable's blob likewise.
    slot->item = OT_DATA_NODE{word_of(ob_dup_blob(ctx, ot_get_valptr(ctx, &item))), OT_OWN_HEAP_FLAGS, OT_BLOB};
  } else if (rt_shared_time_record(&item)) {
    // A variable's date or time record likewise.
    void* copy = kvstg_alc(ctx->pool, sizeof(SH_TIME),
                           ctx->lvalue_subpool);
    if (copy) memcpy(copy, ot_get_valptr(ctx, &item), sizeof(SH_TIME));
    slot->item = copy ? OT_DATA_NODE{word_of(copy), OT_OWN_HEAP_FLAGS, item.type}
                      : OT_DATA_NODE{0, OT_FLAG_NULL, item.type};
  } else {
    slot->item = item;
  }
  slot->group = group;
  rt_vm_state(ctx)->return_set = 1;
}

OBEXPORT void OBAPI ot_no_return_val(obThis* ctx) {
  rt_vm_state(ctx)->return_set = 0;
  if (OT_STACK_NODE* slot = slot_of(ctx)) memset(slot, 0, sizeof *slot);
}

OBEXPORT uint16_t OBAPI ot_get_return_type(obThis* ctx) {
  OT_STACK_NODE* last = last_of(ctx);
  return last ? last->item.type : static_cast<uint16_t>(OT_VOID);
}

OBEXPORT OT_STACK_NODE* OBAPI ot_get_return_value(obThis* ctx, uint16_t* group) {
  OT_STACK_NODE* last = take_last(ctx, group);
  rt_vm_state(ctx)->return_set = 0;
  return last;
}

OBEXPORT OT_STACK_NODE* OBAPI ot_get_return_double(obThis* ctx, double* out, uint16_t* group) {
  const bool set = rt_vm_state(ctx)->return_set != 0;
  OT_STACK_NODE* last = ot_get_return_value(ctx, group);
  *out = 0.0;
  if (last && set && last->item.value) memcpy(out, ot_get_valptr(ctx, &last->item), sizeof *out);
  return last;
}

OBEXPORT OT_STACK_NODE* OBAPI ot_get_return_dec(obThis* ctx, SH_DEC* out, uint16_t* group) {
  const bool set = rt_vm_state(ctx)->return_set != 0;
  OT_STACK_NODE* last = ot_get_return_value(ctx, group);
  memset(out, 0, sizeof *out);
  if (last && set && last->item.value) memcpy(out, ot_get_valptr(ctx, &last->item), sizeof *out);
  return last;
}

OBEXPORT OT_DATA_NODE* OBAPI ot_get_curr_obinst_expr(obThis* ctx, OT_DATA_NODE* item, int32_t* null) {
  item->value = word_of(ctx->curr_rtinst);
  if (null) *null = 0;
  return item;
}
