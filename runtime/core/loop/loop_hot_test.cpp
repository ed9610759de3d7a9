// The fast copy against the debug copy, which calls every instruction's
// handler through the table: for the instructions the fast copy carries
// out inline, both copies must leave the same stack (every byte of every
// node), the same locals, the same answer and error flag, and continue at
// the same place. The cases cover each inline form's common case and the
// cases it leaves to the handler.
#include <cfloat>
#include <climits>
#include <cmath>

#include "loop_fixture.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obnarray.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"

namespace {

using looptest::Code;
using looptest::Locals;
using looptest::long_item;

// A node prepared below the instruction: an item, a double in the room, or
// the address of a local (its flag and type words as an lvalue push
// leaves them).
struct Node {
  // Pushed first as it stands. A double in the room, a local's address or an array is laid over it
  // afterwards, so for those kinds the value given here doesn't reach the instruction.
  OT_DATA_NODE item{};
  // Used together with in_room. dbl() fills item, room and in_room by position, so these three
  // have to stay the first members, in this order.
  double room = 0.0;
  bool in_room = false;
  // An index into the locals that run_case builds. -1 means no local, because 0 is a valid index.
  int local = -1;
  // A new array of longs 10, 20, 30: unbounded, bounded 1 to 3, unbounded
  // with an item callback, or unbounded and filling its first block.
  enum { kNoArray, kDynamic, kBounded, kInitialised, kFullBlock } array = kNoArray;
  bool lent = false;  // the array marked as a variable's, as a plain push leaves it
  uint16_t group = 0;  // the node's group word
};
Node item(OT_DATA_NODE i) { return Node{i}; }
Node lng(int32_t v, uint16_t null = 0) {
  // The null argument is either 0 or OT_FLAG_NULL, and the value stays in place under the flag. A
  // form that computes with a NULL operand but loses the flag, or changes the value differently
  // from the handler, therefore shows up in the node comparison.
  return item(OT_DATA_NODE{static_cast<uint32_t>(v), static_cast<uint16_t>(RT_FLAGS_WORD32 | null), OT_LONG});
}
// The item's value stays 0 here. The double itself is written into the stack node by
// rt_node_set_double once the node has been pushed, since it doesn't fit the 32-bit value.
Node dbl(double v, uint16_t null = 0) {
  return Node{OT_DATA_NODE{0, static_cast<uint16_t>(RT_FLAGS_INROOM | null), OT_DOUBLE}, v, true};
}
// Takes 32 bits although the flags say a 16-bit word, so that a case can set bits above the word.
// 0x10000 has a low half of 0 but is not 0 as a whole, which tells a 16-bit test from a 32-bit
// one.
Node boolean(uint32_t v, uint16_t null = 0) {
  return item(OT_DATA_NODE{v, static_cast<uint16_t>(RT_FLAGS_WORD16 | null), OT_BOOLEAN});
}
Node in_group(Node n, uint16_t group) {
  n.group = group;
  return n;
}
// Only the index is noted here, because the locals don't exist until run_case builds them. The
// real address is filled in there.
Node address_of_local(int local) {
  Node n;
  n.local = local;
  return n;
}
// An lvalue whose address is 0, for the instructions that expect a local's address below their
// operand.
Node null_address() { return item(OT_DATA_NODE{0, RT_FLAGS_WORD32, OT_LONG}); }
// The node records only which kind of array is wanted. run_case creates the array anew for each
// run, so an element added by the first copy of the loop is not there when the second one starts.
Node array_of_longs(bool bounded) {
  Node n;
  n.array = bounded ? Node::kBounded : Node::kDynamic;
  return n;
}
Node array_of_longs_initialised() {
  Node n;
  n.array = Node::kInitialised;
  return n;
}
Node array_of_longs_full_block() {
  Node n;
  n.array = Node::kFullBlock;
  return n;
}
// Has an effect only on an array node: run_case reads the mark while it builds the array's flags
// and ignores it for other nodes.
Node lent(Node n) {
  n.lent = true;
  return n;
}
// Indexes count from 0 and are unsigned, while the subscript cases pass signed longs that count
// from 1. With three elements, index(3) names the place just past the end, the same one that
// lng(4) names as a subscript.
Node index(uint32_t v, uint16_t null = 0) {
  return item(OT_DATA_NODE{v, static_cast<uint16_t>(RT_FLAGS_WORD32 | null), OT_ULONG});
}

// The table below fills this by position and leaves off trailing members that keep their defaults.
// A new member belongs at the end, since one put in the middle would shift the values of existing
// cases.
struct HotCase {
  const char* name;
  uint16_t opcode;
  std::vector<uint16_t> operands;  // a jump's target is patched in
  std::vector<Node> stack;
  // Clears the context's current routine for the run, so that instructions which look up locals or
  // constants through it find none.
  bool no_routine = false;
  // Instructions right after the first (each opcode, then its operands),
  // which a form may carry out with it; a jump's target is patched in.
  std::vector<uint16_t> then = {};
  // The current group has a constant pool of its own, whose double differs
  // from the routine's.
  bool group_pool = false;
  // The running group, which a push of a local writes into its node.
  uint16_t run_group = 0;
};

// The 5 under the NULL flag matters: one case compares this local with the constant 5 for equality
// and must not jump, which fails if a form compares the values without looking at the flag.
const OT_DATA_NODE kNullLong = {5, RT_FLAGS_WORD32 | OT_FLAG_NULL, OT_LONG};
// Doubles held by pointer (style 3), NULL, without data, in a constant pool.
double g_double = 6.5;
const uint16_t kHeapFlags = OT_WITH_STYLE(0, OT_STYLE_HEAP);
// Item values are 32 bits wide, so the address of g_double is cut to that width and has to fit in
// it. The node refers to the variable, not to a copy of 6.5.
const OT_DATA_NODE kHeapDouble = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&g_double)), kHeapFlags, OT_DOUBLE};
// Points at the same variable as kHeapDouble, so that only the flag makes it NULL. A write through
// either local can be seen in g_double.
const OT_DATA_NODE kNullDouble = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&g_double)),
                                  static_cast<uint16_t>(kHeapFlags | OT_FLAG_NULL), OT_DOUBLE};
