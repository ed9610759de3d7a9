// Step modes through assembled routines: the lines the debugger is stopped
// at after each answer, over and into a call, out of a routine, to a line.
#include "debug_fixture.h"
#include "core/api/rtdebug.h"

namespace {

constexpr uint32_t kStep = RT_DBG_STEP_ID;

TEST_F(DebugTest, EachAnswerStopsWhereItsStepEnds) {
  const struct {
    const char* what;
    uint32_t breakpoint;  // in of_main
    std::vector<int32_t> answers;
    std::vector<uint32_t> lines;   // lines told (0: blank)
    std::vector<uint32_t> depths;  // call depth at each
  } cases[] = {
      {"step over passes the call", 10, {RT_DBG_STEP_OVER, RT_DBG_STEP_OVER, RT_DBG_STEP_OVER}, {10, 12, 13, 14},
       {1, 1, 1, 1}},
      {"step into enters the callee, then back in the caller", 12, {RT_DBG_STEP_INTO, RT_DBG_STEP_INTO},
       {12, 20, 13}, {1, 2, 1}},
      {"step into from line 10 stops at every line", 10, {RT_DBG_STEP_INTO, RT_DBG_STEP_INTO, RT_DBG_STEP_INTO},
       {10, 12, 20, 13}, {1, 1, 2, 1}},
      {"step out of the outermost routine: blank, then run", 10, {RT_DBG_STEP_OUT}, {10, 0}, {1, 1}},
      {"go on runs to the end", 10, {RT_DBG_GO}, {10}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    told_.clear();
    answers_.assign(c.answers.begin(), c.answers.end());
    ASSERT_EQ(set_break("of_main", c.breakpoint), 1);
    EXPECT_EQ(run_main(), RT_EXEC_RAN);
    EXPECT_EQ(static_cast<int32_t>(+returned().item.value), 7);
    EXPECT_EQ(lines(), c.lines);
    std::vector<uint32_t> depths;
    for (const Told& t : told_) depths.push_back(t.depth);
    EXPECT_EQ(depths, c.depths);
    for (size_t i = 1; i < told_.size(); ++i) EXPECT_EQ(told_[i].id, told_[i].blank ? 0u : kStep) << i;
    rt_stop_debug(ctx_);
  }
}

TEST_F(DebugTest, StepOutOfACalleeStopsInTheCaller) {
  start();
  ASSERT_EQ(set_break("of_callee", 20), 1);
  answers_ = {RT_DBG_STEP_OUT};
  EXPECT_EQ(run_main(), RT_EXEC_RAN);
  EXPECT_EQ(lines(), (std::vector<uint32_t>{20, 13}));
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[0].depth, 2u);
  EXPECT_EQ(told_[1].depth, 1u);
  EXPECT_EQ(told_[1].id, kStep);
  EXPECT_EQ(told_[1].routine_id, routine("of_main").symbol);
}

TEST_F(DebugTest, SteppingOverACallWhoseNextLineHasABreakpointRuns) {
  // The breakpoint on line 13 waits for its second pass: once the step
  // became a run, nothing stops on 13 or 14.
  const struct {
    bool breakpoint_after_call;
    std::vector<uint32_t> lines;
  } cases[] = {{false, {10, 12, 13}}, {true, {10, 12}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.breakpoint_after_call);
    start();
    told_.clear();
    answers_ = {RT_DBG_STEP_OVER, RT_DBG_STEP_OVER};
    ASSERT_EQ(set_break("of_main", 10), 1);
    if (c.breakpoint_after_call) {
      ASSERT_EQ(set_break("of_main", 13, 2), 1);
    }
    EXPECT_EQ(run_main(), RT_EXEC_RAN);
    EXPECT_EQ(lines(), c.lines);
    rt_stop_debug(ctx_);
  }
}

TEST_F(DebugTest, RunToLineStopsAtThatLineOnly) {
  start();
  ASSERT_EQ(set_break("of_main", 10), 1);
  on_event_ = [](obThis* ctx) { rt_debug_state(ctx)->run_to_line = 14; };
  answers_ = {RT_DBG_RUN_TO_LINE};
  EXPECT_EQ(run_main(), RT_EXEC_RAN);
  EXPECT_EQ(lines(), (std::vector<uint32_t>{10, 14}));
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[1].id, kStep);
  EXPECT_EQ(told_[1].first_local, 7);  // lines 12 and 13 ran
}

TEST_F(DebugTest, ABreakpointReachedInsideAStepIsTheEvent) {
  start();
  ASSERT_EQ(set_break("of_main", 12, 0, nullptr, 5), 1);
  ASSERT_EQ(set_break("of_callee", 20, 0, nullptr, 6), 1);
  answers_ = {RT_DBG_STEP_OVER};
  EXPECT_EQ(run_main(), RT_EXEC_RAN);
  // The callee's breakpoint ends the step: nothing more is told.
  ASSERT_EQ(lines(), (std::vector<uint32_t>{12, 20}));
  EXPECT_EQ(told_[1].id, 6u);
  EXPECT_EQ(+rt_debug_state(ctx_)->step_mode, RT_STEP_RUN);
}

}  // namespace
