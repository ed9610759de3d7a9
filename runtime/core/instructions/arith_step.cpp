// Increment and decrement of a target item. The popped node addresses the
// target as W1 says: 0 the address of the item (changed in place); 1 a
// reference packet (the new value is written back through it with the
// writer of the instruction's type, passing the target's NULL bit); 2 the
// same, and the packet is released afterwards.
#include "arith_local.h"
#include "core/api/obfield.h"
#include "core/api/otany.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"

using namespace arith;

namespace {

struct Target {
  OT_DATA_NODE* item = nullptr;
  OT_REFPAK* packet = nullptr;  // modes 1 and 2
  bool release = false;         // mode 2
  uint16_t group = OB_NO_GROUP; // group word of the popped node
};

// Pops the target node. false when there is no target: an unknown mode or
// a missing address is the internal error; a packet whose target cannot be
// found has reported its own error (and is released in mode 2).
bool open_target(obThis* ctx, const uint16_t* instruction, Target* t, int32_t* answer) {
  const OT_STACK_NODE* node = rt_stack_pop(ctx);
  void* address = reinterpret_cast<void*>(static_cast<uintptr_t>(node->item.value));
  const uint16_t mode = instruction[1];
  t->group = node->group;
  if (!address || mode > RT_ACCESS_REFPAK_RELEASE) {
    *answer = rt_error(ctx, RT_ERR_INTERNAL);
    return false;
  }
  if (mode == RT_ACCESS_ITEM) {
    t->item = static_cast<OT_DATA_NODE*>(address);
    return true;
  }
  t->packet = static_cast<OT_REFPAK*>(address);
  t->release = mode == RT_ACCESS_REFPAK_RELEASE;
  t->item = ot_refpak_target(ctx, t->packet);
  if (t->item) return true;
  if (t->release) ot_release_refpak(ctx, t->packet);
  *answer = ctx->stop ? 0 : 1;
  return false;
}

int32_t finish(obThis* ctx, const Target& t, int32_t answer) {
  if (t.release) ot_release_refpak(ctx, t.packet);
  return answer;
}

bool target_null(const Target& t) { return (t.item->flags & OT_FLAG_NULL) != 0; }

// Integer types: a 16- or 32-bit step with wrap-around. The NULL bit is
// not consulted: the raw value changes and a NULL target stays NULL.
int32_t step_integer(obThis* ctx, const uint16_t* instruction, uint16_t type, int delta) {
  Target t;
  int32_t answer = 0;
  if (!open_target(ctx, instruction, &t, &answer)) return answer;
  const uint32_t old = t.item->value;
  const bool narrow = type == OT_INTEGER || type == OT_UINT;
  const uint32_t value = narrow ? (old & 0xFFFF0000u) | ((old + delta) & 0xFFFFu) : old + delta;
  if (!t.packet) {
    t.item->value = value;
    return 1;
  }
  const int null = target_null(t);
  switch (type) {
    case OT_INTEGER:
      answer = ot_assign_ref_int(ctx, t.packet, static_cast<int16_t>(value), null);
      break;
    case OT_UINT:
      answer = ot_assign_ref_uint(ctx, t.packet, static_cast<uint16_t>(value), null);
      break;
    case OT_LONG:
      answer = ot_assign_ref_long(ctx, t.packet, static_cast<int32_t>(value), null);
      break;
    default:
      answer = ot_assign_ref_ulong(ctx, t.packet, value, null);
      break;
  }
  return finish(ctx, t, answer);
}

// Reals: plus or minus 1.0, rounded to single precision; NULL not
// consulted.
int32_t step_float(obThis* ctx, const uint16_t* instruction, int delta) {
  Target t;
  int32_t answer = 0;
  if (!open_target(ctx, instruction, &t, &answer)) return answer;
  float value;
  std::memcpy(&value, &t.item->value, sizeof value);
  value = static_cast<float>(static_cast<double>(value) + delta);
  if (!t.packet) {
    std::memcpy(&t.item->value, &value, sizeof value);
    return 1;
  }
  return finish(ctx, t, ot_assign_ref_float(ctx, t.packet, value, target_null(t)));
}

// In mode 0 a target whose value still lies in the class group's constant
// pool first gets a copy of its own (storage style 3); the data's address.
void* own_data(obThis* ctx, const Target& t) {
  if (OT_STYLE(t.item->flags) == OT_STYLE_CONST) return ot_copy_group_const_to_heap(ctx, t.item, t.group);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(t.item->value));
}