// The style promises a pointer but the value is 0, so there is nothing to read the double from.
const OT_DATA_NODE kNoDataDouble = {0, kHeapFlags, OT_DOUBLE};
const OT_DATA_NODE kPoolDouble = {8, OT_WITH_STYLE(0, OT_STYLE_CONST), OT_DOUBLE};
// Has to match the list of locals in run_case. The cases named "beyond the table" use indexes 7
// and 9, so with an eighth local index 7 would become valid and those cases would quietly test
// something else.
constexpr size_t kLocalCount = 7;
// Texts the nodes share.
char g_left[] = "ab";
char g_right[] = "cd";
// Both runs of a case get the same text address, so these nodes compare equal without being
// translated. run_case restores g_double between runs but not the texts, so a case has to leave
// their characters as they are.
Node text(char* t) {
  return item(OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(t)), OT_OWN_HEAP_FLAGS, OT_STRING});
}

// Local indexes refer to the list in run_case: 0 is -1, 1 is 41, 2 is NULL over 5, 3 to 6 are the
// doubles. A long constant is given as its low word, then its high word: {0xFFFF, 0x7FFF} is
// INT32_MAX and {0xFFFE, 0xFFFF} is -2. Example: local 1, local 0, SM_LE_LONG, SM_JUMPFALSE asks
// whether 41 <= -1, which is false, so it jumps. For pool constants, 0x8000 in the second word
// picks the group's pool and 0 the routine's.
const HotCase kCases[] = {
    {"push local", SM_PUSH_LOCAL_VAR, {1}, {}},
    {"push NULL local", SM_PUSH_LOCAL_VAR, {2}, {}},
    {"push local beyond the table", SM_PUSH_LOCAL_VAR, {9}, {}},
    {"push local without routine", SM_PUSH_LOCAL_VAR, {0}, {}, true},
    {"push local address", SM_PUSH_LOCAL_VAR_LV, {2}, {}},
    {"push local address beyond the table", SM_PUSH_LOCAL_VAR_LV, {7}, {}},
    {"push double local", SM_PUSH_LOCAL_VAR_DOUBLE, {3}, {}},
    {"push NULL double local", SM_PUSH_LOCAL_VAR_DOUBLE, {4}, {}},
    {"push double local without data", SM_PUSH_LOCAL_VAR_DOUBLE, {5}, {}},
    {"push double local from the pool", SM_PUSH_LOCAL_VAR_DOUBLE, {6}, {}},
    {"push double local beyond the table", SM_PUSH_LOCAL_VAR_DOUBLE, {7}, {}},
    {"push long constant", SM_PUSH_CONST_LONG, {0xFFFE, 0x8000}, {}},
    {"add wraps", SM_ADD_LONG, {}, {lng(INT32_MAX), lng(2)}},
    {"add NULL right", SM_ADD_LONG, {}, {lng(3), lng(4, OT_FLAG_NULL)}},
    {"sub", SM_SUB_LONG, {}, {lng(3), lng(10)}},
    {"mult NULL left", SM_MULT_LONG, {}, {lng(6, OT_FLAG_NULL), lng(-7)}},
    {"mod negative", SM_MOD_LONG, {}, {lng(-17), lng(5)}},
    {"mod lowest by -1", SM_MOD_LONG, {}, {lng(INT32_MIN), lng(-1)}},
    {"mod by zero", SM_MOD_LONG, {}, {lng(17), lng(0)}},
    {"mod NULL by zero", SM_MOD_LONG, {}, {lng(17, OT_FLAG_NULL), lng(0)}},
    {"eq", SM_EQ_LONG, {}, {lng(4), lng(4)}},
    {"ne NULL", SM_NE_LONG, {}, {lng(4), lng(5, OT_FLAG_NULL)}},
    {"gt is signed", SM_GT_LONG, {}, {lng(1), lng(-1)}},
    {"lt", SM_LT_LONG, {}, {lng(-2), lng(-1)}},
    {"ge equal", SM_GE_LONG, {}, {lng(7), lng(7)}},
    {"le greater", SM_LE_LONG, {}, {lng(8), lng(7)}},
    {"jump", SM_JUMP, {0}, {}},
    {"jumpfalse on 0", SM_JUMPFALSE, {0}, {boolean(0)}},
    {"jumpfalse on 1", SM_JUMPFALSE, {0}, {boolean(1)}},
    {"jumpfalse on NULL 1", SM_JUMPFALSE, {0}, {boolean(1, OT_FLAG_NULL)}},
    {"jumpfalse on 0x10000", SM_JUMPFALSE, {0}, {boolean(0x10000)}},
    {"jumptrue on 1", SM_JUMPTRUE, {0}, {boolean(1)}},
    {"jumptrue on 2", SM_JUMPTRUE, {0}, {boolean(2)}},
    {"jumptrue on NULL 1", SM_JUMPTRUE, {0}, {boolean(1, OT_FLAG_NULL)}},
    {"incr local", SM_INCR_LONG, {0, 0}, {address_of_local(1)}},
    {"incr NULL local keeps NULL", SM_INCR_LONG, {0, 0}, {address_of_local(2)}},
    {"incr without address", SM_INCR_LONG, {0, 0}, {null_address()}},
    {"incr in an unknown mode", SM_INCR_LONG, {3, 0}, {address_of_local(1)}},
    {"decr wraps", SM_DECR_LONG, {0, 0}, {address_of_local(0)}},
    {"assign", SM_ASSIGN_LONG, {0}, {address_of_local(1), lng(-9)}},
    {"assign NULL", SM_ASSIGN_LONG, {0}, {address_of_local(1), lng(4, OT_FLAG_NULL)}},
    {"assign clears NULL", SM_ASSIGN_LONG, {0}, {address_of_local(2), lng(4)}},
    {"assign without address", SM_ASSIGN_LONG, {0}, {null_address(), lng(4)}},
    {"assign through a missing packet", SM_ASSIGN_LONG, {1}, {null_address(), lng(4)}},
    {"add doubles", SM_ADD_DOUBLE, {}, {dbl(1.25), dbl(2.5)}},
    {"sub doubles NULL", SM_SUB_DOUBLE, {}, {dbl(1.25), dbl(2.5, OT_FLAG_NULL)}},
    {"mult doubles", SM_MULT_DOUBLE, {}, {dbl(-3.0), dbl(0.5)}},
    {"mult doubles overflows", SM_MULT_DOUBLE, {}, {dbl(DBL_MAX), dbl(2.0)}},
    {"mult NULL doubles overflows", SM_MULT_DOUBLE, {}, {dbl(DBL_MAX, OT_FLAG_NULL), dbl(2.0)}},
    {"add doubles to NaN", SM_ADD_DOUBLE, {}, {dbl(INFINITY), dbl(-INFINITY)}},
    {"push double constant", SM_PUSH_CONST_DOUBLE, {0, 0}, {}},
    {"push double constant cut short by the pool's end", SM_PUSH_CONST_DOUBLE, {8, 0}, {}},
    {"push double constant beyond the pool", SM_PUSH_CONST_DOUBLE, {16, 0}, {}},
    {"push double constant of a group without pool", SM_PUSH_CONST_DOUBLE, {0, 0x8000}, {}},
    {"push double constant without routine", SM_PUSH_CONST_DOUBLE, {0, 0}, {}, true},
    {"push double constant of the group's pool", SM_PUSH_CONST_DOUBLE, {0, 0x8000}, {}, false, {}, true},
    {"push double constant of the routine beside the group's pool", SM_PUSH_CONST_DOUBLE, {0, 0}, {}, false, {}, true},
    {"push double constant beyond the group's pool", SM_PUSH_CONST_DOUBLE, {16, 0x8000}, {}, false, {}, true},
    {"assign double", SM_ASSIGN_DOUBLE, {0}, {address_of_local(3), dbl(-1.5)}},
    {"assign NULL double", SM_ASSIGN_DOUBLE, {0}, {address_of_local(3), dbl(2.0, OT_FLAG_NULL)}},
    {"assign double clears NULL", SM_ASSIGN_DOUBLE, {0}, {address_of_local(4), dbl(2.0)}},
    {"assign double held by pointer", SM_ASSIGN_DOUBLE, {0}, {address_of_local(3), item(kHeapDouble)}},
    {"assign double from the pool", SM_ASSIGN_DOUBLE, {0}, {address_of_local(3), item(kPoolDouble)}},
    {"assign double without address", SM_ASSIGN_DOUBLE, {0}, {null_address(), dbl(1.0)}},
    {"assign double through a missing packet", SM_ASSIGN_DOUBLE, {1}, {null_address(), dbl(1.0)}},
    {"subscript 1", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {lng(1)}},
    {"highest subscript", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {lng(INT32_MAX)}},
    {"subscript 0", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {lng(0)}},
    {"subscript negative", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {lng(-3)}},
    {"subscript NULL", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {lng(4, OT_FLAG_NULL)}},
    {"subscript of a boolean", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {boolean(1)}},
    {"subscript of a double", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {dbl(2.0)}},
    {"index", SM_INDEX, {}, {array_of_longs(false), index(1)}},
    {"index grows the array", SM_INDEX, {}, {array_of_longs(false), index(5)}},
    {"index adds the next element", SM_INDEX, {}, {array_of_longs(false), index(3)}},
    {"index address adds the next element", SM_INDEX_LV, {}, {array_of_longs(false), index(3)}},
    {"index address adds an initialised element", SM_INDEX_LV, {}, {array_of_longs_initialised(), index(3)}},
    {"index adds an element in a new block", SM_INDEX, {}, {array_of_longs_full_block(), index(OB_DYNARRAY_BLOCK)}},
    {"index address past a bounded array's end", SM_INDEX_LV, {}, {array_of_longs(true), index(3)}},
    {"index of a bounded array", SM_INDEX, {}, {array_of_longs(true), index(2)}},
    {"index past a bounded array", SM_INDEX, {}, {array_of_longs(true), index(3)}},
    {"index of a lent array", SM_INDEX, {}, {lent(array_of_longs(true)), index(2)}},
    {"index past a lent bounded array", SM_INDEX, {}, {lent(array_of_longs(true)), index(3)}},
    {"index address past a lent bounded array", SM_INDEX_LV, {}, {lent(array_of_longs(true)), index(3)}},
    {"index NULL", SM_INDEX, {}, {array_of_longs(false), index(1, OT_FLAG_NULL)}},
    {"index of no element", SM_INDEX, {}, {array_of_longs(false), index(0xFFFFFFFFu)}},
    {"index without array", SM_INDEX, {}, {item(OT_DATA_NODE{0, 0x2D00, OT_LONG}), index(1)}},
    {"index address", SM_INDEX_LV, {}, {array_of_longs(false), index(0)}},
    {"index address grows the array", SM_INDEX_LV, {}, {array_of_longs(false), index(4)}},
    {"index address past a bounded array", SM_INDEX_LV, {}, {array_of_longs(true), index(7)}},
    {"index address NULL", SM_INDEX_LV, {}, {array_of_longs(true), index(0, OT_FLAG_NULL)}},
    {"push string constant", SM_PUSH_CONST_STRING, {8, 0}, {}},
    {"push string constant beyond the pool", SM_PUSH_CONST_STRING, {12, 0}, {}},
    {"push string constant of a group without pool", SM_PUSH_CONST_STRING, {0, 0x8000}, {}},
    {"push string constant without routine", SM_PUSH_CONST_STRING, {0, 0}, {}, true},
    {"push string constant of the group's pool", SM_PUSH_CONST_STRING, {8, 0x8000}, {}, false, {}, true},
    {"push constant word", SM_PUSH_CONST_REF, {0x1234, 0x8000}, {}},
    {"push the running object, none", SM_PUSH_THIS, {}, {}},
    {"return a long", SM_RETURN, {1, 0}, {lng(12)}},
    {"return a NULL long", SM_RETURN, {1, 0}, {lng(12, OT_FLAG_NULL)}},
    {"return a text", SM_RETURN, {1, 0}, {text(g_left)}},
    {"return a value of a group", SM_RETURN, {1, 0}, {in_group(lng(4), 7)}},
    {"return a double", SM_RETURN, {1, 0}, {dbl(2.5)}},
    {"return no value", SM_RETURN, {0, 0}, {lng(3)}},
    {"return a value that is missing", SM_RETURN, {0, 1}, {}},
    {"call of a routine without a runtime class", SM_EVENTCALL, {0, 0, 0, 0, 0}, {}},
    {"call result in place of no node", SM_POP_N_TIMES, {0}, {lng(1)}},
    {"call result in place of two nodes", SM_POP_N_TIMES, {2}, {lng(1), dbl(2.5), lng(3)}},
    // Pairs that a form carries out in one step, and their neighbours that
    // it leaves to the loop.
    {"le then jumpfalse jumps", SM_LE_LONG, {}, {lng(8), lng(7)}, false, {SM_JUMPFALSE, 0}},
    {"le then jumpfalse goes on", SM_LE_LONG, {}, {lng(7), lng(8)}, false, {SM_JUMPFALSE, 0}},
    {"lt NULL then jumpfalse jumps", SM_LT_LONG, {}, {lng(1), lng(2, OT_FLAG_NULL)}, false, {SM_JUMPFALSE, 0}},
    {"eq then jumptrue jumps", SM_EQ_LONG, {}, {lng(3), lng(3)}, false, {SM_JUMPTRUE, 0}},
    {"ne NULL then jumptrue goes on", SM_NE_LONG, {}, {lng(3, OT_FLAG_NULL), lng(4)}, false, {SM_JUMPTRUE, 0}},
    {"gt then jump", SM_GT_LONG, {}, {lng(3), lng(4)}, false, {SM_JUMP, 0}},
    {"push local address then incr", SM_PUSH_LOCAL_VAR_LV, {1}, {}, false, {SM_INCR_LONG, 0, 0}},
    {"push NULL local address then incr", SM_PUSH_LOCAL_VAR_LV, {2}, {}, false, {SM_INCR_LONG, 0, 0}},
    {"push local address then decr", SM_PUSH_LOCAL_VAR_LV, {0}, {}, false, {SM_DECR_LONG, 0, 0}},
    {"push local address then incr in an unknown mode", SM_PUSH_LOCAL_VAR_LV, {1}, {}, false, {SM_INCR_LONG, 3, 0}},
    {"push local address beyond the table then incr", SM_PUSH_LOCAL_VAR_LV, {7}, {}, false, {SM_INCR_LONG, 0, 0}},
    {"long constant then mod", SM_PUSH_CONST_LONG, {7, 0}, {lng(-17)}, false, {SM_MOD_LONG}},
    {"long constant 0 then mod", SM_PUSH_CONST_LONG, {0, 0}, {lng(17)}, false, {SM_MOD_LONG}},
    {"long constant then add to NULL", SM_PUSH_CONST_LONG, {5, 0}, {lng(2, OT_FLAG_NULL)}, false, {SM_ADD_LONG}},
    {"long constant then sub", SM_PUSH_CONST_LONG, {0xFFFF, 0x7FFF}, {lng(-2)}, false, {SM_SUB_LONG}},
    {"long constant then mult", SM_PUSH_CONST_LONG, {3, 0}, {lng(-5)}, false, {SM_MULT_LONG}},
    {"long constant then le", SM_PUSH_CONST_LONG, {3, 0}, {lng(5)}, false, {SM_LE_LONG}},
    {"double constant then mult", SM_PUSH_CONST_DOUBLE, {0, 0}, {dbl(3.0)}, false, {SM_MULT_DOUBLE}},
    {"double constant then add to NULL", SM_PUSH_CONST_DOUBLE, {0, 0}, {dbl(1.5, OT_FLAG_NULL)}, false, {SM_ADD_DOUBLE}},
    {"double constant then sub", SM_PUSH_CONST_DOUBLE, {0, 0}, {dbl(1.0)}, false, {SM_SUB_DOUBLE}},
    {"double constant then add to infinity", SM_PUSH_CONST_DOUBLE, {0, 0}, {dbl(INFINITY)}, false, {SM_ADD_DOUBLE}},
    {"double constant then mult to NaN", SM_PUSH_CONST_DOUBLE, {0, 0}, {dbl(NAN, OT_FLAG_NULL)}, false,
     {SM_MULT_DOUBLE}},
    {"double constant of the group's pool then mult", SM_PUSH_CONST_DOUBLE, {0, 0x8000}, {dbl(2.0)}, false,
     {SM_MULT_DOUBLE}, true},
    {"double constant cut short then add", SM_PUSH_CONST_DOUBLE, {8, 0}, {dbl(1.0)}, false, {SM_ADD_DOUBLE}},
    {"double constant then add long", SM_PUSH_CONST_DOUBLE, {0, 0}, {lng(2)}, false, {SM_ADD_LONG}},
    {"concatenation not stored into its left operand", SM_CAT_STRING, {}, {text(g_left), text(g_right)}},
    // Two locals pushed at once, and compared for a conditional jump
    // without pushing them.
    {"two locals pushed", SM_PUSH_LOCAL_VAR, {1}, {}, false, {SM_PUSH_LOCAL_VAR, 0}},
    {"a double local and a long local pushed", SM_PUSH_LOCAL_VAR, {3}, {}, false, {SM_PUSH_LOCAL_VAR, 1}},
    {"second local beyond the table", SM_PUSH_LOCAL_VAR, {1}, {}, false, {SM_PUSH_LOCAL_VAR, 9}},
    {"two locals then add", SM_PUSH_LOCAL_VAR, {1}, {}, false, {SM_PUSH_LOCAL_VAR, 0, SM_ADD_LONG}},
    {"two locals then gt stored", SM_PUSH_LOCAL_VAR, {1}, {}, false, {SM_PUSH_LOCAL_VAR, 0, SM_GT_LONG}},
    {"two locals then le then jumpfalse jumps", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_LOCAL_VAR, 0, SM_LE_LONG, SM_JUMPFALSE, 0}},
    {"two locals then le then jumpfalse goes on", SM_PUSH_LOCAL_VAR, {0}, {}, false,
     {SM_PUSH_LOCAL_VAR, 1, SM_LE_LONG, SM_JUMPFALSE, 0}},
    {"a local with itself then eq then jumptrue jumps", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_LOCAL_VAR, 1, SM_EQ_LONG, SM_JUMPTRUE, 0}},
    {"a NULL local then lt then jumptrue goes on", SM_PUSH_LOCAL_VAR, {0}, {}, false,
     {SM_PUSH_LOCAL_VAR, 2, SM_LT_LONG, SM_JUMPTRUE, 0}},
    {"a NULL local then ne then jumpfalse jumps", SM_PUSH_LOCAL_VAR, {2}, {}, false,
     {SM_PUSH_LOCAL_VAR, 0, SM_NE_LONG, SM_JUMPFALSE, 0}},
    {"two locals then gt is signed then jumptrue jumps", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_LOCAL_VAR, 0, SM_GT_LONG, SM_JUMPTRUE, 0}},
    {"two locals then lt then jumptrue jumps", SM_PUSH_LOCAL_VAR, {0}, {}, false,
     {SM_PUSH_LOCAL_VAR, 1, SM_LT_LONG, SM_JUMPTRUE, 0}},
    {"two locals then ge then jumpfalse goes on", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_LOCAL_VAR, 1, SM_GE_LONG, SM_JUMPFALSE, 0}},
    {"two locals then compared then jump", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_LOCAL_VAR, 0, SM_LE_LONG, SM_JUMP, 0}},
    {"second local beyond the table then compared then jumpfalse", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_LOCAL_VAR, 9, SM_LE_LONG, SM_JUMPFALSE, 0}},
    // A local compared with a long constant for a conditional jump,
    // without pushing either.
    {"a local then a constant then lt then jumpfalse jumps", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_CONST_LONG, 2, 0, SM_LT_LONG, SM_JUMPFALSE, 0}},
    {"a local then a constant then lt then jumpfalse goes on", SM_PUSH_LOCAL_VAR, {0}, {}, false,
     {SM_PUSH_CONST_LONG, 2, 0, SM_LT_LONG, SM_JUMPFALSE, 0}},
    {"a NULL local then a constant then lt then jumpfalse jumps", SM_PUSH_LOCAL_VAR, {2}, {}, false,
     {SM_PUSH_CONST_LONG, 9, 0, SM_LT_LONG, SM_JUMPFALSE, 0}},
    {"a NULL local then its own value then eq then jumptrue goes on", SM_PUSH_LOCAL_VAR, {2}, {}, false,
     {SM_PUSH_CONST_LONG, 5, 0, SM_EQ_LONG, SM_JUMPTRUE, 0}},
    {"a local then a negative constant then gt is signed then jumptrue jumps", SM_PUSH_LOCAL_VAR, {0}, {}, false,
     {SM_PUSH_CONST_LONG, 0xFFFE, 0xFFFF, SM_GT_LONG, SM_JUMPTRUE, 0}},
    {"a local then the highest constant then ge then jumptrue goes on", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_CONST_LONG, 0xFFFF, 0x7FFF, SM_GE_LONG, SM_JUMPTRUE, 0}},
    {"a local then its value then le then jumpfalse goes on", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_CONST_LONG, 41, 0, SM_LE_LONG, SM_JUMPFALSE, 0}},
    {"a local then its value then ne then jumpfalse jumps", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_CONST_LONG, 41, 0, SM_NE_LONG, SM_JUMPFALSE, 0}},
    {"a local then a constant then lt stored", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_CONST_LONG, 2, 0, SM_LT_LONG}},
    // A local and a long constant in one long operation, the result pushed
    // at once.
    {"a local then a constant then sub", SM_PUSH_LOCAL_VAR, {1}, {}, false, {SM_PUSH_CONST_LONG, 2, 0, SM_SUB_LONG}},
    {"a local of a running group then a constant then sub", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_CONST_LONG, 2, 0, SM_SUB_LONG}, false, 3},
    {"a local then a constant then add wraps", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_CONST_LONG, 0xFFFF, 0x7FFF, SM_ADD_LONG}},
    {"a local then a negative constant then mult", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_CONST_LONG, 0xFFFD, 0xFFFF, SM_MULT_LONG}},
    {"a NULL local then a constant then add", SM_PUSH_LOCAL_VAR, {2}, {}, false,
     {SM_PUSH_CONST_LONG, 1, 0, SM_ADD_LONG}},
    {"a negative local then a constant then mod", SM_PUSH_LOCAL_VAR, {0}, {}, false,
     {SM_PUSH_CONST_LONG, 7, 0, SM_MOD_LONG}},
    {"a local then a constant then mod", SM_PUSH_LOCAL_VAR, {1}, {}, false, {SM_PUSH_CONST_LONG, 7, 0, SM_MOD_LONG}},
    {"a local then -1 then mod", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_CONST_LONG, 0xFFFF, 0xFFFF, SM_MOD_LONG}},
    {"a local then 0 then mod", SM_PUSH_LOCAL_VAR, {1}, {}, false, {SM_PUSH_CONST_LONG, 0, 0, SM_MOD_LONG}},
    {"a NULL local then a constant then mod", SM_PUSH_LOCAL_VAR, {2}, {}, false,
     {SM_PUSH_CONST_LONG, 7, 0, SM_MOD_LONG}},
    {"a local then a constant then compared then jump", SM_PUSH_LOCAL_VAR, {1}, {}, false,
     {SM_PUSH_CONST_LONG, 2, 0, SM_LT_LONG, SM_JUMP, 0}},
    {"a double local then a constant then lt then jumpfalse", SM_PUSH_LOCAL_VAR, {3}, {}, false,
     {SM_PUSH_CONST_LONG, 2, 0, SM_LT_LONG, SM_JUMPFALSE, 0}},
    // A subscript and the element read or addressed in one step, or one by
    // one where the step would need memory, code or an error.
    {"subscript then index", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {array_of_longs(false), lng(2)}, false, {SM_INDEX}},
    {"subscript then index address", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {array_of_longs(false), lng(3)}, false,
     {SM_INDEX_LV}},
    {"subscript then index address adds the next element", SM_CALC_UNBOUNDED_ARRAY_BOUND, {},
     {array_of_longs(false), lng(4)}, false, {SM_INDEX_LV}},
    {"subscript then index address adds an initialised element", SM_CALC_UNBOUNDED_ARRAY_BOUND, {},
     {array_of_longs_initialised(), lng(4)}, false, {SM_INDEX_LV}},
    {"subscript then index in a new block", SM_CALC_UNBOUNDED_ARRAY_BOUND, {},
     {array_of_longs_full_block(), lng(OB_DYNARRAY_BLOCK + 1)}, false, {SM_INDEX}},
    {"subscript then index grows the array", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {array_of_longs(false), lng(6)},
     false, {SM_INDEX}},
    {"subscript then index of a bounded array", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {array_of_longs(true), lng(3)},
     false, {SM_INDEX}},
    {"subscript then index address past a bounded array", SM_CALC_UNBOUNDED_ARRAY_BOUND, {},
     {array_of_longs(true), lng(4)}, false, {SM_INDEX_LV}},
    {"subscript then index address past a lent bounded array", SM_CALC_UNBOUNDED_ARRAY_BOUND, {},
     {lent(array_of_longs(true)), lng(4)}, false, {SM_INDEX_LV}},
    {"subscript then index without array", SM_CALC_UNBOUNDED_ARRAY_BOUND, {},
     {item(OT_DATA_NODE{0, 0x2D00, OT_LONG}), lng(1)}, false, {SM_INDEX}},
    {"subscript 0 then index", SM_CALC_UNBOUNDED_ARRAY_BOUND, {}, {array_of_longs(false), lng(0)}, false,
     {SM_INDEX}},
    {"subscript NULL then index address", SM_CALC_UNBOUNDED_ARRAY_BOUND, {},
     {array_of_longs(false), lng(2, OT_FLAG_NULL)}, false, {SM_INDEX_LV}},
};

