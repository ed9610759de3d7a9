// The execution loop over small code blocks: results, caller state, stack
// growth, errors on entry and from handlers, the debug copy's override and
// trace, and halts from outside.
#include <atomic>
#include <functional>
#include <thread>

#include "loop_fixture.h"
#include "core/api/rterror.h"
#include "rtthread.h"

namespace {

using looptest::Code;
using looptest::Locals;
using looptest::long_item;

class Loop : public looptest::LoopTest {
 protected:
  // Lines of these categories go to a file of the test.
  std::string trace(std::initializer_list<long> categories) {
    const std::string path = scratch_.file("trace" + std::to_string(++traces_) + ".txt");
    session_.trace_to(path, categories);
    return path;
  }
  obtest::Scratch scratch_;
  int traces_ = 0;
};

// sum = 0; i = 1; while not (i > 10) { sum = sum + i; i++ }; return sum
void sum_to_ten(Code& c) {
  c.op(SM_PUSH_LOCAL_VAR_LV, {1});
  c.op32(SM_PUSH_CONST_LONG, 0);
  c.op(SM_ASSIGN_LONG, {0});
  c.op(SM_PUSH_LOCAL_VAR_LV, {0});
  c.op32(SM_PUSH_CONST_LONG, 1);
  c.op(SM_ASSIGN_LONG, {0});
  const uint16_t top = c.op(SM_PUSH_LOCAL_VAR, {0});
  c.op32(SM_PUSH_CONST_LONG, 10);
  c.op(SM_GT_LONG);
  const uint16_t exit = c.op(SM_JUMPTRUE, {0});
  c.op(SM_PUSH_LOCAL_VAR_LV, {1});
  c.op(SM_PUSH_LOCAL_VAR, {1});
  c.op(SM_PUSH_LOCAL_VAR, {0});
  c.op(SM_ADD_LONG);
  c.op(SM_ASSIGN_LONG, {0});
  c.op(SM_PUSH_LOCAL_VAR_LV, {0});
  c.op(SM_INCR_LONG, {0, 0});
  c.op(SM_JUMP, {top});
  c.patch(exit, c.here());
  c.op(SM_PUSH_LOCAL_VAR, {1});
  c.op(SM_RETURN, {1, 0});
}

TEST_F(Loop, SumsOneToTenWithLocalsAndRestoresTheCallerState) {
  Locals locals(ctx_, {long_item(-7), long_item(-7)});
  Code code;
  sum_to_ten(code);
  ctx_->pc = 1234;
  ctx_->run_group = 3;
  ctx_->run_class = 0x8005;
  void* const caller_block = ctx_->code_block;
  for (const char* copy : {"fast", "debug"}) {
    ob_set_debugging(ctx_, std::string(copy) == "debug");
    slot_ = {};
    EXPECT_EQ(run(code, 4), RT_LOOP_DONE) << copy;
    EXPECT_EQ(static_cast<int32_t>(+slot_.item.value), 55) << copy;
    EXPECT_EQ(+slot_.item.type, OT_LONG);
    EXPECT_EQ(static_cast<int32_t>(+locals[0].value), 11);
    EXPECT_EQ(rt_stack_depth(ctx_), 0u);
    EXPECT_EQ(+ctx_->pc, 1234u);
    EXPECT_EQ(+ctx_->returning, 0);
    EXPECT_EQ(+ctx_->run_group, 3u);
    EXPECT_EQ(+ctx_->run_class, 0x8005u);
    EXPECT_EQ(+ctx_->code_block, caller_block);
  }
  ob_set_debugging(ctx_, 0);
}

TEST_F(Loop, EmptyBlockEndsAtOnce) {
  Code code;
  EXPECT_EQ(run(code, 0), RT_LOOP_DONE);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

// The fast copy steps through a block's code up to the padding after its
// last word without an end test, and looks at the words of the next
// instructions there: a block ends where its code does, after its last
// instruction or a jump to or past its end, in both copies alike; the end
// word inside the code is no instruction.
TEST_F(Loop, TheBlocksEndEndsItsRunInBothCopies) {
  const struct {
    const char* name;
    std::function<void(Code&)> write;
    int32_t answer;
    std::vector<int32_t> stack;  // from the bottom
  } cases[] = {
      {"a local's push last", [](Code& c) { c.op(SM_PUSH_LOCAL_VAR, {1}); }, RT_LOOP_DONE, {20}},
      {"two locals' pushes last",
       [](Code& c) {
         c.op(SM_PUSH_LOCAL_VAR, {0});
         c.op(SM_PUSH_LOCAL_VAR, {1});
       },
       RT_LOOP_DONE,
       {10, 20}},
      {"a long constant last", [](Code& c) { c.op32(SM_PUSH_CONST_LONG, 5); }, RT_LOOP_DONE, {5}},
      {"a jump to the end",
       [](Code& c) {
         const uint16_t jump = c.op(SM_JUMP, {0});
         c.op32(SM_PUSH_CONST_LONG, 5);
         c.patch(jump, c.here());
       },
       RT_LOOP_DONE,
       {}},
      {"a jump past the padding",
       [](Code& c) {
         c.op(SM_JUMP, {400});
         c.op32(SM_PUSH_CONST_LONG, 5);
       },
       RT_LOOP_DONE,
       {}},
      {"a conditional jump past the end",
       [](Code& c) {
         c.op(SM_PUSH_LOCAL_VAR, {0});
         c.op(SM_PUSH_LOCAL_VAR, {1});
         c.op(SM_LT_LONG);
         c.op(SM_JUMPTRUE, {100});
         c.op32(SM_PUSH_CONST_LONG, 5);
       },
       RT_LOOP_DONE,
       {}},
      {"the end word inside the code",
       [](Code& c) {
         c.op(OB_PCODE_END);
         c.op32(SM_PUSH_CONST_LONG, 5);
       },
       RT_LOOP_STOPPED,
       {}},
  };
  Locals locals(ctx_, {long_item(10), long_item(20)});
  for (const auto& c : cases) {
    for (bool debug : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (debug ? " (debug)" : ""));
      ob_set_debugging(ctx_, debug);
      empty_stack();
      Code code;
      c.write(code);
      EXPECT_EQ(run(code, 4), c.answer);
      ASSERT_EQ(rt_stack_depth(ctx_), c.stack.size());
      for (size_t i = 0; i < c.stack.size(); ++i)
        EXPECT_EQ(static_cast<int32_t>(+rt_stack_node(ctx_, static_cast<uint32_t>(c.stack.size() - i))->item.value),
                  c.stack[i]);
      ctx_->stop = 0;
      ctx_->rt_error_id = 0;
    }
  }
  ob_set_debugging(ctx_, 0);
}

// Code that another writer put into a block is not padded: the loop runs
// only its own words, whatever lies after them.
TEST_F(Loop, CodeNotPaddedRunsOnlyItsOwnWords) {
  Locals locals(ctx_, {long_item(10), long_item(20)});
  Code code;
  code.op(SM_PUSH_LOCAL_VAR, {0});
  OB_PCODE_BLK* block = code.block(4);
  // Past the one instruction, words that the fast copy would take for the
  // test of a loop: push the second local, compare, jump.
  std::vector<uint16_t> by_hand = {SM_PUSH_LOCAL_VAR, 0, SM_PUSH_LOCAL_VAR, 1, SM_LT_LONG, SM_JUMPTRUE, 200};
  block->code = by_hand.data();
  empty_stack();
  EXPECT_EQ(rt_run_pcode_block(ctx_, nullptr, block), RT_LOOP_DONE);
  ASSERT_EQ(rt_stack_depth(ctx_), 1u);
  EXPECT_EQ(+rt_stack_node(ctx_, 1)->item.value, 10u);
}

// Room for the block's maximum on top of the nodes in use, grown by the
// maximum and by 20 nodes at least.
TEST_F(Loop, StackGrowsByTheBlocksMaximumAndAtLeastTwenty) {
  const struct {
    uint16_t max_stack;
    uint32_t in_use;  // nodes pushed by an enclosing level first
    uint32_t capacity;
  } cases[] = {{5, 0, 20}, {50, 0, 50}, {20, 0, 20}, {21, 0, 21}, {5, 18, 40}, {2, 18, 20}};
  for (const auto& c : cases) {
    ot_free_expr_stack(ctx_);
    if (c.in_use) {
      Code outer;
      for (uint32_t i = 0; i < c.in_use; ++i) outer.op32(SM_PUSH_CONST_LONG, i);
      ASSERT_EQ(run(outer, static_cast<uint16_t>(c.in_use)), RT_LOOP_DONE);
      ASSERT_EQ(+ctx_->expr_capacity, 20u);
    }
    Code code;
    code.op32(SM_PUSH_CONST_LONG, 77);
    EXPECT_EQ(run(code, c.max_stack), RT_LOOP_DONE);
    EXPECT_EQ(+ctx_->expr_capacity, c.capacity) << c.max_stack << " " << c.in_use;
    ASSERT_EQ(rt_stack_depth(ctx_), c.in_use + 1);
    EXPECT_EQ(+rt_stack_node(ctx_, 1)->item.value, 77u);
    if (c.in_use) {
      EXPECT_EQ(+rt_stack_node(ctx_, 2)->item.value, c.in_use - 1);
    }
  }
}

TEST_F(Loop, ErrorPendingOnEntryRunsNothingInEitherCopy) {
  Code code;
  code.op32(SM_PUSH_CONST_LONG, 1);
  for (bool debug : {false, true}) {
    ob_set_debugging(ctx_, debug);
    ctx_->stop = 1;
    ctx_->pc = 42;
    EXPECT_EQ(run(code, 1), RT_LOOP_ERROR_PENDING) << debug;
    EXPECT_EQ(rt_stack_depth(ctx_), 0u);
    EXPECT_EQ(+ctx_->pc, 42u);
    EXPECT_EQ(+ctx_->instr_count, 0u);
  }
  // While the application halts the block runs, and the flag stops it after
  // its first instruction.
  ctx_->halted = 1;
  EXPECT_EQ(run(code, 1), RT_LOOP_STOPPED);
  EXPECT_EQ(rt_stack_depth(ctx_), 1u);
  ctx_->halted = 0;
  ctx_->stop = 0;
  ob_set_debugging(ctx_, 0);
}

TEST_F(Loop, HandlerThatStopsEndsTheBlock) {
  Locals locals(ctx_, {long_item(0)});
  Code code;
  code.op(SM_NOOP);  // never emitted: the internal error
  code.op(SM_PUSH_LOCAL_VAR_LV, {0});
  code.op32(SM_PUSH_CONST_LONG, 9);
  code.op(SM_ASSIGN_LONG, {0});
  EXPECT_EQ(run(code, 2), RT_LOOP_STOPPED);
  EXPECT_EQ(+locals[0].value, 0u);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_INTERNAL);
  ctx_->stop = 0;
}

