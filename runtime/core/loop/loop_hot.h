// The fast copy's inline forms of the instructions that dominate loops and
// expressions: local-variable pushes, long constants, long arithmetic,
// comparison and increment, the jumps, long stores into an item, double
// pushes of locals and constants, double addition, subtraction and
// multiplication, double stores into an item, subscripts of arrays with
// lower bound 1, array elements read or addressed, string constants,
// s = s + x in the target's own block, the running object and raw constant
// words. Each form covers only its instruction's common case and then does
// exactly what the table's handler does; in every other case (another run
// mode, a packet target, a NULL or missing item, a zero divisor, an
// overflow) it answers false before changing anything, and the loop calls
// the handler instead, which reports the errors. A few forms also carry out
// the instruction after them when the two make a common pair (a long
// comparison and its conditional jump, a local's address and its increment,
// a long or double constant and the operation on it), or the instructions
// of a common test (two locals, or a local and a long constant, compared
// for a conditional jump) and of a local and a long constant in one long
// operation, leaving what the handlers would leave.
//
// The forms work on the loop's copies of the stack top and the instruction
// pointer (the loop writes them back before it calls any handler). While a
// form runs, the instruction pointer is at its instruction; the loop moves
// it past the instruction afterwards, a form that carries out the next
// instruction as well moves it past that one's words first, and a jump
// sets it.
#pragma once

#include <math.h>
#include <stddef.h>
#include <string.h>

#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obnarray.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "core/api/otarglist.h"
#include "core/values/rtappend.h"
#include "core/instructions/rtdot.h"
#include "core/api/rtloop.h"
#include "core/api/rtvmstate.h"
#include "core/api/smopcode.h"

