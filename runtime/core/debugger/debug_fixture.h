// Test support of the debugger tests: assembled routines with line tables
// run through the loop under a debugging run, and a debugger that records
// every event it is told of and answers from a script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/api/obinvoke.h"
#include "core/instructions/member_fixture.h"
#include "core/api/rtdebug.h"
#include "shlist.h"

// u_main.of_main: line 10 sets ll_x to 1, line 11 is a comment, line 12
// calls of_callee (line 20, which returns 7), line 13 stores the result in
// ll_x, line 14 returns ll_x. u_main.of_loop passes line 31 six times.
// u_main.of_twice calls of_callee as a routine of its own object on line 40
// and again on line 41, and answers the sum. u_main.of_on_item calls
// u_item.of_probe (line 50) on the item it is given on line 60;
// u_item.of_self is an expression's block: the object it runs for.
const char* const kDebugClasses = R"(class u_item : nonvisualobject
  function long of_probe()
    .line 50
    push_const_long 3
    return 1, 0
  end
  function any of_self()
    push_this
  end
endclass
class u_main : nonvisualobject
  function long of_callee()
    .line 20
    push_const_long 7
    return 1, 0
  end
  function long of_main()
    local long ll_x
    .line 10
    push_local_var_lv ll_x
    push_const_long 1
    assign_long 0
    .line 12
    push_func_class u_main.of_callee
    class_call u_main.of_callee, 0, 0
    .line 13
    push_local_var_lv ll_x
    push_result
    assign_long 0
    .line 14
    push_local_var ll_x
    return 1, 0
  end
  function long of_loop()
    local long ll_i
    .line 30
    push_local_var_lv ll_i
    push_const_long 0
    assign_long 0
  top:
    .line 31
    push_local_var_lv ll_i
    incr_long 0, 0
    .line 32
    push_local_var ll_i
    push_const_long 6
    lt_long
    jumptrue top
    .line 33
    push_local_var ll_i
    return 1, 0
  end
  function long of_twice()
    .line 40
    eventcall u_main.of_callee, 0, 0, 0
    pop_n_times 0
    .line 41
    eventcall u_main.of_callee, 0, 0, 0
    pop_n_times 0
    add_long
    return 1, 0
  end
  function long of_on_item(u_item au_item)
    .line 60
    push_local_var au_item
    dotfunccall u_item.of_probe, 0, 0
    pop_n_times 1
    return 1, 0
  end
endclass
)";

// What the debugger was told of one event.
struct Told {
  uint32_t id;
  uint32_t line;
  uint16_t routine_id;
  uint32_t depth;       // the session's call depth
  int32_t first_local;  // the running routine's first local
  bool blank;           // an all-zero record
  RT_WATCHPOINT* watchpoint;
  uint32_t snapshot;    // the watchpoint's snapshot value word when told
};

class DebugTest : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    build(std::string(kDebugClasses) + more_classes());
    active() = this;
  }
  void TearDown() override {
    if (ctx_->debugging) rt_stop_debug(ctx_);
    active() = nullptr;
    MemberTest::TearDown();
  }

  // Classes a test adds to those above.
  virtual std::string more_classes() const { return ""; }

  void start() {
    void* callbacks[2] = {reinterpret_cast<void*>(&DebugTest::on_event),
                          reinterpret_cast<void*>(&DebugTest::on_removed)};
    ASSERT_EQ(rt_start_debug(ctx_, callbacks, kData), 1);
  }
  const obtest::AsmRoutine& routine(const char* name) {
    const obtest::AsmRoutine* r = asm_.find(std::string("u_main.") + name);
    EXPECT_NE(r, nullptr) << name;
    static obtest::AsmRoutine none;
    return r ? *r : none;
  }
  uint32_t main_class() { return OB_HNDL(asm_.group_id, asm_.classes.at("u_main")); }
  int set_break(const char* name, uint32_t line, uint32_t pass = 0, const char* condition = nullptr,
                uint32_t id = 1) {
    return rt_breakpoint(ctx_, 1, main_class(), routine(name).symbol, line, condition, pass, id);
  }
  int32_t run_main(const char* name = "of_main") { return run(std::string("u_main.") + name); }
  // The lines of the events told, in order (0 for a blank event).
  std::vector<uint32_t> lines() const {
    std::vector<uint32_t> out;
    for (const Told& t : told_) out.push_back(t.line);
    return out;
  }
  // A string of its own in the session pool.
  OT_DATA_NODE stringv(const char* text) {
    return OT_DATA_NODE{word(kvstg_strdup(pool_, text, nullptr)), OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING};
  }
  // The record of a variable: entry index of a symbol table's entries.
  static OB_VAR_INFO variable_info(OB_LOOKUP_ENTRY* entries, uint16_t index) {
    OB_VAR_INFO info{};
    info.owner = entries;
    info.index = index;
    return info;
  }
  // The record of the running routine's first local.
  static OB_VAR_INFO first_local_info(obThis* ctx) {
    OB_ROUTINE_FRAME* frame = ob_call_stack_top(ctx);
    return variable_info(frame ? ob_routine_locals(frame->routine).slots : nullptr, 0);
  }
  static OT_DATA_NODE* first_local_item(obThis* ctx) {
    OB_ROUTINE_FRAME* frame = ob_call_stack_top(ctx);
    return frame ? ob_local_value(ob_routine_locals(frame->routine), 0) : nullptr;
  }

  static constexpr uint32_t kData = 0x5EED;
  std::vector<Told> told_;
  std::deque<int32_t> answers_;              // answers in turn; then 1
  std::function<void(obThis*)> on_event_;    // runs inside the event callback
  std::vector<RT_WATCHPOINT*> removed_;      // watchpoints reported removed
  bool delete_on_removal_ = false;           // the debugger deletes what is reported removed

 private:
  static DebugTest*& active() {
    static DebugTest* test = nullptr;
    return test;
  }
  static int32_t OBAPI on_event(RT_DEBUG_EVENT* event, uint32_t data) {
    DebugTest* test = active();
    EXPECT_EQ(data, kData);
    obThis* ctx = test->ctx_;
    const OT_DATA_NODE* local = first_local_item(ctx);
    const bool blank = event->class_handle == 0 && event->routine_id == 0 && event->line == 0 && event->id == 0 &&
                       !event->watchpoint && !event->condition;
    test->told_.push_back(Told{event->id, event->line, event->routine_id, ctx->call_depth,
                               local ? static_cast<int32_t>(local->value) : -1, blank, event->watchpoint,
                               event->watchpoint ? event->watchpoint->snapshot.value : 0u});
    if (test->on_event_) test->on_event_(ctx);
    if (test->answers_.empty()) return RT_DBG_GO;
    const int32_t answer = test->answers_.front();
    test->answers_.pop_front();
    return answer;
  }
  static void OBAPI on_removed(RT_WATCHPOINT* watchpoint, uint32_t data) {
    DebugTest* test = active();
    EXPECT_EQ(data, kData);
    test->removed_.push_back(watchpoint);
    if (test->delete_on_removal_) {
      EXPECT_EQ(rt_delete_watchpoint(test->ctx_, watchpoint), 1);
    }
  }
};
