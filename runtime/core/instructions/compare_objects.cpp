// Comparisons of object references, arrays and any-typed values.
#include "compare_local.h"
#include "core/api/otany.h"
#include "otequal.h"

namespace {

using cmp::Rel;

// Two references are equal when they denote the same instance, unless one
// is an autoinstantiated object: those compare by value, which may itself
// give NULL.
template <Rel R>
int32_t compare_obinst(obThis* ctx) {
  const cmp::Operands o = cmp::pop_operands(ctx);
  bool null = o.null;
  bool equal = false;
  if (!null) {
    if ((o.left->item.flags | o.right->item.flags) & OT_FLAG_AUTOINST) {
      int32_t null_seen = 0;
      equal = ot_is_struct_eq(ctx, &o.left->item, &o.right->item, &null_seen) == 1;
      null = null_seen != 0;
    } else {
      equal = o.left->item.value == o.right->item.value;
    }
  }
  cmp::set_boolean(o.left, cmp::holds(R, equal ? 0 : 1), null);
  return 1;
}

// The equality of the two array descriptors; the operands' own NULL bits
// are not consulted.
template <Rel R>
int32_t compare_array(obThis* ctx) {
  const cmp::Operands o = cmp::pop_operands(ctx);
  int32_t null_seen = 0;
  auto* a = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(o.left->item.value));
  auto* b = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(o.right->item.value));
  const bool equal = ot_is_array_eq(ctx, a, b, &null_seen) == 1;
  cmp::set_boolean(o.left, cmp::holds(R, equal ? 0 : 1), null_seen != 0);
  return 1;
}

using AnyOperator = int(OBAPI*)(obThis*, OT_DATA_NODE*, OT_DATA_NODE*, OT_DATA_NODE*);

// The operator on any-typed values writes its result into the left node,
// which is pushed again; its failure stops the block.
int32_t compare_any(obThis* ctx, AnyOperator op) {
  OT_STACK_NODE* right = rt_stack_pop(ctx);
  OT_STACK_NODE* left = rt_stack_pop(ctx);
  if (op(ctx, &left->item, &left->item, &right->item) != 1) return 0;
  rt_stack_push(ctx);
  return 1;
}

}  // namespace

extern "C" {

SM_HANDLER(sm_eq_obinst) { return compare_obinst<Rel::eq>(ctx); }
SM_HANDLER(sm_ne_obinst) { return compare_obinst<Rel::ne>(ctx); }
SM_HANDLER(sm_eq_array) { return compare_array<Rel::eq>(ctx); }
SM_HANDLER(sm_ne_array) { return compare_array<Rel::ne>(ctx); }
SM_HANDLER(sm_eq_any) { return compare_any(ctx, ot_eq_any); }
SM_HANDLER(sm_ne_any) { return compare_any(ctx, ot_ne_any); }
SM_HANDLER(sm_gt_any) { return compare_any(ctx, ot_gt_any); }
SM_HANDLER(sm_lt_any) { return compare_any(ctx, ot_lt_any); }
SM_HANDLER(sm_ge_any) { return compare_any(ctx, ot_ge_any); }
SM_HANDLER(sm_le_any) { return compare_any(ctx, ot_le_any); }

}  // extern "C"
