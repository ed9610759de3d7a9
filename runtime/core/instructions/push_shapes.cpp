// The node shapes pushes write (see push_shapes.h).
#include "push_shapes.h"

#include <string.h>

#include "core/api/otarglist.h"
#include "core/api/rtloop.h"
#include "shdec.h"

namespace {

inline bool is_null(const OT_DATA_NODE* item) { return (item->flags & OT_FLAG_NULL) != 0; }

// The room node gets the bytes, the value word pointing at them.
OT_STACK_NODE* push_inroom(obThis* ctx, const void* bytes, uint32_t size, uint16_t type, bool null) {
  OT_STACK_NODE* node = rt_stack_push(ctx);
  memcpy(node->room, bytes, size);
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(node->room));
  node->item.flags = static_cast<uint16_t>(RT_FLAGS_INROOM | (null ? OT_FLAG_NULL : 0));
  node->item.type = type;
  return node;
}

// Types whose data the _ANY push copies for the node.
bool copied_by_any(uint16_t type) {
  return type == OT_STRING || type == OT_BLOB || type == OT_DATE || type == OT_TIME || type == OT_DATETIME;
}

}  // namespace

void rt_push_shared_item(obThis* ctx, const OT_DATA_NODE* item, uint16_t group) {
  rt_set_shared_node(rt_stack_push(ctx), item, group);
}

void rt_push_inroom_double(obThis* ctx, const OT_DATA_NODE* item) {
  double value = 0.0;
  const void* data = is_null(item) ? nullptr : ot_get_valptr(ctx, item);
  if (data) memcpy(&value, data, sizeof value);
  push_inroom(ctx, &value, sizeof value, OT_DOUBLE, is_null(item));
}

void rt_push_inroom_dec(obThis* ctx, const OT_DATA_NODE* item) {
  SH_DEC value;
  ZeroDecimal(&value);
  const void* data = is_null(item) ? nullptr : ot_get_valptr(ctx, item);
  if (data) memcpy(&value, data, sizeof value);
  push_inroom(ctx, &value, sizeof value, OT_DECIMAL, is_null(item));
}

void rt_push_any_item(obThis* ctx, const OT_DATA_NODE* item, uint16_t group) {
  if (!(item->flags & OT_FLAG_ARRAY)) {
    if (item->type == OT_DOUBLE) return rt_push_inroom_double(ctx, item);
    if (item->type == OT_DECIMAL) return rt_push_inroom_dec(ctx, item);
  }
  rt_push_shared_item(ctx, item, group);
  OT_DATA_NODE* pushed = &rt_stack_node(ctx, 1)->item;
  if (is_null(pushed)) return;
  if (pushed->flags & OT_FLAG_ARRAY) {
    // A deep copy: the copy's items own their data, and the copy is the
    // node's own (the shared push marked the variable's array as lent).
    ot_dup_value_in_place(ctx, ctx->current_group, pushed, 1, 0, 0);
    return;
  }
  if (!copied_by_any(pushed->type)) return;
  // Data of another storage style is not the node's to own: left shared.
  if (OT_STYLE(pushed->flags) == OT_STYLE_CONST) {
    ot_copy_const_to_heap(ctx, ctx->current_group, pushed);
  } else if (OT_STYLE(pushed->flags) == OT_STYLE_HEAP) {
    ot_dup_heap_value(ctx, pushed);
  } else {
    return;
  }
  pushed->flags = OT_OWN_HEAP_FLAGS;
}

void rt_push_refpak(obThis* ctx, const OT_REFPAK* packet) { rt_set_refpak_node(rt_stack_push(ctx), packet); }

void rt_push_call_result(obThis* ctx, const OT_STACK_NODE* result) { rt_copy_call_result(rt_stack_push(ctx), result); }