// An array of longs 10, 20, 30 (unbounded, or bounded 1 to 3) as its node
// holds it.
// The item callback of the initialised arrays: long 77.
int OBAPI long_77(obThis*, OB_NARRAY*, void* item) {
  *static_cast<OT_DATA_NODE*>(item) = OT_DATA_NODE{77, OT_WITH_STYLE(0, OT_STYLE_WORD), OT_LONG};
  return 1;
}

// The caller owns the result and frees it with ob_narray_free. Only the initialised kind gets the
// callback, and its first three elements are then overwritten with 10, 20 and 30, so a 77 can be
// seen only in an element that the instruction under test adds.
OB_NARRAY* make_longs(obThis* ctx, decltype(Node::array) kind) {
  // Lowest subscript 1, highest 3. Used by the bounded kind alone; the other kinds are created
  // without dimensions.
  const OB_ARRAY_DIM dim{1, 3};
  auto* sub = ctx->lvalue_subpool;
  const uint16_t flags = OT_WITH_STYLE(0, OT_STYLE_WORD);
  OB_NARRAY* a = kind == Node::kBounded
                     ? ob_narray_create_static(ctx, sub, 3, OB_HNDL(OB_NO_GROUP, OT_LONG), sizeof(OT_DATA_NODE), 1,
                                               &dim, flags, 0, 1, nullptr)
                     : ob_narray_create_dynamic(ctx, sub, OB_HNDL(OB_NO_GROUP, OT_LONG), sizeof(OT_DATA_NODE), flags,
                                                0, 1, kind == Node::kInitialised ? long_77 : nullptr);
  // A full first block makes the next index, OB_DYNARRAY_BLOCK, the first one that needs another
  // block. With three elements, index 3 still falls into the block that exists.
  const uint32_t count = kind == Node::kFullBlock ? OB_DYNARRAY_BLOCK : 3;
  // The loop is skipped if creation failed, and the null pointer is passed on to the caller.
  // Element i holds 10 * (i + 1), so each element has a value of its own and reading the wrong one
  // is noticed.
  for (uint32_t i = 0; a && i < count; ++i) *ot_array_index(ctx, a, i) = OT_DATA_NODE{10 * (i + 1), flags, OT_LONG};
  return a;
}

