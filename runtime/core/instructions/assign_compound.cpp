// Compound assignments (+=, -=, *=) of the numeric types: the target's
// current value is the left operand, the value node the right one. W1 is
// the access mode as for the plain assignments (W2 is not used). In mode 0
// the target item changes in place; in the packet modes the result is
// written back through the packet's writer. The result is NULL when either
// operand is.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/instances/refpak_local.h"
#include "assign_local.h"
#include "core/api/rterror.h"
#include "shdec.h"
#include "core/api/smopcode.h"

using namespace assign;

namespace {

enum class Op { Add, Sub, Mult };

template <typename T>
T apply(Op op, T a, T b) {
  switch (op) {
    case Op::Add:
      return a + b;
    case Op::Sub:
      return a - b;
    default:
      return a * b;
  }
}

// Pops, finds the target item and runs the body (target item, value node,
// combined NULL bit, target); releases a mode-2 packet in any case.
template <typename Body>
int32_t compound(obThis* ctx, const uint16_t* instruction, Body body) {
  const OT_STACK_NODE* value;
  Target target;
  if (!pop_store(ctx, instruction, &value, &target)) return 0;
  int32_t rc = 0;
  if (OT_DATA_NODE* item = target.target_item(ctx)) {
    const uint16_t null = (item->flags | value->item.flags) & OT_FLAG_NULL;
    rc = body(item, value, null, target);
  }
  refpak::free_expression_block(ctx, value->item);  // a copied operand is consumed
  finish_store(ctx, target);
  return rc;
}

// 16- and 32-bit integers: wrap-around on the raw values (also when NULL);
// the packet modes write with the writer of the type.
template <typename T, typename Ref>
int32_t integer(obThis* ctx, const uint16_t* instruction, Op op, Ref ref) {
  return compound(ctx, instruction, [&](OT_DATA_NODE* item, const OT_STACK_NODE* value, uint16_t null, Target& t) {
    const T result = apply<T>(op, static_cast<T>(item->value), static_cast<T>(value->item.value));
    if (t.item) {
      constexpr uint32_t mask = sizeof(T) == 2 ? 0xFFFFu : 0xFFFFFFFFu;
      item->value = (item->value & ~mask) | (static_cast<uint32_t>(result) & mask);
      item->flags = refpak::with_null(item->flags, null != 0);
      return 1;
    }
    return ref(ctx, t.packet, result, null);
  });
}

int32_t decimal(obThis* ctx, const uint16_t* instruction, Op op) {
  return compound(ctx, instruction, [&](OT_DATA_NODE* item, const OT_STACK_NODE* value, uint16_t null, Target& t) {
    const SH_DEC* left = null ? nullptr : static_cast<const SH_DEC*>(ot_get_valptr(ctx, item));
    const SH_DEC* right = null ? nullptr : static_cast<const SH_DEC*>(ot_get_valptr(ctx, &value->item));
    SH_DEC result;
    const SH_DEC* out = nullptr;
    if (left && right) {
      switch (op) {
        case Op::Add:
          out = AddDecimal(&result, left, right);
          break;
        case Op::Sub:
          out = SubtractDecimal(&result, left, right);
          break;
        default:
          out = MultiplyDecimal(&result, left, right);
          break;
      }
      // A result that does not fit leaves the target as it was.
      if (!out) return 1;
      const uint16_t places = OT_FLAG_SCALE(item->flags);
      if (t.item && places != OT_SCALE_NONE) RoundDecimal(&result, &result, static_cast<int16_t>(places));
    }
    if (t.item) return ot_assign_lvalue_dec(ctx, item, out, out ? 0 : 1);
    return ot_assign_ref_dec(ctx, t.packet, out, out ? 0 : 1);
  });
}

double double_at(obThis* ctx, const OT_DATA_NODE* item) {
  double d = 0.0;
  const void* data = ot_get_valptr(ctx, item);
  if (data) memcpy(&d, data, sizeof d);
  return d;
}

float float_of(uint32_t bits) {
  float f;
  memcpy(&f, &bits, sizeof f);
  return f;
}

uint32_t bits_of(float f) {
  uint32_t bits;
  memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Single precision, computed in extended precision: a result beyond the
// largest single-precision value is runtime error 20525 (when absorbed, it
// is stored all the same). NULL stores 0.0.
int32_t real(obThis* ctx, const uint16_t* instruction, Op op) {
  return compound(ctx, instruction, [&](OT_DATA_NODE* item, const OT_STACK_NODE* value, uint16_t null, Target& t) {
    float stored = 0.0f;
    if (!null) {
      const long double r = apply<long double>(op, float_of(item->value), float_of(value->item.value));
      if (!(fabsl(r) <= static_cast<long double>(FLT_MAX)) && !rt_error(ctx, RT_ERR_OVERFLOW)) return 0;
      stored = static_cast<float>(r);
    }
    if (!t.item) return ot_assign_ref_float(ctx, t.packet, stored, null);
    item->value = bits_of(stored);
    item->flags = refpak::with_null(item->flags, null != 0);
    return 1;
  });
}

// An infinite or not-a-number result is runtime error 20525 (stored all the
// same when absorbed). NULL stores 0.0.
int32_t dbl(obThis* ctx, const uint16_t* instruction, Op op) {
  return compound(ctx, instruction, [&](OT_DATA_NODE* item, const OT_STACK_NODE* value, uint16_t null, Target& t) {
    double stored = 0.0;
    if (!null) {
      stored = apply<double>(op, double_at(ctx, item), double_at(ctx, &value->item));
      if (!std::isfinite(stored) && !rt_error(ctx, RT_ERR_OVERFLOW)) return 0;
    }
    if (!t.item) return ot_assign_ref_double(ctx, t.packet, stored, null);
    return ot_assign_lvalue_double(ctx, item, stored, null);
  });
}

// The integer writers, with the result's bits as the writer's type.
int ref_int(obThis* ctx, OT_REFPAK* p, uint16_t v, int null) { return ot_assign_ref_int(ctx, p, static_cast<int16_t>(v), null); }
int ref_long(obThis* ctx, OT_REFPAK* p, uint32_t v, int null) { return ot_assign_ref_long(ctx, p, static_cast<int32_t>(v), null); }
int ref_uint(obThis* ctx, OT_REFPAK* p, uint16_t v, int null) { return ot_assign_ref_uint(ctx, p, v, null); }
int ref_ulong(obThis* ctx, OT_REFPAK* p, uint32_t v, int null) { return ot_assign_ref_ulong(ctx, p, v, null); }

}  // namespace

extern "C" {

SM_HANDLER(sm_addassign_int) { return integer<uint16_t>(ctx, instruction, Op::Add, ref_int); }
SM_HANDLER(sm_subassign_int) { return integer<uint16_t>(ctx, instruction, Op::Sub, ref_int); }
SM_HANDLER(sm_multassign_int) { return integer<uint16_t>(ctx, instruction, Op::Mult, ref_int); }
SM_HANDLER(sm_addassign_uint) { return integer<uint16_t>(ctx, instruction, Op::Add, ref_uint); }
SM_HANDLER(sm_subassign_uint) { return integer<uint16_t>(ctx, instruction, Op::Sub, ref_uint); }
SM_HANDLER(sm_multassign_uint) { return integer<uint16_t>(ctx, instruction, Op::Mult, ref_uint); }
SM_HANDLER(sm_addassign_long) { return integer<uint32_t>(ctx, instruction, Op::Add, ref_long); }
SM_HANDLER(sm_subassign_long) { return integer<uint32_t>(ctx, instruction, Op::Sub, ref_long); }
SM_HANDLER(sm_multassign_long) { return integer<uint32_t>(ctx, instruction, Op::Mult, ref_long); }
SM_HANDLER(sm_addassign_ulong) { return integer<uint32_t>(ctx, instruction, Op::Add, ref_ulong); }
SM_HANDLER(sm_subassign_ulong) { return integer<uint32_t>(ctx, instruction, Op::Sub, ref_ulong); }
SM_HANDLER(sm_multassign_ulong) { return integer<uint32_t>(ctx, instruction, Op::Mult, ref_ulong); }
SM_HANDLER(sm_addassign_dec) { return decimal(ctx, instruction, Op::Add); }
SM_HANDLER(sm_subassign_dec) { return decimal(ctx, instruction, Op::Sub); }
SM_HANDLER(sm_multassign_dec) { return decimal(ctx, instruction, Op::Mult); }
SM_HANDLER(sm_addassign_float) { return real(ctx, instruction, Op::Add); }
SM_HANDLER(sm_subassign_float) { return real(ctx, instruction, Op::Sub); }
SM_HANDLER(sm_multassign_float) { return real(ctx, instruction, Op::Mult); }
SM_HANDLER(sm_addassign_double) { return dbl(ctx, instruction, Op::Add); }
SM_HANDLER(sm_subassign_double) { return dbl(ctx, instruction, Op::Sub); }
SM_HANDLER(sm_multassign_double) { return dbl(ctx, instruction, Op::Mult); }

}  // extern "C"
