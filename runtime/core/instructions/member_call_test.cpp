// Calls of class functions (a global function is one) and of routines of
// the current object through a class, run through the loop: the result in
// each form, a call without return value, an infinite double.
#include <math.h>

#include "member_fixture.h"
#include "core/api/rtvmstate.h"

namespace {

// The callees: functions of u_item, and the same functions of u_main, whose
// own routines a class call of u_main reaches.
const char* const kCallees = R"(
  function long of_twice(long al_x)
    push_local_var al_x
    push_local_var al_x
    add_long
    return 1, 0
  end
  function double of_half()
    push_const_double 0.5
    return 1, 0
  end
  function decimal of_price()
    push_const_dec 12.50
    return 1, 0
  end
  function double of_huge()
    push_const_double 0
    return 1, 0
  end
  function real of_huge_real()
    push_const_float 0
    return 1, 0
  end
  function long of_silent()
    return 0, 0
  end
)";

// Dot calls on the object: each pushes it and its arguments, calls, and
// takes the result in the place of both (the by-name call's constant is
// patched by the test).
const char* const kDotCallers = R"(
  function long of_dot_twice()
    push_this
    push_const_long 21
    dotfunccall u_main2.of_twice, 1, 0
    pop_n_times 2
    return 1, 0
  end
  function long of_dot_twice_by_name()
    push_this
    push_const_long 4
    dotfunccall u_main2.of_half, 1, 2
    pop_n_times 2
    return 1, 0
  end
  function double of_dot_half()
    push_this
    dotfunccall_double u_main2.of_half, 0, 0
    pop_n_times 1
    return 1, 0
  end
  function long of_dot_on_null()
    push_null 15
    dotfunccall u_main2.of_twice, 0, 0
    pop_n_times 1
    return 1, 0
  end
)";

// A caller: the call's instructions, then the call's result returned.
std::string caller(const char* type, const char* name, const std::string& call) {
  return std::string("  function ") + type + " " + name + "()\n" + call + "    push_result\n    return 1, 0\n  end\n";
}
// A caller of a function of its own class u_main without arguments through
// a class call of that opcode.
std::string class_caller(const char* type, const char* name, const char* op, const char* callee) {
  const std::string target = std::string("u_main.") + callee;
  return caller(type, name, "    push_func_class " + target + "\n    " + op + " " + target + ", 0, 0\n");
}

// u_main calls its own functions as class functions (without an object),
// u_main2 calls u_item's through u_item's runtime class on its own object.
std::string classes() {
  return "class u_item : nonvisualobject\n" + std::string(kCallees) + "endclass\nclass u_main : nonvisualobject\n" +
         kCallees +
         caller("long", "of_call_twice",
                "    push_const_long 21\n    push_func_class u_main.of_twice\n"
                "    class_call u_main.of_twice, 1, 0\n    pop\n") +
         class_caller("double", "of_call_half", "class_call_double", "of_half") +
         class_caller("decimal", "of_call_price", "class_call_dec", "of_price") +
         class_caller("any", "of_call_price_any", "class_call_any", "of_price") +
         class_caller("double", "of_call_huge", "class_call_double", "of_huge") +
         class_caller("any", "of_call_huge_any", "class_call_any", "of_huge") +
         class_caller("any", "of_call_huge_plain", "class_call", "of_huge") + "endclass\nclass u_main2 : nonvisualobject\n" +
         caller("long", "of_eventcall", "    push_const_long 5\n    eventcall u_item.of_twice, 1, 0, 0\n    pop\n") +
         caller("any", "of_ev_half", "    eventcall u_item.of_half, 0, 0, 0\n") +
         caller("any", "of_ev_huge_real", "    eventcall u_item.of_huge_real, 0, 0, 0\n") +
         caller("any", "of_ev_huge", "    eventcall u_item.of_huge, 0, 0, 0\n") +
         caller("any", "of_ev_silent", "    eventcall u_item.of_silent, 0, 0, 0\n") + kCallees + kDotCallers +
         "endclass\n";
}

