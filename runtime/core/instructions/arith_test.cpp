// The typed arithmetic handlers on prepared stacks: wrap-around of the
// integer families, integer powers, the checks of the real, double and
// decimal families with the results they leave after an absorbed error,
// NULL propagation, and the integer divides that are never emitted.
#include <cfloat>

#include "arith_fixture.h"
#include "core/api/rtvmstate.h"

namespace {

using namespace arithtest;

struct Case {
  uint16_t op;
  Operand left, right;
  const char* result;  // show() of the node left on the stack
  int error;           // runtime error raised (absorbed), 0 for none
};

class Arith : public ArithTest {
 protected:
  // Runs the binary instruction with errors absorbed: it pops one node and
  // leaves the result.
  void check(const Case& c) {
    rt_vm_state(ctx_)->errors_absorbed = 1;
    ctx_->rt_error_id = 0;
    const std::string what = std::string(rt_pcode_name_index(c.op)) + " " + c.left.value + " " + c.right.value;
    EXPECT_EQ(result_of(c.op, {c.left, c.right}), c.result) << what;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << what;
  }
};

TEST_F(Arith, IntegerFamiliesWrapOnTheRawWords) {
  const Case cases[] = {
      {SM_ADD_INT, I("32767"), I("1"), "integer -32768", 0},
      {SM_ADD_UINT, U("65535"), U("1"), "unsignedinteger 0", 0},
      {SM_SUB_INT, I("0"), I("1"), "integer -1", 0},
      {SM_SUB_UINT, U("0"), U("1"), "unsignedinteger 65535", 0},
      {SM_MULT_INT, I("300"), I("300"), "integer 24464", 0},
      {SM_MULT_UINT, U("256"), U("256"), "unsignedinteger 0", 0},
      {SM_ADD_LONG, L("2147483647"), L("1"), "long -2147483648", 0},
      {SM_SUB_LONG, L("3"), L("5"), "long -2", 0},
      {SM_MULT_LONG, L("65536"), L("65536"), "long 0", 0},
      {SM_ADD_ULONG, UL("4294967295"), UL("1"), "unsignedlong 0", 0},
      {SM_SUB_ULONG, UL("0"), UL("1"), "unsignedlong 4294967295", 0},
      {SM_MULT_ULONG, UL("65536"), UL("65537"), "unsignedlong 65536", 0},
      // The raw values take part; the result is NULL.
      {SM_ADD_INT, Null(I("2")), I("3"), "NULL integer 5", 0},
      {SM_MULT_LONG, L("2"), Null(L("8")), "NULL long 16", 0},
      // Powers round half away from zero and keep the low bits.
      {SM_POWER_INT, I("2"), I("-1"), "integer 1", 0},
      {SM_POWER_INT, I("2"), I("-2"), "integer 0", 0},
      {SM_POWER_INT, I("-2"), I("3"), "integer -8", 0},
      {SM_POWER_INT, I("-2"), I("-1"), "integer -1", 0},
      {SM_POWER_UINT, U("2"), U("16"), "unsignedinteger 0", 0},
      {SM_POWER_UINT, U("65535"), U("1"), "unsignedinteger 65535", 0},
      {SM_POWER_LONG, L("2"), L("31"), "long -2147483648", 0},
      {SM_POWER_ULONG, UL("10"), UL("10"), "unsignedlong 1410065408", 0},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Arith, RealFamilyChecksProductsQuotientsAndPowers) {
  const Case cases[] = {
      {SM_ADD_FLOAT, F("1.5"), F("2.25"), "real 3.75", 0},
      {SM_ADD_FLOAT, F("3e38"), F("3e38"), "real inf", 0},  // no check: infinity stored
      {SM_SUB_FLOAT, F("-3e38"), F("3e38"), "real -inf", 0},
      {SM_MULT_FLOAT, F("1.5"), F("-2"), "real -3", 0},
      {SM_MULT_FLOAT, F("3e38"), F("10"), "real inf", RT_ERR_OVERFLOW},
      {SM_MULT_FLOAT, Null(F("3e38")), F("10"), "NULL real inf", 0},
      {SM_DIV_FLOAT, F("1"), F("4"), "real 0.25", 0},
      {SM_DIV_FLOAT, F("1"), F("0"), "real 0", RT_ERR_DIVIDE_BY_ZERO},
      {SM_DIV_FLOAT, Null(F("1")), F("0"), "NULL real inf", 0},
      {SM_DIV_FLOAT, F("3e38"), F("1e-10"), "real inf", RT_ERR_OVERFLOW},
      {SM_POWER_FLOAT, F("-8"), F("0.5"), "real 0", RT_ERR_NEGATIVE_POWER},
      {SM_POWER_FLOAT, F("-8"), F("3"), "real -512", 0},
      {SM_POWER_FLOAT, F("1e30"), F("2"), "real inf", RT_ERR_OVERFLOW},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Arith, DoubleFamilyChecksOverflowZeroDivisorsAndPowers) {
  const Case cases[] = {
      {SM_ADD_DOUBLE, D("1.5"), D("2.25"), "double 3.75", 0},
      {SM_ADD_DOUBLE, D("1.7976931348623157e308"), D("1.7976931348623157e308"), "double inf", RT_ERR_OVERFLOW},
      {SM_ADD_DOUBLE, Null(D("1.7976931348623157e308")), D("1.7976931348623157e308"), "NULL double 0", 0},
      {SM_SUB_DOUBLE, D("0.5"), D("2"), "double -1.5", 0},
      {SM_MULT_DOUBLE, D("1e200"), D("-1e200"), "double -inf", RT_ERR_OVERFLOW},
      {SM_DIV_DOUBLE, D("1"), D("8"), "double 0.125", 0},
      // A stored divisor of 0.0 raises whatever the NULL flags.
      {SM_DIV_DOUBLE, D("1"), D("0"), "double 0", RT_ERR_DIVIDE_BY_ZERO},
      {SM_DIV_DOUBLE, Null(D("1")), D("0"), "NULL double 0", RT_ERR_DIVIDE_BY_ZERO},
      {SM_DIV_DOUBLE, D("1e300"), D("1e-300"), "double inf", RT_ERR_OVERFLOW},
      {SM_POWER_DOUBLE, D("-8"), D("0.5"), "double 0", RT_ERR_NEGATIVE_POWER},
      {SM_POWER_DOUBLE, Null(D("-8")), D("0.5"), "NULL double 0", 0},
      {SM_POWER_DOUBLE, D("-8"), D("3"), "double -512", 0},
      {SM_POWER_DOUBLE, D("10"), D("400"), "double inf", RT_ERR_OVERFLOW},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Arith, DecimalFamilyGoesThroughTheDecimalModule) {
  const Case cases[] = {
      {SM_ADD_DEC, X("1.10"), X("2.205"), "decimal 3.305", 0},
      {SM_SUB_DEC, X("1"), X("2.5"), "decimal -1.5", 0},
      {SM_MULT_DEC, X("1.5"), X("-1.5"), "decimal -2.25", 0},
      {SM_ADD_DEC, Null(X("1")), X("2"), "NULL decimal 0.00", 0},
      {SM_DIV_DEC, X("1"), X("8"), "decimal 0.125000000000000000", 0},
      {SM_DIV_DEC, X("1"), X("0.0"), "decimal 0.00", RT_ERR_DIVIDE_BY_ZERO},
      {SM_DIV_DEC, X("1"), Null(X("0")), "NULL decimal 0.00", 0},
      {SM_POWER_DEC, X("-8"), X("0.5"), "decimal 0.00", RT_ERR_NEGATIVE_POWER},
      {SM_POWER_DEC, X("1.5"), X("2"), "decimal 2.25", 0},
      {SM_POWER_DEC, Null(X("2")), X("3"), "NULL decimal 0.00", 0},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Arith, NegateWorksInPlaceAndKeepsTheFlags) {
  const struct {
    uint16_t op;
    Operand operand;
    const char* result;
  } cases[] = {
      {SM_NEGATE_INT, I("5"), "integer -5"},
      {SM_NEGATE_INT, I("-32768"), "integer -32768"},
      {SM_NEGATE_UINT, U("1"), "unsignedinteger 65535"},
      {SM_NEGATE_LONG, Null(L("7")), "NULL long -7"},
      {SM_NEGATE_ULONG, UL("1"), "unsignedlong 4294967295"},
      {SM_NEGATE_FLOAT, F("1.5"), "real -1.5"},
      {SM_NEGATE_DOUBLE, D("-2.5"), "double 2.5"},
      {SM_NEGATE_DEC, X("1.25"), "decimal -1.25"},
      {SM_NEGATE_DEC, Null(X("1.25")), "NULL decimal 0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(result_of(c.op, {c.operand}), c.result) << rt_pcode_name_index(c.op);
}

// An error that is not absorbed stops the loop; the operands are popped.
// (The result column holds the error's text here.)
TEST_F(Arith, UnabsorbedErrorsStopTheLoop) {
  const Case cases[] = {
      {SM_DIV_DOUBLE, D("1"), D("0"), "ゼロによる除算が行われました", RT_ERR_DIVIDE_BY_ZERO},
      {SM_MULT_FLOAT, F("3e38"), F("10"), "Double 型か Real 型の式がオーバーフローしました", RT_ERR_OVERFLOW},
      {SM_POWER_DEC, X("-8"), X("0.5"), "指数に負の値を取るときは、整数でなければなりません",
       RT_ERR_NEGATIVE_POWER},
  };
  for (const auto& c : cases) {
    ctx_->stop = 0;
    push_operand(c.left);
    push_operand(c.right);
    EXPECT_EQ(exec({c.op}), 0);
    EXPECT_EQ(+ctx_->rt_error_id, c.error);
    EXPECT_EQ(std::string(rt_vm_state(ctx_)->rt_error_text ? rt_vm_state(ctx_)->rt_error_text : ""), cp932(c.result));
    EXPECT_EQ(rt_stack_depth(ctx_), 1u);
    ctx_->expr_top = ctx_->expr_base;
  }
}

// The four integer divides are never emitted: the internal error, and the
// stack as it was.
TEST_F(Arith, IntegerDividesAreNeverEmitted) {
  for (uint16_t op : {SM_DIV_INT, SM_DIV_UINT, SM_DIV_LONG, SM_DIV_ULONG}) {
    ctx_->stop = 0;
    ctx_->rt_error_id = 0;
    push_operand(L("7"));
    push_operand(L("2"));
    EXPECT_EQ(exec({op}), 0) << op;
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_INTERNAL) << op;
    EXPECT_EQ(rt_stack_depth(ctx_), 2u) << op;
    ctx_->expr_top = ctx_->expr_base;
  }
}

}  // namespace
