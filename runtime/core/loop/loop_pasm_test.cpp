// Assembled routines run through the loop: a counting loop over locals and
// double constants from the routine's constant pool.
#include "loop_fixture.h"
#include "pasm.h"
#include "runtime_group.h"

namespace {

const char* const kRoutines =
    "class u_loop\n"
    "  function long of_sum()\n"
    "    local long ll_i\n"
    "    local long ll_sum\n"
    "    push_local_var_lv ll_sum\n"
    "    push_const_long 0\n"
    "    assign_long 0\n"
    "    push_local_var_lv ll_i\n"
    "    push_const_long 1\n"
    "    assign_long 0\n"
    "  top:\n"
    "    push_local_var ll_i\n"
    "    push_const_long 10\n"
    "    gt_long\n"
    "    jumptrue done\n"
    "    push_local_var_lv ll_sum\n"
    "    push_local_var ll_sum\n"
    "    push_local_var ll_i\n"
    "    add_long\n"
    "    assign_long 0\n"
    "    push_local_var_lv ll_i\n"
    "    incr_long 0, 0\n"
    "    jump top\n"
    "  done:\n"
    "    push_local_var ll_sum\n"
    "    return 1, 0\n"
    "  end\n"
    "  function double of_add()\n"
    "    push_const_double 1.25\n"
    "    push_const_double 2.5\n"
    "    add_double\n"
    "    return 1, 0\n"
    "  end\n"
    "endclass\n";

// Over the system type group the runtime library carries.
class AssembledLoop : public looptest::LoopTest {
 protected:
  AssembledLoop() : LoopTest(kvtest::kRuntimeLibrary) {}
  void SetUp() override {
    LoopTest::SetUp();
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    std::string error;
    assembly_ = pasm_assemble(ctx_, "group \"" + scratch_.file("loop.kvl") + "\" \"loop.udo\"\n" + kRoutines, &error);
    ASSERT_TRUE(assembly_.ok) << error;
    ctx_->current_group = assembly_.group;
  }
  void TearDown() override {
    ctx_->current_routine = nullptr;
    LoopTest::TearDown();
  }
  // Runs the routine with its record as the running instance.
  int32_t run_routine(const char* name) {
    const obtest::AsmRoutine* r = assembly_.find(name);
    EXPECT_NE(r, nullptr) << name;
    if (!r) return -1;
    ctx_->current_routine = r->routine;
    return rt_run_pcode_block(ctx_, nullptr, r->code);
  }
  obtest::Scratch scratch_;
  obtest::Assembly assembly_;
};

TEST_F(AssembledLoop, CountingLoopReturnsTheSum) {
  EXPECT_EQ(run_routine("u_loop.of_sum"), RT_LOOP_DONE);
  EXPECT_EQ(static_cast<int32_t>(+slot_.item.value), 55);
  EXPECT_EQ(+slot_.item.type, OT_LONG);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

TEST_F(AssembledLoop, DoubleConstantsAreCopiedIntoTheNodes) {
  EXPECT_EQ(run_routine("u_loop.of_add"), RT_LOOP_DONE);
  EXPECT_EQ(+slot_.item.type, OT_DOUBLE);
  double value = 0;
  std::memcpy(&value, slot_.room, sizeof value);
  EXPECT_EQ(value, 3.75);
}

}  // namespace
