// Test support of the routine-execution tests: the invoke tests' class
// with events whose scripts run in the execution loop, and calls through
// the host interface.
#pragma once

#include <string>
#include <vector>

#include "invoke_fixture.h"
#include "ob_session.h"
#include "core/api/otarglist.h"
#include "core/api/rtexec.h"
#include "core/api/rterror.h"
#include "rtthread.h"
#include "core/api/rtvmstate.h"

class ExecTest : public InvokeTest {
 protected:
  // What a session makes on its first call and keeps (its call-level
  // stack, the text of the last runtime error) is made before a test
  // counts the pool's bytes.
  void SetUp() override {
    InvokeTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;  // the tests look at the errors raised, not at boxes
    probe_slot();            // declared before the class's first call
    exec(event("ue_settle", "long"), {});
    _rt_formatted_error(ctx_, 20551, "settle");
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;  // the settling error's flag
  }
  int32_t exec(uint16_t slot, std::vector<OT_DATA_NODE> args, uint32_t kind = RT_KIND_EVENT, uint32_t match = 1,
               uint32_t external = 1) {
    return rtRoutineExec(ctx_, cls_, nullptr, RT_MODE_CLASS, external, args.empty() ? nullptr : args.data(),
                         static_cast<uint32_t>(args.size()), slot, kind, match);
  }
  int32_t by_name(const char* name, std::vector<OT_DATA_NODE> args, uint32_t event = 1) {
    return rtRoutineExecByName(ctx_, name, cls_, nullptr, RT_MODE_CLASS, 1, args.empty() ? nullptr : args.data(),
                               static_cast<uint32_t>(args.size()), event, 1);
  }
  OT_DATA_NODE doublev(double d) {
    auto* p = static_cast<double*>(kvstg_alc(pool_, sizeof d, nullptr));
    *p = d;
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)), OT_OWN_HEAP_FLAGS, OT_DOUBLE};
  }
  const OT_STACK_NODE& returned() {
    const OT_STACK_NODE* last = rtReturnValGet(ctx_);
    EXPECT_NE(last, nullptr);
    static OT_STACK_NODE none{};
    return last ? *last : none;
  }
};

// The same with the session bound to the calling thread, whose slots keep
// the loop's guards: later calls run in the caller's loop, and an external
// halt finds the session.
class ThreadExecTest : public ExecTest {
 protected:
  void SetUp() override {
    ExecTest::SetUp();
    obtest::bind_thread_slots();
    rt_move_thread(ctx_);
  }
  void TearDown() override {
    probe_hook_ = nullptr;
    rt_add_task(nullptr);
    ExecTest::TearDown();
  }
};
