// Breakpoints on assembled routines run through the loop: where they land,
// pass counts, conditions, clearing, and the brackets of a debugging run.
#include "debug_fixture.h"
#include "core/api/rtdebug.h"

namespace {

TEST_F(DebugTest, OperationsWithoutDebuggingAnswerZero) {
  OB_LOOKUP_ENTRY cell{};
  OB_VAR_INFO descriptor = variable_info(&cell, 0);
  EXPECT_EQ(set_break("of_main", 10), 0);
  EXPECT_EQ(rt_breakpoint(ctx_, 0, main_class(), routine("of_main").symbol, 10, nullptr, 0, 1), 0);
  EXPECT_EQ(rt_create_watchpoint(ctx_, &descriptor, RT_WATCH_LOCAL, 0, 0), nullptr);
  EXPECT_EQ(rt_stop_debug(ctx_), 0);
  EXPECT_EQ(run_main(), RT_EXEC_RAN);
  EXPECT_TRUE(told_.empty());
}

TEST_F(DebugTest, ABreakpointLandsOnAnExecutableLineAndStopsThere) {
  const struct {
    uint32_t asked;
    uint32_t stops;
  } cases[] = {
      {11, 10},  // a comment line: the statement before it
      {5, 10},   // before the first statement
      {99, 14},  // after the last
      {12, 12},  // a statement's own line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    start();
    told_.clear();
    ASSERT_EQ(set_break("of_main", c.asked, 0, nullptr, 40), 1);
    EXPECT_EQ(run_main(), RT_EXEC_RAN);
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0].line, c.stops);
    EXPECT_EQ(told_[0].id, 40u);
    EXPECT_EQ(told_[0].routine_id, routine("of_main").symbol);
    // The line asked for clears it again; a second clear finds nothing.
    EXPECT_EQ(rt_breakpoint(ctx_, 0, main_class(), routine("of_main").symbol, c.asked, nullptr, 0, 0), 1);
    EXPECT_EQ(rt_breakpoint(ctx_, 0, main_class(), routine("of_main").symbol, c.asked, nullptr, 0, 0), 0);
    ASSERT_EQ(rt_stop_debug(ctx_), 1);
  }
  const uint16_t symbol = routine("of_main").symbol;
  for (uint32_t line : {10u, 12u, 13u, 14u}) EXPECT_EQ(rt_is_line_executable(ctx_, main_class(), symbol, line), 1);
  for (uint32_t line : {9u, 11u, 20u}) EXPECT_EQ(rt_is_line_executable(ctx_, main_class(), symbol, line), 0);
}

