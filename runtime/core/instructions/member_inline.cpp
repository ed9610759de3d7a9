// Field access in place for the fast copy of the loop (rtdot.h): the dot
// instructions' common case without the handlers' pops, holds and pushes.
#include "push_shapes.h"
#include "member_local.h"
#include "core/api/obgroup.h"
#include "core/api/obref.h"
#include "otpacketstore.h"
#include "core/api/otrefpak.h"
#include "rtdot.h"
#include "core/api/smopcode.h"

using namespace member;

namespace {

// W1 of SM_DOT_LV: no packet, or one without update notification.
constexpr uint16_t kNoPacket = 0;
constexpr uint16_t kPlainPacket = 1;

// The field a dot resolves without its handler: the local instance and the
// field index.
struct Resolved {
  OB_OBJECT_LOCAL* inst;
  uint32_t field;
  // The id of the group of the instance's class, read only where it is
  // used: a field packet keeps it for a class-typed field only.
  uint16_t group_id() const {
    const OB_RUNTIME_CLASS* rc = inst->runtime_class;
    return rc && rc->group ? rc->group->group_id : OB_NO_GROUP;
  }
};

// The field of the object that the member record at the constant offset
// names, resolved as the dot's start resolves it when it raises nothing and
// the record's index stands as it is; false in every other case.
inline __attribute__((always_inline)) bool resolve_field(obThis* ctx, OB_OBJECT* object, uint32_t record_offset,
                                                         Resolved* out) {
  const MemberRecord* record = member_record(ctx, record_offset);
  if (!record || (ctx->group_validation && record->name != kConfirmed)) return false;
  if (!held_without_access(ctx, object)) return false;
  OB_OBJECT_LOCAL* inst = object->local;
  out->inst = inst;
  out->field = record->index;
  return true;
}

// The object node and member-record node under top resolved (resolve_field).
inline __attribute__((always_inline)) bool resolve(obThis* ctx, const OT_STACK_NODE* top, Resolved* out) {
  const OT_STACK_NODE& object = top[-2];
  const OT_STACK_NODE& record_node = top[-1];
  if (!object.item.value || is_null(object.item) || is_null(record_node.item)) return false;
  return resolve_field(ctx, instance_of(object.item.value), record_node.item.value, out);
}

// The field's value shared in the node: the node after it, or null.
inline __attribute__((always_inline)) OT_STACK_NODE* put_field(const Resolved& r, OT_STACK_NODE* node) {
  const OT_DATA_NODE* field = r.inst->field_item(r.field);
  if (!field) return nullptr;
  rt_set_shared_node(node, field, r.group_id());
  return node + 1;
}

// The field's lvalue of the mode in the node: nothing for no packet, the
// field's packet for a plain one. The node after the result, or null.
inline __attribute__((always_inline)) OT_STACK_NODE* put_field_lvalue(obThis* ctx, uint16_t mode, const Resolved& r,
                                                                      OT_STACK_NODE* node) {
  if (mode == kNoPacket) return node;
  const OT_DATA_NODE* item = r.inst->field_item(r.field);
  OT_REFPAK* packet = item ? ot_packet_of_field(ctx, OT_REFPAK_FIELD, r.group_id(), r.inst, r.field, item) : nullptr;
  if (!packet) return nullptr;
  rt_set_refpak_node(node, packet);
  return node + 1;
}

}  // namespace

extern "C" {

OT_STACK_NODE* rt_dot_in_place(obThis* ctx, const uint16_t*, OT_STACK_NODE* top) {
  Resolved r;
  return resolve(ctx, top, &r) ? put_field(r, top - 2) : nullptr;
}

OT_STACK_NODE* rt_dot_lv_in_place(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top) {
  const uint16_t mode = instruction[1];
  Resolved r;
  if ((mode != kNoPacket && mode != kPlainPacket) || !resolve(ctx, top, &r)) return nullptr;
  return put_field_lvalue(ctx, mode, r, top - 2);
}

OT_STACK_NODE* rt_this_dot_in_place(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top) {
  auto* self = ctx->curr_rtinst;
  const uint16_t* dot = instruction + 4;
  const uint16_t mode = dot[1];
  Resolved r;
  if (!self || (dot[0] == SM_DOT_LV && mode != kNoPacket && mode != kPlainPacket) ||
      !resolve_field(ctx, self, instruction[2] | (static_cast<uint32_t>(instruction[3]) << 16), &r))
    return nullptr;
  return dot[0] == SM_DOT ? put_field(r, top) : put_field_lvalue(ctx, mode, r, top);
}

OT_STACK_NODE* rt_assign_field_long(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top) {
  const uint16_t mode = instruction[1];
  if (mode != RT_ACCESS_REFPAK && mode != RT_ACCESS_REFPAK_RELEASE) return nullptr;
  auto* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(top[-2].item.value));
  if (!packet || packet->kind != OT_REFPAK_FIELD || packet->update || packet->type != OT_LONG ||
      (packet->flags & OT_FLAG_ARRAY))
    return nullptr;
  auto* instance = static_cast<OB_OBJECT*>(packet->instance);
  OB_OBJECT_LOCAL* inst = instance ? instance->local : nullptr;
  if (!inst) return nullptr;
  // The release must not be the one that lets go of the instance.
  const bool other_holder = inst == ctx->curr_rtinst || inst->references || inst->packets != packet || packet->next;
  if (mode == RT_ACCESS_REFPAK_RELEASE && !other_holder) return nullptr;
  const OT_STACK_NODE& value = top[-1];
  const uint16_t null = value.item.flags & OT_FLAG_NULL;
  if (null || !inst->set_word_field(packet->field, value.item.value)) {
    const OT_DATA_NODE item{value.item.value, static_cast<uint16_t>(RT_FLAGS_WORD32 | null), OT_LONG};
    if (inst->set_field(packet->field, &item) != 0) return nullptr;
  }
  if (mode == RT_ACCESS_REFPAK_RELEASE) ot_release_field_refpak_held(ctx, packet);
  return top - 2;
}

}  // extern "C"
