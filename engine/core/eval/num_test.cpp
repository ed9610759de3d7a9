// The number evaluator's functions: arithmetic with nulls, the numeric
// functions with their limits and nudges, RAND's generator, numbers of texts,
// dates and times, and row numbers; ROUND and TRUNCATE against decimal
// arithmetic.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "core/api/rzinstance.h"
#include "core/api/rzunits.h"
#include "eval_fixture.h"
#include "kvcrt.h"
#include "rows/api/rzrow.h"

namespace {

using evaltest::date;
using evaltest::datetime;
using evaltest::tod;

// This value equals itself, so expected nulls can be compared like other numbers. A not-a-number
// result cannot, and is tested with isnan instead.
const double N = RZ_NULL_NUMBER;

// A store of three rows with one number column. Row 1 holds 2 and the others stay null, so the
// same column node gives a value or a null depending on the row of the case.
struct NumberStore : evaltest::Store {
  NumberStore() : Store({RZ_TYPE_NUMBER}) {
    for (int i = 0; i < 3; ++i) append();
    const double two = 2;
    set(1, 1, &two);
  }
  // A literal node holding the null number, for operands that must be nodes because another
  // operand is one.
  void* null() { return num(N); }
  // A node of the opcode's own size, its operands from +4 on.
  void* f(uint16_t opcode, void* a, void* b = nullptr, void* c = nullptr) {
    // The size comes from the opcode table, so one helper builds nodes with one, two or three
    // operands.
    const uint16_t size = rzOpcodeInfo[opcode].size;
    auto* n = node<uint8_t>(size, opcode);
    void* operands[] = {a, b, c};
    // Stops at the node's end or after three operands: a node of 12 bytes takes those at 4 and 8
    // and has no room for a third. Operands left out are written as null wherever a slot exists.
    // Copying 4 bytes moves a whole pointer only where pointers are 32 bits wide.
    for (uint16_t at = 4, i = 0; at + 4 <= size && i < 3; at += 4, ++i) memcpy(n + at, &operands[i], 4);
    return n;
  }
  // A plain 0 converts equally well to a pointer and to a double, so a call with nothing but zeros
  // is ambiguous; such cases write 0.0. In f(op, 5, 0) the 5 cannot be a pointer, which settles
  // the overload.
  void* f(uint16_t opcode, double a) { return f(opcode, num(a)); }
  void* f(uint16_t opcode, double a, double b) { return f(opcode, num(a), num(b)); }
  void* day(const SH_TIME& t) { return when(RZX_CONST_DATE, t); }
};

TEST(NumberEval, ArithmeticAndPowers) {
  NumberStore s;
  // Each case gives a label, a node, the row it is evaluated for and the answer. Division by zero
  // is null, even for 0 / 0. A negative base has a real root when the exponent is one over an odd
  // number, so (-32)^0.2 is -2; one half and 0.4 give null, and whole exponents work as usual.
  const evaltest::Case<double> cases[] = {
      {"7 - 2", s.f(RZX_SUB, 7, 2), 0, 5},
      {"3 * 2.5", s.f(RZX_MUL, 3, 2.5), 0, 7.5},
      {"1 + column", s.op(RZX_ADD, {s.num(1), s.col(RZX_COL_NUM, 1)}), 1, 3},
      {"1 + a null item", s.op(RZX_ADD, {s.num(1), s.col(RZX_COL_NUM, 1)}), 0, N},
      {"null - 1", s.f(RZX_SUB, s.null(), s.num(1)), 0, N},
      {"1 * null", s.f(RZX_MUL, s.num(1), s.null()), 0, N},
      {"-3", s.f(RZX_NEG, 3), 0, -3},
      {"-null", s.f(RZX_NEG, N), 0, N},
      {"5 / 0", s.f(RZX_DIV, 5, 0), 0, N},
      {"0 / 0", s.f(RZX_DIV, 0.0, 0.0), 0, N},
      {"null / 0", s.f(RZX_DIV, N, 0), 0, N},
      {"0 / 5", s.f(RZX_DIV, 0, 5), 0, 0},
      {"7 / 2", s.f(RZX_DIV, 7, 2), 0, 3.5},
      {"null / 2", s.f(RZX_DIV, N, 2), 0, N},
      {"(-8)^(1/3)", s.f(RZX_POW, s.num(-8), s.f(RZX_DIV, 1, 3)), 0, -2},
      {"(-32)^0.2", s.f(RZX_POW, -32, 0.2), 0, -2},
      {"(-8)^(1/2)", s.f(RZX_POW, -8, 0.5), 0, N},
      {"(-8)^0.4", s.f(RZX_POW, -8, 0.4), 0, N},
      {"(-8)^2", s.f(RZX_POW, -8, 2), 0, 64},
      {"2^10", s.f(RZX_POW, 2, 10), 0, 1024},
      {"8^(1/3)", s.f(RZX_POW, s.num(8), s.f(RZX_DIV, 1, 3)), 0, 2},
      {"2^null", s.f(RZX_POW, 2, N), 0, N},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);
}

TEST(NumberEval, NumericFunctions) {
  NumberStore s;
  // INT rounds down, so -0.5 gives -1, while MOD keeps the sign of its first operand. FACT takes
  // whole numbers from 1 to 170 and is null otherwise, 0 included. LOG(0) is minus infinity, not
  // null. RGB cuts each part to a whole number and keeps its low byte: 256 becomes 0, -1 becomes
  // 255, and (1, 2, 3) gives 1 + 2 * 256 + 3 * 65536 = 197121.
  const evaltest::Case<double> cases[] = {
      {"ABS(-2)", s.f(RZX_ABS, -2), 0, 2},
      {"ABS(null)", s.f(RZX_ABS, N), 0, N},
      {"CEILING(1.2)", s.f(RZX_CEILING, 1.2), 0, 2},
      {"CEILING(-1.2)", s.f(RZX_CEILING, -1.2), 0, -1},
      {"INT(-0.5)", s.f(RZX_INT, -0.5), 0, -1},
      {"INT(-2.5)", s.f(RZX_INT, -2.5), 0, -3},
      {"INT(2.9)", s.f(RZX_INT, 2.9), 0, 2},
      {"INT(null)", s.f(RZX_INT, N), 0, N},
      {"SIGN(-3)", s.f(RZX_SIGN, -3), 0, -1},
      {"SIGN(0)", s.f(RZX_SIGN, 0.0), 0, 0},
      {"SIGN(4)", s.f(RZX_SIGN, 4), 0, 1},
      {"SIGN(null)", s.f(RZX_SIGN, N), 0, N},
      {"SQRT(-1)", s.f(RZX_SQRT, -1), 0, N},
      {"SQRT(0)", s.f(RZX_SQRT, 0.0), 0, 0},
      {"SQRT(16)", s.f(RZX_SQRT, 16), 0, 4},
      {"EXP(0)", s.f(RZX_EXP, 0.0), 0, 1},
      {"LOG(1)", s.f(RZX_LOG, 1), 0, 0},
      {"LOG(0)", s.f(RZX_LOG, 0.0), 0, -INFINITY},
      {"LOGTEN(1000)", s.f(RZX_LOGTEN, 1000), 0, 3},
      {"SIN(0)", s.f(RZX_SIN, 0.0), 0, 0},
      {"COS(0)", s.f(RZX_COS, 0.0), 0, 1},
      {"TAN(0)", s.f(RZX_TAN, 0.0), 0, 0},
      {"PI(1)", s.f(RZX_PI, 1), 0, 3.141592653589793},
      {"PI(2)", s.f(RZX_PI, 2), 0, 6.283185307179586},
      {"MOD(7, 3)", s.f(RZX_MOD, 7, 3), 0, 1},
      {"MOD(-7, 3)", s.f(RZX_MOD, -7, 3), 0, -1},
      {"MOD(7.5, -2)", s.f(RZX_MOD, 7.5, -2), 0, 1.5},
      {"MOD(null, 3)", s.f(RZX_MOD, N, 3), 0, N},
      {"FACT(0)", s.f(RZX_FACT, 0.0), 0, N},
      {"FACT(-1)", s.f(RZX_FACT, -1), 0, N},
      {"FACT(2.5)", s.f(RZX_FACT, 2.5), 0, N},
      {"FACT(171)", s.f(RZX_FACT, 171), 0, N},
      {"FACT(null)", s.f(RZX_FACT, N), 0, N},
      {"FACT(1)", s.f(RZX_FACT, 1), 0, 1},
      {"FACT(5)", s.f(RZX_FACT, 5), 0, 120},
      {"FACT(20)", s.f(RZX_FACT, 20), 0, 2432902008176640000.0},
      {"RGB(255, 0, 0)", s.f(RZX_RGB, s.num(255), s.num(0), s.num(0)), 0, 255},
      {"RGB(256, 0, 0)", s.f(RZX_RGB, s.num(256), s.num(0), s.num(0)), 0, 0},
      {"RGB(1, 2, 3)", s.f(RZX_RGB, s.num(1), s.num(2), s.num(3)), 0, 197121},
      {"RGB(0, 0, 255.9)", s.f(RZX_RGB, s.num(0), s.num(0), s.num(255.9)), 0, 16711680},
      {"RGB(-1, 0, 0)", s.f(RZX_RGB, s.num(-1), s.num(0), s.num(0)), 0, 255},
      {"RGB(1e300, 0, 0)", s.f(RZX_RGB, s.num(1e300), s.num(0), s.num(0)), 0, 0},
      {"RGB(0, null, 0)", s.f(RZX_RGB, s.num(0), s.null(), s.num(0)), 0, N},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);

  RZ_EVAL_CONTEXT c = s.at(0);
  // Compared as a ratio, because at this size an absolute tolerance would say nothing, and 169
  // multiplications may leave rounding errors in the last digits. The next factorial, 171!, no
  // longer fits a double.
  EXPECT_NEAR(rzEvalNumber(s.f(RZX_FACT, 170), &c) / 7.257415615307994e306, 1, 1e-13) << "FACT(170) is the largest";
  // Domains are not tested: not-a-number passes on as a number, not null.
  for (void* nan_node : {s.f(RZX_LOG, -1), s.f(RZX_LOGTEN, -1), s.f(RZX_MOD, 5, 0), s.f(RZX_POW, -8, -0.5)})
    EXPECT_TRUE(isnan(rzEvalNumber(nan_node, &c)));
}

TEST(NumberEval, RoundAndTruncateNudges) {
  NumberStore s;
  // Halves round away from zero, and negative places round left of the point, so 1250 at -2 gives
  // 1300. The nudge shows where binary storage falls short: 1.005 is stored slightly below its
  // decimal value, yet has to give 1.01. TRUNCATE is nudged too: 1.999999999999996 counts as 2,
  // but 1.99999 is too far away and gives 1.
  const evaltest::Case<double> cases[] = {
      {"ROUND(2.5, 0)", s.f(RZX_ROUND, 2.5, 0), 0, 3},
      {"ROUND(-2.5, 0)", s.f(RZX_ROUND, -2.5, 0), 0, -3},
      {"ROUND(2.4, 0)", s.f(RZX_ROUND, 2.4, 0), 0, 2},
      {"ROUND(1234.5678, -2)", s.f(RZX_ROUND, 1234.5678, -2), 0, 1200},
      {"ROUND(1250, -2)", s.f(RZX_ROUND, 1250, -2), 0, 1300},
      {"ROUND(1.005, 2)", s.f(RZX_ROUND, 1.005, 2), 0, 1.01},
      {"ROUND(-1.005, 2)", s.f(RZX_ROUND, -1.005, 2), 0, -1.01},
      {"ROUND(2.675, 2)", s.f(RZX_ROUND, 2.675, 2), 0, 2.68},
      {"ROUND(0, 2)", s.f(RZX_ROUND, 0.0, 2), 0, 0},
      {"ROUND(null, 2)", s.f(RZX_ROUND, N, 2), 0, N},
      {"ROUND(2, null)", s.f(RZX_ROUND, 2, N), 0, N},
      {"TRUNCATE(-2.7, 0)", s.f(RZX_TRUNCATE, -2.7, 0), 0, -2},
      {"TRUNCATE(2.345, 2)", s.f(RZX_TRUNCATE, 2.345, 2), 0, 2.34},
      {"TRUNCATE(1.999999999999996, 0)", s.f(RZX_TRUNCATE, 1.999999999999996, 0), 0, 2},
      {"TRUNCATE(-1.999999999999996, 0)", s.f(RZX_TRUNCATE, -1.999999999999996, 0), 0, -2},
      {"TRUNCATE(1.99999, 0)", s.f(RZX_TRUNCATE, 1.99999, 0), 0, 1},
      {"TRUNCATE(1299, -2)", s.f(RZX_TRUNCATE, 1299, -2), 0, 1200},
      {"TRUNCATE(null, 0)", s.f(RZX_TRUNCATE, N, 0), 0, N},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);
}

// Every value exact in binary, rounded and truncated to -3 to 4 places, as
// decimal arithmetic rounds it half up and down.
TEST(NumberEval, RoundAndTruncateAgreeWithDecimalArithmetic) {
  NumberStore s;
  // The script prints one case per line: the value, the places, then the rounded and the truncated
  // result.
  FILE* p = popen("python3 " KV_SOURCE_DIR "/numround.py", "r");
  ASSERT_TRUE(p);
  RZ_EVAL_CONTEXT c = s.at(0);
  char line[256];
  int count = 0, wrong = 0;
  while (fgets(line, sizeof line, p)) {
    char* at = line;
    // The declarations run from left to right, and each strtod moves the pointer on to the next
    // field, so their order must follow the order of the line.
    const double x = strtod(at, &at), n = strtod(at, &at), rounded = strtod(at, &at), truncated = strtod(at, &at);
    ++count;
    const double r = rzEvalNumber(s.f(RZX_ROUND, x, n), &c), t = rzEvalNumber(s.f(RZX_TRUNCATE, x, n), &c);
    // Results have to be equal to the last bit of the value; there is no tolerance.
    if (r != rounded || t != truncated) {
      // Just the first ten differences are printed, but each one is counted for the check at the
      // end.
      if (++wrong <= 10) ADD_FAILURE() << line << "gives " << r << " and " << t;
    }
  }
  // Together with the count this catches a script that fails or stops early; without them, an
  // empty output would pass with nothing compared.
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(count, 6000);
  EXPECT_EQ(wrong, 0);
}

// RAND draws from the process's generator only for a positive bound, and
// every operand of an operator is evaluated before the null test; RGB alone
// stops at its first null.
TEST(NumberEval, RandomNumbersAndEvaluationOrder) {
  NumberStore s;
  RZ_EVAL_CONTEXT c = s.at(0);
  // The second draw shows whether the first expression used the generator. With seed 1 the first
  // two values are 41 and 18467, so a following 41 means nothing was drawn. RAND(100) answers 1
  // because 41 / 32768 * 100 is about 0.13 and is rounded up. A null added to RAND(1) is null and
  // still draws, while RGB with a null first part leaves the generator alone.
  const struct {
    const char* what;
    void* first;   // evaluated after the generator is seeded with 1
    double answer;  // of first
    double next;    // RAND(32768) after it: 41 unless first drew
  } cases[] = {
      {"RAND(32768) gives the generator's value", s.f(RZX_RAND, 32768), 41, 18467},
      {"RAND(100)", s.f(RZX_RAND, 100), 1, 18467},
      {"RAND(0)", s.f(RZX_RAND, 0.0), N, 41},
      {"RAND(-1)", s.f(RZX_RAND, -1), N, 41},
      {"RAND(null)", s.f(RZX_RAND, N), N, 41},
      {"null + RAND(1)", s.f(RZX_ADD, s.null(), s.f(RZX_RAND, 1)), N, 18467},
      {"MOD(null, RAND(1))", s.f(RZX_MOD, s.null(), s.f(RZX_RAND, 1)), N, 18467},
      {"RGB(null, RAND(1), 0)", s.f(RZX_RGB, s.null(), s.f(RZX_RAND, 1), s.num(0)), N, 41},
  };
  // One node serves all cases, since each evaluation draws anew.
  void* next = s.f(RZX_RAND, 32768);
  for (const auto& k : cases) {
    // Each case needs a fresh seed, or its draws would depend on the cases before it.
    crt_srand(1);
    // Must be evaluated before next, whose answer depends on what this one drew.
    EXPECT_EQ(rzEvalNumber(k.first, &c), k.answer) << k.what;
    EXPECT_EQ(rzEvalNumber(next, &c), k.next) << k.what;
  }
  crt_srand(1);
  // Discards the 41, so that the RAND below works on 18467: about 56.36, rounded up to 57.
  crt_rand();
  EXPECT_EQ(rzEvalNumber(s.f(RZX_RAND, 100), &c), 57) << "ceil(18467 / 32768 * 100)";
}

TEST(NumberEval, NumbersOfTexts) {
  NumberStore s;
  // The node exists but its text pointer is null, unlike an empty text: LEN gives null for this
  // one and 0 for the empty one.
  void* none = s.op(RZX_CONST_STR, {nullptr});  // a null text
  // Lead byte 0x82 and a trail byte for each character, six bytes in all, which is what LEN
  // counts.
  const char* kana = "\x82\xa0\x82\xa2\x82\xa4";  // three double-byte characters
  // Positions are byte positions from 1, 0 means not found, and a start of 6.9 is cut to 6. In 82
  // 60 60 the first 60 is a trail byte, so the search finds the one at 3. LONG and INTEGER tell
  // two failures apart: a number that is not written as a whole one, such as 12.5 or 1e3, is null,
  // while a text that is no number or a value out of range is 0. REAL wants the entire text to be
  // a number; NUMBER takes the leading part.
  const evaltest::Case<double> cases[] = {
      {"LEN(abc)", s.f(RZX_LEN, s.str("abc")), 0, 3},
      {"LEN of three double-byte characters", s.f(RZX_LEN, s.str(kana)), 0, 6},
      {"LEN(empty)", s.f(RZX_LEN, s.str("")), 0, 0},
      {"LEN(null)", s.f(RZX_LEN, none), 0, N},
      {"ASC(A)", s.f(RZX_ASC, s.str("Abc")), 0, 65},
      {"ASC of a lead byte", s.f(RZX_ASC, s.str(kana)), 0, 0x82},
      {"ASC(empty)", s.f(RZX_ASC, s.str("")), 0, 0},
      {"ASC(null)", s.f(RZX_ASC, none), 0, N},
      {"POS(abcabc, c)", s.f(RZX_POS, s.str("abcabc"), s.str("c")), 0, 3},
      {"POS(abcabc, c, 4)", s.f(RZX_POS, s.str("abcabc"), s.str("c"), s.num(4)), 0, 6},
      {"POS(abcabc, c, 6.9)", s.f(RZX_POS, s.str("abcabc"), s.str("c"), s.num(6.9)), 0, 6},
      {"POS(abcabc, x)", s.f(RZX_POS, s.str("abcabc"), s.str("x")), 0, 0},
      {"POS with an empty search", s.f(RZX_POS, s.str("abc"), s.str("")), 0, 0},
      {"POS in an empty text", s.f(RZX_POS, s.str(""), s.str("a")), 0, 0},
      {"POS from 0", s.f(RZX_POS, s.str("abc"), s.str("a"), s.num(0)), 0, 0},
      {"POS beyond the last byte", s.f(RZX_POS, s.str("abc"), s.str("c"), s.num(4)), 0, 0},
      {"POS from beyond 32767", s.f(RZX_POS, s.str("abc"), s.str("c"), s.num(1e12)), 0, 0},
      {"POS with a null start", s.f(RZX_POS, s.str("abc"), s.str("c"), s.null()), 0, N},
      {"POS in a null text", s.f(RZX_POS, none, s.str("c")), 0, N},
      {"POS of a null search", s.f(RZX_POS, s.str("abc"), none), 0, N},
      {"POS never matches a trail byte", s.f(RZX_POS, s.str("\x82\x60\x60"), s.str("\x60")), 0, 3},
      {"LONG(42)", s.f(RZX_LONG, s.str("42")), 0, 42},
      {"LONG(-2147483648)", s.f(RZX_LONG, s.str("-2147483648")), 0, -2147483648.0},
      {"LONG(12.5)", s.f(RZX_LONG, s.str("12.5")), 0, N},
      {"LONG(1e3)", s.f(RZX_LONG, s.str("1e3")), 0, N},
      {"LONG(abc)", s.f(RZX_LONG, s.str("abc")), 0, 0},
      {"LONG(3000000000)", s.f(RZX_LONG, s.str("3000000000")), 0, 0},
      {"LONG(null)", s.f(RZX_LONG, none), 0, N},
      {"INTEGER(-32768)", s.f(RZX_INTEGER, s.str("-32768")), 0, -32768},
      {"INTEGER(40000)", s.f(RZX_INTEGER, s.str("40000")), 0, 0},
      {"INTEGER(12.5)", s.f(RZX_INTEGER, s.str("12.5")), 0, N},
      {"INTEGER(abc)", s.f(RZX_INTEGER, s.str("abc")), 0, 0},
      {"REAL(2.5)", s.f(RZX_REAL, s.str("2.5")), 0, 2.5},
      {"REAL(-1e3)", s.f(RZX_REAL, s.str("-1e3")), 0, -1000},
      {"REAL(7.25abc)", s.f(RZX_REAL, s.str("7.25abc")), 0, 0},
      {"REAL(null)", s.f(RZX_REAL, none), 0, N},
      {"NUMBER(7.25abc)", s.f(RZX_NUMBER, s.str("7.25abc")), 0, 7.25},
      {"NUMBER(abc)", s.f(RZX_NUMBER, s.str("abc")), 0, 0},
      {"NUMBER(null)", s.f(RZX_NUMBER, none), 0, N},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);
}

TEST(NumberEval, NumbersOfDatesAndTimes) {
  NumberStore s;
  void* march = s.day(date(2001, 3, 1));
  void* february = s.day(date(2001, 2, 1));
  void* stamp = s.when(RZX_CONST_DATETIME, datetime(1999, 12, 31, 23, 59, 58));
  void* eleven = s.when(RZX_CONST_TIME, tod(23, 0, 0));
  // The 999999 after the seconds checks that fractions are left out: the differences below are
  // exact whole seconds.
  void* one = s.when(RZX_CONST_TIME, tod(1, 0, 0, 999999));
  // Has neither a date nor a time, so it is the null value of both kinds.
  void* nothing = s.when(RZX_CONST_DATETIME, SH_TIME{0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0});
  // Both differences are the second operand minus the first and can be negative: from 23:00 to
  // 01:00 is -79200 seconds, with no step into the next day. Each function ignores the part it
  // does not need, so 01:00:00 to the stamp's 23:59:58 is 86398 - 3600 = 82798, and is null if the
  // part it does need is absent. DAYNUMBER runs from 1 for Sunday to 7 for Saturday.
  const evaltest::Case<double> cases[] = {
      {"YEAR", s.f(RZX_YEAR, stamp), 0, 1999},
      {"MONTH", s.f(RZX_MONTH, stamp), 0, 12},
      {"DAY", s.f(RZX_DAY, stamp), 0, 31},
      {"HOUR", s.f(RZX_HOUR, stamp), 0, 23},
      {"MINUTE", s.f(RZX_MINUTE, stamp), 0, 59},
      {"SECOND", s.f(RZX_SECOND, stamp), 0, 58},
      {"YEAR of a time", s.f(RZX_YEAR, eleven), 0, N},
      {"DAY of a time", s.f(RZX_DAY, eleven), 0, N},
      {"HOUR of a date", s.f(RZX_HOUR, march), 0, N},
      {"SECOND of a date", s.f(RZX_SECOND, march), 0, N},
      {"DAYNUMBER(1899-01-01), a Sunday", s.f(RZX_DAYNUMBER, s.day(date(1899, 1, 1))), 0, 1},
      {"DAYNUMBER(2001-03-03), a Saturday", s.f(RZX_DAYNUMBER, s.day(date(2001, 3, 3))), 0, 7},
      {"DAYNUMBER of a time", s.f(RZX_DAYNUMBER, eleven), 0, N},
      {"DAYSAFTER(2001-03-01, 2001-02-01)", s.f(RZX_DAYSAFTER, march, february), 0, -28},
      {"DAYSAFTER(2001-02-01, 2001-03-01)", s.f(RZX_DAYSAFTER, february, march), 0, 28},
      {"DAYSAFTER ignores times", s.f(RZX_DAYSAFTER, march, stamp), 0, -426},
      {"DAYSAFTER with a time", s.f(RZX_DAYSAFTER, march, eleven), 0, N},
      {"SECONDSAFTER(23:00:00, 01:00:00)", s.f(RZX_SECONDSAFTER, eleven, one), 0, -79200},
      {"SECONDSAFTER(01:00:00, 23:00:00)", s.f(RZX_SECONDSAFTER, one, eleven), 0, 79200},
      {"SECONDSAFTER ignores dates", s.f(RZX_SECONDSAFTER, one, stamp), 0, 82798},
      {"SECONDSAFTER with a date", s.f(RZX_SECONDSAFTER, march, eleven), 0, N},
      {"YEAR of no value", s.f(RZX_YEAR, nothing), 0, N},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);
}

// YEAR, MONTH, DAY, DAYNUMBER and DAYSAFTER of 10,000 pairs of dates from
// the years 1000 to 3000 as the proleptic calendar has them.
TEST(NumberEval, DatesAgreeWithTheCalendar) {
  NumberStore s;
  FILE* p = popen("python3 " KV_SOURCE_DIR "/numdates.py", "r");
  ASSERT_TRUE(p);
  RZ_EVAL_CONTEXT c = s.at(0);
  int y1, m1, d1, y2, m2, d2, weekday, days, count = 0, wrong = 0;
  // Ends at the end of the output or at the first line that does not hold eight numbers; the count
  // below tells the two apart.
  while (fscanf(p, "%d %d %d %d %d %d %d %d", &y1, &m1, &d1, &y2, &m2, &d2, &weekday, &days) == 8) {
    ++count;
    void* first = s.day(date(y1, m1, d1));
    void* second = s.day(date(y2, m2, d2));
    // The order matches that of the expected values below, since the two arrays are compared as a
    // whole.
    const double got[] = {rzEvalNumber(s.f(RZX_YEAR, first), &c), rzEvalNumber(s.f(RZX_MONTH, first), &c),
                          rzEvalNumber(s.f(RZX_DAY, first), &c), rzEvalNumber(s.f(RZX_DAYNUMBER, first), &c),
                          rzEvalNumber(s.f(RZX_DAYSAFTER, first, second), &c)};
    const double want[] = {double(y1), double(m1), double(d1), double(weekday), double(days)};
    // Compares the bytes of all five doubles at once. It is stricter than ==, as a difference of
    // -0.0 days would not pass for 0.
    if (memcmp(got, want, sizeof got) != 0 && ++wrong <= 10)
      ADD_FAILURE() << y1 << "-" << m1 << "-" << d1 << " to " << y2 << "-" << m2 << "-" << d2 << ": " << got[0] << " "
                    << got[1] << " " << got[2] << " " << got[3] << " " << got[4];
  }
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(count, 10000);
  EXPECT_EQ(wrong, 0);
}

TEST(NumberEval, RowsOfTheStore) {
  NumberStore s;
  // Built by hand because the operand is a 16-bit row offset at +4 and not a pointer, which is
  // what f would store there.
  auto* back = s.node<uint8_t>(RZ_NODE_SIZE_GETROW, RZX_GETROW);
  const int16_t offset = -1;
  memcpy(back + 4, &offset, sizeof offset);
  // The instance keeps a pointer to this local, so changes made to it further down are seen by
  // later evaluations.
  RZ_BAND detail{};
  detail.height = 80;
  s.instance.detail_band = &detail;
  // Gives row 2 a height of its own; the flag set next goes with it. The other rows keep following
  // the band.
  s.trailer(2)->levels[0]->fixedHeight = 33;
  s.trailer(2)->levels[0]->layout[5] |= RZ_LEVEL_FIXED_HEIGHT;
  s.store->currentRow = 1;
  // GETROW is the context row plus the offset plus 1, with no range test: at row 0 with offset -1
  // it gives 0, not null. ROWCOUNT does not look at the context row at all, whereas ROWHEIGHT
  // needs a row that exists.
  const evaltest::Case<double> cases[] = {
      {"ROWCOUNT", s.op(RZX_ROWCOUNT), 0, 3},
      {"ROWCOUNT outside the rows", s.op(RZX_ROWCOUNT), 7, 3},
      {"GETROW", s.op(RZX_GETROW, {}, RZ_NODE_SIZE_GETROW), 1, 2},
      {"GETROW of the row before", back, 2, 2},
      {"GETROW outside the rows", back, 0, 0},
      {"CURRENTROW", s.op(RZX_CURRENTROW), 0, 2},
      {"ROWHEIGHT of the detail band", s.op(RZX_ROWHEIGHT), 0, 80},
      {"ROWHEIGHT fixed for the row", s.op(RZX_ROWHEIGHT), 2, 33},
      {"ROWHEIGHT outside the rows", s.op(RZX_ROWHEIGHT), 3, N},
      {"ROWHEIGHT before the rows", s.op(RZX_ROWHEIGHT), -1, N},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);
  // The current row is kept from 0, so 1 gave CURRENTROW 2 above, and -1 stands for none and has
  // to give null.
  s.store->currentRow = -1;
  RZ_EVAL_CONTEXT c = s.at(1);
  EXPECT_EQ(rzEvalNumber(s.op(RZX_CURRENTROW), &c), N) << "no current row";
  // An autosized detail band: the row's own pixels, in thousandths of an inch.
  detail.height_autosize = 1;
  // With inches as the unit, the 48 pixels set below come out as 500 thousandths, which is 96
  // pixels to the inch. Row 1 is used because it has no fixed height.
  s.instance.units = RZ_UNITS_INCH;
  s.trailer(1)->levels[0]->height = 48;
  EXPECT_EQ(rzEvalNumber(s.op(RZX_ROWHEIGHT), &c), 500);
}

}  // namespace