namespace loophot {

// Every form is inlined into the loop, which keeps the stack top and the
// instruction pointer in registers only while no form is a call of its own.
#define KV_FORM inline __attribute__((always_inline))

struct Regs {
  OT_STACK_NODE* top;      // one past the topmost node
  const uint16_t* ip;      // the instruction being carried out
  const uint16_t* code;    // the block's first word: jumps go to code + target / 2
};

// The opcode of the instruction after the current one, of the given size in
// words, the padding's end word (OB_PCODE_END) at the block's end: the fast
// copy runs padded blocks only. A form may carry out the next instruction
// as well (a pair of instructions in one step) and move past it, as the
// loop would run it next. A form looks at most kLookAhead words past the
// start of its instruction, which the padding covers.
constexpr uint32_t kLookAhead = 7;
static_assert(kLookAhead < OB_PCODE_END_WORDS, "the padding covers every look ahead");
KV_FORM uint16_t next_opcode(const Regs& r, uint32_t words) { return r.ip[words]; }

KV_FORM uint32_t word32(const uint16_t* instruction) {
  return instruction[1] | (static_cast<uint32_t>(instruction[2]) << 16);
}

// What the running routine addresses: its local table, in the run modes
// that address locals directly (no entries otherwise), the running group
// and the routine's constant pool. Only handlers change the routine, the
// run mode, the group or the table, so the loop reads the scope again after
// each handler. The current group's pool is read where a constant names it:
// most blocks push none of its constants, and their entry does not pay for
// it.
struct Scope {
  OB_LOCALS locals{};
  uint16_t group = 0;
  const OB_CONPOOL* routine_pool = nullptr;
};
KV_FORM Scope scope_of(const obThis* ctx) {
  Scope s;
  s.group = ctx->run_group;
  s.routine_pool = ctx->current_routine ? ctx->current_routine->consts : nullptr;
  if (ctx->run_mode == OB_MODE_GROUPKIND1 || !ctx->current_routine) return s;
  s.locals = ob_routine_locals(ctx->current_routine);
  return s;
}

// The constant pool an offset names (bit 31 the current group's, else the
// running routine's), as the constant pushes read it.
KV_FORM const OB_CONPOOL* const_pool_of(const obThis* ctx, const Scope& scope, uint32_t offset) {
  if (__builtin_expect(!(offset & OB_CONST_GROUP_BIT), 1)) return scope.routine_pool;
  return ctx->current_group ? ctx->current_group->conpool : nullptr;
}

// The local W1, or none.
KV_FORM OT_DATA_NODE* local_item(const Scope& scope, const uint16_t* instruction) {
  return ob_local_value(scope.locals, instruction[1]);
}

// The node's flag and type words, which lie side by side, written in one
// store: the compiler keeps the two halves apart otherwise, or, when both
// are constants, merges them into a word that it loads from its constants
// before it stores it.
static_assert(offsetof(OT_DATA_NODE, type) == offsetof(OT_DATA_NODE, flags) + 2, "type word after the flags");
KV_FORM void set_flags_type(OT_STACK_NODE* node, uint32_t flags, uint16_t type) {
  const uint32_t words = flags | static_cast<uint32_t>(type) << 16;
  memcpy(&node->item.flags, &words, sizeof words);
}
// An item's flag word changed, written with its type word in one store (a
// store of the flag word alone would keep the next read of both waiting).
KV_FORM void set_item_flags(OT_DATA_NODE* item, uint32_t flags) {
  const uint32_t words = (flags & 0xFFFFu) | static_cast<uint32_t>(item->type) << 16;
  memcpy(&item->flags, &words, sizeof words);
}
// The item's address in the node, with its flag and type words.
KV_FORM void set_address(OT_STACK_NODE* node, const OT_DATA_NODE* item) {
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
  memcpy(&node->item.flags, &item->flags, sizeof(uint32_t));
}

// A local's item and flags as the value (shared data: a number, text, blob,
// date or time held by pointer is marked shared).
KV_FORM void shared_item(OT_STACK_NODE* node, const OT_DATA_NODE* item) {
  node->item.value = item->value;
  const uint32_t words = rt_shared_push_words(ot_word_at(&item->flags));
  memcpy(&node->item.flags, &words, sizeof words);
}
KV_FORM void push_item(const Scope& scope, const OT_DATA_NODE* item, Regs& r) {
  OT_STACK_NODE* node = r.top++;
  shared_item(node, item);
  node->group = scope.group;
}

// The local's address with its flag and type words. Followed by an
// increment or decrement of the item it addresses, the local's value steps
// at once and nothing is pushed.
KV_FORM bool push_local_var_lv(const Scope& scope, const uint16_t* instruction, Regs& r) {
  OT_DATA_NODE* item = local_item(scope, instruction);
  if (!item) return false;
  const uint16_t next = next_opcode(r, 2);
  if ((next == SM_INCR_LONG || next == SM_DECR_LONG) && r.ip[3] == RT_ACCESS_ITEM) {
    item->value += next == SM_INCR_LONG ? 1u : 0xFFFFFFFFu;
    r.ip += 3;
    return true;
  }
  OT_STACK_NODE* node = r.top++;
  set_address(node, item);
  node->group = scope.group;
  return true;
}

// The local's double copied into the node's room (type double, the group
// word not written): 0.0 with the NULL flag for a NULL local, 0.0 for one
// without data. A value in a constant pool is left to the handler.
KV_FORM bool push_local_var_double(const Scope& scope, const uint16_t* instruction, Regs& r) {
  const OT_DATA_NODE* item = local_item(scope, instruction);
  if (!item) return false;
  const bool null = (item->flags & OT_FLAG_NULL) != 0;
  if (!null && OT_STYLE(item->flags) == OT_STYLE_CONST) return false;
  double value = 0.0;
  const void* data = null ? nullptr : reinterpret_cast<const void*>(static_cast<uintptr_t>(item->value));
  if (data) memcpy(&value, data, sizeof value);
  OT_STACK_NODE* node = r.top++;
  rt_node_set_double(node, value);
  set_flags_type(node, RT_FLAGS_INROOM | (null ? OT_FLAG_NULL : 0u), OT_DOUBLE);
  return true;
}

KV_FORM void push_long(const uint16_t* instruction, Regs& r) {
  OT_STACK_NODE* node = r.top++;
  node->item.value = word32(instruction);
  set_flags_type(node, RT_FLAGS_WORD32, OT_LONG);
}

// The double constant W1/W2 read from its pool into value; false for a
// constant the pool does not hold whole, which is left to the handler.
KV_FORM bool const_double(const obThis* ctx, const Scope& scope, const uint16_t* instruction, double& value) {
  const uint32_t offset = word32(instruction);
  const OB_CONPOOL* pool = const_pool_of(ctx, scope, offset);
  const uint32_t at = offset & OB_CONST_OFFSET_MASK;
  if (!pool || !pool->data || at >= pool->data_used || pool->data_used - at < sizeof(double)) return false;
  // Read as a double, not as two words that the compiler would copy apart.
  typedef double __attribute__((aligned(1), may_alias)) PoolDouble;
  value = *reinterpret_cast<const PoolDouble*>(pool->data + at);
  return true;
}

// The double constant in a new node's room.
KV_FORM void push_double(double value, Regs& r) {
  OT_STACK_NODE* node = r.top++;
  rt_node_set_double(node, value);
  set_flags_type(node, RT_FLAGS_INROOM, OT_DOUBLE);
}

// Whether the opcode is one of the dots that rt_this_dot_in_place and
// rt_object_dot_in_place carry out after the push of an object and of a
// member record.
KV_FORM bool object_dot(uint16_t opcode) {
  return opcode == SM_DOT || opcode == SM_DOT_LV;
}

// The running instance as an object value. Followed by the push of a
// member record and a dot, the field at once as the dot leaves it
// (rtdot.h), past the three instructions.
KV_FORM void push_this(obThis* ctx, Regs& r) {
  if (object_dot(next_opcode(r, 4)) && r.ip[1] == SM_PUSH_CONST_REF) {
    if (OT_STACK_NODE* top = rt_this_dot_in_place(ctx, r.ip, r.top)) {
      r.top = top;
      r.ip += 5;  // the record's push and the dot; the loop steps past the push of the instance
      return;
    }
  }
  rt_set_object_node(ctx, r.top++, ctx->curr_rtinst);
}

// The raw word W1/W2 (a member record's offset, say) in the running group.
KV_FORM void push_const_ref(const Scope& scope, const uint16_t* instruction, Regs& r) {
  OT_STACK_NODE* node = r.top++;
  node->item.value = word32(instruction);
  set_flags_type(node, 0, OT_VOID);
  node->group = scope.group;
}

// The string constant W1/W2: the node shares the pool's text. A constant
// the pool does not hold is left to the handler.
KV_FORM bool push_const_string(const obThis* ctx, const Scope& scope, const uint16_t* instruction, Regs& r) {
  const uint32_t offset = word32(instruction);
  const OB_CONPOOL* pool = const_pool_of(ctx, scope, offset);
  const uint32_t at = offset & OB_CONST_OFFSET_MASK;
  if (!pool || !pool->data || at >= pool->data_used) return false;
  OT_STACK_NODE* node = r.top++;
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pool->data + at));
  set_flags_type(node, OT_OWN_HEAP_FLAGS, OT_STRING);
  return true;
}

