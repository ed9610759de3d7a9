// A routine written in the assembler's text runs through the host
// interface in the real execution loop: arguments in, locals, a loop, the
// return value out.
#include "core/types/class_test_support.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obinvoke.h"
#include "pasm.h"
#include "core/api/rtexec.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"

namespace {

// of_sum(n): the sum 1 + 2 + ... + n, counted in a loop over two locals;
// of_depth(n) the same sum by calls of itself n deep. of_twice_text(s)
// passes its text twice by value to of_change, which sets its own local to
// another text, and joins both answers and its own text; of_bumps(n, on)
// adds 1 n times to a local that it passes by reference (a packet it frees
// after the call) to of_bump, directly or (on not 0) through of_bump_on,
// which passes the packet on, and answers the local times 1000 plus the
// last answer; of_twice_double(d)
// passes its double, pushed in the node's room, twice by value to
// of_after_deep, which answers its argument after calls 300 deep (which
// give the expression stack more room).
const char* kSumClass = R"(
class u_calc : nonvisualobject
  function long of_sum(long al_n)
    local long ll_i, ll_s
    push_local_var_lv ll_s
    push_const_long 0
    assign_long 0
    push_local_var_lv ll_i
    push_const_long 1
    assign_long 0
  top:
    push_local_var ll_i
    push_local_var al_n
    le_long
    jumpfalse done
    push_local_var_lv ll_s
    push_local_var ll_s
    push_local_var ll_i
    add_long
    assign_long 0
    push_local_var_lv ll_i
    push_local_var ll_i
    push_const_long 1
    add_long
    assign_long 0
    jump top
  done:
    push_local_var ll_s
    return 1, 0
  end
  function long of_depth(long al_n)
    push_local_var al_n
    push_const_long 0
    le_long
    jumpfalse deeper
    push_const_long 0
    return 1, 0
  deeper:
    push_local_var al_n
    push_const_long 1
    sub_long
    eventcall u_calc.of_depth, 1, 0, 0
    pop_n_times 1
    push_local_var al_n
    add_long
    return 1, 0
  end
  function string of_change(string as_s)
    push_local_var_lv as_s
    push_const_string "changed "
    copy_const_string 1
    assign_string 0
    push_local_var as_s
    return 1, 0
  end
  function string of_twice_text(string as_s)
    push_local_var as_s
    eventcall u_calc.of_change, 1, 0, 0
    pop_n_times 1
    push_local_var as_s
    eventcall u_calc.of_change, 1, 0, 0
    pop_n_times 1
    cat_string
    pop_pop
    push_local_var as_s
    cat_string
    pop_pop
    return 1, 0
  end
  function double of_after_deep(double ad_d)
    push_const_long 300
    eventcall u_calc.of_depth, 1, 0, 0
    pop_n_times 1
    pop_n_times 1
    push_local_var ad_d
    return 1, 0
  end
  function string of_const_text()
    push_const_string "constant"
    return 1, 0
  end
  function string of_const_twice()
    eventcall u_calc.of_const_text, 0, 0, 0
    pop_n_times 0
    eventcall u_calc.of_const_text, 0, 0, 0
    pop_n_times 0
    cat_string
    free_free
    return 1, 0
  end
  function string of_const_changed()
    push_const_string "constant"
    eventcall u_calc.of_change, 1, 0, 0
    pop_n_times 1
    push_const_string "constant"
    cat_string
    pop_free
    return 1, 0
  end
  function string of_const_kept(string as_s)
    push_local_var as_s
    return 1, 0
  end
  function string of_const_handed()
    push_const_string "constant"
    eventcall u_calc.of_const_kept, 1, 0, 0
    pop_n_times 1
    return 1, 0
  end
  function real of_real_id(real ar_r)
    push_local_var ar_r
    return 1, 0
  end
  function real of_real_inner(real ar_r)
    push_local_var ar_r
    eventcall u_calc.of_real_id, 1, 0, 0
    pop_n_times 1
    return 1, 0
  end
  function long of_silent()
  end
  function long of_silent_inner()
    eventcall u_calc.of_silent, 0, 0, 0
    pop_n_times 0
    pop
    push_const_long 7
    return 1, 0
  end
  function double of_twice_double(double ad_d)
    push_local_var_double ad_d
    eventcall u_calc.of_after_deep, 1, 0, 0
    pop_n_times 1
    push_local_var_double ad_d
    eventcall u_calc.of_after_deep, 1, 0, 0
    pop_n_times 1
    add_double
    return 1, 0
  end
  function long of_diff(long al_a, long al_b)
    push_local_var al_a
    push_local_var al_b
    sub_long
    return 1, 0
  end
  function long of_null_long()
    push_null 2
    return 1, 0
  end
  function long of_stored(long al_n)
    local long ll_i, ll_s, ll_t
    push_local_var_lv ll_i
    push_const_long 1
    assign_long 0
  top:
    push_local_var ll_i
    push_local_var al_n
    le_long
    jumpfalse done
    push_local_var_lv ll_s
    push_local_var ll_i
    push_local_var ll_s
    eventcall u_calc.of_diff, 2, 0, 0
    pop_n_times 2
    assign_long 0
    push_local_var_lv ll_t
    push_local_var ll_t
    push_local_var ll_i
    push_const_long 1
    eventcall u_calc.of_diff, 2, 0, 0
    pop_n_times 2
    add_long
    assign_long 0
    push_local_var_lv ll_i
    incr_long 0, 0
    jump top
  done:
    push_local_var ll_t
    push_const_long 1000
    mult_long
    push_local_var ll_s
    add_long
    return 1, 0
  end
  function long of_outer_stored(long al_n)
    push_const_long 1000
    push_local_var al_n
    eventcall u_calc.of_stored, 1, 0, 0
    pop_n_times 1
    add_long
    return 1, 0
  end
  function long of_null_assigned()
    local long ll_s
    push_local_var_lv ll_s
    eventcall u_calc.of_null_long, 0, 0, 0
    pop_n_times 0
    assign_long 0
    push_local_var ll_s
    return 1, 0
  end
  function long of_null_added()
    push_const_long 5
    eventcall u_calc.of_null_long, 0, 0, 0
    pop_n_times 0
    add_long
    return 1, 0
  end
  function long of_bump(ref long al_x)
    push_local_argref_rp al_x
    push_local_argref al_x
    push_const_long 1
    add_long
    assign_long 1
    push_local_argref al_x
    return 1, 0
  end
  function long of_bump_on(ref long al_x)
    push_local_argref_rp al_x
    eventcall u_calc.of_bump, 1, 0, 0
    pop_n_times 1
    return 1, 0
  end
  function long of_bumps(long al_n, long al_on)
    local long ll_v, ll_r, ll_i
    push_local_var_lv ll_i
    push_const_long 1
    assign_long 0
  top:
    push_local_var ll_i
    push_local_var al_n
    le_long
    jumpfalse done
    push_local_var_lv ll_r
    push_local_var al_on
    push_const_long 0
    ne_long
    jumptrue passed_on
    push_local_var_rp ll_v
    eventcall u_calc.of_bump, 1, 0, 0
    free_ref_pak_n 1
    pop_n_times 1
    jump stored
  passed_on:
    push_local_var_rp ll_v
    eventcall u_calc.of_bump_on, 1, 0, 0
    free_ref_pak_n 1
    pop_n_times 1
  stored:
    assign_long 0
    push_local_var_lv ll_i
    incr_long 0, 0
    jump top
  done:
    push_local_var ll_v
    push_const_long 1000
    mult_long
    push_local_var ll_r
    add_long
    return 1, 0
  end
endclass
)";

class LoopExecTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    std::string error;
    asm_ = pasm_assemble(ctx_, "group \"" + lib_ + "\" \"calc.pbg\"\n" + kSumClass, &error);
    ASSERT_TRUE(asm_.ok) << error;
    handle_ = OB_HNDL(asm_.group_id, asm_.classes.at("u_calc"));
  }
  std::vector<OT_DATA_NODE> args_of(std::initializer_list<OT_DATA_NODE> items) { return items; }
  uint32_t slot_of(const char* name, std::vector<OT_DATA_NODE> args) {
    uint32_t slot = RT_NO_ROUTINE;
    EXPECT_EQ(rtRoutineSearch(ctx_, handle_, nullptr, RT_MODE_CLASS, 0, name, args.data(),
                              static_cast<uint32_t>(args.size()), 0, &slot),
              1);
    return slot;
  }
  OT_DATA_NODE doublev(double d) {
    auto* p = static_cast<double*>(kvstg_alc(pool_, sizeof d, nullptr));
    *p = d;
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)), 0x0D00, OT_DOUBLE};
  }
  OT_DATA_NODE stringv(const char* s) {
    char* p = kvstg_strdup(pool_, s, nullptr);
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)), 0x0D00, OT_STRING};
  }
  static OT_DATA_NODE longv(int32_t v) { return OT_DATA_NODE{static_cast<uint32_t>(v), 0x0900, OT_LONG}; }
  // The session's trace on, written to the file in the root folder: every
  // call then takes the whole way.
  void trace_calls(const char* file) {
    auto* trace = ctx_->trace;
    sh_dbg_outfile(trace, (std::string(getenv("KVROOT")) + "/" + file).c_str());
    sh_dbg_set(trace, 97);
    sh_dbg_on(trace);
  }
  DWORD bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(pool_, &stat);
    return stat.bytes_in_use;
  }

  obtest::Assembly asm_;
  uint32_t handle_ = 0;
};

