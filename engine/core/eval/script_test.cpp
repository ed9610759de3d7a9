// Calls of global script functions from expressions: functions assembled
// into a library of a running session, called with evaluated arguments.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzexprtree.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparser.h"
#include "eval_fixture.h"
#include "script_functions.h"
#include "windows.h"

namespace {

// The functions of testdata/f_*.pasm: f_twice(double) doubles, f_positive
// (double) tests above 0, f_greet(string) puts "hello " before its text,
// f_seven() gives 7, f_same_flag(boolean) gives its argument,
// f_unknown() gives a boolean word of 0xFFFF, f_one(double) gives 1.
using evaltest::functions;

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
  // An unknown answer passes through AND and NOT; OR takes its right side.
  void* unknown = s.call(RZX_CALL_BOOL, "f_unknown", {});
  EXPECT_EQ(rzEvalBool(unknown, &context), -1);
  EXPECT_EQ(rzEvalBool(s.op(RZX_AND, {unknown, yes}), &context), -1);
  EXPECT_EQ(rzEvalBool(s.op(RZX_NOT, {unknown}), &context), -1);
  EXPECT_EQ(rzEvalBool(s.op(RZX_OR, {unknown, no}), &context), 0);
  EXPECT_EQ(rzEvalBool(s.op(RZX_AND, {yes, unknown}), &context), -1);
  RZ_COUNTED_TEXT* text = rzEvalString(s.call(RZX_CALL_STR, "f_greet", {s.col(RZX_COL_STR, 2)}), &context);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->text, "hello you");
  EXPECT_EQ(text->count, 1u);
  rzCountedTextRelease(&s.instance, text);
  context.row = 1;
  EXPECT_EQ(rzEvalString(s.call(RZX_CALL_STR, "f_greet", {s.col(RZX_COL_STR, 2)}), &context), nullptr)
      << "a null text argument: a null result";
}

// An aggregate reference passes the kind of the aggregate behind it in the
// list of its range: f_one(double) is found for a number aggregate only.
TEST(ScriptCall, AnAggregateArgumentHasTheKindOfItsAggregate) {
  ASSERT_NE(functions().ctx(), nullptr) << "no session over " KV_SCRIPT_FUNCTIONS;
  CallStore s;
  auto list_of = [&](uint16_t opcode) {
    auto* list = s.node<RZ_AGGR_LIST>(sizeof(RZ_AGGR_LIST), 1);
    list->count = 1;
    list->entries[0] = s.op(opcode, {s.col(RZX_COL_NUM, 1), nullptr, nullptr});
    return list;
  };
  RZ_GROUP groups[2] = {};
  groups[0].next = &groups[1];
  s.instance.groups = &groups[0];
  s.store->aggrList = list_of(RZX_SUM);
  s.instance.page_aggr_list = list_of(RZX_COUNT_NUM);
  s.instance.object_aggr_list = list_of(RZX_FIRST_STR);
  groups[1].aggr_list = list_of(RZX_MAX_NUM);
  auto ref = [&](uint16_t opcode, uint16_t range, uint16_t index) {
    auto* r = s.node<RZ_AGGR_REF>(sizeof(RZ_AGGR_REF), opcode);
    r->range = range;
    r->index = index;
    return s.call(RZX_CALL_NUM, "f_one", {r});
  };
  const evaltest::Case<double> cases[] = {
      {"all rows, a sum", ref(RZX_AGGREF, 0xFFFF, 0), 0, 1},
      {"a running sum", ref(RZX_CUMREF, 0xFFFF, 0), 0, 1},
      {"the page, a count", ref(RZX_AGGREF, 0xFFFE, 0), 0, 1},
      {"the object range, a text", ref(RZX_AGGREF, 0xFFFD, 0), 0, RZ_NULL_NUMBER},
      {"the second group, a maximum", ref(RZX_AGGREF, 1, 0), 0, 1},
      {"the first group, no list", ref(RZX_AGGREF, 0, 0), 0, RZ_NULL_NUMBER},
      {"a third group", ref(RZX_AGGREF, 2, 0), 0, RZ_NULL_NUMBER},
      {"beyond the list", ref(RZX_AGGREF, 0xFFFF, 1), 0, RZ_NULL_NUMBER},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);
}

// Texts compiled by the parser with the session: a call of a global
// function is a call node the evaluators run; a call the function does not
// take records message 14.
TEST(ScriptCall, CompiledTextsCallTheFunctions) {
  ASSERT_NE(functions().ctx(), nullptr) << "no session over " KV_SCRIPT_FUNCTIONS;
  rzLibraryStart(GetModuleHandleA(nullptr));
  CallStore s;
  rzInitParseContext(&s.instance);
  ASSERT_NE(s.instance.parse_context, nullptr);
  auto compile = [&](const std::string& text, uint16_t kind, std::string* error) {
    char buffer[256] = "x";
    s.instance.parse_context->text = text.c_str();
    RZ_STATEMENT* st = rzParseStatement(s.instance.parse_context, kind, 0, buffer);
    *error = buffer;
    return st;
  };
  RZ_EVAL_CONTEXT context = s.at(0);
  std::string error;
  RZ_STATEMENT* compute = compile("f_twice(c1)", RZX_STMT_NUM, &error);
  ASSERT_NE(compute, nullptr) << error;
  EXPECT_EQ(rzEvalNumber(compute, &context), 42);
  RZ_STATEMENT* test = compile("f_positive(c1) and f_greet(c2) = 'hello you'", RZX_STMT_BOOL, &error);
  ASSERT_NE(test, nullptr) << error;
  EXPECT_EQ(rzEvalBool(test, &context), 1);
  context.row = 1;
  EXPECT_EQ(rzEvalBool(test, &context), 0);

  char* message14 = rzFormatMessage(s.instance.pool, nullptr, 14);
  ASSERT_NE(message14, nullptr);
  for (const std::string& text : {std::string("f_twice('x')"), std::string("f_twice()"),
                                  "f_twice" + std::string(150, 'x') + "(c1)"}) {
    EXPECT_EQ(compile(text, RZX_NOT_BUILTIN, &error), nullptr) << text;
    EXPECT_EQ(error, message14) << text;
  }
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
