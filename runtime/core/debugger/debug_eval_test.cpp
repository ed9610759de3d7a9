// An expression the debugger evaluates at a stop runs for the object of the
// routine it stands in: that of the routine stopped in, or that of the
// caller the debugger selected by popping frames.
#include "debug_fixture.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "rtdbgstack.h"
#include "value_memory.h"

namespace {

// The objects of a debugging run, held by the test's words, and the item
// class's definition that an expression is evaluated in.
class DebugEvalTest : public DebugTest {
 protected:
  struct RunObjects {
    OB_OBJECT* main_object;
    OB_OBJECT* item;
    uint32_t held[2];
    OB_CLASS_DEF* def;
  };
  // Made after start(): the run's start makes the objects of an earlier
  // run go.
  void make_objects(RunObjects* r) {
    r->main_object = ob_create_obinst(ctx_, main_class());
    r->item = ob_create_obinst(ctx_, item_);
    ASSERT_TRUE(r->main_object && r->item);
    r->held[0] = word(r->main_object);
    r->held[1] = word(r->item);
    ob_insert_instance_ref(ctx_, r->main_object, &r->held[0]);
    ob_insert_instance_ref(ctx_, r->item, &r->held[1]);
    OB_GROUP* group = group_;
    uint16_t id = OB_HNDL_CLASS(item_);
    r->def = ob_get_class_entry(ctx_, &group, id);
  }
  void let_go(RunObjects* r) {
    for (uint32_t& holder : r->held) ob_clear_instance_ref(ctx_, &holder);
  }
};

TEST_F(DebugEvalTest, AnExpressionEvaluatedAtAStopSeesTheObjectOfTheSelectedRoutine) {
  const obtest::AsmRoutine* self = asm_.find("u_item.of_self");
  const obtest::AsmRoutine* probe = asm_.find("u_item.of_probe");
  ASSERT_TRUE(self && probe);
  const uint16_t item_class = OB_HNDL_CLASS(item_);
  // u_main.of_on_item runs on main_object and calls u_item.of_probe on the
  // item.
  const struct {
    const char* what;
    uint32_t class_handle;
    uint16_t routine;
    uint32_t line;
    uint32_t popped;  // frames the debugger takes off before it evaluates
    bool sees_item;   // else the object of u_main
  } cases[] = {
      {"the caller, stopped in", main_class(), routine("of_on_item").symbol, 60, 0, false},
      {"a routine called on another object, stopped in", item_, probe->symbol, 50, 0, true},
      {"its caller selected", item_, probe->symbol, 50, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    RunObjects objects;
    ASSERT_NO_FATAL_FAILURE(make_objects(&objects));
    OB_OBJECT* const main_object = objects.main_object;
    OB_OBJECT* const item = objects.item;
    OB_CLASS_DEF* const def = objects.def;
    ASSERT_EQ(rt_breakpoint(ctx_, 1, c.class_handle, c.routine, c.line, nullptr, 0, 1), 1);
    told_.clear();
    std::vector<void*> seen;
    on_event_ = [&](obThis* ctx) {
      ASSERT_EQ(ob_dbg_pop_call_stack_ntimes(ctx, c.popped), 1);
      void* const current = ctx->curr_rtinst;
      OT_DATA_NODE out{};
      ASSERT_NE(ot_eval_expr(ctx, group_, def, self->code, &out), nullptr);
      seen.push_back(reinterpret_cast<void*>(static_cast<uintptr_t>(out.value)));
      void* const after = ctx->curr_rtinst;
      EXPECT_EQ(after, current) << "the evaluation leaves the current object as it found it";
      EXPECT_EQ(ob_dbg_push_call_stack_ntimes(ctx, c.popped), 1);
    };
    OT_DATA_NODE arg{word(item), 0x0C00, item_class};
    ASSERT_EQ(run("u_main.of_on_item", main_object, {arg}), RT_EXEC_RAN) << +ctx_->rt_error_id;
    EXPECT_EQ(static_cast<int32_t>(returned().item.value), 3);
    EXPECT_EQ(lines(), (std::vector<uint32_t>{c.line}));
    EXPECT_EQ(seen, (std::vector<void*>{c.sees_item ? item : main_object}));
    on_event_ = nullptr;
    let_go(&objects);
    rt_stop_debug(ctx_);
  }
}

// An expression whose running-instance entry finds no memory is not
// evaluated: the stopped routine's entries, return slot, call depth and
// group stay as they were.
TEST_F(DebugEvalTest, AnExpressionWithoutMemoryForItsEntryIsNotEvaluated) {
  const obtest::AsmRoutine* self = asm_.find("u_item.of_self");
  ASSERT_NE(self, nullptr);
  start();
  RunObjects objects;
  ASSERT_NO_FATAL_FAILURE(make_objects(&objects));
  OB_CLASS_DEF* const def = objects.def;
  ASSERT_EQ(rt_breakpoint(ctx_, 1, main_class(), routine("of_on_item").symbol, 60, nullptr, 0, 1), 1);
  bool evaluated = true;
  on_event_ = [&](obThis* ctx) {
    auto* stack = ctx->rtinst_stack;
    ASSERT_NE(stack, nullptr);
    const DWORD own = stack->count;
    OB_OBJECT* const current = ctx->curr_rtinst;
    const DWORD depth = kvtest::fill_rtinst_stack(ctx, current);
    void* const return_slot = ctx->return_slot;
    const uint32_t call_depth = ctx->call_depth;
    void* const current_group = ctx->current_group;
    {
      kvtest::NoValueMemory exhausted(ctx);
      evaluated = ot_eval_expr(ctx, group_, def, self->code, nullptr) != nullptr;
    }
    EXPECT_EQ(stack->count, depth);
    const void* const return_slot_after = ctx->return_slot;
    EXPECT_EQ(return_slot_after, return_slot);
    EXPECT_EQ(+ctx->call_depth, call_depth);
    const void* const group_after = ctx->current_group;
    EXPECT_EQ(group_after, current_group);
    while (stack->count > own) ob_unset_curr_rtinst_and_return(ctx);
  };
  OT_DATA_NODE arg{word(objects.item), 0x0C00, OB_HNDL_CLASS(item_)};
  ASSERT_EQ(run("u_main.of_on_item", objects.main_object, {arg}), RT_EXEC_RAN) << +ctx_->rt_error_id;
  EXPECT_FALSE(evaluated);
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), 3);
  on_event_ = nullptr;
  let_go(&objects);
  rt_stop_debug(ctx_);
}

}  // namespace
