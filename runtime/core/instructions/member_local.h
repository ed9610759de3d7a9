// What the member-access, creation and call handlers share: the member
// reference record, the instance a dot works on, and the move of a call's
// return value into the call-result node.
#pragma once

#include <stdint.h>

#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obroutine.h"
#include "core/api/rtloop.h"

namespace member {

#pragma pack(push, 1)
// A constant naming a field of an object (or, for creation by class id, a
// class): the name's constant offset until the field index is confirmed.
struct MemberRecord {
  uint32_t name;
  uint16_t index;
};
#pragma pack(pop)
static_assert(sizeof(MemberRecord) == 6, "member record: u32 name offset, u16 index");

// Name offset of a record whose index has been confirmed.
constexpr uint32_t kConfirmed = 0xFFFFu;

inline uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
inline OB_OBJECT* instance_of(uint32_t value) { return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(value)); }
inline bool is_null(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_NULL) != 0; }

// The record at the constant offset of the current group (or the running
// routine's pool); null when there is none.
inline MemberRecord* member_record(const obThis* ctx, uint32_t offset) {
  const OB_CONPOOL* pool = offset & OB_CONST_GROUP_BIT ? (ctx->current_group ? ctx->current_group->conpool : nullptr)
                                                       : (ctx->current_routine ? ctx->current_routine->consts : nullptr);
  return static_cast<MemberRecord*>(ob_const_in(pool, offset));
}

// Whether a field access may work on the instance without a reference of
// its own: a local instance, whose field operations run no code of the
// application, that the interpreter runs or that something else holds.
// Nothing the access does then lets go of it, and the access's end would
// not destroy it either. An instance that nothing holds is destroyed when
// the access lets go of it; a remote one runs code of its own.
inline bool held_without_access(const obThis* ctx, const OB_OBJECT* inst) {
  return inst->local && (inst == ctx->curr_rtinst || ob_inst_is_held(inst));
}

// An instance held by a counted reference of its own from hold() for as
// long as this lives, so that a field access cannot destroy the object
// under it; one held_without_access is not held again.
class HeldInstance {
 public:
  HeldInstance() = default;
  ~HeldInstance();
  HeldInstance(const HeldInstance&) = delete;
  HeldInstance& operator=(const HeldInstance&) = delete;
  void hold(obThis* ctx, OB_OBJECT* inst);

  OB_OBJECT* inst() const { return inst_; }
  OB_GROUP* group() const { return group_; }  // the group of its class
  uint16_t group_id() const { return group_id_; }
  uint16_t class_id() const { return class_id_; }

 private:
  obThis* ctx_ = nullptr;
  OB_OBJECT* inst_ = nullptr;
  uint32_t holder_ = 0;  // the reference: holds the instance (0: not held)
  OB_GROUP* group_ = nullptr;
  uint16_t group_id_ = OB_NO_GROUP;
  uint16_t class_id_ = OB_NO_CLASS;
};

// Pops the member-record node and the object node of a dot; copies of both
// stay readable after the pops.
struct DotOperands {
  OT_STACK_NODE object;
  OT_STACK_NODE record;
};
DotOperands pop_dot_operands(obThis* ctx);
// A missing or NULL object (value word 0, or either node NULL).
inline bool null_object(const DotOperands& ops) {
  return ops.object.item.value == 0 || is_null(ops.object.item) || is_null(ops.record.item);
}

// How the start of a dot turned out: the field found, a runtime error
// raised (NULL object, unknown field), or a record that is not there.
enum class DotStart { Resolved, Raised, Failed };
struct DotField {
  DotStart start;
  uint32_t field;  // when resolved
  int go_on;       // when raised: the answer of the error
  uint16_t group;  // when raised: the group word of the substitute
};
// Holds the object in held and finds the field its record names; raises
// 20502 for a NULL object and 20513 for an unknown field.
DotField start_dot(obThis* ctx, const DotOperands& ops, HeldInstance& held);

// The object node pushed back with its NULL flag set and the group word.
void push_null_object(obThis* ctx, const OT_STACK_NODE& object, uint16_t group);
// A NULL lvalue in place of a packet: the address of the node it is
// written to, the object's type, NULL flag set, the group word.
void push_null_lvalue(obThis* ctx, const OT_STACK_NODE& object, uint16_t group);

// The result forms of the call instructions.
enum class ResultForm { Plain, Double, Decimal, Any };
// Moves the return value of the call that ended last into the call-result
// node in that form (a real or double that is infinite or not a number
// raises 20525), then clears the slot's value word: the data now belongs
// to the call-result node. The handler's answer.
int32_t take_call_result(obThis* ctx, OT_STACK_NODE* result, ResultForm form);

}  // namespace member