// A double and a real that are not finite, as native functions may return
// them.
int32_t OBAPI return_infinity(obThis* ctx, uint32_t) {
  const double value = INFINITY;
  ot_set_return_double(ctx, &value, 0);
  return 1;
}
int32_t OBAPI return_real_infinity(obThis* ctx, uint32_t) {
  const float value = INFINITY;
  OT_DATA_NODE item{0, OB_FLD_FLAGS_REAL, OT_REAL};
  memcpy(&item.value, &value, sizeof value);
  ot_set_return_val(ctx, &item);
  return 1;
}

class MemberCall : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    build(classes());
    for (const char* cls : {"u_item", "u_main"}) {
      make_native(std::string(cls) + ".of_huge", return_infinity);
      make_native(std::string(cls) + ".of_huge_real", return_real_infinity);
    }
    self_ = ob_create_obinst(ctx_, OB_HNDL(asm_.group_id, asm_.classes.at("u_main2")));
    ASSERT_NE(self_, nullptr);
  }
  void TearDown() override {
    ob_destroy_rtinst(ctx_, self_);
    MemberTest::TearDown();
  }
  // The virtual-table slot of the routine ("class.routine").
  uint16_t slot_of(const char* routine) {
    const obtest::AsmRoutine* r = asm_.find(routine);
    OB_GROUP* g = group_;
    OB_CLASS_DEF* d = ob_get_class_entry(ctx_, &g, r->class_id);
    return d->proto_list[r->proto].record->slot;
  }
  OB_OBJECT* self_ = nullptr;
};

