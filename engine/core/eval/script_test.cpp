// Calls of global script functions from expressions: functions assembled
// into a library of a running session, called with evaluated arguments.
#include <gtest/gtest.h>

#include <string>

#include "eval_fixture.h"
#include "script_functions.h"

namespace {

// The functions of testdata/f_*.pasm: f_twice(double) doubles, f_positive
// (double) tests above 0, f_greet(string) puts "hello " before its text,
// f_seven() gives 7, f_same_flag(boolean) gives its argument.
const rztest::ScriptFunctions& functions() {
  static const rztest::ScriptFunctions made(KV_SCRIPT_FUNCTIONS);
  return made;
}

struct CallStore : evaltest::Store {
  CallStore() : Store({RZ_TYPE_NUMBER, RZ_TYPE_CHAR}) {
    append();
    append();
    const double value = 21;
    set(0, 1, &value);
    set(0, 2, "you");
    instance.runtime_context = functions().ctx();
  }
};

TEST(ScriptCall, AComputeCallingAGlobalFunctionGivesItsResult) {
  ASSERT_NE(functions().ctx(), nullptr) << "no session over " KV_SCRIPT_FUNCTIONS;
  CallStore s;
  auto* compute = s.statement<RZ_STMT_NUM_T>(RZX_STMT_NUM, s.call(RZX_CALL_NUM, "f_twice", {s.col(RZX_COL_NUM, 1)}));
  compute->constant = RZ_NULL_NUMBER;
  const std::string long_name = "f_twice" + std::string(150, 'x');
  const evaltest::Case<double> cases[] = {
      {"f_twice(21) as a compute", compute, 0, 42},
      {"f_twice(1.25)", s.call(RZX_CALL_NUM, "f_twice", {s.num(1.25)}), 0, 2.5},
      {"f_seven() without arguments", s.call(RZX_CALL_NUM, "f_seven", {}), 0, 7},
      {"f_twice(null)", s.call(RZX_CALL_NUM, "f_twice", {s.col(RZX_COL_NUM, 1)}), 1, RZ_NULL_NUMBER},
      {"a text where a double is declared", s.call(RZX_CALL_NUM, "f_twice", {s.str("21")}), 0, RZ_NULL_NUMBER},
      {"no argument", s.call(RZX_CALL_NUM, "f_twice", {}), 0, RZ_NULL_NUMBER},
      {"a name that begins like one", s.call(RZX_CALL_NUM, long_name.c_str(), {s.num(1)}), 0, RZ_NULL_NUMBER},
      {"no function of the name", s.call(RZX_CALL_NUM, "f_none", {s.num(1)}), 0, RZ_NULL_NUMBER},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);
}

TEST(ScriptCall, BooleanAndTextResults) {
  ASSERT_NE(functions().ctx(), nullptr) << "no session over " KV_SCRIPT_FUNCTIONS;
  CallStore s;
  RZ_EVAL_CONTEXT context = s.at(0);
  EXPECT_EQ(rzEvalBool(s.call(RZX_CALL_BOOL, "f_positive", {s.col(RZX_COL_NUM, 1)}), &context), 1);
  EXPECT_EQ(rzEvalBool(s.call(RZX_CALL_BOOL, "f_positive", {s.num(-1)}), &context), 0);
  EXPECT_EQ(rzEvalBool(s.op(RZX_NOT, {s.call(RZX_CALL_BOOL, "f_positive", {s.num(-1)})}), &context), 1);
  // A boolean argument arrives as true, or as false by way of a missing
  // value (the call's values of inline types are their pointers' words).
  void* yes = s.op(RZX_NUM_EQ, {s.num(1), s.num(1)});
  void* no = s.op(RZX_NUM_EQ, {s.num(1), s.num(2)});
  EXPECT_EQ(rzEvalBool(s.call(RZX_CALL_BOOL, "f_same_flag", {yes}), &context), 1);
  EXPECT_EQ(rzEvalBool(s.call(RZX_CALL_BOOL, "f_same_flag", {no}), &context), 0);
  EXPECT_EQ(rzEvalBool(s.op(RZX_NOT, {s.call(RZX_CALL_BOOL, "f_same_flag", {no})}), &context), 1);
  RZ_COUNTED_TEXT* text = rzEvalString(s.call(RZX_CALL_STR, "f_greet", {s.col(RZX_COL_STR, 2)}), &context);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->text, "hello you");
  EXPECT_EQ(text->count, 1u);
  rzCountedTextRelease(&s.instance, text);
  context.row = 1;
  EXPECT_EQ(rzEvalString(s.call(RZX_CALL_STR, "f_greet", {s.col(RZX_COL_STR, 2)}), &context), nullptr)
      << "a null text argument: a null result";
}

TEST(ScriptCall, WithoutASessionNothingIsCalled) {
  CallStore s;
  s.instance.runtime_context = nullptr;
  RZ_EVAL_CONTEXT context = s.at(0);
  void* call = s.call(RZX_CALL_NUM, "f_twice", {s.col(RZX_COL_NUM, 1)});
  EXPECT_EQ(rzEvalNumber(call, &context), RZ_NULL_NUMBER);
  OB_FUNCCALL_INFO* info = reinterpret_cast<OB_FUNCCALL_INFO*>(1);
  EXPECT_EQ(rzCallScriptFunction(call, &context, &info), nullptr);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(rzEvalBool(s.call(RZX_CALL_BOOL, "f_positive", {s.num(1)}), &context), 0);
  EXPECT_EQ(rzEvalString(s.call(RZX_CALL_STR, "f_greet", {s.str("x")}), &context), nullptr);
}

}  // namespace
