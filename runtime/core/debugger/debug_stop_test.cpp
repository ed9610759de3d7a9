// The debugging run ended while calls are open (the development environment
// stops debugging while a routine runs): the run's end takes every frame
// off the call stack, and each open call then closes without its frame
// (meant for the sanitizer build too, which catches a read of a freed
// frame).
#include <string>

#include "debug_fixture.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"

namespace {

// u_host.of_outer calls of_mid twice; of_mid calls the native of_host on
// line 70. of_mid has more locals than the frame arena has room for, so its
// frame lies in blocks of their own.
std::string host_class() {
  std::string locals;
  for (int i = 0; i < 1000; ++i) locals += (i % 50 ? ", l" : "\n    local long l") + std::to_string(i);
  return "class u_host : nonvisualobject\n"
         "  function long of_host()\n    push_const_long 0\n    return 1, 0\n  end\n"
         "  function long of_mid()" +
         locals +
         "\n    .line 70\n    eventcall u_host.of_host, 0, 0, 0\n    pop_n_times 0\n    return 1, 0\n  end\n"
         "  function long of_outer()\n"
         "    eventcall u_host.of_mid, 0, 0, 0\n    pop_n_times 0\n"
         "    eventcall u_host.of_mid, 0, 0, 0\n    pop_n_times 0\n"
         "    add_long\n    return 1, 0\n  end\n"
         "endclass\n";
}

class DebugStopTest : public DebugTest {
 protected:
  std::string more_classes() const override { return host_class(); }
  void TearDown() override {
    stop_at_ = 0;
    DebugTest::TearDown();
  }
  // The native routine: at its stop_at_-th call the debugger's stop ends the
  // run (with debugging on or not).
  static int32_t OBAPI host(obThis* ctx, uint32_t) {
    if (++calls_ == stop_at_) rt_stop_debug(ctx);
    return 1;
  }
  static inline uint32_t calls_ = 0;
  static inline uint32_t stop_at_ = 0;
};

TEST_F(DebugStopTest, EndingTheRunInsideOpenCallsClosesEachWithoutItsFrame) {
  const struct {
    const char* what;
    bool debugging;
    uint32_t stop_at;  // of_host's call that ends the run
  } cases[] = {
      // The first call of of_mid keeps its route, the second runs in
      // of_outer's loop.
      {"a call in the caller's loop open", false, 2},
      {"calls of the invoke path open while debugging", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.debugging) start();
    // The run's end lets go of the run's groups and objects: each run makes
    // its own.
    make_native("u_host.of_host", &DebugStopTest::host);
    OB_OBJECT* const host_object = ob_create_obinst(ctx_, OB_HNDL(asm_.group_id, asm_.classes.at("u_host")));
    ASSERT_NE(host_object, nullptr);
    uint32_t held = word(host_object);
    ob_insert_instance_ref(ctx_, host_object, &held);
    calls_ = 0;
    stop_at_ = c.stop_at;
    void* const instance_before = ctx_->curr_rtinst;
    EXPECT_NE(run("u_host.of_outer", host_object), RT_EXEC_RAN) << +ctx_->rt_error_id;
    EXPECT_EQ(calls_, c.stop_at) << "no routine went on after the run ended";
    EXPECT_EQ(+ctx_->call_depth, 0u);
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
    EXPECT_EQ(+ctx_->current_routine, nullptr);
    EXPECT_EQ(+ctx_->curr_rtinst, instance_before);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
    EXPECT_EQ(+ctx_->debugging, 0);
    ob_clear_instance_ref(ctx_, &held);
  }
}

}  // namespace
