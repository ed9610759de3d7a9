// Frames taken off the call stack and put back in the middle of a running
// call, and the location of the current frame.
#include "core/api/obinvoke.h"
#include "debugstack_fixture.h"
#include "core/api/rtdebug.h"

namespace {

using dbgtest::FramesTest;
using dbgtest::State;

TEST_F(FramesTest, PoppedFramesShowTheCallersAndPushingBackRestoresTheInnermost) {
  const struct {
    uint32_t n;
    int32_t pop_answer, push_answer;
    uint32_t popped;          // frames actually taken off
    const char* shown;        // routine of the location after the pop, or null
    uint32_t shown_line;
  } cases[] = {
      {1, 1, 1, 1, "of_outer", 10},
      {2, 1, 1, 2, nullptr, 0},
      {3, 0, 0, 2, nullptr, 0},  // stops early at the bottom, and when pushing back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    State inside{}, after_pop{}, after_push{};
    RT_DEBUG_EVENT shown{}, back{};
    // Neither answer can be -1, so a hook that never ran would fail the checks below.
    int32_t popped = -1, pushed = -1, extra_push = -1;
    void* caller_instance = nullptr;
    // Only records values; the expectations come after the run, once the frames are back and the
    // routines have finished.
    hook_ = [&](obThis* ctx) {
      // The probe, a class call, runs without an instance: the object is
      // made current so that its return shows.
      ctx->curr_rtinst = self_;
      inside = state();
      popped = ob_dbg_pop_call_stack_ntimes(ctx, c.n);
      after_pop = state();
      OB_ROUTINE_FRAME* top = ob_call_stack_top(ctx);
      // Read while the caller is on top, to compare with the session's current routine after the
      // pop.
      caller_instance = top ? top->routine : nullptr;
      shown = location();
      pushed = ob_dbg_push_call_stack_ntimes(ctx, c.n);
      after_push = state();
      back = location();
      // One push beyond those popped, to show that the list of saved states is used up.
      extra_push = ob_dbg_push_call_stack_ntimes(ctx, 1);
    };
    // The run continues from the restored program counter and block, so a wrong restore would also
    // show in the result 7.
    ASSERT_EQ(run_outer(), RT_EXEC_RAN);
    EXPECT_EQ(returned_long(), 7) << "the routines went on as if nothing had happened";

    EXPECT_EQ(inside.line, 21);
    EXPECT_EQ(inside.depth, 2u);
    EXPECT_NE(inside.instance, nullptr);
    EXPECT_EQ(popped, c.pop_answer);
    EXPECT_EQ(after_pop.depth, inside.depth - c.popped);
    EXPECT_EQ(after_pop.frames, inside.frames - c.popped);
    if (c.shown) {
      const obtest::AsmRoutine& caller = routine(c.shown);
      // The unary plus hands the macro a plain value instead of a reference to the record's field.
      EXPECT_EQ(+shown.class_handle, handle_);
      EXPECT_EQ(+shown.routine_id, caller.symbol);
      EXPECT_EQ(+shown.line, c.shown_line);
      EXPECT_EQ(+shown.id, 0u);
      EXPECT_EQ(after_pop.code_block, caller.code);
      EXPECT_EQ(after_pop.line, static_cast<int32_t>(c.shown_line));
      EXPECT_EQ(after_pop.routine, caller_instance) << "the caller's routine instance is current";
      EXPECT_NE(after_pop.routine, inside.routine);
    } else {
      // 0xFFFF stands for no location in the fixture's answer: ob_get_current_stack_location gives
      // null on an empty stack.
      EXPECT_EQ(+shown.routine_id, 0xFFFF) << "no frame is left to show";
      EXPECT_EQ(after_pop.routine, nullptr);
    }
    EXPECT_NE(after_pop.pc, inside.pc);

    EXPECT_EQ(pushed, c.push_answer);
    // Holds for n = 3 as well: the third push fails only after both frames are back.
    EXPECT_TRUE(after_push == inside) << "program counter, line, group, class, instance, block and depth restored";
    EXPECT_EQ(+back.routine_id, routine("of_inner").symbol);
    EXPECT_EQ(+back.line, 21u);
    EXPECT_EQ(extra_push, 0) << "nothing is left to push";
    // The list itself may outlive the pushes; what matters is that it holds no state.
    EXPECT_EQ(rt_debug_state(ctx_)->debug_frames ? shlist_get_count(static_cast<SH_LIST*>(rt_debug_state(ctx_)->debug_frames)) : 0u, 0u);
  }
}

// Covers both an idle session and a running one. The idle pop creates the list before it finds no
// frame, so the push after it meets an empty list, not a missing one.
TEST_F(FramesTest, NothingToPopOrPushAnswersZeroAndChangesNothing) {
  const State idle = state();
  EXPECT_EQ(ob_dbg_pop_call_stack_ntimes(ctx_, 1), 0);
  EXPECT_EQ(ob_dbg_push_call_stack_ntimes(ctx_, 1), 0);
  EXPECT_TRUE(state() == idle);
  EXPECT_EQ(location().routine_id, 0xFFFF) << "no routine runs";

  State inside{}, after{};
  int32_t pushed = -1;
  RT_DEBUG_EVENT here{};
  hook_ = [&](obThis* ctx) {
    inside = state();
    here = location();
    // Frames are on the stack here but none was popped, so the push must not touch the running
    // state.
    pushed = ob_dbg_push_call_stack_ntimes(ctx, 1);
    after = state();
  };
  ASSERT_EQ(run_outer(), RT_EXEC_RAN);
  EXPECT_EQ(pushed, 0);
  EXPECT_TRUE(after == inside);
  EXPECT_EQ(+here.class_handle, handle_);
  EXPECT_EQ(+here.routine_id, routine("of_inner").symbol);
  EXPECT_EQ(+here.line, 21u);
  EXPECT_EQ(+here.condition, nullptr);
  EXPECT_EQ(+here.watchpoint, nullptr);
  EXPECT_EQ(+here.id, 0u);
}

}  // namespace