TEST_F(DebugTest, PassCountsAndConditionsDecideWhichPassesFire) {
  // ll_i is the pass number less one when line 31 is reached.
  const struct {
    const char* what;
    uint32_t pass;
    const char* condition;
    std::vector<int32_t> fired_at;
  } cases[] = {
      {"every pass", 0, nullptr, {0, 1, 2, 3, 4, 5}},
      {"pass count 3: the third and the sixth", 3, nullptr, {2, 5}},
      {"a condition that cannot be evaluated fires each time", 0, "ll_i > 100", {0, 1, 2, 3, 4, 5}},
      {"with a pass count as well", 3, "ll_i > 100", {0, 1, 2, 3, 4, 5}},
      {"an empty condition is none", 3, "", {2, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    told_.clear();
    ASSERT_EQ(set_break("of_loop", 31, c.pass, c.condition), 1);
    EXPECT_EQ(run_main("of_loop"), RT_EXEC_RAN);
    std::vector<int32_t> fired;
    for (const Told& t : told_) fired.push_back(t.first_local);
    EXPECT_EQ(fired, c.fired_at);
    rt_stop_debug(ctx_);
  }
}

TEST_F(DebugTest, HitCountsRestartForEachRun) {
  start();
  ASSERT_EQ(set_break("of_loop", 31, 4), 1);
  // Six passes leave the count at 2 after firing on the fourth.
  const struct {
    bool reset;
    std::vector<int32_t> fired_at;
  } cases[] = {{false, {3}}, {false, {1, 5}}, {true, {3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reset);
    told_.clear();
    if (c.reset) rt_InitBreakpointsForRun(ctx_);
    EXPECT_EQ(run_main("of_loop"), RT_EXEC_RAN);
    std::vector<int32_t> fired;
    for (const Told& t : told_) fired.push_back(t.first_local);
    EXPECT_EQ(fired, c.fired_at);
  }
}

TEST_F(DebugTest, StoppingTheRunEndsTheRoutineBeforeTheLine) {
  start();
  ASSERT_EQ(set_break("of_main", 12), 1);
  ASSERT_EQ(set_break("of_callee", 20), 1);
  answers_ = {RT_DBG_STOP};
  EXPECT_NE(run_main(), RT_EXEC_RAN);
  // The call of line 12 never ran.
  EXPECT_EQ(lines(), (std::vector<uint32_t>{12}));
  EXPECT_EQ(told_[0].first_local, 1);
}

TEST_F(DebugTest, TheDebuggingRunOwnsItsListsAndStopsARunningRoutine) {
  auto bytes = [this] {
    KVSTG_STAT stat{};
    kvstg_stat(pool_, &stat);
    return stat.bytes_in_use;
  };
  OB_LOOKUP_ENTRY cell{};
  OT_DATA_NODE& text = cell.value;
  text = stringv("watched");
  const DWORD before = bytes();
  ctx_->stop = 1;
  start();
  EXPECT_EQ(+ctx_->debugging, 1);
  EXPECT_EQ(+ctx_->stop, 0);
  EXPECT_EQ(+ctx_->run_mode, OB_MODE_IDLE);
  EXPECT_EQ(+ctx_->line_cache[0], 0xFFFF);
  // Records with a condition text and a snapshot of a string of their own
  // go with the lists.
  ASSERT_EQ(set_break("of_main", 12, 0, "ll_x = 1"), 1);
  OB_VAR_INFO descriptor = variable_info(&cell, 0);
  ASSERT_NE(rt_create_watchpoint(ctx_, &descriptor, 1, 0, 0), nullptr);
  EXPECT_EQ(rt_stop_debug(ctx_), 1);
  EXPECT_EQ(+ctx_->stop, 0);  // nothing ran
  EXPECT_EQ(bytes(), before);
  ot_free_val_ptr(ctx_, &text);

  // Stopping while the routine runs sets the error flag.
  start();
  ASSERT_EQ(set_break("of_main", 12), 1);
  on_event_ = [](obThis* ctx) {
    EXPECT_EQ(rt_stop_debug(ctx), 1);
    EXPECT_EQ(+ctx->stop, 1);
    EXPECT_EQ(+rt_debug_state(ctx)->breakpoints, nullptr);
    EXPECT_EQ(+ctx->watchpoints, nullptr);
    EXPECT_EQ(+rt_debug_state(ctx)->debugger_callback, nullptr);
    EXPECT_EQ(+ctx->debugging, 0);
  };
  EXPECT_NE(run_main(), RT_EXEC_RAN);
  EXPECT_EQ(lines(), (std::vector<uint32_t>{12}));
}

TEST_F(DebugTest, ARemoteDebuggerThatCannotBeReachedRefusesBreakpoints) {
  // No remote-debugging library is found: its functions answer failure.
  start();
  rt_debug_state(ctx_)->remote_debugging = 1;
  EXPECT_EQ(set_break("of_main", 12), 0);
  EXPECT_EQ(shlist_get_count(static_cast<SH_LIST*>(rt_debug_state(ctx_)->breakpoints)), 1u);  // kept all the same
  EXPECT_EQ(rt_breakpoint(ctx_, 0, main_class(), routine("of_main").symbol, 12, nullptr, 0, 0), 0);
  EXPECT_EQ(shlist_get_count(static_cast<SH_LIST*>(rt_debug_state(ctx_)->breakpoints)), 0u);
  rt_debug_state(ctx_)->remote_debugging = 0;
}

}  // namespace
