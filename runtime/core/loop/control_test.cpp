// Control-flow handlers on prepared stacks: the conditional jumps' NULL
// rules, the three forms of return, the never-emitted opcodes.
#include <string.h>

#include <string>

#include "loop_fixture.h"
#include "kvstg.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "kvplat_responder.h"
#include "core/api/rtvmstate.h"
#include "winuser.h"
#include "core/api/rterror.h"

namespace {

using Control = looptest::HandlerTest;

TEST_F(Control, ConditionalJumpsPopTheTruthValueAndTakeNullAsFalse) {
  // Flags 0x0501 and 0x0500 differ only in the NULL bit. A NULL whose value is 1 still counts as
  // false. The value 2 makes neither opcode jump, since JUMPFALSE tests for 0 and JUMPTRUE for
  // exactly 1.
  const struct {
    uint16_t op;
    uint16_t flags;
    uint32_t value;
    bool jumps;
  } cases[] = {
      {SM_JUMPFALSE, 0x0501, 1, true},  {SM_JUMPTRUE, 0x0501, 1, false}, {SM_JUMPFALSE, 0x0500, 0, true},
      {SM_JUMPTRUE, 0x0500, 0, false},  {SM_JUMPFALSE, 0x0500, 1, false}, {SM_JUMPTRUE, 0x0500, 1, true},
      {SM_JUMPFALSE, 0x0500, 2, false}, {SM_JUMPTRUE, 0x0500, 2, false},
      // Only the 16-bit value word counts.
      {SM_JUMPTRUE, 0x0500, 0x10001, true}, {SM_JUMPFALSE, 0x0500, 0x10000, true},
  };
  for (const auto& c : cases) {
    push(OT_DATA_NODE{c.value, c.flags, OT_BOOLEAN});
    EXPECT_EQ(exec({c.op, 40}), 1);
    // The program counter counts bytes: an instruction of two 16-bit words that does not jump
    // leaves it at 4, and a taken jump puts the operand 40 there.
    EXPECT_EQ(+ctx_->pc, c.jumps ? 40u : 4u) << rt_pcode_name_index(c.op) << " " << c.flags << " " << c.value;
    EXPECT_EQ(rt_stack_depth(ctx_), 0u);
  }
  // Zero is an ordinary target, the first instruction of the routine, and does not mean that there
  // is no jump.
  EXPECT_EQ(exec({SM_JUMP, 0}), 1);
  EXPECT_EQ(+ctx_->pc, 0u);
}

TEST_F(Control, ReturnWithAValueStoresTheTopNode) {
  OT_STACK_NODE* node = push(looptest::long_item(-5));
  node->group = 7;
  ctx_->returning = 0;
  EXPECT_EQ(exec({SM_RETURN, 1, 0}), 1);
  EXPECT_EQ(+ctx_->returning, 1);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
  // The value word is unsigned, so the cast brings back the sign of the stored -5.
  EXPECT_EQ(static_cast<int32_t>(+slot_.item.value), -5);
  EXPECT_EQ(+slot_.item.type, OT_LONG);
  EXPECT_EQ(+rt_vm_state(ctx_)->return_set, 1u);
}

// A returned double moves into the slot's room. A block the stack owns (a
// copy instruction made it) is freed by RETURN; a variable's block that a
// plain push shares stays the variable's.
TEST_F(Control, ReturnFreesOnlyTheStacksOwnDoubleBlock) {
  auto* pool = ctx_->pool;
  // Pool usage is compared before and after the run. A copy that RETURN failed to free would raise
  // it, and freeing the variable's block would lower it.
  auto in_use = [&] {
    KVSTG_STAT stat{};
    kvstg_stat(pool, &stat);
    return stat.bytes_in_use;
  };
  const double value = 2.5;
  void* block = kvstg_alc(pool, sizeof value, nullptr);
  ASSERT_NE(block, nullptr);
  memcpy(block, &value, sizeof value);
  looptest::Locals locals(ctx_, {OT_DATA_NODE{address_of(block), OT_OWN_HEAP_FLAGS, OT_DOUBLE}});
  const struct {
    const char* name;
    bool copied;
  } cases[] = {{"shared", false}, {"copied", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    looptest::Code code;
    code.op(c.copied ? SM_PUSH_LOCAL_VAR_DOUBLE : SM_PUSH_LOCAL_VAR, {0});
    // The copy instruction gives the node a heap block of its own without the shared bits, which
    // is what free_returned_block looks for. In the plain push those bits are set, and it returns
    // early.
    if (c.copied) code.op(SM_COPY_LVALUE_DOUBLE, {1});
    code.op(SM_RETURN, {1, 0});
    // Emptied for each case, so that the value left by the case before cannot satisfy the checks.
    slot_ = OT_STACK_NODE{};
    const DWORD before = in_use();
    ASSERT_EQ(run(code, 2), RT_LOOP_DONE);
    EXPECT_EQ(in_use(), before);
    EXPECT_EQ(+slot_.item.type, OT_DOUBLE);
    // The slot points into its own room, so the returned double needs no heap block.
    EXPECT_EQ(+slot_.item.value, address_of(slot_.room));
    EXPECT_EQ(rt_node_get_double(&slot_), value);
    // The variable keeps its block and its value.
    EXPECT_EQ(+locals[0].value, address_of(block));
    EXPECT_EQ(memcmp(block, &value, sizeof value), 0);
  }
  kvstg_fee(pool, block);
}

// A plain push shares a date, time or datetime variable's record: RETURN
// gives the slot a copy of its own, as of a text, and the variable keeps its
// record.
TEST_F(Control, ReturnCopiesADateOrTimeVariablesRecord) {
  auto* pool = ctx_->pool;
  // The same 12 bytes serve all three types and are compared in full, so a copy that is too short
  // or goes through a conversion would show.
  const uint8_t record[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (uint16_t type : {OT_DATE, OT_TIME, OT_DATETIME}) {
    SCOPED_TRACE(type);
    void* block = kvstg_alc(pool, sizeof record, nullptr);
    ASSERT_NE(block, nullptr);
    memcpy(block, record, sizeof record);
    looptest::Locals locals(ctx_, {OT_DATA_NODE{address_of(block), OT_OWN_HEAP_FLAGS, type}});
    looptest::Code code;
    code.op(SM_PUSH_LOCAL_VAR, {0});
    code.op(SM_RETURN, {1, 0});
    slot_ = OT_STACK_NODE{};
    ASSERT_EQ(run(code, 2), RT_LOOP_DONE);
    EXPECT_EQ(+slot_.item.type, type);
    // The slot's flags carry no shared bits: the copy belongs to whoever holds the slot, and is
    // freed below.
    EXPECT_EQ(+slot_.item.flags, OT_OWN_HEAP_FLAGS);
    // This has to stop the test on failure. If slot and variable shared one block, the two frees
    // at the end would release it twice.
    ASSERT_NE(+slot_.item.value, address_of(block));
    EXPECT_EQ(memcmp(reinterpret_cast<void*>(static_cast<uintptr_t>(slot_.item.value)), record, sizeof record), 0);
    EXPECT_EQ(+locals[0].value, address_of(block));
    ot_free_val_ptr(ctx_, &slot_.item);
    kvstg_fee(pool, block);
  }
}

TEST_F(Control, ReturnWithoutAValueClearsTheSlot) {
  // Slot and return_set start out filled, so that the zeros afterwards come from RETURN. Nothing
  // is pushed, because with W1 = 0 the handler pops nothing.
  slot_.item = looptest::long_item(9);
  rt_vm_state(ctx_)->return_set = 1;
  EXPECT_EQ(exec({SM_RETURN, 0, 0}), 1);
  EXPECT_EQ(+ctx_->returning, 1);
  EXPECT_EQ(+slot_.item.value, 0u);
  EXPECT_EQ(+slot_.item.type, 0u);
  EXPECT_EQ(+rt_vm_state(ctx_)->return_set, 0u);
}

// A missing return value raises 20518; absorbed, the routine ends without
// popping and without touching the slot.
TEST_F(Control, ReturnOfAMissingValueRaisesTheError) {
  for (int absorbed : {0, 1}) {
    rt_vm_state(ctx_)->errors_absorbed = absorbed;
    ctx_->rt_error_id = 0;
    ctx_->returning = 0;
    ctx_->stop = 0;
    slot_.item = looptest::long_item(3);
    push(looptest::long_item(4));
    // Both words are 1, which shows that W2 is tested first and the value branch is never reached.
    // Unabsorbed, rt_error answers 0 and the handler leaves before setting returning; absorbed, it
    // goes on and sets it.
    EXPECT_EQ(exec({SM_RETURN, 1, 1}), absorbed) << absorbed;
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_NO_RETURN_VALUE);
    EXPECT_EQ(+ctx_->returning, absorbed);
    EXPECT_EQ(rt_stack_depth(ctx_), 1u);
    EXPECT_EQ(+slot_.item.value, 3u);
    // The pushed node is still there in both cases, so it is dropped here to let the next pass
    // count from an empty stack.
    ctx_->expr_top = ctx_->expr_base;
  }
}

TEST_F(Control, NeverEmittedOpcodesStopWithTheInternalError) {
  const uint16_t never[] = {SM_GLOBFUNCCALL,        SM_SYSFUNCCALL,        SM_DLLFUNCCALL,
                            SM_ARRAYLIST,           SM_CONV_TO_LVALUE,     SM_NOOP,
                            SM_COPY_ARRAY_INSTANCE, SM_GLOBFUNCCALL_DOUBLE, SM_GLOBFUNCCALL_DEC,
                            SM_SYSFUNCCALL_DOUBLE,  SM_SYSFUNCCALL_DEC,    SM_DLLFUNCCALL_DOUBLE,
                            SM_DLLFUNCCALL_DEC,     SM_GLOBFUNCCALL_ANY,   SM_SYSFUNCCALL_ANY,
                            SM_DLLFUNCCALL_ANY,     SM_CONV_TO_REFPAK,     SM_TRANSFORM_ARRAYLIST_TO_UNBOUNDED,
                            SM_TRANSFORM_ARRAYLIST_TO_BOUNDED};
  static_assert(sizeof(never) / sizeof(never[0]) == 19, "nineteen opcodes");
  for (uint16_t op : never) {
    ctx_->rt_error_id = 0;
    rt_vm_state(ctx_)->errors_absorbed = 1;  // even an absorbed error stops
    // The handler ignores the answer of rt_error and returns 0 regardless, which is why absorbing
    // the error does not let the loop go on. The zero words are operands it does not read.
    EXPECT_EQ(exec({op, 0, 0, 0, 0, 0}), 0) << rt_pcode_name_index(op);
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_INTERNAL) << rt_pcode_name_index(op);
  }
}

// Answers the message box in place of a user and copies its caption into the string passed as arg.
// A null caption is stored as an empty string.
int CALLBACK keep_caption(LPCSTR caption, LPCSTR, UINT, void* arg) {
  *static_cast<std::string*>(arg) = caption ? caption : "";
  return IDOK;
}

// The internal error is a fatal one: its box has the fatal caption.
TEST_F(Control, NeverEmittedOpcodeShowsTheFatalCaption) {
  std::string caption;
  kvplat_set_responder(keep_caption, &caption);
  EXPECT_EQ(exec({SM_NOOP}), 0);
  // Removed before the caption string goes out of scope, since the responder holds a pointer to
  // it.
  kvplat_set_responder(nullptr, nullptr);
  const std::string fatal = rt_load_error_text(ctx_, RT_TEXT_FATAL_CAPTION, "control_test");
  const std::string ordinary = rt_load_error_text(ctx_, RT_TEXT_CAPTION, "control_test");
  // The caption ends in the error number, as in (R0011), so only the part before it can be
  // compared with the loaded text.
  const std::string fatal_prefix = fatal.substr(0, fatal.find("(R"));
  // An empty prefix would match any caption and make the comparison below meaningless.
  ASSERT_FALSE(fatal_prefix.empty());
  EXPECT_EQ(caption.compare(0, fatal_prefix.size(), fatal_prefix), 0) << caption;
  // The ordinary caption is cut to the same length, so the two texts have to differ within the
  // compared part for this to prove which one was shown.
  EXPECT_NE(caption.compare(0, fatal_prefix.size(), ordinary.substr(0, fatal_prefix.size())), 0) << caption;
}

TEST_F(Control, BreakpointDoesNothing) {
  push(looptest::long_item(1));
  EXPECT_EQ(exec({SM_BREAKPOINT}), 1);
  // One word is 2 bytes, so the counter has only moved past the instruction. The pushed node shows
  // that nothing was popped.
  EXPECT_EQ(+ctx_->pc, 2u);
  EXPECT_EQ(rt_stack_depth(ctx_), 1u);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
}

}  // namespace