// s = s + x followed by the pop of both operands and the store into s,
// carried out in s's own block as the three handlers would leave it: the
// call-result node holds the text and the target node is popped too. The
// chain carries the text's length from one append to the next; the loop
// forgets it whenever a handler runs, since only handlers change texts.
KV_FORM bool append_in_place(obThis* ctx, const uint16_t* instruction, Regs& r, RT_APPEND_CHAIN& chain,
                            OT_STACK_NODE* result) {
  if (!rt_append_in_place(ctx, instruction, r.top, &chain, result)) return false;
  r.top -= 3;
  r.ip += 3;  // POP_POP, then ASSIGN_STRING with its access mode
  return true;
}

KV_FORM bool either_null(const OT_STACK_NODE* left, const OT_STACK_NODE* right) {
  return ((left->item.flags | right->item.flags) & OT_FLAG_NULL) != 0;
}

// Two long operands, the result in the left node: the raw words take part
// and a NULL operand makes the result NULL.
template <typename Op>
KV_FORM void long_op(Regs& r, Op op) {
  OT_STACK_NODE* right = --r.top;
  OT_STACK_NODE* left = r.top - 1;
  const bool null = either_null(left, right);
  left->item.value = op(left->item.value, right->item.value);
  set_flags_type(left, RT_FLAGS_WORD32 | (null ? OT_FLAG_NULL : 0u), OT_LONG);
}