TEST_F(LoopExecTest, SumRunsInTheLoopAndReturnsItsValue) {
  uint32_t slot = slot_of("of_sum", {longv(1)});
  ASSERT_NE(slot, RT_NO_ROUTINE);
  const struct {
    int32_t n;
    int32_t sum;
  } cases[] = {{0, 0}, {1, 1}, {4, 10}, {100, 5050}};
  for (const auto& c : cases) {
    std::vector<OT_DATA_NODE> args = {longv(c.n)};
    ASSERT_EQ(rtRoutineExec(ctx_, handle_, nullptr, RT_MODE_CLASS, 1, args.data(), 1, slot, RT_KIND_FUNCTION, 1),
              RT_EXEC_RAN)
        << c.n;
    const OT_STACK_NODE* ret = rtReturnValGet(ctx_);
    ASSERT_NE(ret, nullptr);
    EXPECT_EQ(ret->item.type, OT_LONG) << c.n;
    EXPECT_EQ(static_cast<int32_t>(ret->item.value), c.sum) << c.n;
  }
  EXPECT_EQ(+ctx_->call_depth, 0u);
  EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base) << "the expression stack is empty after the outermost call";
}

TEST_F(LoopExecTest, ArgumentsHandedOverAreConsumedOnEveryPath) {
  uint32_t slot = slot_of("of_sum", {longv(1)});
  std::vector<OT_DATA_NODE> warm = {longv(1)};
  rtRoutineExec(ctx_, handle_, nullptr, RT_MODE_CLASS, 1, warm.data(), 1, slot, RT_KIND_FUNCTION, 1);
  rtRoutineExecByName(ctx_, "of_sum", handle_, nullptr, RT_MODE_CLASS, 1, nullptr, 0, 0, 1);
  const struct {
    const char* what;
    bool by_name;
    int count;  // arguments: a double 3.0, then strings
    int32_t answer;
    int32_t sum;
  } cases[] = {
      {"converted double, by slot", false, 1, RT_EXEC_RAN, 6},
      {"converted double, by name", true, 1, RT_EXEC_RAN, 6},
      {"too many, by name", true, 2, RT_EXEC_BAD_ARGS, 0},
      {"too many, by slot", false, 3, RT_EXEC_BAD_ARGS, 0},
  };
  for (const auto& c : cases) {
    ctx_->rt_error_id = 0;
    DWORD before = bytes_in_use();
    std::vector<OT_DATA_NODE> args = {doublev(3.0)};
    for (int i = 1; i < c.count; ++i) args.push_back(stringv("extra"));
    int32_t answer =
        c.by_name ? rtRoutineExecByName(ctx_, "of_sum", handle_, nullptr, RT_MODE_CLASS, 1, args.data(),
                                        static_cast<uint32_t>(args.size()), 0, 1)
                  : rtRoutineExec(ctx_, handle_, nullptr, RT_MODE_CLASS, 1, args.data(),
                                  static_cast<uint32_t>(args.size()), slot, RT_KIND_FUNCTION, 1);
    EXPECT_EQ(answer, c.answer) << c.what;
    if (answer == RT_EXEC_RAN) {
      EXPECT_EQ(static_cast<int32_t>(rtReturnValGet(ctx_)->item.value), c.sum) << c.what;
    } else {
      EXPECT_EQ(+ctx_->rt_error_id, 20551) << c.what;
      ASSERT_NE(+rt_vm_state(ctx_)->rt_error_text, nullptr);
      EXPECT_NE(std::string(rt_vm_state(ctx_)->rt_error_text).find("of_sum"), std::string::npos) << +rt_vm_state(ctx_)->rt_error_text;
    }
    EXPECT_EQ(bytes_in_use(), before) << c.what;
  }
}

