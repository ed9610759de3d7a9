// Fields as assignment targets: a reference packet of an object's field or
// of an element of its array field, and the value of a stacked lvalue for a
// compound assignment.
#include <string.h>

#include "push_shapes.h"
#include "member_local.h"
#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "shdec.h"
#include "core/api/smopcode.h"

using namespace member;

namespace {

// W1 of SM_DOT_LV: 0 builds no packet; 2 a packet that tells the window
// layer of every write.
constexpr uint16_t kNoPacket = 0;
constexpr uint16_t kUpdatingPacket = 2;

// The array descriptor's first 16 bits: the group of its elements.
inline uint16_t array_group(const OB_NARRAY* array) { return static_cast<uint16_t>(array->item_type); }

// The item a stacked lvalue designates: through its reference packet, or
// the address in its value word.
OT_DATA_NODE* lvalue_item(obThis* ctx, const OT_DATA_NODE& lvalue) {
  if ((lvalue.flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK)
    return reinterpret_cast<OT_DATA_NODE*>(static_cast<uintptr_t>(lvalue.value));
  const auto* packet = reinterpret_cast<const OT_REFPAK*>(static_cast<uintptr_t>(lvalue.value));
  return packet ? ot_refpak_target(ctx, packet) : nullptr;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_dot_lv) {
  const uint16_t mode = instruction[1];
  const DotOperands ops = pop_dot_operands(ctx);
  HeldInstance held;
  const DotField target = start_dot(ctx, ops, held);
  if (target.start == DotStart::Failed) return 0;
  if (target.start == DotStart::Raised) {
    if (mode != kNoPacket) push_null_lvalue(ctx, ops.object, target.group);
    return target.go_on;
  }
  if (mode == kNoPacket) return 1;
  OT_REFPAK* packet =
      ot_build_field_refpak(ctx, held.group_id(), held.inst(), target.field, 0, mode == kUpdatingPacket ? 1 : 0);
  if (!packet) return 0;
  rt_push_refpak(ctx, packet);
  return 1;
}

// Object, member record and element index (zero-based; NULL for none) ->
// the element's packet. After an absorbed error a NULL lvalue stands in for
// the packet, so that the stack keeps the depth the code expects.
SM_HANDLER(sm_dot_fld_update_index_rp) {
  const OT_STACK_NODE index_node = *rt_stack_pop(ctx);
  const DotOperands ops = pop_dot_operands(ctx);
  if (!null_object(ops) && is_null(index_node.item)) {
    const int go_on = rt_error(ctx, RT_ERR_ARRAY_BOUNDS);
    push_null_lvalue(ctx, ops.object, OB_NO_GROUP);
    return go_on;
  }
  HeldInstance held;
  const DotField target = start_dot(ctx, ops, held);
  if (target.start == DotStart::Failed) return 0;
  if (target.start == DotStart::Raised) {
    push_null_lvalue(ctx, ops.object, target.group);
    return target.go_on;
  }
  OT_DATA_NODE array_item{};
  held.inst()->get_field(target.field, &array_item);
  auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(array_item.value));
  const uint32_t element = index_node.item.value;
  OT_DATA_NODE* item = array && (array_item.flags & OT_FLAG_ARRAY) ? ot_array_index(ctx, array, element) : nullptr;
  if (!item) {
    const int go_on = rt_error(ctx, RT_ERR_ARRAY_BOUNDS);
    push_null_lvalue(ctx, ops.object, held.group_id());
    return go_on;
  }
  OT_REFPAK* packet =
      ot_build_field_item_refpak(ctx, word_of(item), array_group(array), held.inst(), target.field, element);
  if (!packet) return 0;
  rt_push_refpak(ctx, packet);
  return 1;
}

// lvalue L, node X -> L, the value of L, X.
SM_HANDLER(sm_dup_stacked_lvalue) {
  rt_push_call_result(ctx, rt_stack_node(ctx, 1));
  OT_STACK_NODE* value = rt_stack_node(ctx, 2);
  *value = *rt_stack_node(ctx, 3);
  const OT_DATA_NODE* item = lvalue_item(ctx, value->item);
  if (!item) return 0;
  value->item = *item;
  if (item->flags & OT_FLAG_ARRAY) return 1;
  if (item->type == OT_DOUBLE) {
    double d = 0.0;
    const void* data = is_null(*item) ? nullptr : ot_get_valptr(ctx, item);
    if (data) memcpy(&d, data, sizeof d);
    rt_node_set_double(value, d);
  } else if (item->type == OT_DECIMAL) {
    SH_DEC d;
    ZeroDecimal(&d);
    const void* data = is_null(*item) ? nullptr : ot_get_valptr(ctx, item);
    if (data) memcpy(&d, data, sizeof d);
    memcpy(value->room, &d, sizeof d);
    value->item.value = word_of(value->room);
  }
  return 1;
}

}  // extern "C"