KV_FORM uint32_t add32(uint32_t a, uint32_t b) { return a + b; }
KV_FORM uint32_t sub32(uint32_t a, uint32_t b) { return a - b; }
KV_FORM uint32_t mult32(uint32_t a, uint32_t b) { return a * b; }

// The remainder of two longs; a zero divisor is left to the handler (an
// error). A NULL operand makes the left node NULL and keeps its value.
KV_FORM bool mod_long(Regs& r) {
  OT_STACK_NODE* right = r.top - 1;
  OT_STACK_NODE* left = r.top - 2;
  if (either_null(left, right)) {
    left->item.flags |= OT_FLAG_NULL;
    r.top = right;
    return true;
  }
  const int32_t a = static_cast<int32_t>(left->item.value), b = static_cast<int32_t>(right->item.value);
  if (b == 0) return false;
  // The lowest long divided by -1 overflows; its remainder is 0.
  left->item.value = static_cast<uint32_t>(b == -1 ? 0 : a % b);
  set_flags_type(left, RT_FLAGS_WORD32, OT_LONG);
  r.top = right;
  return true;
}

// The element in the node: its item as shared data, or its address with its
// flag and type words.
KV_FORM void put_element(OT_STACK_NODE* node, const OT_DATA_NODE* element, bool address) {
  if (address) {
    set_address(node, element);
  } else {
    shared_item(node, element);
  }
}

// A long subscript on top made the zero-based index (an unsigned long) of
// an array whose lower bound is 1; a NULL subscript, one below 1 or one of
// another type is left to the handler. Followed by INDEX or INDEX_LV, the
// element at once in the array node's place when it exists or is added in
// place (the index's form otherwise).
KV_FORM bool unbounded_subscript(Regs& r) {
  OT_STACK_NODE* node = r.top - 1;
  if (node->item.type != OT_LONG || (node->item.flags & OT_FLAG_NULL)) return false;
  const int32_t subscript = static_cast<int32_t>(node->item.value);
  if (subscript < 1) return false;
  node->item.value = static_cast<uint32_t>(subscript - 1);
  set_flags_type(node, RT_FLAGS_WORD32, OT_ULONG);
  const uint16_t next = next_opcode(r, 1);
  if (next != SM_INDEX && next != SM_INDEX_LV) return true;
  OT_STACK_NODE* array_node = node - 1;
  auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(array_node->item.value));
  const void* element = array ? ob_narray_item_in_place(array, node->item.value) : nullptr;
  if (!element) return true;
  put_element(array_node, static_cast<const OT_DATA_NODE*>(element), next == SM_INDEX_LV);
  r.top = node;
  r.ip += 1;
  return true;
}

// The element that the zero-based index on top selects in the array node
// below it, in the array node's place: its item as shared data, or its
// address with its flag and type words. A NULL index, a node without array
// and indexes from 2^31 on (the no-element index among them) are left to the
// handler. When the array gives no element (one out of a bounded array's
// range, or no memory to grow), the node becomes NULL and no array, its
// address form pointing at the node itself, as the handler leaves it. The
// element one past the end of an unbounded array is added in place when
// that needs no memory.
template <bool kAddress>
KV_FORM bool index_element(obThis* ctx, Regs& r) {
  const OT_STACK_NODE* index = r.top - 1;
  OT_STACK_NODE* node = r.top - 2;
  auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(node->item.value));
  if ((index->item.flags & OT_FLAG_NULL) || !array || index->item.value >= 0x80000000u) return false;
  const void* existing = ob_narray_item_in_place(array, index->item.value);
  const auto* element = static_cast<const OT_DATA_NODE*>(existing ? existing : ot_array_index(ctx, array, index->item.value));
  r.top = node + 1;
  if (!element) {
    set_item_flags(&node->item, (ot_own_data_flags(node->item.flags) & ~OT_FLAG_ARRAY) | OT_FLAG_NULL);
    if (kAddress) node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&node->item));
    return true;
  }
  put_element(node, element, kAddress);
  return true;
}

