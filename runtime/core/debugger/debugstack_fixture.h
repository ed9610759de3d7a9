// Test support of the debugger's frame operations: an assembled class whose
// of_outer (line 10) calls of_inner (line 20), which at line 21 calls the
// native of_probe; the probe runs the test's hook in the middle of both
// calls, and a recording event callback stands in for the debugger.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/api/obinvoke.h"
#include "core/types/class_test_support.h"
#include "kvstg.h"
#include "core/api/obinst.h"
#include "pasm.h"
#include "rtdbgstack.h"
#include "core/api/rtdebug.h"
#include "core/api/rtexec.h"
#include "core/api/rtloop.h"
#include "core/api/rtvmstate.h"
#include "shlist.h"

namespace dbgtest {

// Gives the tests a script to stop in and a place to look from. SetUp assembles the class, turns
// of_probe into a native routine and creates the object that run_outer calls of_outer on. The call
// passes through of_inner into probe, which hands the session to hook_, so a test sets the hook
// before running. The native routine and the event callback are static and reach the running test
// through active(). Tests read the session with state() and location(), and the events from
// events_ after install_callback.
const char* const kClass = R"(
class u_dbg : nonvisualobject
  function long of_probe()
    push_const_long 0
    return 1, 0
  end
  function long of_inner()
    local long ll_y, ll_z
    .line 20
    push_local_var_lv ll_y
    push_const_long 6
    assign_long 0
    .line 21
    push_local_var_lv ll_z
    push_func_class u_dbg.of_probe
    class_call u_dbg.of_probe, 0, 0
    push_result
    assign_long 0
    .line 22
    push_local_var ll_y
    return 1, 0
  end
  function long of_outer()
    local long ll_r
    .line 10
    push_local_var_lv ll_r
    push_func_class u_dbg.of_inner
    class_call u_dbg.of_inner, 0, 0
    push_result
    assign_long 0
    .line 11
    push_local_var ll_r
    push_const_long 1
    add_long
    return 1, 0
  end
endclass
)";

// What the debugger is shown of the session's execution state.
struct State {
  uint32_t pc;
  void* code_block;
  int32_t line;
  uint16_t run_group, run_class;
  void* current_group;
  void* instance;
  void* routine;
  void* arglist;
  uint32_t depth;
  uint32_t frames;
  uint16_t debug_line;
  int32_t returning;
  // Compares field by field, pointers by address, so one check tells whether two looks at the
  // session agree completely.
  bool operator==(const State&) const = default;
};

// One call of the event callback.
struct Event {
  // A copy, because the callback frees the event; pointers inside it are copied as addresses only.
  RT_DEBUG_EVENT record;
  // The two modes are read during the callback, before its answer is returned.
  int32_t run_mode;
  int32_t step_mode;
  uint32_t data;
};

class FramesTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    std::string error;
    asm_ = pasm_assemble(ctx_, "group \"" + lib_ + "\" \"u_dbg.udo\"\n" + kClass, &error);
    ASSERT_TRUE(asm_.ok) << error;
    handle_ = OB_HNDL(asm_.group_id, asm_.classes.at("u_dbg"));
    const obtest::AsmRoutine* probe = asm_.find("u_dbg.of_probe");
    ASSERT_NE(probe, nullptr);
    OB_GROUP* group = asm_.group;
    uint16_t class_id = probe->class_id;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &group, class_id);
    OB_PROTOTYPE* proto = def->proto_list[probe->proto].record;
    // Only the kind bits are replaced; the prototype's other flags stay as assembled.
    proto->flags =
        static_cast<uint16_t>((proto->flags & ~OB_PROTO_KIND_MASK) | (OB_PKIND_NATIVE << OB_PROTO_KIND_SHIFT));
    def->proto_list[probe->proto].native = reinterpret_cast<void*>(&FramesTest::probe);
    self_ = ob_create_obinst(ctx_, handle_);
    ASSERT_NE(self_, nullptr);
    // Set last, so that a SetUp stopped by a failed assertion leaves no half-built test for the
    // callbacks to find.
    active() = this;
  }
  void TearDown() override {
    // The hook may refer to locals of the test body, which are gone by now, so it is dropped
    // before the object is destroyed.
    hook_ = nullptr;
    active() = nullptr;
    rt_debug_state(ctx_)->debugger_callback = nullptr;
    // Null when SetUp stopped before creating the object.
    if (self_) ob_destroy_rtinst(ctx_, self_);
    ClassTest::TearDown();
  }

  // Runs of_outer on the object; RT_EXEC_*. external 1: a host's call.
  int32_t run_outer(uint32_t external = 1) {
    uint32_t slot = RT_NO_ROUTINE;
    // The search turns the name into the slot that the execution below needs.
    EXPECT_EQ(rtRoutineSearch(ctx_, handle_, self_, RT_MODE_CLASS_OBJECT, 0, "of_outer", nullptr, 0, 0, &slot), 1);
    return rtRoutineExec(ctx_, handle_, self_, RT_MODE_CLASS_OBJECT, external, nullptr, 0, slot, RT_KIND_FUNCTION, 1);
  }
  int32_t returned_long() {
    const OT_STACK_NODE* ret = rtReturnValGet(ctx_);
    return ret ? static_cast<int32_t>(ret->item.value) : -1;
  }
  const obtest::AsmRoutine& routine(const char* name) { return *asm_.find(std::string("u_dbg.") + name); }

  State state() {
    // Asking for the current line can move line_index, so it is put back and looking leaves the
    // session unchanged.
    const uint32_t saved_index = ctx_->line_index;
    State s{ctx_->pc, ctx_->code_block, rt_get_current_line(ctx_), ctx_->run_group, ctx_->run_class,
            ctx_->current_group, ctx_->curr_rtinst, ctx_->current_routine, ctx_->arglist, ctx_->call_depth,
            ob_call_stack_count(ctx_), ctx_->line_cache[0], ctx_->returning};
    ctx_->line_index = saved_index;
    return s;
  }
  // The location record of the current frame, freed; routine id 0xFFFF for
  // none.
  RT_DEBUG_EVENT location() {
    RT_DEBUG_EVENT copy{};
    copy.routine_id = 0xFFFF;
    if (RT_DEBUG_EVENT* record = ob_get_current_stack_location(ctx_)) {
      copy = *record;
      // The record belongs to the caller, so it is freed once copied.
      kvstg_fee(pool_, record);
    }
    return copy;
  }

  // The event callback: records the event and frees it, answers answer_.
  void install_callback(uint32_t data = 0) {
    rt_debug_state(ctx_)->debugger_callback = reinterpret_cast<void*>(&FramesTest::on_event);
    rt_debug_state(ctx_)->debugger_data = data;
  }

  obtest::Assembly asm_;
  OB_CLASS_HNDL handle_ = 0;
  OB_OBJECT* self_ = nullptr;
  std::function<void(obThis*)> hook_;
  std::vector<Event> events_;
  int32_t answer_ = RT_DBG_GO;

 private:
  // One slot for the whole program, returned by reference so that SetUp and TearDown can assign
  // it; only one fixture can be active at a time.
  static FramesTest*& active() {
    static FramesTest* test = nullptr;
    return test;
  }
  static int32_t OBAPI probe(obThis* ctx, uint32_t) {
    // Without a hook the probe does nothing and the script runs on.
    if (active() && active()->hook_) active()->hook_(ctx);
    return 1;
  }
  static int32_t OBAPI on_event(RT_DEBUG_EVENT* event, uint32_t data) {
    FramesTest* test = active();
    if (!test) return RT_DBG_GO;
    // The event is copied before it is freed; the answer then tells the run how to go on.
    test->events_.push_back(Event{*event, test->ctx_->run_mode, rt_debug_state(test->ctx_)->step_mode, data});
    kvstg_fee(test->pool_, event);
    return test->answer_;
  }
};

}  // namespace dbgtest
