// HALT and DESTROY in assembled routines run in the loop, in a session with
// an application object whose close event calls the probe.
#include "core/invoke/app_session_fixture.h"
#include "pasm.h"
#include "core/api/rtloop.h"
#include "core/api/rtvmstate.h"
#include "kvsysslots.h"

namespace {

const char* const kRoutines =
    "class u_ctl : nonvisualobject\n"
    "  function long of_halt_close()\n"
    "    halt 0\n"
    "    push_const_int 1\n"
    "  end\n"
    "  function long of_halt_quiet()\n"
    "    halt 1\n"
    "    push_const_int 1\n"
    "  end\n"
    "  function long of_destroy()\n"
    "    push_this\n"
    "    destroy\n"
    "    push_const_int 5\n"
    "  end\n"
    "endclass\n";

class HaltDestroy : public AppSession {
 protected:
  void SetUp() override {
    AppSession::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    std::string error;
    asm_ = pasm_assemble(ctx_, "group \"" + make_library("ctl.kvl") + "\" \"ctl.udo\"\n" + kRoutines, &error);
    ASSERT_TRUE(asm_.ok) << error;
  }
  void TearDown() override {
    ctx_->curr_rtinst = nullptr;
    ctx_->current_routine = nullptr;
    ctx_->expr_top = ctx_->expr_base;
    AppSession::TearDown();
  }
  int32_t run(const char* name) {
    const obtest::AsmRoutine* r = asm_.find(name);
    EXPECT_NE(r, nullptr) << name;
    ctx_->current_routine = r->routine;
    ctx_->current_group = asm_.group;
    return rt_run_pcode_block(ctx_, nullptr, r->code);
  }
  uint32_t depth() const { return ctx_->expr_base ? rt_stack_depth(ctx_) : 0; }

  obtest::Assembly asm_;
};

// HALT always stops the loop with the session halted; W1 = 0 runs the
// application object's close event first, W1 = 1 does not.
TEST_F(HaltDestroy, HaltStopsAndRunsTheCloseEventOnlyForZero) {
  scripted_event_at(KV_SYSSLOT_APPLICATION_CLOSE);
  start_application();
  const struct {
    const char* routine;
    size_t close_runs;
  } cases[] = {{"u_ctl.of_halt_close", 1}, {"u_ctl.of_halt_quiet", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    ctx_->stop = 0;
    ctx_->halted = 0;
    int32_t halted_inside = -1;
    probe_hook_ = [&](obThis* ctx) { halted_inside = ctx->halted; };
    const size_t before = probes_.size();
    EXPECT_EQ(run(c.routine), RT_LOOP_STOPPED);
    EXPECT_EQ(probes_.size() - before, c.close_runs);
    if (c.close_runs) {
      EXPECT_EQ(halted_inside, 0);
    }
    EXPECT_EQ(+ctx_->stop, 1);
    EXPECT_EQ(depth(), 0u) << "nothing after the halt ran";
    EXPECT_EQ(+ctx_->returning, 0);
  }
  ctx_->stop = 0;
  ctx_->halted = 0;
}

// DESTROY pops the reference and destroys its instance; a zero reference
// destroys nothing, and execution goes on in both cases.
TEST_F(HaltDestroy, DestroyEndsTheInstanceOfANonZeroReference) {
  OB_OBJECT* inst = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(inst, nullptr);
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx_, OB_HNDL_GROUP(cls_));
  ASSERT_NE(entry, nullptr);
  const struct {
    OB_OBJECT* current;
    uint32_t instances_after;
  } cases[] = {{nullptr, entry->instance_count}, {inst, entry->instance_count - 1}};
  for (const auto& c : cases) {
    ctx_->curr_rtinst = c.current;
    ASSERT_EQ(run("u_ctl.of_destroy"), RT_LOOP_DONE);
    EXPECT_EQ(+entry->instance_count, c.instances_after);
    ASSERT_EQ(depth(), 1u);
    EXPECT_EQ(+rt_stack_node(ctx_, 1)->item.value, 5u);
    ctx_->expr_top = ctx_->expr_base;
  }
}

}  // namespace