KV_FORM void jump(const uint16_t* instruction, Regs& r) { r.ip = r.code + instruction[1] / 2; }

// A relation of two longs as a boolean in the left node (false and NULL
// when an operand is NULL). Followed by a conditional jump, the jump is
// decided at once and the boolean, which it would pop, is not stored
// (JUMPFALSE jumps on a false or NULL boolean, JUMPTRUE on a true one):
// the conditional jump's address then, and the loop goes on as after that
// jump; nullptr when the boolean is stored.
template <typename Rel>
KV_FORM const uint16_t* compare_long(Regs& r, Rel holds) {
  OT_STACK_NODE* right = --r.top;
  OT_STACK_NODE* left = r.top - 1;
  const bool null = either_null(left, right);
  const bool truth = holds(static_cast<int32_t>(left->item.value), static_cast<int32_t>(right->item.value)) && !null;
  const uint16_t next = next_opcode(r, 1);
  const bool if_true = next == SM_JUMPTRUE;
  if (if_true || next == SM_JUMPFALSE) {
    const uint16_t* conditional = r.ip + 1;
    r.top = left;
    r.ip = conditional + 2;
    if (truth == if_true) jump(conditional, r);
    return conditional;
  }
  left->item.value = truth ? 1u : 0u;
  set_flags_type(left, RT_FLAGS_WORD16 | (null ? OT_FLAG_NULL : 0u), OT_BOOLEAN);
  return nullptr;
}

// The relation of a long comparison opcode between a and b in holds; false
// for another opcode.
KV_FORM bool long_relation(uint16_t op, int32_t a, int32_t b, bool& holds) {
  // The test of a counting loop, "for i = m to n", first.
  if (op == SM_LE_LONG) {
    holds = a <= b;
    return true;
  }
  switch (op) {
    case SM_EQ_LONG: holds = a == b; return true;
    case SM_NE_LONG: holds = a != b; return true;
    case SM_GT_LONG: holds = a > b; return true;
    case SM_LT_LONG: holds = a < b; return true;
    case SM_GE_LONG: holds = a >= b; return true;
    default: return false;
  }
}

// The local at instruction followed by the push of a member record (which
// the caller has seen) and a dot: the field of the object the local holds
// at once as the dot leaves it (rtdot.h), past the record's push and the
// dot (the loop steps past the local's push). False, with nothing done,
// when a dot does not follow or its form refuses (a NULL or empty local
// among the cases).
KV_FORM bool push_local_dot(obThis* ctx, const OT_DATA_NODE* item, Regs& r) {
  const uint16_t dot = next_opcode(r, 5);
  const bool as_double = dot == SM_DOT_DOUBLE;
  if (!as_double && !object_dot(dot)) return false;
  OB_OBJECT* object = item->value && !(item->flags & OT_FLAG_NULL)
                          ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value))
                          : nullptr;
  OT_STACK_NODE* top = as_double ? rt_object_dot_double_in_place(ctx, object, r.ip + 2, r.top)
                                 : rt_object_dot_in_place(ctx, object, r.ip + 2, r.top);
  if (!top) return false;
  r.top = top;
  r.ip += 5;
  return true;
}

// Whether a conditional jump lies `words` words past the instruction
// (if_true: it is JUMPTRUE).
KV_FORM bool conditional_at(const Regs& r, uint32_t words, bool& if_true) {
  const uint16_t conditional = next_opcode(r, words);
  if_true = conditional == SM_JUMPTRUE;
  return if_true || conditional == SM_JUMPFALSE;
}
// The conditional jump at jump_at decided by the truth of its boolean,
// which nothing pushed (JUMPFALSE jumps on a false or NULL boolean,
// JUMPTRUE on a true one): the loop goes on as after that jump, whose
// address is the answer.
KV_FORM const uint16_t* decided_jump(const uint16_t* jump_at, bool truth, bool if_true, Regs& r) {
  r.ip = jump_at + 2;
  if (truth == if_true) jump(jump_at, r);
  return jump_at;
}