// The debugger's check moves the pc to line 2: the instruction of line 1 is
// neither executed nor counted.
int32_t OBAPI skip_to_line_two(obThis* ctx, const uint16_t*) {
  if (ctx->pc == 0) {
    EXPECT_EQ(rt_set_pcode_to_line(ctx, 2), 1);
  }
  return 1;
}

TEST_F(Loop, DebugCopyHonoursTheNextInstructionOverride) {
  Code code;
  code.line(1);
  code.op32(SM_PUSH_CONST_LONG, 111);
  code.line(2);
  code.op32(SM_PUSH_CONST_LONG, 222);
  code.op(SM_RETURN, {1, 0});
  const RT_DEBUG_CHECK before = rt_set_debug_check(skip_to_line_two);
  ob_set_debugging(ctx_, 1);
  ctx_->instr_count = 0;
  EXPECT_EQ(run(code, 2), RT_LOOP_DONE);
  rt_set_debug_check(before);
  ob_set_debugging(ctx_, 0);
  EXPECT_EQ(+slot_.item.value, 222u);
  EXPECT_EQ(+ctx_->instr_count, 2u);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

TEST_F(Loop, TraceWritesEachInstructionToCategory34) {
  const std::string path = trace({RT_TRACE_PCODE});
  Code code;
  code.line(7);
  code.op32(SM_PUSH_CONST_LONG, 5);
  code.line(8);
  code.op(SM_RETURN, {1, 0});
  EXPECT_EQ(run(code, 1), RT_LOOP_DONE);
  sh_dbg_close(session_.trace());
  const std::string text = read_file(path);
  EXPECT_NE(text.find("Executing pcode #0 (SM_PUSH_CONST_LONG 5\t0)\tat line\t7\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Executing pcode #6 (SM_RETURN 1\t0)\tat line\t8\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Executing instruction at line"), std::string::npos) << text;
}

TEST_F(Loop, TraceWritesEachNewLineToCategory31) {
  const std::string path = trace({RT_TRACE_LINES});
  Code code;
  code.line(3);
  code.op32(SM_PUSH_CONST_LONG, 5);
  code.op32(SM_PUSH_CONST_LONG, 6);
  code.line(4);
  code.op(SM_ADD_LONG);
  code.op(SM_RETURN, {1, 0});
  EXPECT_EQ(run(code, 2), RT_LOOP_DONE);
  sh_dbg_close(session_.trace());
  EXPECT_EQ(read_file(path), "Executing instruction at line 3\r\nExecuting instruction at line 4\r\n");
  EXPECT_EQ(+slot_.item.value, 11u);
}

TEST_F(Loop, ChangedStackDepthIsTracedOnlyInCategory30) {
  for (long category : {RT_TRACE_CALLS, RT_TRACE_LINES}) {
    const std::string path = trace({category});
    ot_free_expr_stack(ctx_);
    Code code;
    code.op32(SM_PUSH_CONST_LONG, 1);  // one node more than it found
    EXPECT_EQ(run(code, 1), RT_LOOP_DONE);
    sh_dbg_close(session_.trace());
    sh_dbg_del(session_.trace(), category);
    const bool written = read_file(path).find("stack size changed during a routine call") != std::string::npos;
    EXPECT_EQ(written, category == RT_TRACE_CALLS) << category;
  }
}

// The ways a block can go back for ever: a jump to itself, a comparison
// whose conditional jump goes back, and a backward jump reached by a
// forward one.
enum class Spin { kJumpToItself, kConditionalBack, kForwardThenBack };

// Local 0 becomes 1 (the loop has started), then the block loops for ever;
// only a halt ends it.
void spin(Code& c, Spin how = Spin::kJumpToItself) {
  c.op(SM_PUSH_LOCAL_VAR_LV, {0});
  c.op32(SM_PUSH_CONST_LONG, 1);
  c.op(SM_ASSIGN_LONG, {0});
  const uint16_t top = c.here();
  switch (how) {
    case Spin::kJumpToItself:
      c.op(SM_JUMP, {top});
      break;
    case Spin::kConditionalBack:
      c.op32(SM_PUSH_CONST_LONG, 1);
      c.op32(SM_PUSH_CONST_LONG, 1);
      c.op(SM_EQ_LONG);
      c.op(SM_JUMPTRUE, {top});
      break;
    case Spin::kForwardThenBack: {
      const uint16_t forward = c.op(SM_JUMP, {0});
      c.op32(SM_PUSH_CONST_LONG, 2);  // jumped over
      c.patch(forward, c.here());
      c.op(SM_JUMP, {top});
      break;
    }
  }
}

// Halts the session from another thread once local 0 of locals shows the
// spinning block has started.
std::thread halt_when_started(obThis* ctx, Locals& locals) {
  // The value word is the item's first word.
  auto* started = reinterpret_cast<uint32_t*>(&locals[0]);
  return std::thread([ctx, started] {
    while (__atomic_load_n(started, __ATOMIC_ACQUIRE) == 0) std::this_thread::yield();
    rt_request_halt(ctx);
  });
}

TEST_F(Loop, HaltFromAnotherThreadStopsARunningBlock) {
  const Spin kSpins[] = {Spin::kJumpToItself, Spin::kConditionalBack, Spin::kForwardThenBack};
  for (int c = 0; c < 6; ++c) {
    const bool debug = c % 2 != 0;
    const Spin how = kSpins[c / 2];
    SCOPED_TRACE(c / 2);
    Locals locals(ctx_, {long_item(0)});
    ob_set_debugging(ctx_, debug);
    Code code;
    spin(code, how);
    std::thread halter = halt_when_started(ctx_, locals);
    EXPECT_EQ(run(code, 4), RT_LOOP_STOPPED) << debug;
    halter.join();
    EXPECT_NE(+ctx_->stop, 0);
    EXPECT_NE(+ctx_->halted, 0);
    EXPECT_EQ(+ctx_->halt_request, 0);
    ctx_->stop = 0;
    ctx_->halted = 0;
    ob_set_debugging(ctx_, 0);
  }
}

// The debugger's check of the outer block runs an inner block once, as a
// call instruction would.
struct Nested {
  Code inner;
  bool halt_after = false;  // rt_external_halt on this thread after the inner block ended
  int32_t inner_answer = 0;
  bool ran = false;
};
Nested* g_nested = nullptr;

int32_t OBAPI run_inner_once(obThis* ctx, const uint16_t*) {
  if (g_nested->ran) return 1;
  g_nested->ran = true;
  g_nested->inner_answer = rt_run_pcode_block(ctx, nullptr, g_nested->inner.block(2));
  if (g_nested->halt_after) rt_external_halt();
  return 1;
}

class NestedLoop : public Loop {
 protected:
  void SetUp() override {
    Loop::SetUp();
    g_nested = &nested_;
    before_ = rt_set_debug_check(run_inner_once);
    ob_set_debugging(ctx_, 1);
  }
  void TearDown() override {
    rt_set_debug_check(before_);
    g_nested = nullptr;
    ob_set_debugging(ctx_, 0);
    ctx_->stop = 0;
    ctx_->halted = 0;
    Loop::TearDown();
  }
  // The outer block: local 1 = 5, which a halt prevents.
  void outer(Code& c) {
    c.line(1);
    c.op(SM_PUSH_LOCAL_VAR_LV, {1});
    c.op32(SM_PUSH_CONST_LONG, 5);
    c.op(SM_ASSIGN_LONG, {0});
  }
  Nested nested_;
  RT_DEBUG_CHECK before_ = nullptr;
};

TEST_F(NestedLoop, HaltInsideANestedCallEndsEveryLevel) {
  Locals locals(ctx_, {long_item(0), long_item(0)});
  spin(nested_.inner);
  Code code;
  outer(code);
  std::thread halter = halt_when_started(ctx_, locals);
  EXPECT_EQ(run(code, 2), RT_LOOP_STOPPED);
  halter.join();
  EXPECT_EQ(nested_.inner_answer, RT_LOOP_STOPPED);
  EXPECT_EQ(+locals[1].value, 0u);
}

// After the nested block has ended, the enclosing level is still guarded:
// an external halt on the thread resumes there.
TEST_F(NestedLoop, EnclosingLevelStaysGuardedAfterANestedBlockEnded) {
  Locals locals(ctx_, {long_item(0), long_item(0)});
  nested_.inner.op(SM_RETURN, {0, 0});
  nested_.halt_after = true;
  obtest::bind_thread_slots();
  rt_move_thread(ctx_);
  ASSERT_EQ(rt_get_current_this(), ctx_);
  Code code;
  outer(code);
  EXPECT_EQ(run(code, 2), RT_LOOP_STOPPED);
  EXPECT_EQ(nested_.inner_answer, RT_LOOP_DONE);
  EXPECT_EQ(+locals[1].value, 0u);
  // No level runs any more: nothing to resume.
  EXPECT_EQ(rt_external_halt(), RT_HALT_NO_GUARD);
  rt_add_task(nullptr);
}

}  // namespace