// Doubles: only a non-NULL target changes.
int32_t step_double(obThis* ctx, const uint16_t* instruction, int delta) {
  Target t;
  int32_t answer = 0;
  if (!open_target(ctx, instruction, &t, &answer)) return answer;
  if (target_null(t)) return finish(ctx, t, 1);
  if (!t.packet) {
    double* data = static_cast<double*>(own_data(ctx, t));
    if (data) *data += delta;
    return 1;
  }
  return finish(ctx, t, ot_assign_ref_double(ctx, t.packet, ot_get_double_value(ctx, t.item) + delta, 0));
}

// Decimals: the step is the decimal of 1 or -1 added with AddDecimal; only
// a non-NULL target changes.
int32_t step_decimal(obThis* ctx, const uint16_t* instruction, int delta) {
  Target t;
  int32_t answer = 0;
  if (!open_target(ctx, instruction, &t, &answer)) return answer;
  if (target_null(t)) return finish(ctx, t, 1);
  SH_DEC step;
  ConvIntToDecimal(&step, static_cast<int16_t>(delta));
  if (!t.packet) {
    auto* data = static_cast<SH_DEC*>(own_data(ctx, t));
    if (data) AddDecimal(data, data, &step);
    return 1;
  }
  // The writer only reads the sum.
  SH_DEC sum;
  ZeroDecimal(&sum);
  SH_DEC* current = ot_get_dec_value(ctx, t.item);
  if (current) {
    AddDecimal(&sum, current, &step);
    ob_free_value(ctx, current);
  }
  return finish(ctx, t, ot_assign_ref_dec(ctx, t.packet, &sum, 0));
}

// Any-typed targets: the operator works on the item itself (mode 0) or on
// a copy that is written back when the operator succeeded.
int32_t step_any(obThis* ctx, const uint16_t* instruction, int (OBAPI* op)(obThis*, OT_DATA_NODE*)) {
  Target t;
  int32_t answer = 0;
  if (!open_target(ctx, instruction, &t, &answer)) return answer;
  if (!t.packet) return op(ctx, t.item);
  OT_DATA_NODE copy = *t.item;
  // The operator replaces a double's or decimal's block; the copy gets its
  // own first, so that the target's block is freed once, by the writer.
  const bool shares = (copy.type == OT_DOUBLE || copy.type == OT_DECIMAL) && !(copy.flags & OT_FLAG_NULL) &&
                      OT_STYLE(copy.flags) == OT_STYLE_HEAP;
  if (shares) ot_dup_heap_value(ctx, &copy);
  answer = op(ctx, &copy);
  if (answer != 1 && shares) ot_free_val_ptr(ctx, &copy);
  if (answer == 1 && !ot_assign_ref_any(ctx, t.packet, &copy, copy.type)) answer = 0;
  return finish(ctx, t, answer);
}

}  // namespace

extern "C" {

SM_HANDLER(sm_incr_int) { return step_integer(ctx, instruction, OT_INTEGER, 1); }
SM_HANDLER(sm_incr_uint) { return step_integer(ctx, instruction, OT_UINT, 1); }
SM_HANDLER(sm_incr_long) { return step_integer(ctx, instruction, OT_LONG, 1); }
SM_HANDLER(sm_incr_ulong) { return step_integer(ctx, instruction, OT_ULONG, 1); }
SM_HANDLER(sm_incr_dec) { return step_decimal(ctx, instruction, 1); }
SM_HANDLER(sm_incr_float) { return step_float(ctx, instruction, 1); }
SM_HANDLER(sm_incr_double) { return step_double(ctx, instruction, 1); }
SM_HANDLER(sm_incr_any) { return step_any(ctx, instruction, ot_incr_any); }
SM_HANDLER(sm_decr_int) { return step_integer(ctx, instruction, OT_INTEGER, -1); }
SM_HANDLER(sm_decr_uint) { return step_integer(ctx, instruction, OT_UINT, -1); }
SM_HANDLER(sm_decr_long) { return step_integer(ctx, instruction, OT_LONG, -1); }
SM_HANDLER(sm_decr_ulong) { return step_integer(ctx, instruction, OT_ULONG, -1); }
SM_HANDLER(sm_decr_dec) { return step_decimal(ctx, instruction, -1); }
SM_HANDLER(sm_decr_float) { return step_float(ctx, instruction, -1); }
SM_HANDLER(sm_decr_double) { return step_double(ctx, instruction, -1); }
SM_HANDLER(sm_decr_any) { return step_any(ctx, instruction, ot_decr_any); }

}  // extern "C"