// Routines without arguments, called on the current object through a given
// class: the plain result form, which checks only a real.
TEST_F(MemberCall, EventCallResultsAndTheOverflowOfAReal) {
  const struct {
    const char* what;
    const char* routine;
    int absorbed;
    int error;
    int32_t answer;
    uint16_t type;
  } cases[] = {
      {"a double", "u_main2.of_ev_half", 0, 0, RT_EXEC_RAN, OT_DOUBLE},
      {"an infinite real overflows", "u_main2.of_ev_huge_real", 0, RT_ERR_OVERFLOW, RT_EXEC_FAILED, 0},
      {"an infinite real, absorbed", "u_main2.of_ev_huge_real", 1, RT_ERR_OVERFLOW, RT_EXEC_RAN, 0},
      {"an infinite double is not checked here", "u_main2.of_ev_huge", 0, 0, RT_EXEC_RAN, OT_DOUBLE},
      {"no return value: type 0", "u_main2.of_ev_silent", 0, 0, RT_EXEC_RAN, OT_VOID},
  };
  for (const auto& c : cases) {
    rt_vm_state(ctx_)->errors_absorbed = c.absorbed;
    EXPECT_EQ(run(c.routine, self_), c.answer) << c.what;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.what;
    if (c.answer == RT_EXEC_RAN && !c.error) {
      EXPECT_EQ(+returned().item.type, c.type) << c.what;
    }
  }
  rt_vm_state(ctx_)->errors_absorbed = 0;
  run("u_main2.of_ev_half", self_);
  EXPECT_EQ(returned_double(), 0.5);
  run("u_main2.of_ev_huge", self_);
  EXPECT_TRUE(isinf(returned_double()));
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

TEST_F(MemberCall, ClassCallsReturnTheirValueInTheInstructionsForm) {
  const struct {
    const char* routine;
    uint16_t type;
    const char* value;  // the value as text
  } cases[] = {
      {"u_main.of_call_twice", OT_LONG, "42"},      {"u_main.of_call_half", OT_DOUBLE, "0.5"},
      {"u_main.of_call_price", OT_DECIMAL, "12.50"}, {"u_main.of_call_price_any", OT_DECIMAL, "12.50"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run(c.routine), RT_EXEC_RAN) << c.routine << " " << +ctx_->rt_error_id;
    const OT_STACK_NODE& ret = returned();
    EXPECT_EQ(+ret.item.type, c.type) << c.routine;
    EXPECT_EQ(ret.item.flags & OT_FLAG_NULL, 0) << c.routine;
    std::string text;
    if (c.type == OT_LONG) text = std::to_string(static_cast<int32_t>(ret.item.value));
    if (c.type == OT_DOUBLE) text = std::to_string(returned_double()).substr(0, 3);
    if (c.type == OT_DECIMAL) text = returned_decimal();
    EXPECT_EQ(text, c.value) << c.routine;
  }
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

TEST_F(MemberCall, AnInfiniteDoubleOverflowsWhereTheResultIsADouble) {
  const struct {
    const char* what;
    const char* routine;
    int absorbed;
    int error;
    int32_t answer;
    bool stored;  // the infinite double reached the result
  } cases[] = {
      {"double form", "u_main.of_call_huge", 0, RT_ERR_OVERFLOW, RT_EXEC_FAILED, false},
      {"any form", "u_main.of_call_huge_any", 0, RT_ERR_OVERFLOW, RT_EXEC_FAILED, false},
      {"any form, absorbed: still stored", "u_main.of_call_huge_any", 1, RT_ERR_OVERFLOW, RT_EXEC_RAN, true},
      {"plain form: not checked", "u_main.of_call_huge_plain", 0, 0, RT_EXEC_RAN, true},
  };
  for (const auto& c : cases) {
    rt_vm_state(ctx_)->errors_absorbed = c.absorbed;
    EXPECT_EQ(run(c.routine), c.answer) << c.what;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.what;
    if (c.answer == RT_EXEC_RAN) {
      EXPECT_EQ(isinf(returned_double()) != 0, c.stored) << c.what;
    }
  }
  rt_vm_state(ctx_)->errors_absorbed = 0;
}

// The routine runs on the current object through the runtime class of the
// class given, with the arguments below the stack's top.
TEST_F(MemberCall, EventCallPassesItsArguments) {
  ASSERT_EQ(run("u_main2.of_eventcall", self_), RT_EXEC_RAN) << +ctx_->rt_error_id;
  EXPECT_EQ(+returned().item.type, OT_LONG);
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), 10);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

// A dot call reaches the routine the object's class has at the constant's
// slot, or the routine of the constant's name; its value comes back in the
// instruction's form; on a null object it raises 20502.
TEST_F(MemberCall, DotCallsReturnTheValueOfTheObjectsRoutine) {
  // By name the slot is not read: the constant names another routine's.
  OT_DOTCALL_CONST by_name{slot_of("u_main2.of_half"), OB_NO_CLASS, text_const("of_twice")};
  patch("u_main2.of_dot_twice_by_name",
        {ob_add_const_data(ctx_, group_->conpool, &by_name, OB_CONST_TEXT, 1, sizeof by_name) | OB_CONST_GROUP_BIT});

  ASSERT_EQ(run("u_main2.of_dot_twice", self_), RT_EXEC_RAN) << +ctx_->rt_error_id;
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), 42);
  ASSERT_EQ(run("u_main2.of_dot_twice_by_name", self_), RT_EXEC_RAN) << +ctx_->rt_error_id;
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), 8);
  ASSERT_EQ(run("u_main2.of_dot_half", self_), RT_EXEC_RAN) << +ctx_->rt_error_id;
  EXPECT_EQ(returned_double(), 0.5);
  EXPECT_EQ(run("u_main2.of_dot_on_null", self_), RT_EXEC_FAILED);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_NULL_OBJECT);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
}

// A session without a trace context makes event calls and dot calls while
// another trace context, switched off, is the current one.
TEST_F(MemberCall, CallsRunInASessionWithoutATraceContext) {
  SH_DBG_CONTEXT* other = sh_dbg_init(pool_);
  ASSERT_NE(other, nullptr);
  SH_DBG_CONTEXT* before = sh_dbg_set_this(other);
  SH_DBG_CONTEXT* own = ctx_->trace;
  ctx_->trace = nullptr;
  EXPECT_EQ(run("u_main2.of_eventcall", self_), RT_EXEC_RAN) << +ctx_->rt_error_id;
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), 10);
  EXPECT_EQ(run("u_main2.of_dot_twice", self_), RT_EXEC_RAN) << +ctx_->rt_error_id;
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), 42);
  ctx_->trace = own;
  sh_dbg_set_this(before);
  sh_dbg_term(other);
}

}  // namespace
