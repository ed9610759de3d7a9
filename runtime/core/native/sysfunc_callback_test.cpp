// Native code calling back into scripts: the engine's call of a global
// function with its argument values, a code block evaluated as an
// expression, the descriptions of the arguments on the expression stack.
#include <stdio.h>
#include <string.h>

#include <string>

#include "core/invoke/exec_fixture.h"
#include "hostfile.h"
#include "core/api/oboverload.h"
#include "core/api/obproto.h"
#include "core/api/otarglist.h"
#include "core/api/rtloop.h"

namespace {

// Runs small scripts, built as instruction words, through the calls native code makes into the
// engine, and checks the results and the state left behind. A test declares an event to get its
// slot, prepares it with script, installs a body with set_code and only then calls ot_func_call or
// ot_eval_expr. Failing bodies leave marks in the shared context, so stop and rt_error_id are
// cleared between cases. Byte counts are taken after a first failing run, since that run allocates
// text the session keeps.
class CallbackTest : public ExecTest {
 protected:
  // The top node's room copied into a block of the node's own, as a double.
  static std::vector<uint16_t> copy_double() { return {SM_COPY_CONST_DOUBLE, 1}; }
  // The engine's descriptor of a call of the class's routine in that slot.
  OB_FUNCCALL_INFO call_of(uint16_t slot, std::vector<uint16_t>& types) {
    OB_FUNCCALL_INFO info{};
    // The descriptor points into the caller's vector, which must therefore outlive it and stay
    // unchanged; an empty vector gives a null pointer and a count of 0.
    info.arg_types = types.empty() ? nullptr : types.data();
    info.arg_count = static_cast<uint32_t>(types.size());
    info.symbol = proto(slot)->symbol;
    info.group_id = group()->group_id;
    info.class_id = OB_HNDL_CLASS(cls_);
    return info;
  }
};

TEST_F(CallbackTest, TheEnginesCallRunsTheFunctionWithItsValuesAndHandsBackTheResult) {
  const uint16_t slot = event("uf_calc", "any",
                              {{"long", "n", OB_PASS_VALUE}, {"double", "d", OB_PASS_VALUE}, {"string", "s", OB_PASS_VALUE}});
  // Locals 0, 1 and 2 hold the arguments n, d and s, so a body of push_local(1) and return_top
  // hands d back.
  script(slot, {OT_LONG, OT_DOUBLE, OT_STRING});
  std::vector<uint16_t> types = {OT_LONG, OT_DOUBLE, OT_STRING};
  const OB_FUNCCALL_INFO info = call_of(slot, types);
  double ratio = 2.5;
  char text[] = "engine's text";
  // The long travels in the pointer itself, while the double and the string are passed by address.
  const void* values[] = {reinterpret_cast<const void*>(static_cast<uintptr_t>(42)), &ratio, text};
  // Used with the body that returns the double, where a null pointer stands for a NULL value.
  const void* nulls[] = {nullptr, nullptr, nullptr};
  const struct {
    const char* what;
    std::vector<uint16_t> body;
    const void* const* values;
    bool ran;
    uint16_t type;
  } cases[] = {
      {"a long argument back", words(push_local(0), return_top()), values, true, OT_LONG},
      {"a double argument back", words(push_local(1), return_top()), values, true, OT_DOUBLE},
      {"a string argument back", words(push_local(2), return_top()), values, true, OT_STRING},
      {"a NULL double back", words(push_local(1), return_top()), nulls, true, OT_DOUBLE},
      {"a function that fails", words(fail_op()), values, false, 0},
  };
  // The first calls make what the session keeps (the last error's text).
  for (const auto& c : {cases[4], cases[0]}) {
    set_code(slot, c.body);
    if (OT_DATA_NODE* result = ot_func_call(ctx_, &info, values)) ot_free_out_node(ctx_, result);
  }
  ctx_->stop = 0;
  // Must follow the warm-up calls, or the error text kept by the session would look like a leak in
  // the failing case.
  const DWORD before = bytes_in_use();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_code(slot, c.body);
    OT_DATA_NODE* result = ot_func_call(ctx_, &info, c.values);
    // Cleared before the assertion and the early continue, so that no case starts with the marks
    // of the one before.
    ctx_->stop = 0;
    ctx_->rt_error_id = 0;
    ASSERT_EQ(result != nullptr, c.ran);
    if (!result) {
      // A failed call returns nothing to free, so the argument copies made for it must already be
      // gone.
      EXPECT_EQ(bytes_in_use(), before);
      continue;
    }
    EXPECT_EQ(result->type, c.type);
    // Compares the array's address, not its contents: only the NULL case passes this array.
    const bool null = c.values == nulls;
    EXPECT_EQ((result->flags & OT_FLAG_NULL) != 0, null);
    const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(result->value));
    if (null) {
      EXPECT_EQ(data, nullptr);
    } else if (c.type == OT_LONG) {
      // A long sits in the value word itself; for the double and the string that word is the
      // address of their data.
      EXPECT_EQ(result->value, 42u);
    } else if (c.type == OT_DOUBLE) {
      // In a block of its own, not in the return slot's room.
      EXPECT_NE(data, static_cast<const void*>(rtReturnValGet(ctx_)->room));
      EXPECT_EQ(*static_cast<const double*>(data), 2.5);
    } else {
      EXPECT_STREQ(static_cast<const char*>(data), "engine's text");
      // The result has to be a copy, because it is freed below while text is a local array.
      EXPECT_NE(data, static_cast<const void*>(text));
    }
    ot_free_out_node(ctx_, result);
    EXPECT_EQ(bytes_in_use(), before) << "the copied arguments were consumed";
  }
  EXPECT_STREQ(text, "engine's text");
  EXPECT_EQ(ratio, 2.5);
  // Differs from info only in its symbol, so the null answer comes from the symbol finding no
  // function.
  OB_FUNCCALL_INFO unknown = info;
  unknown.symbol = 0xFFF0u;
  EXPECT_EQ(ot_func_call(ctx_, &unknown, values), nullptr);
}

