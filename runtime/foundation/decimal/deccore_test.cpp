// The arithmetic core: normalisation, scale alignment, long division and the
// series, through the core routines and the operations built on them.
#include "deccore.h"

#include <functional>

#include "decseries.h"
#include "dectest_support.h"

using namespace dectest;
using namespace kvdec;

namespace {

// Tables of operands and expected texts drive the core routines, the series and a few exported
// operations. Operands are loaded into a Num, the routine runs, and the result is stored back and
// compared as text, so the number of places is checked along with the value. Failures and the zero
// warning become part of that text, or are compared apart where the table has a code column.
// Results of the series go through fit first, because they carry more digits than the stored form
// holds.
Num num(const SH_DEC& d) {
  Num x;
  load(d, x);
  return x;
}

// x must already be below 2^80, since store keeps just 80 bits of the magnitude.
std::string text_of(const Num& x) {
  SH_DEC d;
  store(x, &d);
  return text(d);
}

// The text of a core result, or "#code" for a failure and "text!code" for
// the warning -305.
std::string outcome(int code, const Num& r) {
  // After a failure r may be unset, as divide_to returns before writing it, so the text is built
  // just for success and for the warning, which does deliver a value.
  if (code && code != SHDEC_ZERO_RESULT) return "#" + std::to_string(code);
  return text_of(r) + (code ? "!" + std::to_string(code) : "");
}

// The magnitude is high * 2^64 + low, so low 0 with high 1 stands for 2^64.
std::string fitted(uint64_t low, uint16_t high, int scale, Limits lim) {
  Num x = num(make(low, scale, false, high));
  int code = fit(x, false, lim);
  return outcome(code, x);
}

std::string exp_of(const char* x) {
  Num r;
  int code = exponential(num(dec(x)), r);
  // Any code from the series, the warning included, skips the rounding and goes straight to the
  // text.
  if (!code) code = fit(r, false, kResult);
  return outcome(code, r);
}

std::string ln_of(const char* x) {
  Num r;
  int code = logarithm(num(dec(x)), r);
  if (!code) code = fit(r, false, kResult);
  return outcome(code, r);
}

// Uses the 63-bit limit of the exported operations, while t fixes the places exactly: divide_to
// fails rather than giving up places.
std::string quotient(const char* a, const char* b, int t, Round mode) {
  Num r;
  return outcome(divide_to(num(dec(a)), num(dec(b)), t, mode, r, kResult.bits), r);
}

std::string binary(SH_DEC*(KVAPI* f)(SH_DEC*, const SH_DEC*, const SH_DEC*), const SH_DEC& a, const SH_DEC& b) {
  SH_DEC r;
  return text_or_null(f(&r, &a, &b));
}

struct Case {
  const char* what;
  std::function<std::string()> run;
  const char* expected;
};

}  // namespace

TEST(DecimalCore, EdgeCases) {
  // 5 / 2 leaves quotient 2 and remainder 1, which is half the divisor, so it must give 3;
  // rounding half to even would give 2. The sum 1.5 + 0.25 is aligned at two places as 150 + 25.
  const Case cases[] = {
      // 2^64 / 10 = 1844674407370955161.6 rounds up.
      {"normalising 2^64 with scale 5", [] { return fitted(0, 1, 5, kResult); }, "184467440737095.5162"},
      {"1 with scale 18 squared",
       [] {
         SH_DEC one = make(1000000000000000000ull, 18);
         return binary(MultiplyDecimal, one, one);
       },
       "1.000000000000000000"},
      {"2^63 - 1 plus 1", [] { return binary(AddDecimal, make(0x7FFFFFFFFFFFFFFFull, 0), make(1, 0)); }, "null"},
      {"1.5 plus 0.25", [] { return binary(AddDecimal, dec("1.5"), dec("0.25")); }, "1.75"},
      {"exp(0)", [] { return exp_of("0"); }, "1"},
      {"ln(0)", [] { return ln_of("0"); }, "#-311"},
      {"exp(44)", [] { return exp_of("44"); }, "#-304"},
      {"exp(-43)", [] { return exp_of("-43"); }, "0.00!-305"},
      {"5 / 2 rounded to 0 places", [] { return quotient("5", "2", 0, Round::HalfUp); }, "3"},
      {"7 / 2 rounded to 0 places", [] { return quotient("7", "2", 0, Round::HalfUp); }, "4"},
      {"3 / 2 truncated to 0 places", [] { return quotient("3", "2", 0, Round::Down); }, "1"},
  };
  for (const Case& c : cases) {
    CodeRecorder rec;
    EXPECT_EQ(c.run(), c.expected) << c.what;
  }
}