// Calls nested deeper than the loop keeps open in its own dispatch go on in
// a loop of their own: every depth gives its sum and leaves nothing behind,
// with a trace on (every call the whole way) as without.
TEST_F(LoopExecTest, RecursiveCallsGiveTheirValueAtEveryDepth) {
  uint32_t slot = slot_of("of_depth", {longv(1)});
  ASSERT_NE(slot, RT_NO_ROUTINE);
  for (bool traced : {false, true}) {
    if (traced) trace_calls("depth.trace");
    for (int32_t n : {0, 1, 2, 15, 16, 17, 33, 200}) {
      // The second run of a depth finds the room the first one made.
      DWORD before = 0;
      for (int run = 0; run < 2; ++run) {
        before = bytes_in_use();
        std::vector<OT_DATA_NODE> args = {longv(n)};
        ASSERT_EQ(
            rtRoutineExec(ctx_, handle_, nullptr, RT_MODE_CLASS, 1, args.data(), 1, slot, RT_KIND_FUNCTION, 1),
            RT_EXEC_RAN)
            << n << (traced ? " traced" : "");
        EXPECT_EQ(static_cast<int32_t>(rtReturnValGet(ctx_)->item.value), n * (n + 1) / 2) << n;
      }
      EXPECT_EQ(bytes_in_use(), before) << n << (traced ? " traced" : "");
      EXPECT_EQ(+ctx_->call_depth, 0u) << n;
      EXPECT_EQ(ob_call_stack_count(ctx_), 0u) << n;
      EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base) << n;
    }
  }
  sh_dbg_off(ctx_->trace);
}

// A long call result stored into a local or added to the value below it
// at once, as the two instructions after the call leave it: the same
// values, NULL results and an empty stack in the loop and the whole way (a
// trace on), on the first call and the later ones; a caller of a routine
// whose stores are such finds its own nodes where it left them.
TEST_F(LoopExecTest, ALongCallResultIsStoredAndAddedAsTheWholeWay) {
  const struct {
    const char* routine;
    int32_t n;  // the argument, -1 for none
    int32_t value;
    bool null;
  } cases[] = {
      {"of_stored", 1, 1, false},           {"of_stored", 5, 10003, false},         {"of_stored", 40, 780020, false},
      {"of_outer_stored", 5, 11003, false}, {"of_outer_stored", 40, 781020, false}, {"of_null_assigned", -1, 0, true},
      {"of_null_added", -1, 5, true},
  };
  for (bool traced : {false, true}) {
    if (traced) trace_calls("results.trace");
    for (const auto& c : cases) {
      std::vector<OT_DATA_NODE> args;
      if (c.n >= 0) args.push_back(longv(c.n));
      const uint32_t slot = slot_of(c.routine, args);
      ASSERT_NE(slot, RT_NO_ROUTINE) << c.routine;
      for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(rtRoutineExec(ctx_, handle_, nullptr, RT_MODE_CLASS, 1, args.data(),
                                static_cast<uint32_t>(args.size()), slot, RT_KIND_FUNCTION, 1),
                  RT_EXEC_RAN)
            << c.routine << " " << c.n << (traced ? " traced" : "");
        const OT_STACK_NODE* ret = rtReturnValGet(ctx_);
        ASSERT_NE(ret, nullptr);
        EXPECT_EQ(ret->item.type, OT_LONG) << c.routine;
        EXPECT_EQ((ret->item.flags & OT_FLAG_NULL) != 0, c.null) << c.routine << " " << c.n;
        EXPECT_EQ(static_cast<int32_t>(ret->item.value), c.value) << c.routine << " " << c.n;
        EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base) << c.routine << " " << c.n;
      }
    }
  }
  sh_dbg_off(ctx_->trace);
}