// The local item followed by the push of a long constant and long
// addition, subtraction, multiplication or remainder: the result pushed at
// once, as the three would leave it (a NULL local makes it NULL), past the
// constant's push (the loop steps past the local's and the operation). A
// zero divisor and the remainder of a NULL local are left to the forms one
// by one: false, nothing done.
KV_FORM bool local_op_constant(const Scope& scope, const OT_DATA_NODE* item, Regs& r) {
  const uint32_t a = item->value, b = word32(r.ip + 2);
  uint32_t value;
  switch (next_opcode(r, 5)) {
    case SM_ADD_LONG: value = a + b; break;
    case SM_SUB_LONG: value = a - b; break;
    case SM_MULT_LONG: value = a * b; break;
    case SM_MOD_LONG:
      if (b == 0 || (item->flags & OT_FLAG_NULL)) return false;
      // The lowest long divided by -1 overflows; its remainder is 0.
      value = b == 0xFFFFFFFFu ? 0u : static_cast<uint32_t>(static_cast<int32_t>(a) % static_cast<int32_t>(b));
      break;
    default: return false;
  }
  OT_STACK_NODE* node = r.top++;
  node->item.value = value;
  set_flags_type(node, RT_FLAGS_WORD32 | (item->flags & OT_FLAG_NULL), OT_LONG);
  node->group = scope.group;
  r.ip += 4;
  return true;
}

// The local item pushed. Followed by the push of a member record and a
// dot, the field at once (push_local_dot). Followed by the push of another
// local, both are pushed at once; when a long comparison of the two and a
// conditional jump follow as well, the jump is decided from the locals (a
// NULL one makes the relation false and NULL) and nothing is pushed, as the
// comparison pops both and the jump the boolean. Followed by the push of a
// long constant, a long comparison and a conditional jump (the test of
// "if k < 2", or of a counting loop to a constant bound), the jump is
// decided from the local and the constant in the same way. The conditional
// jump's address when a jump was decided, and the loop goes on as after
// that jump; nullptr otherwise.
KV_FORM const uint16_t* push_locals(obThis* ctx, const Scope& scope, const OT_DATA_NODE* item, Regs& r) {
  const uint16_t next = next_opcode(r, 2);
  const OT_DATA_NODE* second = next == SM_PUSH_LOCAL_VAR ? local_item(scope, r.ip + 2) : nullptr;
  bool if_true = false, holds = false;
  if (!second) {
    if (next == SM_PUSH_CONST_LONG) {
      if (conditional_at(r, 6, if_true) &&
          long_relation(r.ip[5], static_cast<int32_t>(item->value), static_cast<int32_t>(word32(r.ip + 2)), holds))
        return decided_jump(r.ip + 6, holds && (item->flags & OT_FLAG_NULL) == 0, if_true, r);
      if (local_op_constant(scope, item, r)) return nullptr;
    } else if (next == SM_PUSH_CONST_REF && push_local_dot(ctx, item, r)) {
      return nullptr;
    }
    push_item(scope, item, r);
    return nullptr;
  }
  if (conditional_at(r, 5, if_true) &&
      long_relation(r.ip[4], static_cast<int32_t>(item->value), static_cast<int32_t>(second->value), holds))
    return decided_jump(r.ip + 5, holds && ((item->flags | second->flags) & OT_FLAG_NULL) == 0, if_true, r);
  push_item(scope, item, r);
  push_item(scope, second, r);
  r.ip += 2;
  return nullptr;
}