// A constant pool: the double d at offset 0, then 4 bytes that the pool's
// used size still counts.
struct ConstPool {
  // pool.data points into this same object, so a copy would still refer to the original's bytes.
  // The pools are therefore built in place and have to outlive the run that uses them.
  uint8_t data[16] = {};
  OB_CONPOOL pool{};
  explicit ConstPool(double d) {
    memcpy(data, &d, sizeof d);
    // Covers both the 4 bytes that are still counted and the 4 behind them. Being non-zero, they
    // make a read past the used size stand out from cleared memory.
    memset(data + 8, 0x5A, 8);
    pool.data = data;
    // Places the limit in the middle of a possible second double. One at offset 8 would need bytes
    // 8 to 15, but the pool ends at 12, so it is cut short; offset 16 lies wholly outside, and
    // offset 12 is the first one outside for a string.
    pool.data_used = 12;
    pool.data_capacity = sizeof data;
  }
};

// What a run left behind.
struct Outcome {
  // What run() returned, while stop is the context's error flag, copied before run_case clears it.
  int32_t answer = 0;
  int32_t stop = 0;
  double stored = 0.0;  // the double that the heap locals point at
  // Lets the test notice that one copy of the loop grew the array and the other did not, even when
  // the stacks agree.
  uint32_t elements = 0;  // of the case's array after the run
  // The nodes from the bottom up to the top after the run, with addresses that may differ between
  // runs replaced by markers.
  std::vector<OT_STACK_NODE> stack;
  std::vector<OT_DATA_NODE> locals;
  // Kept as raw bytes. Addresses in it are not translated as they are on the stack, so a case
  // should return a plain value or something whose address is the same in both runs, such as the
  // shared texts.
  OT_STACK_NODE returned{};  // the return slot
  int32_t return_set = 0;
};