// A text or double a caller passes by value is the callee's own copy on
// every call, the first (the whole way) and the later ones in the caller's
// loop: a callee that sets its local to another text leaves the caller's
// text as it was, and a double the caller pushed in the node's room stays
// the callee's while the expression stack moves under it.
TEST_F(LoopExecTest, AValuePassedByValueIsTheCalleesOwnOnEveryCall) {
  const struct {
    const char* routine;
    bool text;  // the argument: the text "kept", else the double 2.25
    const char* answer;
  } cases[] = {
      {"of_twice_text", true, "changed changed kept"},
      {"of_twice_double", false, "4.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    // The routine takes each argument over: a new one for every run.
    auto arg = [&] { return c.text ? stringv("kept") : doublev(2.25); };
    const OT_DATA_NODE probe = arg();
    const uint32_t slot = slot_of(c.routine, {probe});
    kvstg_fee(pool_, reinterpret_cast<void*>(static_cast<uintptr_t>(probe.value)));
    ASSERT_NE(slot, RT_NO_ROUTINE);
    for (int run = 0; run < 2; ++run) {
      std::vector<OT_DATA_NODE> args = {arg()};
      ASSERT_EQ(rtRoutineExec(ctx_, handle_, nullptr, RT_MODE_CLASS, 1, args.data(), 1, slot, RT_KIND_FUNCTION, 1),
                RT_EXEC_RAN);
      const OT_STACK_NODE* ret = rtReturnValGet(ctx_);
      ASSERT_NE(ret, nullptr);
      const void* data = ot_get_valptr(ctx_, &ret->item);
      ASSERT_NE(data, nullptr);
      std::string seen;
      if (ret->item.type == OT_STRING) {
        seen = static_cast<const char*>(data);
      } else {
        double d;
        memcpy(&d, data, sizeof d);
        char text[32];
        snprintf(text, sizeof text, "%g", d);
        seen = text;
      }
      EXPECT_EQ(seen, c.answer) << "run " << run;
      rtReturnValFree(ctx_);
    }
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  }
}

// A by-reference argument that the callee writes reaches the caller's
// variable on every call, the first (the whole way) and the later ones in
// the caller's loop, also when the callee passes its reference on to a call
// in its own block, with a trace on (every call the whole way) as without;
// the references' packets go with the calls.
TEST_F(LoopExecTest, AReferenceWrittenByTheCalleeReachesTheCallersVariable) {
  const struct {
    int32_t n;
    int32_t on;
  } cases[] = {{1, 0}, {5, 0}, {1, 1}, {5, 1}};
  const uint32_t slot = slot_of("of_bumps", {longv(1), longv(0)});
  ASSERT_NE(slot, RT_NO_ROUTINE);
  for (bool traced : {false, true}) {
    if (traced) trace_calls("bumps.trace");
    for (const auto& c : cases) {
      // The second run finds the room the first one made.
      DWORD before = 0;
      for (int run = 0; run < 2; ++run) {
        before = bytes_in_use();
        std::vector<OT_DATA_NODE> args = {longv(c.n), longv(c.on)};
        ASSERT_EQ(
            rtRoutineExec(ctx_, handle_, nullptr, RT_MODE_CLASS, 1, args.data(), 2, slot, RT_KIND_FUNCTION, 1),
            RT_EXEC_RAN)
            << c.n << " " << c.on << (traced ? " traced" : "");
        const OT_STACK_NODE* ret = rtReturnValGet(ctx_);
        ASSERT_NE(ret, nullptr);
        EXPECT_EQ(static_cast<int32_t>(ret->item.value), c.n * 1001) << c.n << " " << c.on << (traced ? " traced" : "");
        rtReturnValFree(ctx_);
      }
      EXPECT_EQ(bytes_in_use(), before) << c.n << " " << c.on << (traced ? " traced" : "");
    }
  }
  sh_dbg_off(ctx_->trace);
  EXPECT_EQ(+ctx_->call_depth, 0u);
  EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
}

// A text constant returned or passed by value as it was pushed, without a
// copy of its own: the return value is a copy that its taker frees, from
// outside and in a caller's loop, with a trace on (the handlers' road) as
// without, and the constant stays as it was for the next run.
TEST_F(LoopExecTest, AConstantTextReturnedAsPushedIsACopy) {
  const struct {
    const char* routine;
    const char* answer;
  } cases[] = {
      {"of_const_text", "constant"},
      {"of_const_twice", "constantconstant"},
      // Passed by value as pushed: the callee's local takes a copy, which
      // a change of the local frees (of_const_changed) and a return of
      // the local hands back (of_const_handed).
      {"of_const_changed", "changed constant"},
      {"of_const_handed", "constant"},
  };
  for (bool traced : {false, true}) {
    if (traced) trace_calls("const.trace");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.routine) + (traced ? " traced" : ""));
      const uint32_t slot = slot_of(c.routine, {});
      ASSERT_NE(slot, RT_NO_ROUTINE);
      DWORD before = 0;
      for (int run = 0; run < 3; ++run) {
        // The first run keeps the call's route.
        if (run == 1) before = bytes_in_use();
        ASSERT_EQ(rtRoutineExec(ctx_, handle_, nullptr, RT_MODE_CLASS, 1, nullptr, 0, slot, RT_KIND_FUNCTION, 1),
                  RT_EXEC_RAN);
        const OT_STACK_NODE* ret = rtReturnValGet(ctx_);
        ASSERT_NE(ret, nullptr);
        ASSERT_EQ(ret->item.type, OT_STRING);
        const auto* text = static_cast<const char*>(ot_get_valptr(ctx_, &ret->item));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), c.answer) << "run " << run;
        rtReturnValFree(ctx_);
      }
      EXPECT_EQ(bytes_in_use(), before);
      EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
    }
  }
  sh_dbg_off(ctx_->trace);
}