// JUMPFALSE jumps on NULL or 0, JUMPTRUE only on a non-NULL 1; past the
// instruction otherwise.
KV_FORM void jump_false(const uint16_t* instruction, Regs& r) {
  const OT_STACK_NODE* node = --r.top;
  if ((node->item.flags & OT_FLAG_NULL) || static_cast<uint16_t>(node->item.value) == 0) {
    jump(instruction, r);
  } else {
    r.ip = instruction + 2;
  }
}
KV_FORM void jump_true(const uint16_t* instruction, Regs& r) {
  const OT_STACK_NODE* node = --r.top;
  if (!(node->item.flags & OT_FLAG_NULL) && static_cast<uint16_t>(node->item.value) == 1) {
    jump(instruction, r);
  } else {
    r.ip = instruction + 2;
  }
}

// The target node addressing its item directly (access mode 0).
KV_FORM OT_DATA_NODE* item_target(const uint16_t* instruction, const OT_STACK_NODE* node) {
  if (instruction[1] != RT_ACCESS_ITEM) return nullptr;
  return reinterpret_cast<OT_DATA_NODE*>(static_cast<uintptr_t>(node->item.value));
}

// Increment or decrement of a long item in place; its NULL bit stays.
KV_FORM bool step_long(const uint16_t* instruction, Regs& r, uint32_t delta) {
  OT_DATA_NODE* item = item_target(instruction, r.top - 1);
  if (!item) return false;
  item->value += delta;
  --r.top;
  return true;
}

// The value word stored into the item, whose NULL bit follows the value.
KV_FORM bool assign_long(const uint16_t* instruction, Regs& r) {
  OT_STACK_NODE* target = r.top - 2;
  OT_DATA_NODE* item = item_target(instruction, target);
  if (!item) return false;
  const OT_STACK_NODE* value = r.top - 1;
  item->value = value->item.value;
  set_item_flags(item, (item->flags & ~OT_FLAG_NULL) | (value->item.flags & OT_FLAG_NULL));
  r.top = target;
  return true;
}

// A long constant just pushed, followed by long addition, subtraction,
// multiplication or remainder: the operation at once (a zero divisor stays
// for the handler).
KV_FORM void fold_long_op(Regs& r) {
  switch (next_opcode(r, 3)) {
    case SM_ADD_LONG: long_op(r, add32); break;
    case SM_SUB_LONG: long_op(r, sub32); break;
    case SM_MULT_LONG: long_op(r, mult32); break;
    case SM_MOD_LONG:
      if (!mod_long(r)) return;
      break;
    default: return;
  }
  r.ip += 1;
}

// A double in the value node's room stored into the block of a double item
// that has one; its NULL bit follows the value (a NULL value stores 0.0).
// An item without a block of its own is left to the handler.
KV_FORM bool assign_double(const uint16_t* instruction, Regs& r) {
  OT_STACK_NODE* target = r.top - 2;
  OT_DATA_NODE* item = item_target(instruction, target);
  const OT_STACK_NODE* value = r.top - 1;
  const bool in_room = (value->item.flags & ~OT_FLAG_NULL) == RT_FLAGS_INROOM &&
                       value->item.value == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value->room));
  if (!item || !in_room || OT_STYLE(item->flags) != OT_STYLE_HEAP || !item->value) return false;
  const bool null = (value->item.flags & OT_FLAG_NULL) != 0;
  const double d = null ? 0.0 : rt_node_get_double(value);
  memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(item->value)), &d, sizeof d);
  set_item_flags(item, (item->flags & ~OT_FLAG_NULL) | (null ? OT_FLAG_NULL : 0u));
  r.top = target;
  return true;
}

// The double in the left node's room and the right operand (with its flag
// word's NULL bit), the result in the left node; a result that is not
// finite is left to the handler (an error, or 0.0 when NULL).
template <typename Op>
KV_FORM bool double_into(OT_STACK_NODE* left, double right, uint32_t right_null, Op op) {
  const double value = op(rt_node_get_double(left), right);
  if (!isfinite(value)) return false;
  const uint32_t null = (left->item.flags | right_null) & OT_FLAG_NULL;
  rt_node_set_double(left, value);
  set_flags_type(left, RT_FLAGS_INROOM | null, OT_DOUBLE);
  return true;
}

KV_FORM double add_double(double a, double b) { return a + b; }
KV_FORM double sub_double(double a, double b) { return a - b; }
KV_FORM double mult_double(double a, double b) { return a * b; }

