// The debugger told of breaks and runtime errors at the current frame: the
// event record, the run mode around the callback, the step mode its answer
// asks for, and the per-process ids.
#include "debugstack_fixture.h"
#include "core/api/rtdebug.h"
#include "core/api/rterror.h"

namespace {

using dbgtest::FramesTest;

// Put in as the step mode before a call, so that a mode nobody changed can be told from one that
// was set.
constexpr int32_t kUnset = -1;

// The callback is installed, so it is the empty call stack alone that makes rt_debug_notify return
// early, before it touches the step mode.
TEST_F(FramesTest, WithoutAFrameTheDebuggerHearsNothing) {
  install_callback();
  rt_debug_state(ctx_)->step_mode = RT_STEP_OUT;
  rt_debug_notify(ctx_);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(+rt_debug_state(ctx_)->step_mode, RT_STEP_OUT);
}

// RT_DBG_STOP and the unknown answer 7 both map to -1 in step_mode_of, which leaves the mode as it
// was: kUnset is still there afterwards.
TEST_F(FramesTest, TheAnswerSetsTheStepModeAndTheRunModeIsIdleDuringTheCall) {
  install_callback(0x5EED);
  const struct {
    int32_t answer;
    int32_t step_mode;
  } cases[] = {
      {RT_DBG_GO, RT_STEP_RUN},          {RT_DBG_STOP, kUnset},         {RT_DBG_STEP_INTO, RT_STEP_INTO},
      {RT_DBG_STEP_OVER, RT_STEP_OVER},  {RT_DBG_STEP_OUT, RT_STEP_OUT}, {RT_DBG_RUN_TO_LINE, RT_STEP_TO_LINE},
      {7, kUnset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    events_.clear();
    answer_ = c.answer;
    int32_t step_after = 0, run_mode_after = 0;
    uint32_t next_id = 0;
    hook_ = [&](obThis* ctx) {
      rt_debug_state(ctx)->step_mode = kUnset;
      // A mode other than idle, so that both the switch during the callback and the restoring
      // after it can be seen.
      ctx->run_mode = OB_MODE_EXECUTABLE;
      rt_debug_notify(ctx);
      step_after = rt_debug_state(ctx)->step_mode;
      run_mode_after = ctx->run_mode;
      // Drawn right after the event, with no other id taken between: an event numbered 4 must be
      // followed by 5. Only the difference is checked, since the counter runs on across sessions.
      next_id = rt_next_debug_id();
      // Clears the step mode under test, so the rest of the run goes on without stepping.
      rt_debug_state(ctx)->step_mode = RT_STEP_RUN;
    };
    ASSERT_EQ(run_outer(), RT_EXEC_RAN);
    ASSERT_EQ(events_.size(), 1u);
    const dbgtest::Event& e = events_[0];
    EXPECT_EQ(e.run_mode, OB_MODE_IDLE);
    EXPECT_EQ(run_mode_after, OB_MODE_EXECUTABLE) << "the run mode is restored";
    EXPECT_EQ(step_after, c.step_mode);
    EXPECT_EQ(e.data, 0x5EEDu);
    EXPECT_EQ(+e.record.class_handle, handle_);
    EXPECT_EQ(+e.record.routine_id, routine("of_inner").symbol);
    EXPECT_EQ(+e.record.line, 21u);
    EXPECT_NE(+e.record.id, 0u);
    EXPECT_EQ(next_id, e.record.id + 1) << "the id is the counter's";
  }
}

// rt_debug_break sets step-into before it notifies, so the callback sees that mode. The answer
// stop keeps it and go replaces it with run. With no callback the mode is untouched, yet the
// method still answers 1.
TEST_F(FramesTest, TheBreakMethodStepsIntoWhenADebuggerListens) {
  const struct {
    const char* what;
    bool listening;
    int32_t answer;
    size_t events;
    int32_t step_seen, step_after;
  } cases[] = {
      {"no callback", false, RT_DBG_GO, 0, kUnset, kUnset},
      {"answer stop", true, RT_DBG_STOP, 1, RT_STEP_INTO, RT_STEP_INTO},
      {"answer go", true, RT_DBG_GO, 1, RT_STEP_INTO, RT_STEP_RUN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events_.clear();
    // Removes the callback an earlier case may have installed.
    rt_debug_state(ctx_)->debugger_callback = nullptr;
    if (c.listening) install_callback();
    answer_ = c.answer;
    int32_t answered = 0, step_after = 0;
    hook_ = [&](obThis* ctx) {
      rt_debug_state(ctx)->step_mode = kUnset;
      answered = rt_debug_break(ctx, 0);
      step_after = rt_debug_state(ctx)->step_mode;
      rt_debug_state(ctx)->step_mode = RT_STEP_RUN;
    };
    ASSERT_EQ(run_outer(), RT_EXEC_RAN);
    EXPECT_EQ(answered, 1);
    ASSERT_EQ(events_.size(), c.events);
    if (c.events) {
      // The mode recorded inside the callback, before the answer is applied.
      EXPECT_EQ(events_[0].step_mode, c.step_seen);
    }
    EXPECT_EQ(step_after, c.step_after);
  }
}

TEST_F(FramesTest, ARuntimeErrorReachesTheDebuggerAtItsLocation) {
  install_callback();
  hook_ = [](obThis* ctx) { rt_error(ctx, RT_ERR_NULL_OBJECT); };
  EXPECT_EQ(run_outer(0), RT_EXEC_FAILED);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(+events_[0].record.class_handle, handle_);
  EXPECT_EQ(+events_[0].record.routine_id, routine("of_inner").symbol);
  EXPECT_EQ(+events_[0].record.line, 21u);
  EXPECT_NE(+events_[0].record.id, 0u);
  EXPECT_EQ(events_[0].run_mode, OB_MODE_IDLE);
  // The flags of the failed run are cleared so that they do not carry over into later use of the
  // session.
  ctx_->stop = 0;
  ctx_->halted = 0;
}

}  // namespace