TEST_F(CallbackTest, TracedEngineCallsAreAnnouncedAndEnded) {
  const uint16_t slot = event("uf_Traced", "long");
  script(slot, {});
  set_code(slot, words(push_long(1), return_top()));
  // Stays empty, so the descriptor announces no arguments and the call can pass null for the
  // values.
  std::vector<uint16_t> types;
  const OB_FUNCCALL_INFO info = call_of(slot, types);
  const std::string path = lib_ + ".trace";
  // Removes what an earlier run may have left, whose lines could satisfy the searches below.
  std::remove(path.c_str());
  session_->trace_to(path, {RT_TRACE_CALLS});
  ASSERT_NE(ot_func_call(ctx_, &info, nullptr), nullptr);
  // Tracing is switched off and pointed elsewhere before the file is read back.
  sh_dbg_off(trace_);
  sh_dbg_outfile(trace_, "nul");
  const std::string trace = kvtest::read_file(path);
  // The trace gives the name in capitals, although the function was declared as uf_Traced.
  const size_t begin = trace.find("Executing RZ function UF_TRACED for class N_CALC, lib entry APP.PBG\r\n");
  const size_t end = trace.find("End RZ function UF_TRACED for class N_CALC, lib entry APP.PBG\r\n");
  ASSERT_NE(begin, std::string::npos) << trace;
  // Needed before the comparison: npos is the largest size_t, so a missing end line would pass as
  // coming after begin.
  ASSERT_NE(end, std::string::npos) << trace;
  EXPECT_LT(begin, end);
}