// Two doubles in the nodes' rooms.
template <typename Op>
KV_FORM bool double_op(Regs& r, Op op) {
  OT_STACK_NODE* right = r.top - 1;
  if (!double_into(r.top - 2, rt_node_get_double(right), right->item.flags, op)) return false;
  r.top = right;
  return true;
}

// A double constant followed by double addition, subtraction or
// multiplication (op): the operation at once with the node below, the
// constant not pushed, past the operation; the room of the node above
// keeps the constant, as the handlers' push and pop leave it there. false,
// nothing else changed, for a result that is not finite (the loop then
// pushes the constant and the operation goes to its handler).
template <typename Op>
KV_FORM bool fold_double_op(double constant, Regs& r, Op op) {
  memcpy(r.top->room, &constant, sizeof constant);
  if (!double_into(r.top - 1, constant, 0, op)) return false;
  r.ip += 1;
  return true;
}

// RETURN of the top node (W1 a value is returned, W2 none missing) into the
// running call's return slot, for a value that the slot takes as it is: not
// a double or decimal, which move into the slot's room and may free their
// block, nor a variable's text, blob, date or time, of which the slot takes
// a copy. The caller then ends the block; the returning flag, which the
// handler sets to end its loop, stays clear, since the block's run ends here
// and whoever ran it clears the flag with the caller's state.
KV_FORM bool return_top(obThis* ctx, const uint16_t* instruction, Regs& r) {
  auto* slot = ctx->return_slot;
  if (instruction[1] == 0 || instruction[2] != 0 || !slot) return false;
  const OT_STACK_NODE* node = r.top - 1;
  // Only values of these types may need more than the slot taking them.
  constexpr uint32_t kMoreThanTaken = 1u << OT_DOUBLE | 1u << OT_DECIMAL | 1u << OT_STRING | 1u << OT_BLOB |
                                      1u << OT_DATE | 1u << OT_TIME | 1u << OT_DATETIME;
  const uint16_t type = node->item.type;
  if (type < 32 && (kMoreThanTaken >> type) & 1u) {
    if ((type == OT_DOUBLE || type == OT_DECIMAL) && !(node->item.flags & OT_FLAG_ARRAY)) return false;
    if (rt_shared_text(&node->item)) return false;
    if (rt_shared_blob(&node->item)) return false;
    if (rt_shared_time_record(&node->item)) return false;
    // A constant pushed without a copy of its own: the handler copies it.
    if (rt_pool_constant(ctx, &node->item)) return false;
  }
  ot_copy_item(&slot->item, &node->item);
  slot->group = node->group;
  rt_vm_state(ctx)->return_set = 1;
  r.top = r.top - 1;
  return true;
}

// POP_N_TIMES: the W1 topmost nodes go and the call-result node takes
// their place. A long result followed by its store into an item or by long
// addition is stored or added at once, as the two would leave it, and is
// not pushed (past the second instruction's words, which the loop does not
// step past).
KV_FORM void pop_n_times(const uint16_t* instruction, Regs& r, const OT_STACK_NODE* result) {
  r.top -= instruction[1];
  if (result->item.type == OT_LONG) {
    const uint16_t next = next_opcode(r, 2);
    OT_STACK_NODE* below = r.top - 1;
    if (next == SM_ASSIGN_LONG) {
      if (OT_DATA_NODE* item = item_target(r.ip + 2, below)) {
        item->value = result->item.value;
        set_item_flags(item, (item->flags & ~OT_FLAG_NULL) | (result->item.flags & OT_FLAG_NULL));
        r.top = below;
        r.ip += 2;
        return;
      }
    } else if (next == SM_ADD_LONG) {
      const bool null = either_null(below, result);
      below->item.value += result->item.value;
      set_flags_type(below, RT_FLAGS_WORD32 | (null ? OT_FLAG_NULL : 0u), OT_LONG);
      r.ip += 1;
      return;
    }
  }
  rt_copy_call_result(r.top++, result);
}

}  // namespace loophot
