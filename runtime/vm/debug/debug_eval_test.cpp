// An expression the debugger evaluates at a stop runs for the object of the
// routine it stands in: that of the routine stopped in, or that of the
// caller the debugger selected by popping frames.
#include "debug_fixture.h"
#include "obinst.h"
#include "obref.h"
#include "rtdbgstack.h"
#include "value_memory.h"

namespace {

TEST_F(DebugTest, AnExpressionEvaluatedAtAStopSeesTheObjectOfTheSelectedRoutine) {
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
    // The objects of the debugging run, held by the test's words.
    OB_OBJECT* const main_object = ob_create_obinst(ctx_, main_class());
    OB_OBJECT* const item = ob_create_obinst(ctx_, item_);
    ASSERT_TRUE(main_object && item);
    uint32_t held[2] = {word(main_object), word(item)};
    ob_insert_instance_ref(ctx_, main_object, &held[0]);
    ob_insert_instance_ref(ctx_, item, &held[1]);
    OB_GROUP* group = group_;
    uint16_t id = item_class;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &group, id);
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
    for (uint32_t& holder : held) ob_clear_instance_ref(ctx_, &holder);
    rt_stop_debug(ctx_);
  }
}

// An expression whose running-instance entry finds no memory is not
// evaluated: the stopped routine's entries, return slot, call depth and
// group stay as they were.
TEST_F(DebugTest, AnExpressionWithoutMemoryForItsEntryIsNotEvaluated) {
  const obtest::AsmRoutine* self = asm_.find("u_item.of_self");
  ASSERT_NE(self, nullptr);
  start();
  OB_OBJECT* const main_object = ob_create_obinst(ctx_, main_class());
  OB_OBJECT* const item = ob_create_obinst(ctx_, item_);
  ASSERT_TRUE(main_object && item);
  uint32_t held[2] = {word(main_object), word(item)};
  ob_insert_instance_ref(ctx_, main_object, &held[0]);
  ob_insert_instance_ref(ctx_, item, &held[1]);
  OB_GROUP* group = group_;
  uint16_t id = OB_HNDL_CLASS(item_);
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &group, id);
  ASSERT_EQ(rt_breakpoint(ctx_, 1, main_class(), routine("of_on_item").symbol, 60, nullptr, 0, 1), 1);
  bool evaluated = true;
  on_event_ = [&](obThis* ctx) {
    auto* stack = static_cast<SH_GRWBLK*>(ctx->rtinst_stack);
    ASSERT_NE(stack, nullptr);
    const DWORD own = stack->count;
    OB_OBJECT* const current = static_cast<OB_OBJECT*>(ctx->curr_rtinst);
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
  OT_DATA_NODE arg{word(item), 0x0C00, OB_HNDL_CLASS(item_)};
  ASSERT_EQ(run("u_main.of_on_item", main_object, {arg}), RT_EXEC_RAN) << +ctx_->rt_error_id;
  EXPECT_FALSE(evaluated);
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), 3);
  on_event_ = nullptr;
  for (uint32_t& holder : held) ob_clear_instance_ref(ctx_, &holder);
  rt_stop_debug(ctx_);
}

}  // namespace