// A call in a caller's loop whose block runs no handler returns its value
// straight into the caller's call-result node; the values that the loop's
// common case does not take (a real, which may have overflowed, and none
// at all, from a block without instructions) reach the caller as on the
// whole way, the first run's.
TEST_F(LoopExecTest, ACallInTheLoopHandsBackARealAndNoValue) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    const float half = 0.5f;
    OT_DATA_NODE real_arg{0, OB_FLD_FLAGS_REAL, OT_REAL};
    memcpy(&real_arg.value, &half, sizeof half);
    std::vector<OT_DATA_NODE> args = {real_arg};
    ASSERT_EQ(rtRoutineExec(ctx_, handle_, nullptr, RT_MODE_CLASS, 1, args.data(), 1, slot_of("of_real_inner", args),
                            RT_KIND_FUNCTION, 1),
              RT_EXEC_RAN);
    const OT_STACK_NODE* ret = rtReturnValGet(ctx_);
    ASSERT_NE(ret, nullptr);
    ASSERT_EQ(ret->item.type, OT_REAL);
    float real;
    memcpy(&real, &ret->item.value, sizeof real);
    EXPECT_EQ(real, 0.5f);
    ASSERT_EQ(rtRoutineExec(ctx_, handle_, nullptr, RT_MODE_CLASS, 1, nullptr, 0, slot_of("of_silent_inner", {}),
                            RT_KIND_FUNCTION, 1),
              RT_EXEC_RAN);
    ret = rtReturnValGet(ctx_);
    ASSERT_NE(ret, nullptr);
    EXPECT_EQ(static_cast<int32_t>(ret->item.value), 7);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  }
}

}  // namespace