// The fewest places that keep the magnitude below the limit, the rounding
// included: 92233720368547758.075 at two places would round to 2^63.
TEST(DecimalCore, FitTakesTheFewestPlaces) {
  // In the first case 92233720368547758075 has 20 digits against 19 for 2^63, so fit drops one and
  // rounds to 9223372036854775808, exactly 2^63 and one bit too long. It then drops two digits
  // from the untouched magnitude, giving 922337203685477581 at scale 1. Rounding the already
  // rounded value again could give a different last digit.
  const Case cases[] = {
      {"rounding reaches 2^63", [] { return fitted(0xFFFFFFFFFFFFFFFBull, 4, 3, kResult); }, "92233720368547758.1"},
      {"2^63 - 1 fits", [] { return fitted(0x7FFFFFFFFFFFFFFFull, 0, 18, kResult); }, "9.223372036854775807"},
      {"2^63 loses a place", [] { return fitted(0x8000000000000000ull, 0, 18, kResult); }, "9.22337203685477581"},
      {"scale above 18", [] { return fitted(15, 0, 20, kResult); }, "0.000000000000000000!-305"},
      {"scale above 18, rounding up", [] { return fitted(51, 0, 20, kResult); }, "0.000000000000000001"},
      {"too large for 0 places", [] { return fitted(0, 1, 0, kResult); }, "#-304"},
      {"23 places below 2^79",
       [] {
         // 2^80 - 1 has 28 places and 23 are allowed, so five digits go; that also brings the
         // magnitude well below 2^79.
         return fitted(~0ull, 0xFFFF, 28, Limits{23, 79});
       },
       "0.00012089258196146291747"},
      {"23 places below 2^79, 2^79",
       [] {
         // 2^79 has no more digits than the limit allows but is one bit too long, so just the
         // second attempt in fit, with one digit dropped, succeeds.
         return fitted(0, 0x8000, 23, Limits{23, 79});
       },
       "6.0446290980731458735309"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

// Long division with divisors of one to three limbs, and quotients whose
// first estimate is too large.
TEST(DecimalCore, LongDivision) {
  struct Row {
    const char *a, *b;
    int t;
    const char* expected;
  };
  // For 0.5 / 1 at no places the divisor is scaled instead of the dividend: 5 / 10 leaves
  // remainder 5, exactly half, and rounds away from zero with either sign.
  const Row rows[] = {
      {"1", "3", 18, "0.333333333333333333"},
      {"2", "3", 18, "0.666666666666666667"},
      {"1", "7", 18, "0.142857142857142857"},
      {"4294967296", "4294967295", 9, "1.000000000"},
      {"9223372036854775807", "0.000000003", 0, "null"},
      {"0.000000000000000001", "9223372036854775807", 18, "0.000000000000000000"},
      {"0.5", "1", 0, "1"},
      {"-0.5", "1", 0, "-1"},
      {"0.499999999999999999", "1", 0, "0"},
  };
  for (const Row& r : rows) {
    Num q;
    SH_DEC a = dec(r.a), b = dec(r.b);
    int code = divide_to(num(a), num(b), r.t, Round::HalfUp, q, kResult.bits);
    // On overflow q has not been written, so its text must not be taken. The zero warning is
    // accepted here and its zero compared as text.
    EXPECT_EQ(code == SHDEC_OVERFLOW ? "null" : text_of(q), r.expected) << r.a << " / " << r.b;
  }
  // Dividends and divisors of two and three limbs.
  struct Wide {
    SH_DEC a, b;
    int t;
    const char* expected;
  };
  // The first row divides exactly, as 2^64 - 1 is (2^32 - 1) * (2^32 + 1). In the third the
  // quotient lies just below 256 and the six places round it up.
  const Wide wide[] = {
      {make(~0ull, 0), make(4294967297ull, 0), 8, "4294967295.00000000"},
      {make(0x725DD1D243ABA0E7ull, 0, false, 0x12), make(0xFFFFFFFFFFFFFFC5ull, 0), 0, "18"},
      {make(~0ull, 0, false, 0xFFFF), make(1, 0, false, 0x100), 6, "256.000000"},
      {make(~0ull, 0, false, 0xFFFF), make(~0ull, 0, false, 0x7FFF), 18, "2.000000000000000000"},
  };
  for (const Wide& w : wide) {
    Num q;
    int code = divide_to(num(w.a), num(w.b), w.t, Round::HalfUp, q, kResult.bits);
    EXPECT_EQ(code, 0) << text(w.a) << " / " << text(w.b);
    EXPECT_EQ(text_of(q), w.expected) << text(w.a) << " / " << text(w.b);
  }
  // The quotient with the most places below the limits.
  Num n = num(make(~0ull, 0, false, 0xFFFF)), d = num(make(1, 0, false, 0x100)), q;
  // With 23 places the quotient near 256 would need about 2.56 * 10^25, above 2^79 (about 6.04 *
  // 10^23). Two places must go, which leaves 21.
  ASSERT_EQ(divide(n, d, q, Limits{23, 79}), 0);
  EXPECT_EQ(text_of(q), "255.999999999999999999946");
}

// Values of the series against known constants, and the limits of exp.
TEST(DecimalCore, Series) {
  // The largest and smallest exponents sit at the edges of the result limits: e^43 fits below 2^63
  // with no places left, and e^-42, about 0.57 units of the 18th place, still rounds up to one
  // unit.
  const Case cases[] = {
      {"e", [] { return exp_of("1"); }, "2.718281828459045235"},
      {"e^-1", [] { return exp_of("-1"); }, "0.367879441171442322"},
      {"e^43", [] { return exp_of("43"); }, "4727839468229346561"},
      {"e^-42", [] { return exp_of("-42"); }, "0.000000000000000001"},
      {"e^0.5", [] { return exp_of("0.5"); }, "1.648721270700128147"},
      {"ln 2", [] { return ln_of("2"); }, "0.693147180559945309"},
      {"ln 10", [] { return ln_of("10"); }, "2.302585092994045684"},
      {"ln 1.5", [] { return ln_of("1.5"); }, "0.405465108108164382"},
      {"ln 0.7", [] { return ln_of("0.7"); }, "-0.356674943938732379"},
      {"ln of a negative", [] { return ln_of("-1"); }, "#-311"},
      {"ln of the largest magnitude",
       [] {
         Num r;
         // The argument is 2^80 - 1, so the result is close to 80 * ln 2. It keeps 17 places,
         // because 18 would take the magnitude past 2^63.
         int code = logarithm(num(make(~0ull, 0, false, 0xFFFF)), r);
         if (!code) code = fit(r, false, kResult);
         return outcome(code, r);
       },
       "55.45177444479562475"},
  };
  for (const Case& c : cases) {
    CodeRecorder rec;
    EXPECT_EQ(c.run(), c.expected) << c.what;
  }
}

TEST(DecimalCore, WholePowers) {
  struct Row {
    const char *a, *b, *expected;
    int code;
  };
  // A zero exponent is accepted for 3.7 but refused for -2, and a zero base takes a positive
  // exponent but no negative one. 10^-18 is the last unit that can be held; 10^-19 is a tenth of
  // it and becomes zero with the warning.
  const Row rows[] = {
      {"2", "62", "4611686018427387904", 0},
      {"2", "63", "null", SHDEC_OVERFLOW},
      {"-3", "3", "-27", 0},
      {"-3", "2.00", "9", 0},  // a whole exponent written with places
      {"0.5", "-60", "1152921504606846976", 0},
      {"1.1", "20", "6.727499949325600092", 0},
      {"10", "-18", "0.000000000000000001", 0},
      {"10", "-19", "0.00", SHDEC_ZERO_RESULT},
      {"1000", "-20000", "0.00", SHDEC_ZERO_RESULT},
      {"0.5", "100", "0.00", SHDEC_ZERO_RESULT},
      {"0.001", "-7", "null", SHDEC_OVERFLOW},
      {"-2", "0", "null", SHDEC_BAD_EXPONENT},
      {"3.7", "0", "1", 0},
      {"0", "2.5", "0.00", 0},
      {"0", "-1", "null", SHDEC_BAD_EXPONENT},
      {"-1", "100000", "1.000000000000000000", 0},  // whole, beyond 2^15: by the logarithm
      {"-1", "100001", "-1.000000000000000000", 0},
      {"1.0000001", "100000", "1.010050166579143008", 0},
  };
  for (const Row& r : rows) {
    CodeRecorder rec;
    SH_DEC a = dec(r.a), b = dec(r.b), out;
    EXPECT_EQ(text_or_null(PowerDecimal(&out, &a, &b)), r.expected) << r.a << " ^ " << r.b;
    // The code is needed beside the text, since 0.00 is a plain result for 0 ^ 2.5 but comes with
    // a warning for 10 ^ -19, and null stands for both overflow and a bad exponent.
    EXPECT_EQ(rec.last(), r.code) << r.a << " ^ " << r.b;
  }
}