TEST_F(CallbackTest, ABlockEvaluatedAsAnExpressionLeavesItsValue) {
  const uint16_t slot = event("ue_expr", "long");
  script(slot, {});
  const struct {
    const char* what;
    std::vector<uint16_t> body;
    bool value;
  } cases[] = {
      {"a value", push_long(5), true},
      {"a failing block", words(push_long(5), fail_op()), false},
      // The copy gives the node a block of its own.
      {"a failing block leaving data of its own", words(push_long(5), copy_double(), fail_op()), false},
  };
  // The first failure makes what the session keeps (the last error's text).
  set_code(slot, cases[1].body);
  ot_eval_expr(ctx_, group(), calc(), record(slot)->code, nullptr);
  ctx_->stop = 0;
  ctx_->rt_error_id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_code(slot, c.body);
    // Taken after set_code, so storage for the new body is not counted against the evaluation.
    const DWORD before = bytes_in_use();
    OB_GROUP* const current = static_cast<OB_GROUP*>(ctx_->current_group);
    const uint32_t depth = ctx_->call_depth;
    // Without an expression stack there is no base to measure from, and the depth counts as 0.
    const uint32_t nodes = ctx_->expr_base ? rt_stack_depth(ctx_) : 0;
    ctx_->stop = 1;  // cleared for the evaluation
    OT_DATA_NODE out{};
    OT_STACK_NODE* node = ot_eval_expr(ctx_, group(), calc(), record(slot)->code, &out);
    EXPECT_EQ(node != nullptr, c.value);
    if (node) {
      EXPECT_EQ(out.type, OT_LONG);
      EXPECT_EQ(out.value, 5u);
      const uint32_t on_stack = node->item.value;  // the node is packed
      EXPECT_EQ(on_stack, 5u);
    }
    // The context is packed: its words are read into locals to be compared.
    const uint32_t nodes_after = ctx_->expr_base ? rt_stack_depth(ctx_) : 0;
    const uint32_t depth_after = ctx_->call_depth;
    OB_GROUP* const current_after = static_cast<OB_GROUP*>(ctx_->current_group);
    // Holds for a success too: the returned node can be read, but the caller has nothing to pop.
    EXPECT_EQ(nodes_after, nodes);
    EXPECT_EQ(depth_after, depth);
    EXPECT_EQ(current_after, current);
    if (!node) {
      EXPECT_EQ(bytes_in_use(), before) << "the failed block's data is freed";
    }
    ctx_->stop = 0;
    ctx_->rt_error_id = 0;
  }
}

TEST_F(CallbackTest, TheStacksArgumentsAreDescribedDeepestFirst) {
  // An evaluation makes the expression stack.
  const uint16_t slot = event("ue_expr", "long");
  script(slot, {});
  set_code(slot, push_long(1));
  ASSERT_NE(ot_eval_expr(ctx_, group(), calc(), record(slot)->code, nullptr), nullptr);
  OT_DATA_NODE target = stringv("t");
  OT_DATA_NODE ref{};
  ASSERT_EQ(rtReferenceArgCreate(ctx_, &ref, &target), 1);
  // Remembered before the two pushes, both to size the oversized request and to undo the pushes at
  // the end.
  OT_STACK_NODE* const top = ctx_->expr_top;
  ASSERT_NE(top, nullptr);
  const OT_DATA_NODE pushed[] = {longv(3), ref};
  for (const OT_DATA_NODE& item : pushed) {
    OT_STACK_NODE* node = rt_stack_push(ctx_);
    *node = OT_STACK_NODE{};
    // Copies the record only, so the pushed reference and ref share what rtReferenceArgCreate
    // made, and it may be freed just once.
    node->item = item;
    node->group = OT_NO_GROUP;
  }
  OB_ARG_TYPE* d = ot_build_stack_arg_descriptors(ctx_, 2);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d[0].type, OT_LONG);
  EXPECT_EQ(d[0].flags, 0u);
  // A reference is described by the type of its target, here the string, with the by-reference
  // flag added.
  EXPECT_EQ(d[1].type, OT_STRING);
  EXPECT_EQ(d[1].flags, OB_ARGT_BYREF);
  kvstg_fee(pool_, d);
  // If top was 4 nodes above the base, the two pushes make it 6 and this asks for 7, one too many.
  EXPECT_EQ(ot_build_stack_arg_descriptors(ctx_, 3 + static_cast<uint32_t>(top -
                                                                          ctx_->expr_base)),
            nullptr)
      << "more than the stack holds";
  // Moving the top back drops both nodes without freeing their items, so the reference and then
  // its target are freed by hand.
  ctx_->expr_top = top;
  rtReferenceArgFree(ctx_, &ref);
  ot_free_out_node(ctx_, &target);
}

}  // namespace
