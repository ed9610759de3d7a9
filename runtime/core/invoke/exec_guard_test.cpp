// A block run in the loop's fast copy is guarded against an external halt
// from its first handler or call on: one that needs neither runs without
// the guard, and one that reaches a handler after inline instructions goes
// on at that instruction under its guard. Every shape ends as it did with
// the guard set from the start, on the first call and on later ones.
#include <string>
#include <vector>

#include "exec_fixture.h"
#include "core/api/rtrunctl.h"

namespace {

// The loop levels guarded on the calling thread.
uint32_t guards_now() {
  uint32_t n = 0;
  for (auto* g = static_cast<RT_LOOP_GUARD*>(rt_get_current_task_info(0)); g; g = g->outer) ++n;
  return n;
}

using GuardTest = ThreadExecTest;

TEST_F(GuardTest, ABlockIsGuardedFromItsFirstHandlerOrCallOn) {
  enum class Then { kNothing, kCall, kHaltingCall, kFailingHandler };
  const struct Shape {
    const char* what;
    Then then;       // after the inline sum 40 + 2
    bool debugging;  // the debug copy, guarded from the start
    int32_t answer;
    bool returns_sum;
    uint32_t guards_at_call;
  } shapes[] = {
      {"inline only", Then::kNothing, false, RT_EXEC_RAN, true, 0},
      {"inline only under the debugger", Then::kNothing, true, RT_EXEC_RAN, true, 0},
      {"inline, then a call", Then::kCall, false, RT_EXEC_RAN, true, 1},
      {"inline, then a call that halts", Then::kHaltingCall, false, RT_EXEC_FAILED, false, 1},
      {"inline, then a handler's runtime error", Then::kFailingHandler, false, RT_EXEC_FAILED, false, 0},
  };
  int n = 0;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    const uint16_t slot = event(("ue_guard" + std::to_string(n++)).c_str(), "long");
    script(slot, {});
    const std::vector<uint16_t> sum = words(push_long(40), push_long(2), std::vector<uint16_t>{SM_ADD_LONG});
    switch (shape.then) {
      case Then::kNothing:
        set_code(slot, words(sum, return_top()));
        break;
      case Then::kCall:
      case Then::kHaltingCall:
        set_code(slot, words(sum, probe_op(), return_top()));
        break;
      case Then::kFailingHandler:
        set_code(slot, words(sum, fail_op()));
        break;
    }
    std::vector<uint32_t> guards;
    probe_hook_ = [&](obThis*) {
      guards.push_back(guards_now());
      if (shape.then == Then::kHaltingCall) rt_external_halt();
    };
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(run);
      probes_.clear();
      guards.clear();
      ob_set_debugging(ctx_, shape.debugging ? 1 : 0);
      const int32_t answer = exec(slot, {});
      ob_set_debugging(ctx_, 0);
      EXPECT_EQ(answer, shape.answer);
      const OT_STACK_NODE& ret = returned();
      if (shape.returns_sum) {
        EXPECT_EQ(+ret.item.type, OT_LONG);
        EXPECT_EQ(+ret.item.value, 42u);
      } else {
        EXPECT_NE(+ret.item.value, 42u) << "the instruction after the stop did not run";
      }
      const bool calls = shape.then == Then::kCall || shape.then == Then::kHaltingCall;
      EXPECT_EQ(probes_.size(), calls ? 1u : 0u);
      EXPECT_EQ(guards, calls ? std::vector<uint32_t>{shape.guards_at_call} : std::vector<uint32_t>{});
      EXPECT_EQ(+ctx_->halted, shape.then == Then::kHaltingCall ? 1 : 0);
      EXPECT_EQ(ctx_->rt_error_id != 0, shape.then == Then::kFailingHandler);
      EXPECT_EQ(guards_now(), 0u);
      EXPECT_EQ(+ctx_->call_depth, 0u);
      EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
      EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
      rtReturnValFree(ctx_);
      ctx_->rt_error_id = 0;
      ctx_->stop = 0;
      ctx_->halted = 0;
    }
  }
}

}  // namespace