bool same_nodes(const std::vector<OT_STACK_NODE>& a, const std::vector<OT_STACK_NODE>& b) {
  // The comparison covers whole nodes, including bytes that the node's flags give no meaning to,
  // so both runs must start from identical memory. The empty check keeps memcmp from being handed
  // the null pointer that an empty vector may return.
  return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

// The two runs of a case share the fixture's context, so run_case resets what a run may have
// changed and puts back what it replaced. Otherwise the second copy would start from the first
// one's leftovers and a difference would mean nothing.
class FastAgainstDebug : public looptest::HandlerTest {
 protected:
  // The instruction, then a fall-through marker, then the jump target's
  // marker (long constants 111 and 222), run in one copy of the loop.
  Outcome run_case(const HotCase& c, bool debug) {
    // The position in this list is the index that the cases use, and new values are built for each
    // run because assignments and increments change them.
    Locals locals(ctx_,
                  {long_item(-1), long_item(41), kNullLong, kHeapDouble, kNullDouble, kNoDataDouble, kPoolDouble});
    // Kept in a variable because a case without a routine clears the context's pointer, which is
    // put back from here at the end.
    OB_ROUTINE* const routine = ctx_->current_routine;
    // Differs from the group's 2.25, so a constant fetched from the wrong pool gives a different
    // result. Times 3.0, for example, this one gives -1.125 and the group's would give 6.75.
    ConstPool consts(-0.375);
    routine->consts = &consts.pool;
    OB_GROUP* const group = ctx_->current_group;
    ConstPool group_consts(2.25);
    // Lives on this function's stack, so the context may point at it only until the group is
    // restored below.
    OB_GROUP with_pool{};
    with_pool.conpool = &group_consts.pool;
    if (c.group_pool) ctx_->current_group = &with_pool;
    // The heap locals point at this variable, so an assignment through one of them would otherwise
    // still be there for the second run of the case and for the cases after it.
    g_double = 6.5;
    if (c.no_routine) ctx_->current_routine = nullptr;
    const uint16_t run_group = ctx_->run_group;
    ctx_->run_group = c.run_group;
    Code code;
    const auto emit = [&code](uint16_t opcode, const std::vector<uint16_t>& w) { return code.op(opcode, w); };
    const auto jumps = [](uint16_t opcode) {
      return opcode == SM_JUMP || opcode == SM_JUMPFALSE || opcode == SM_JUMPTRUE;
    };
    // Where the jumps were emitted. They all lead forward to a place whose position isn't known
    // until the rest of the code has been written, so they are patched afterwards.
    std::vector<uint16_t> jump_at;
    const uint16_t at = emit(c.opcode, c.operands);
    if (jumps(c.opcode)) jump_at.push_back(at);
    // Walks a flat list in which only the opcode tells how many operand words follow. For
    // {SM_PUSH_LOCAL_VAR, 0, SM_LE_LONG, SM_JUMPFALSE, 0} the steps are 2, 1 and 2 words, so i
    // goes 0, 2, 3, 5. A case with too few operands would make the range below run past the end of
    // the list.
    for (size_t i = 0; i < c.then.size();) {
      const uint16_t opcode = c.then[i];
      const size_t words = rt_semfun_args_index(opcode);
      const uint16_t then_at =
          emit(opcode, std::vector<uint16_t>(c.then.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                             c.then.begin() + static_cast<std::ptrdiff_t>(i + 1 + words)));
      if (jumps(opcode)) jump_at.push_back(then_at);
      i += 1 + words;
    }
    // Marks the way straight on. Falling through pushes 111 and then runs on into the 222, while a
    // jump leaves only the 222, so the stack itself shows which way was taken.
    code.op32(SM_PUSH_CONST_LONG, 111);
    const uint16_t target = code.op32(SM_PUSH_CONST_LONG, 222);
    // Every jump of a case gets the same target, the second marker.
    for (const uint16_t j : jump_at) code.patch(j, target);

    // A clean stack, so that every byte of the nodes is compared.
    memset(ctx_->expr_base, 0, ctx_->expr_capacity * sizeof(OT_STACK_NODE));
    // The cleared stack also has to be empty: the case's nodes start at the bottom, and the result
    // is read from there.
    ctx_->expr_top = ctx_->expr_base;
    // Only one array is remembered for translating addresses and for freeing, so a case can have
    // at most one array node.
    OB_NARRAY* array = nullptr;
    for (const Node& n : c.stack) {
      OT_STACK_NODE* node = push(n.item);
      node->group = n.group;
      // Done after the push because the item must already be in the node before the double is
      // written into it.
      if (n.in_room) rt_node_set_double(node, n.room);
      if (n.local >= 0) {
        // The node takes over the local's own flags and type along with its address. For local 2
        // the address is valid, yet the node carries the NULL flag, since that flag describes the
        // variable and not the address.
        node->item = OT_DATA_NODE{address_of(&locals[n.local]), locals[n.local].flags, locals[n.local].type};
      }
      if (n.array != Node::kNoArray) {
        array = make_longs(ctx_, n.array);
        // The type is that of the elements; the array flag is what tells this pointer from one to
        // a single long.
        node->item = OT_DATA_NODE{address_of(array),
                                  static_cast<uint16_t>(OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP) |
                                                        (n.lent ? OT_PASS_SHARED : 0)),
                                  OT_LONG};
      }
    }
    // Switched on only now and off again straight after the run, so that preparing the stack and
    // clearing up happen the same way for both copies.
    ob_set_debugging(ctx_, debug ? 1 : 0);
    // The slot belongs to the fixture and outlives a run. Cleared, it holds zeros when nothing is
    // returned, instead of the previous run's value.
    memset(&slot_, 0, sizeof slot_);
    rt_vm_state(ctx_)->return_set = 0;
    Outcome out;
    // Everything the run can leave in the context is read after this and before the array is freed
    // and the context restored.
    out.answer = run(code, 4);
    ob_set_debugging(ctx_, 0);
    out.returned = slot_;
    out.return_set = rt_vm_state(ctx_)->return_set;
    out.stop = ctx_->stop;
    out.stored = g_double;
    // Cleared once it has been copied, so that a case which ends in an error doesn't make the next
    // run start with the flag set.
    ctx_->stop = 0;
    // expr_top is one past the last node in use, so equal pointers mean an empty stack.
    for (auto* n = ctx_->expr_base; n != ctx_->expr_top; ++n) out.stack.push_back(*n);
    for (size_t i = 0; i < kLocalCount; ++i) out.locals.push_back(locals[i]);
    // Addresses of the locals, of the array and of its elements differ
    // between the runs: compared as indexes.
    const uint32_t elements = array ? ot_array_num_items(ctx_, array) : 0;
    // Only the value is looked at, whatever the node's type. Flags, type, group and the remaining
    // bytes stay as the run left them and are still compared exactly.
    for (OT_STACK_NODE& n : out.stack) {
      for (size_t i = 0; i < kLocalCount; ++i) {
        // The address of local 2, for instance, becomes 0xADD00002 in both runs, so a node that
        // points at the wrong local still counts as a difference.
        if (n.item.value == address_of(&locals[i])) n.item.value = 0xADD00000u + static_cast<uint32_t>(i);
      }
      if (array && n.item.value == address_of(array)) n.item.value = 0xA7A70000u;
      for (uint32_t i = 0; i < elements; ++i) {
        // The high digits differ from those used for locals and for the array itself, so an
        // element's address can't be taken for one of these. The count was read after the run, so
        // elements that the instruction added are found as well.
        if (n.item.value == address_of(ot_array_index(ctx_, array, i))) n.item.value = 0xE1E00000u + i;
      }
    }
    out.elements = elements;
    // Has to come after the translation above, which asks the array for its elements' addresses.
    if (array) ob_narray_free(ctx_, array);
    // The pointers are put back before returning because with_pool ends with this call and a case
    // may have left the context without a routine.
    ctx_->current_routine = routine;
    ctx_->current_group = group;
    ctx_->run_group = run_group;
    return out;
  }
};

