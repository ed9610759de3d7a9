// The numeric functions through the argument interface: their values, their
// null results, the errors of their domains and the generator.
#include <math.h>

#include <random>
#include <string>
#include <vector>

#include "core/api/obref.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "sysfunc/frame/sfhandlers.h"
#include "core/native/sysfunc_fixture.h"

namespace {

using Handler = int32_t(OBAPI*)(obThis*, uint32_t);

class NumberFunctions : public NativeCallTest {
 protected:
  void SetUp() override {
    NativeCallTest::SetUp();
    rt_vm_state(ctx_)->errors_absorbed = 1;
  }
  void TearDown() override {
    rt_vm_state(ctx_)->errors_absorbed = 0;
    NativeCallTest::TearDown();
  }
  struct Result {
    int32_t answer;
    OT_STACK_NODE node;
    bool null() const { return node.item.flags & OT_FLAG_NULL; }
  };
  Result call(Handler h, std::vector<OT_DATA_NODE> args) {
    ctx_->rt_error_id = 0;
    ot_set_arglist(ctx_, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    int32_t answer = h(ctx_, (uint32_t)args.size());
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    return Result{answer, *ot_get_return_value(ctx_, &group)};
  }
  double dbl(Handler h, std::vector<OT_DATA_NODE> args) {
    Result r = call(h, std::move(args));
    EXPECT_EQ(OT_DOUBLE, r.node.item.type);
    EXPECT_FALSE(r.null());
    return *at<double>(r.node.item.value);
  }
  static OT_DATA_NODE i(int16_t v) { return OT_DATA_NODE{(uint16_t)v, 0x0500, OT_INTEGER}; }
  static OT_DATA_NODE u(uint32_t v) { return OT_DATA_NODE{v, 0x1D00, OT_ULONG}; }
  static OT_DATA_NODE l(int32_t v) { return longv(v); }
};

TEST_F(NumberFunctions, ValuesOfTheirExamples) {
  EXPECT_EQ(5.0, dbl(fnAbs, {i(-5)}));
  EXPECT_EQ(32768.0, dbl(fnAbs, {i(-32768)}));
  EXPECT_EQ(2147483648.0, dbl(fnAbs, {l(INT32_MIN)}));
  EXPECT_EQ(2.5, dbl(fnAbs, {decv(-2) /* -2 */}) + 0.5);
  EXPECT_EQ(0.0, dbl(fnAbs, {stringv("-7")}));  // not numeric: 0, not null
  EXPECT_EQ(-3.0, dbl(fnCeiling, {doublev(-3.7)}));
  EXPECT_EQ(6.0, dbl(fnPi, {i(2)}) / 3.141592653589793 * 3);
  EXPECT_NEAR(1.0, dbl(fnCos, {i(0)}), 0);
  EXPECT_NEAR(M_E, dbl(fnExp, {i(1)}), 1e-15);
  struct IntCase {
    OT_DATA_NODE arg;
    int16_t want;
  } ints[] = {{doublev(-3.7), -4}, {doublev(3.7), 3}, {doublev(70000.5), 4464}, {l(70000), 4464},
              {doublev(NAN), 0},   {doublev(1e300), 0}};
  for (const IntCase& c : ints) {
    Result r = call(fnInt, {c.arg});
    EXPECT_EQ(OT_INTEGER, r.node.item.type);
    EXPECT_EQ(c.want, (int16_t)r.node.item.value);
  }
  EXPECT_EQ(1, (int16_t)call(fnIntHigh, {l(65536)}).node.item.value);
  EXPECT_EQ(1, (int16_t)call(fnIntLow, {l(65537)}).node.item.value);
  EXPECT_EQ(-1, (int16_t)call(fnIntHigh, {l(-1)}).node.item.value);
  Result high_null = call(fnIntHigh, {nullv(OT_LONG)});
  EXPECT_TRUE(high_null.null());
  EXPECT_EQ(0xFFFFu, high_null.node.item.value);
  for (auto [arg, want] : std::vector<std::pair<OT_DATA_NODE, int16_t>>{
           {doublev(-0.0), 0}, {doublev(-2.5), -1}, {u(7), 1}, {doublev(NAN), -1}, {i(0), 0}}) {
    EXPECT_EQ(want, (int16_t)call(fnSign, {arg}).node.item.value);
  }
}

TEST_F(NumberFunctions, FactorialsLogarithmsAndRoots) {
  EXPECT_EQ(1.0, dbl(fnFact, {i(0)}));
  EXPECT_EQ(1.0, dbl(fnFact, {i(1)}));
  EXPECT_EQ(1.0, dbl(fnFact, {i(-3)}));
  // The doubles nearest to the exact factorials (Python's float(math.factorial(n))).
  EXPECT_EQ(7.257415615307999e+306, dbl(fnFact, {i(170)}));
  EXPECT_EQ(1.5511210043330986e+25, dbl(fnFact, {i(25)}));
  EXPECT_EQ(2432902008176640000.0, dbl(fnFact, {i(20)}));
  EXPECT_TRUE(call(fnFact, {i(171)}).null());
  EXPECT_EQ(0, +ctx_->rt_error_id);
  EXPECT_EQ(0.0, dbl(fnLog, {i(0)}));
  EXPECT_EQ(RT_ERR_NEGATIVE_VALUE, +ctx_->rt_error_id);
  EXPECT_EQ(0.0, dbl(fnLogTen, {i(0)}));
  EXPECT_EQ(0, +ctx_->rt_error_id);
  EXPECT_EQ(2.0, dbl(fnLogTen, {i(100)}));
  EXPECT_EQ(-4.0, dbl(fnSqrt, {i(-4)}));
  EXPECT_EQ(RT_ERR_NEGATIVE_VALUE, +ctx_->rt_error_id);
  EXPECT_EQ(3.0, dbl(fnSqrt, {doublev(9)}));
}

TEST_F(NumberFunctions, ExtremesAndRemaindersInTheCommonType) {
  EXPECT_EQ(2.5, dbl(fnMax, {i(2), doublev(2.5)}));
  EXPECT_EQ(2.0, dbl(fnMin, {i(2), doublev(2.5)}));
  EXPECT_EQ(1.0, dbl(fnMod, {i(7), i(-3)}));
  EXPECT_EQ(-1.0, dbl(fnMod, {i(-7), i(3)}));
  EXPECT_EQ(1.5, dbl(fnMod, {doublev(5.5), i(2)}));
  EXPECT_EQ(0.0, dbl(fnMod, {l(INT32_MIN), l(-1)}));
  EXPECT_EQ(1.0, dbl(fnMod, {decv(7), decv(3)}));
  EXPECT_TRUE(call(fnMax, {i(1), nullv(OT_DOUBLE)}).null());
  EXPECT_EQ(baseline_, bytes_in_use());
  for (auto divisor : {decv(0), i(0), doublev(0), u(0)}) {
    Result zero = call(fnMod, {decv(7), divisor});
    EXPECT_EQ(RT_ERR_DIVIDE_BY_ZERO, +ctx_->rt_error_id);
    EXPECT_TRUE(zero.null());
  }
}

TEST_F(NumberFunctions, RandFollowsTheGeneratorAndItsRanges) {
  // The generator of the process: the reference below steps it as it does.
  call(fnRandomize, {OT_DATA_NODE{12345, 0x0500, OT_UINT}});
  std::vector<int32_t> first;
  for (int k = 0; k < 20; ++k) first.push_back((int32_t)call(fnRand, {l(100)}).node.item.value);
  call(fnRandomize, {OT_DATA_NODE{12345, 0x0500, OT_UINT}});
  for (int k = 0; k < 20; ++k) EXPECT_EQ(first[k], (int32_t)call(fnRand, {l(100)}).node.item.value);
  for (int32_t v : first) EXPECT_TRUE(v >= 1 && v <= 100) << v;
  EXPECT_EQ(0u, call(fnRand, {l(0)}).node.item.value);
  EXPECT_EQ(0u, call(fnRand, {l(-5)}).node.item.value);
  for (int k = 0; k < 50; ++k) {
    EXPECT_EQ(1u, call(fnRand, {i(1)}).node.item.value);
    uint32_t d = call(fnRand, {doublev(2.9)}).node.item.value;
    EXPECT_TRUE(d == 1 || d == 2) << d;
    uint32_t w = call(fnRand, {u(3)}).node.item.value;
    EXPECT_TRUE(w >= 1 && w <= 3) << w;
  }
  Result r = call(fnRand, {nullv(OT_LONG)});
  EXPECT_TRUE(r.null());
  EXPECT_EQ(OT_LONG, r.node.item.type);
  EXPECT_EQ(0x1D01, r.node.item.flags);
  Result seeded = call(fnRandomize, {OT_DATA_NODE{0, 0x0500, OT_UINT}});
  EXPECT_EQ(1u, seeded.node.item.value);
}

TEST_F(NumberFunctions, RoundAndTruncateDecimals) {
  SH_DEC* d = (SH_DEC*)kvstg_alc(pool_, sizeof(SH_DEC), nullptr);
  ConvAsciiToDecimal(d, "2.675");
  OT_DATA_NODE arg{word(d), OT_OWN_HEAP_FLAGS, OT_DECIMAL};
  Result rounded = call(fnRound, {arg, i(2)});
  EXPECT_EQ(OT_DECIMAL, rounded.node.item.type);
  char text[40];
  ConvDecimalToAscii(text, at<SH_DEC>(rounded.node.item.value));
  EXPECT_STREQ("2.68", text);
  SH_DEC* e = (SH_DEC*)kvstg_alc(pool_, sizeof(SH_DEC), nullptr);
  ConvAsciiToDecimal(e, "2.675");
  Result cut = call(fnTruncate, {OT_DATA_NODE{word(e), OT_OWN_HEAP_FLAGS, OT_DECIMAL}, i(1)});
  ConvDecimalToAscii(text, at<SH_DEC>(cut.node.item.value));
  EXPECT_STREQ("2.6", text);
  EXPECT_TRUE(call(fnRound, {nullv(OT_DECIMAL), i(1)}).null());
  EXPECT_EQ(baseline_, bytes_in_use());
}

}  // namespace