// No expected results are written down: the debug copy serves as the reference. A mistake that
// both copies make in the same way is therefore not noticed here.
TEST_F(FastAgainstDebug, InlineFormsDoWhatTheHandlersDo) {
  for (const HotCase& c : kCases) {
    // Adds the case's name to each failure message, since the checks below are the same lines for
    // the whole table.
    SCOPED_TRACE(c.name);
    const Outcome fast = run_case(c, false);
    const Outcome debug = run_case(c, true);
    // These are expectations rather than assertions, so one failing case doesn't hide the ones
    // after it.
    EXPECT_EQ(fast.answer, debug.answer);
    EXPECT_EQ(fast.stop, debug.stop);
    EXPECT_EQ(fast.elements, debug.elements);
    // Compared as bytes, because == would call two identical NaNs different and would take 0.0 and
    // -0.0 for the same.
    EXPECT_EQ(memcmp(&fast.stored, &debug.stored, sizeof fast.stored), 0) << fast.stored << " vs " << debug.stored;
    EXPECT_TRUE(same_nodes(fast.stack, debug.stack)) << "depth " << fast.stack.size() << " vs " << debug.stack.size();
    // Wrapped in one-element vectors to reuse the byte comparison of the stack nodes.
    EXPECT_TRUE(same_nodes({fast.returned}, {debug.returned})) << "the return slot";
    EXPECT_EQ(fast.return_set, debug.return_set);
    // Both sides hold kLocalCount entries, so the index is valid for either.
    for (size_t i = 0; i < fast.locals.size(); ++i) {
      // Checked member by member, so a failure names the part that differs. For a heap double the
      // value is just its address; what it points at is covered by the check of stored above.
      EXPECT_EQ(fast.locals[i].value, debug.locals[i].value) << "local " << i;
      EXPECT_EQ(fast.locals[i].flags, debug.locals[i].flags) << "local " << i;
      EXPECT_EQ(fast.locals[i].type, debug.locals[i].type) << "local " << i;
    }
  }
}

}  // namespace
