// The exported decimal operations: their edge cases, argument checks, the
// sign and scale of zero results and the bounds of every buffer.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>
#include <functional>
#include <vector>

#include "dectest_support.h"

using namespace dectest;

namespace {

using Binary = SH_DEC*(KVAPI*)(SH_DEC*, const SH_DEC*, const SH_DEC*);
using Places = SH_DEC*(KVAPI*)(SH_DEC*, const SH_DEC*, int16_t);

// The returned pointer, not r, is turned into text, so a refused operation shows up as "null"
// whatever the uninitialised r holds.
std::string binary(Binary f, const char* a, const char* b) {
  SH_DEC x = dec(a), y = dec(b), r;
  return text_or_null(f(&r, &x, &y));
}

std::string places(Places f, const char* a, int16_t n) {
  SH_DEC x = dec(a), r;
  return text_or_null(f(&r, &x, n));
}

std::string parse(const char* t) {
  SH_DEC r;
  return text_or_null(ConvAsciiToDecimal(&r, t));
}

std::string from_double(double v) {
  // Starts as 1234.5, so the "null 0.00" expected of failures proves that the conversion itself
  // overwrote the record with a zero of two places.
  SH_DEC r = make(12345, 1);
  const bool ok = ConvDoubleToDecimal(&r, &v);
  return (ok ? "" : "null ") + text(r);
}

std::string to_int(const char* a) {
  SH_DEC x = dec(a);
  // 99 is a marker: a refused conversion has to replace it with 0, which the expected text "null
  // 0" makes visible.
  int16_t v = 99;
  const bool ok = ConvDecToInt(&v, &x);
  return (ok ? "" : "null ") + std::to_string(v);
}

// Gives the bytes in hex and then their count. Read half byte by half byte, D is the minus sign, A
// the point, and C fills up an odd number of characters in front: 1.5 has three characters and
// becomes C1 A5, while -1.5 and 12.5 have four and need no filler.
std::string bcd(const char* a) {
  SH_DEC x = dec(a);
  unsigned char out[SHDEC_BCD_SIZE];
  uint32_t n = 0;
  if (!shDecToBCD(out, &n, &x)) return "null";
  std::string s;
  char hex[4];
  for (uint32_t i = 0; i < n; ++i) {
    snprintf(hex, sizeof hex, "%02X ", out[i]);
    s += hex;
  }
  return s + "/" + std::to_string(n);
}

// One row of a table test. The operation is wrapped in a function so that it runs inside the loop,
// once the recorder for its row is in place, and not while the table is being built.
struct Case {
  const char* what;
  std::function<std::string()> run;
  const char* expected;
  int code;  // last code reported, 0 for none
};

}  // namespace

TEST(DecimalNumbers, EdgeCases) {
  const SH_DEC neg_zero = make(0, 0, true), zero = make(0, 0);
  // The integer rows sit on the limit of int16_t, which is tested after rounding: 32767.4 becomes
  // 32767 and is delivered with a warning, while 32767.5 becomes 32768 and is refused. The double
  // 1.5 gets 18 places because 1.5 * 10^18 is still below 2^63.
  const Case cases[] = {
      {"zero reads 0.00",
       [] {
         // Sign, scale and magnitude all start out non-zero, so that ZeroDecimal has to replace
         // each of them to give 0.00.
         SH_DEC d = make(7, 7, true);
         return text(*ZeroDecimal(&d));
       },
       "0.00", 0},
      {"blanks, sign, separator", [] { return parse("  -1,234.50  "); }, "-1234.50", 0},
      {"the caller's text stays as it was",
       [] {
         // A writable array, because a parser that skipped blanks or separators by editing the
         // text in place would show up here.
         char t[] = "  -1,234.50  ";
         SH_DEC r;
         ConvAsciiToDecimal(&r, t);
         return std::string(t);
       },
       "  -1,234.50  ", 0},
      {"1e3", [] { return parse("1e3"); }, "1000", 0},
      {"1.5e-2", [] { return parse("1.5e-2"); }, "0.015", 0},
      {"12abc", [] { return parse("12abc"); }, "null", SHDEC_BAD_CHARACTER},
      {"1.2.3", [] { return parse("1.2.3"); }, "null", SHDEC_BAD_CHARACTER},
      {"empty text", [] { return parse(""); }, "null", SHDEC_NO_TEXT},
      {"twenty-digit whole number", [] { return parse("12345678901234567890"); }, "null", SHDEC_OUT_OF_RANGE},
      {"double 1.5 keeps 18 places", [] { return from_double(1.5); }, "1.500000000000000000", 0},
      {"double 1e19 leaves +0 with scale 2", [] { return from_double(1e19); }, "null 0.00", SHDEC_OUT_OF_RANGE},
      {"round 2.5", [] { return places(RoundDecimal, "2.5", 0); }, "3", 0},
      {"round -2.5", [] { return places(RoundDecimal, "-2.5", 0); }, "-3", 0},
      {"truncate 2.5", [] { return places(TruncateDecimal, "2.5", 0); }, "2", 0},
      {"truncate -2.5", [] { return places(TruncateDecimal, "-2.5", 0); }, "-2", 0},
      {"2.00 / 3 rounded", [] { return binary(DivideDecimalAndRound, "2.00", "3"); }, "0.67", 0},
      {"1 / 3", [] { return binary(DivideDecimal, "1", "3"); }, "0.333333333333333333", 0},
      {"-7 mod 2", [] { return binary(ModuloDecimal, "-7", "2"); }, "-1", 0},
      {"-7 mod 0", [] { return binary(ModuloDecimal, "-7", "0"); }, "null", SHDEC_DIVIDE_BY_ZERO},
      {"2 ^ 10", [] { return binary(PowerDecimal, "2", "10"); }, "1024", 0},
      {"2 ^ -1", [] { return binary(PowerDecimal, "2", "-1"); }, "0.500000000000000000", 0},
      {"0 ^ 0", [] { return binary(PowerDecimal, "0", "0"); }, "null", SHDEC_BAD_EXPONENT},
      {"-8 ^ 0.5", [] { return binary(PowerDecimal, "-8", "0.5"); }, "null", SHDEC_BAD_LOGARITHM},
      {"int of 32767.4", [] { return to_int("32767.4"); }, "32767", SHDEC_DIGITS_DROPPED},
      {"int of 32767.5", [] { return to_int("32767.5"); }, "null 0", SHDEC_OUT_OF_RANGE},
      {"int of -32768", [] { return to_int("-32768"); }, "-32768", 0},
      {"1.0 against 1.00",
       [] {
         // The magnitudes differ, 10 with one place and 100 with two, so equality can only come
         // from comparing the values and not the records.
         SH_DEC a = dec("1.0"), b = dec("1.00");
         return std::to_string(CompareDecimal(&a, &b));
       },
       "0", 0},
      {"negative zero against zero", [&] { return std::to_string(CompareDecimal(&neg_zero, &zero)); }, "0", 0},
      {"magnitude of 123.45",
       [] {
         // The answer is the power of ten of the leading digit: 123.45 is 1.2345 * 10^2.
         SH_DEC a = dec("123.45");
         return std::to_string(MagnitudeOfDecimal(&a));
       },
       "2", 0},
      {"magnitude of 0.05",
       [] {
         // 0.05 is 5 * 10^-2, hence -2. Zero has no leading digit and answers -32767 in the next
         // row.
         SH_DEC a = dec("0.05");
         return std::to_string(MagnitudeOfDecimal(&a));
       },
       "-2", 0},
      {"magnitude of 0", [&] { return std::to_string(MagnitudeOfDecimal(&zero)); }, "-32767", 0},
      {"BCD of -1.5", [] { return bcd("-1.5"); }, "D1 A5 /2", 0},
      {"BCD of 12.5", [] { return bcd("12.5"); }, "12 A5 /2", 0},
      {"BCD of 1.5", [] { return bcd("1.5"); }, "C1 A5 /2", 0},
  };
  for (const Case& c : cases) {
    // A new recorder for each row keeps a code reported by one case from being taken for the next.
    // The operation must run before last() is read, so the order of the two checks matters.
    CodeRecorder rec;
    EXPECT_EQ(c.run(), c.expected) << c.what;
    EXPECT_EQ(rec.last(), c.code) << c.what;
  }
}

// Operands are checked in order (null, then scale), then the result pointer.
TEST(DecimalNumbers, ChecksArgumentsInOrder) {
  // 29 places is one more than the largest scale an operand may have.
  SH_DEC ok = dec("1"), bad = make(1, 29), r;
  struct Check {
    const SH_DEC *result, *a, *b;
    int code;
  };
  // The first two rows carry two faults each, so the code tells which operand was looked at first:
  // null a with a bad b gives the null code, bad a with a null b gives the scale code. The last
  // row shows the result pointer being checked even when both operands are good.
  const Check checks[] = {
      {&r, nullptr, &bad, SHDEC_NULL_ARGUMENT}, {&r, &bad, nullptr, SHDEC_BAD_SCALE},
      {&r, &ok, nullptr, SHDEC_NULL_ARGUMENT},  {&r, &ok, &bad, SHDEC_BAD_SCALE},
      {nullptr, &ok, &ok, SHDEC_NULL_ARGUMENT},
  };
  const Binary ops[] = {AddDecimal,    SubtractDecimal,       MultiplyDecimal, MultiplyDecimalAndRound, DivideDecimal,
                        ModuloDecimal, DivideDecimalAndRound, PowerDecimal,    MinimumDecimal,          MaximumDecimal};
  for (Binary op : ops) {
    for (const Check& c : checks) {
      CodeRecorder rec;
      EXPECT_EQ(op(const_cast<SH_DEC*>(c.result), c.a, c.b), nullptr);
      // The whole list is compared and not just the last code, so an operation that reported the
      // same failure twice, for example once more from an inner call, would fail here.
      EXPECT_EQ(rec.codes(), std::vector<int>{c.code});
    }
  }
  CodeRecorder rec;
  // These functions return an int and have no null to give back, so the code itself is the answer.
  // -301 and -303 cannot be mistaken for the -1, 0 or 1 of a comparison or a sign test.
  EXPECT_EQ(CompareDecimal(&ok, &bad), SHDEC_BAD_SCALE);
  EXPECT_EQ(TestSignDecimal(nullptr), SHDEC_NULL_ARGUMENT);
  EXPECT_EQ(DecimalPrecision(&bad), SHDEC_BAD_SCALE);
  // 19 is one above the most places that can be asked for, although an operand may itself have up
  // to 28.
  EXPECT_EQ(RoundDecimal(&r, &ok, 19), nullptr);
  EXPECT_EQ(rec.last(), SHDEC_BAD_PLACES);
  EXPECT_EQ(TruncateDecimal(&r, &ok, -1), nullptr);
  EXPECT_EQ(rec.last(), SHDEC_BAD_PLACES);
  EXPECT_EQ(ZeroDecimal(nullptr), nullptr);
  EXPECT_EQ(rec.last(), SHDEC_NULL_ARGUMENT);
}

TEST(DecimalNumbers, ResultMayBeAnOperand) {
  SH_DEC a = dec("1.5"), b = dec("0.25");
  // The result is the first operand here, the second operand in the product and both at once in
  // the quotient. An operation that wrote to the result before it had finished reading its
  // operands would give wrong digits.
  AddDecimal(&a, &a, &b);
  EXPECT_EQ(text(a), "1.75");
  MultiplyDecimal(&b, &a, &b);
  EXPECT_EQ(text(b), "0.4375");
  DivideDecimal(&a, &a, &a);
  EXPECT_EQ(text(a), "1.000000000000000000");
  SH_DEC two = dec("2");
  // Squares the 0.4375 left in b by the product above, so this step depends on the order of the
  // calls.
  PowerDecimal(&b, &b, &two);
  EXPECT_EQ(text(b), "0.19140625");
}

// Results of every operation: exact values rounded once, and the scale and
// sign of zero results.
TEST(DecimalNumbers, ResultsAndTheirScales) {
  // Results must stay below 2^63, and places are given up to achieve it. 11 / 1.1 has 17 places
  // because 10 * 10^17 fits and 10 * 10^18 does not; 123456789012345678 plus a fraction keeps one
  // place because a second would need 20 digits. Rounding to a requested number of places does not
  // give way like this: 10000 with 16 places needs 10^20 and overflows.
  const Case cases[] = {
      // A product of 24 places rounded to 18 in one step: 0.000000000000000000499995.
      {"product rounded once", [] { return binary(MultiplyDecimal, "0.000000000001", "0.000000499995"); },
       "0.000000000000000000", SHDEC_ZERO_RESULT},
      {"product of zero", [] { return binary(MultiplyDecimal, "0", "0.0000000000001"); }, "0.0000000000000", 0},
      {"product of zero, many places",
       [] {
         // The places of the factors add up to 24 and are cut to 18. No warning is due, since the
         // zero-result code is for a non-zero value that rounds away, as in the first row.
         SH_DEC a = make(0, 12), b = make(0, 12), r;
         return text_or_null(MultiplyDecimal(&r, &a, &b));
       },
       "0.000000000000000000", 0},
      {"product beyond 2^63 loses places", [] { return binary(MultiplyDecimal, "12345678901.2345678", "98765.4321"); },
       "1219326311248285.312", 0},
      {"product too large", [] { return binary(MultiplyDecimal, "9999999999", "9999999999"); }, "null", SHDEC_OVERFLOW},
      {"sum of 2^63 - 1 and 0.4 keeps no place", [] { return binary(AddDecimal, "9223372036854775807", "0.4"); },
       "9223372036854775807", 0},
      {"sum keeps the places that fit", [] { return binary(AddDecimal, "123456789012345678", "0.123456789012345678"); },
       "123456789012345678.1", 0},
      {"difference of equals keeps the scale", [] { return binary(SubtractDecimal, "1.00", "1.00"); }, "0.00", 0},
      {"11 / 1.1 has 17 places", [] { return binary(DivideDecimal, "11", "1.1"); }, "10.00000000000000000", 0},
      {"quotient too small", [] { return binary(DivideDecimal, "0.000000000000000001", "3"); }, "null",
       SHDEC_ZERO_RESULT},
      {"quotient too large", [] { return binary(DivideDecimal, "1000000000000000000", "0.01"); }, "null",
       SHDEC_OVERFLOW},
      {"zero dividend is copied",
       [] {
         // The text of a zero shows no minus sign, so the flag is appended by hand. It shows that
         // both the five places and the sign of the dividend reach the result.
         SH_DEC a = make(0, 5, true), b = dec("3"), r;
         DivideDecimal(&r, &a, &b);
         return text(r) + (r.flags ? " negative" : "");
       },
       "0.00000 negative", 0},
      {"divide by zero", [] { return binary(DivideDecimal, "1", "0"); }, "null", SHDEC_DIVIDE_BY_ZERO},
      {"rounded quotient of zero", [] { return binary(DivideDecimalAndRound, "0", "7.000"); }, "0.000", 0},
      {"rounded quotient lost", [] { return binary(DivideDecimalAndRound, "0.01", "3"); }, "0.00", SHDEC_ZERO_RESULT},
      {"rounded quotient too large", [] { return binary(DivideDecimalAndRound, "9000000000000000000", "0.5"); }, "null",
       SHDEC_OVERFLOW},
      {"too many places to divide to",
       [] {
         // The rounded and truncated quotients take the larger scale of the two operands, as 0 /
         // 7.000 = 0.000 shows. A scale of 19 is legal for an operand but one too many for a
         // quotient, hence the places code and not the scale code.
         SH_DEC a = make(1, 19), b = dec("3"), r;
         return text_or_null(DivideDecimalAndTruncate(&r, &a, &b));
       },
       "null", SHDEC_BAD_PLACES},
      {"rounded product", [] { return binary(MultiplyDecimalAndRound, "1.25", "0.5"); }, "0.63", 0},
      {"truncated product", [] { return binary(MultiplyDecimalAndTruncate, "-1.25", "0.5"); }, "-0.62", 0},
      {"remainder with a huge quotient", [] { return binary(ModuloDecimal, "999999999999999998", "0.07"); }, "0.05", 0},
      {"remainder takes the sign of a", [] { return binary(ModuloDecimal, "7.5", "-2"); }, "1.5", 0},
      {"remainder of an exact division",
       [] {
         // The remainder is zero but still carries the sign of the dividend, which only the flags
         // reveal.
         SH_DEC a = dec("-6"), b = dec("2"), r;
         ModuloDecimal(&r, &a, &b);
         return text(r) + (r.flags ? " negative" : "");
       },
       "0 negative", 0},
      {"round to more places", [] { return places(RoundDecimal, "1.5", 4); }, "1.5000", 0},
      {"round to more places than fit", [] { return places(RoundDecimal, "10000", 16); }, "null", SHDEC_OVERFLOW},
      {"round of zero", [] { return places(RoundDecimal, "0", 3); }, "0.000", 0},
      {"round to zero", [] { return places(RoundDecimal, "0.004", 2); }, "0.00", SHDEC_ZERO_RESULT},
      {"minimum of equals takes a", [] { return binary(MinimumDecimal, "1.0", "1.00"); }, "1.0", 0},
      {"maximum of equals takes b", [] { return binary(MaximumDecimal, "1.0", "1.00"); }, "1.00", 0},
      {"minimum", [] { return binary(MinimumDecimal, "-3", "2"); }, "-3", 0},
      {"maximum", [] { return binary(MaximumDecimal, "-3", "2"); }, "2", 0},
  };
  for (const Case& c : cases) {
    // As in the edge cases, the recorder lives for one row, so rows that expect code 0 also prove
    // that nothing was reported.
    CodeRecorder rec;
    EXPECT_EQ(c.run(), c.expected) << c.what;
    EXPECT_EQ(rec.last(), c.code) << c.what;
  }
}

TEST(DecimalNumbers, SignOperations) {
  SH_DEC neg_zero = make(0, 3, true), neg = dec("-2.50"), r;
  AbsoluteDecimal(&r, &neg);
  EXPECT_EQ(text(r), "2.50");
  AbsoluteDecimal(&r, &neg_zero);
  EXPECT_EQ(r.flags, SHDEC_NEGATIVE);  // only a non-zero value loses its sign
  // The sign flips on a zero too, so changing it twice brings the negative zero back. The second
  // call also works in place, with r as operand and result.
  ChangeSignDecimal(&r, &neg_zero);
  EXPECT_EQ(r.flags, 0);
  ChangeSignDecimal(&r, &r);
  EXPECT_EQ(r.flags, SHDEC_NEGATIVE);
  // r is a negative zero at this point: the magnitude decides before the sign flag does, so the
  // answer is 0 and not -1.
  EXPECT_EQ(TestSignDecimal(&r), 0);
  EXPECT_EQ(TestSignDecimal(&neg), -1);
  // The precision is the number of places, 2 for -2.50, and not its three digits.
  EXPECT_EQ(DecimalPrecision(&neg), 2);
}

// Comparison is exact for every 80-bit magnitude: here 2^76 * 10 reaches
// 2^79 while the other operand is larger still.
TEST(DecimalNumbers, CompareWideMagnitudes) {
  // The last argument of make fills the top 16 of the 80 bits, so this magnitude has every bit
  // set.
  SH_DEC a = make(~0ull, 1, false, 0xFFFF);  // (2^80 - 1) / 10
  // 0x1000 is bit 12 of the top word, and 64 + 12 = 76.
  SH_DEC b = make(0, 0, false, 0x1000);      // 2^76
  EXPECT_EQ(CompareDecimal(&a, &b), 1);
  EXPECT_EQ(CompareDecimal(&b, &a), -1);
  SH_DEC na = a, nb = b;
  // With both signs negative the larger magnitude is the smaller value, so the answer must turn
  // round.
  na.flags = nb.flags = SHDEC_NEGATIVE;
  EXPECT_EQ(CompareDecimal(&na, &nb), -1);
  // Bringing d to the 28 places of c means 2^79 * 10^28, which is more than 2^172, so neither
  // 64-bit nor 128-bit arithmetic could hold the aligned value.
  SH_DEC c = make(0, 28, false, 0x8000), d = make(0, 0, false, 0x8000);  // 2^79 / 10^28 and 2^79
  EXPECT_EQ(CompareDecimal(&c, &d), -1);
  EXPECT_EQ(CompareDecimal(&d, &na), 1);
}

TEST(DecimalNumbers, IntegerConversions) {
  CodeRecorder rec;
  SH_DEC x = dec("-0.4");
  uint16_t u = 7;
  // -0.4 rounds to zero, and a negative value that becomes zero is accepted for an unsigned type,
  // with the warning for the lost digit. The 7 in u shows that the 0 was really stored.
  ASSERT_TRUE(ConvDecToUns(&u, &x));
  EXPECT_EQ(u, 0);
  EXPECT_EQ(rec.last(), SHDEC_DIGITS_DROPPED);
  // Half rounds away from zero, so this becomes -1, which no unsigned type holds.
  x = dec("-0.5");
  EXPECT_FALSE(ConvDecToUns(&u, &x));
  EXPECT_EQ(rec.last(), SHDEC_OUT_OF_RANGE);
  // Rounds down to exactly the largest uint32_t. The value with .5 below rounds up to 4294967296,
  // is refused, and must replace the earlier result with 0.
  x = dec("4294967295.4999");
  uint32_t ul = 0;
  ASSERT_TRUE(ConvDecToUnsLong(&ul, &x));
  EXPECT_EQ(ul, 4294967295u);
  x = dec("4294967295.5");
  EXPECT_FALSE(ConvDecToUnsLong(&ul, &x));
  EXPECT_EQ(ul, 0u);
  // Rounds to the magnitude 2147483648, which is one above the positive limit and allowed only
  // because the value is negative.
  x = dec("-2147483648.4");
  int32_t l = 0;
  rec.clear();
  ASSERT_TRUE(ConvDecToLong(&l, &x));
  EXPECT_EQ(l, INT32_MIN);
  EXPECT_EQ(rec.last(), SHDEC_DIGITS_DROPPED);
  // The magnitude is wider than 64 bits, yet after dropping 19 places only 120893 is left. The
  // range test therefore has to come after the rounding and not before it.
  x = make(~0ull, 19, true, 0xFFFF);  // -120892.58...
  rec.clear();
  ASSERT_TRUE(ConvDecToLong(&l, &x));
  EXPECT_EQ(l, -120893);
  x = make(123, 29);
  EXPECT_FALSE(ConvDecToLong(&l, &x));
  EXPECT_EQ(rec.last(), SHDEC_BAD_SCALE);
  // x still has 29 places, so the operand check fails first, and on that path the output pointer
  // is null as well: the store of 0 must be skipped.
  EXPECT_FALSE(ConvDecToInt(nullptr, &x));

  SH_DEC r;
  EXPECT_EQ(text(*ConvIntToDecimal(&r, -32768)), "-32768");
  EXPECT_EQ(text(*ConvUnsToDecimal(&r, 65535)), "65535");
  // 2147483648 has no positive int32_t, so the value must be widened before its magnitude is
  // taken.
  EXPECT_EQ(text(*ConvLongToDecimal(&r, INT32_MIN)), "-2147483648");
  EXPECT_EQ(text(*ConvUnsLongToDecimal(&r, 4294967295u)), "4294967295");
  EXPECT_EQ(ConvLongToDecimal(nullptr, 1), nullptr);
}

// Doubles come from the exact value, also for magnitudes of 2^79 and more
// and for magnitudes whose low word is zero.
TEST(DecimalNumbers, ToBinary) {
  struct Row {
    SH_DEC d;
    double expected;
  };
  // The rows with a non-zero top word, and the one with 28 places, are read through the digit
  // text. The row with 65536 * 12345 and the negative zero have small magnitudes and few places,
  // so they take the single division.
  const Row rows[] = {
      {make(~0ull, 0, false, 0xFFFF), 1208925819614629174706176.0},  // 2^80 - 1 rounds to 2^80
      {make(1, 0, false, 0x8000), 604462909807314587353088.0},       // 2^79 + 1
      {make(0, 0, false, 0xC000), 906694364710971881029632.0},       // 3 * 2^78
      {make(~0ull, 28, false, 0xFFFF), 1.208925819614629174706175e-4},
      {make(~0ull, 10, true, 0xFFFF), -120892581961462.9174706175},
      {make(65536ull * 12345, 12), 0.00080904192},
      {make(1, 28), 1e-28},
      {make(0, 4, true), 0.0},
  };
  for (const Row& r : rows) {
    double v = -1;
    ASSERT_EQ(ConvDecToDouble(&v, &r.d), &v) << text(r.d);
    EXPECT_EQ(v, r.expected) << text(r.d);
    // 0.0 and -0.0 compare equal, so the check above cannot see a minus sign on zero and the sign
    // bit has to be tested separately.
    EXPECT_FALSE(std::signbit(v) && r.expected == 0) << text(r.d);
  }
  float f = 0;
  SH_DEC big = make(~0ull, 0, false, 0xFFFF), third = dec("0.333333333333333333");
  EXPECT_EQ(*ConvDecToFloat(&f, &big), 1208925819614629174706176.0f);
  // The float is read straight from the digits. Going through a double first would round twice,
  // which can miss the nearest float.
  EXPECT_EQ(*ConvDecToFloat(&f, &third), 0.333333333333333333f);

  CodeRecorder rec;
  SH_DEC bad = make(1, 29);
  // A refused operand must still overwrite the 5 with 0, so a caller who ignores the null return
  // reads zero.
  double v = 5;
  EXPECT_EQ(ConvDecToDouble(&v, &bad), nullptr);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(rec.last(), SHDEC_BAD_SCALE);
  EXPECT_EQ(ConvDecToDouble(nullptr, &big), nullptr);
  EXPECT_EQ(rec.last(), SHDEC_NULL_ARGUMENT);
}

// Every decimal becomes the double nearest its value, on both sides of the
// 2^53 magnitude and the 22 places up to which one division is exact: the
// answer is the C library's reading of the digits with their exponent.
TEST(DecimalNumbers, ToBinaryIsTheNearestDouble) {
  constexpr uint64_t kTwo53 = 1ull << 53;
  // The values around 2^53 matter most: 2^53 - 1 still takes the division, 2^53 is the first
  // magnitude to take the text path, and 2^53 + 1 is the first whole number that no double holds.
  std::vector<uint64_t> mags = {0, 1, 9, 10, 12345, 999999999999999ull, kTwo53 - 1, kTwo53, kTwo53 + 1,
                                kTwo53 * 3 + 7, ~0ull};
  // A fixed, non-zero start makes the same magnitudes in every run; from zero the shifts and
  // exclusive ors below would yield nothing but zeros.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 400; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The shift runs through 0, 4, 8 up to 44 bits, so the magnitudes have very different lengths:
    // from 12 on they stay below 2^53, while smaller shifts mostly leave them above it. Only the
    // pushed copy is shifted, the state x keeps its bits.
    mags.push_back(x >> (i % 12 * 4));
  }
  for (uint64_t m : mags)
    for (int scale = 0; scale <= SHDEC_MAX_SCALE; ++scale)
      for (bool neg : {false, true}) {
        char digits[48];
        // A zero gets no minus sign in the text even when the record has one. The C library would
        // read "-0e-5" as -0.0, while the conversion is to give plain zero.
        snprintf(digits, sizeof digits, "%s%llue-%d", neg && m ? "-" : "", static_cast<unsigned long long>(m), scale);
        const SH_DEC d = make(m, scale, neg);
        const double expected = strtod(digits, nullptr);
        double v = -1;
        ASSERT_EQ(ConvDecToDouble(&v, &d), &v) << digits;
        // Compares bits and not values, so the wrong sign on a zero counts as a difference.
        ASSERT_EQ(memcmp(&v, &expected, sizeof v), 0) << digits << " gave " << v;
      }
}

// A double converts as the binary value it holds: 0.1 shows its binary
// error in the 18th place, and rounding to places sees 2.675 as the double
// below it.
TEST(DecimalNumbers, FromBinary) {
  EXPECT_EQ(from_double(0.1), "0.100000000000000006");
  // 16 places, because 123.456 * 10^17 would pass 2^63.
  EXPECT_EQ(from_double(-123.456), "-123.4560000000000031");
  EXPECT_EQ(from_double(9.2e18), "9200000000000000000");
  EXPECT_EQ(from_double(4.5), "4.500000000000000000");
  EXPECT_EQ(from_double(1e-18), "0.000000000000000001");
  EXPECT_EQ(from_double(-0.0), "0.00");
  CodeRecorder rec;
  // Below 5e-19 even 18 places would round to nothing, so the value is refused and a zero of two
  // places is left behind.
  EXPECT_EQ(from_double(4e-19), "null 0.00");
  EXPECT_EQ(rec.last(), SHDEC_OUT_OF_RANGE);
  EXPECT_EQ(from_double(__builtin_nan("")), "null 0.00");
  EXPECT_EQ(from_double(-__builtin_inf()), "null 0.00");
  float f = 0.5f;
  SH_DEC r;
  EXPECT_EQ(text(*ConvFloatToDecimal(&r, &f)), "0.500000000000000000");
  // The float nearest 9.2e18 is a whole number: all its digits are kept.
  f = 9.2e18f;
  EXPECT_EQ(text(*ConvFloatToDecimal(&r, &f)), "9200000267938955264");

  struct Row {
    double x;
    int16_t n;
    const char* expected;
    int code;
  };
  // Unlike the conversion that chooses its own places, this one does not fall back to fewer:
  // 123.4567 with 18 places needs more than 2^63 and fails, with 16 it fits. 0.001 with two places
  // rounds to zero and counts as out of range, while a true 0.0 succeeds but keeps two places and
  // not the five asked for.
  const Row rows[] = {
      {2.675, 2, "2.67", 0},
      {-2.5, 0, "-3", 0},
      {0.0, 5, "0.00", 0},
      {0.001, 2, "null 0.00", SHDEC_OUT_OF_RANGE},
      {1e19, 0, "null 0.00", SHDEC_OUT_OF_RANGE},
      {1.0, 19, "null 0.00", SHDEC_BAD_PLACES},
      {123.4567, 18, "null 0.00", SHDEC_OUT_OF_RANGE},
      {123.4567, 16, "123.4566999999999979", 0},
  };
  for (const Row& row : rows) {
    // Rows that succeed expect code 0, so the code of the row before must be gone.
    rec.clear();
    // A number of places out of range is refused before the record is touched, so the 0.00
    // expected for 19 places is the one set here.
    r = make(0, 2);
    const bool ok = ConvDoubleToDecimalRound(&r, row.x, row.n);
    EXPECT_EQ((ok ? "" : "null ") + text(r), row.expected) << row.x << " " << row.n;
    EXPECT_EQ(rec.last(), row.code) << row.x << " " << row.n;
  }
}

// A double becomes the value it holds, held with the places the conversion
// chooses; digits beyond those places round half up once. Products in
// binary floating point, or the shortest digits that read back as the same
// double, would lose the low digits of whole numbers the double holds.
TEST(DecimalNumbers, DoublesConvertExactlyFromTheValueTheyHold) {
  struct Row {
    double x;
    const char* expected;
    bool round_trips;  // the decimal reads back as x
  };
  // The number of places follows from 2^63 divided by the value. For 1152921504606846976, which is
  // 2^60, that is 8, below 10, so no place is kept; for 123456789012345680 it is about 74, so one
  // place is. 1.2345678901234567e-5 has only 14 digits left after 18 places, too few to read back
  // as the same double.
  const Row rows[] = {
      {123456789012345680.0, "123456789012345680.0", true},
      {-123456789012345680.0, "-123456789012345680.0", true},
      {98765432109876544.0, "98765432109876544.0", true},
      {4611686018427387904.0, "4611686018427387904", true},
      {1152921504606846976.0, "1152921504606846976", true},
      {9223372036854774784.0, "9223372036854774784", true},
      {1.0000000000000002, "1.000000000000000222", true},
      {1.5, "1.500000000000000000", true},
      {1.1, "1.100000000000000089", true},
      {0.3, "0.299999999999999989", true},
      {1.2345678901234567e-5, "0.000012345678901235", false},
      {5e-19, "0.000000000000000001", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(from_double(row.x), row.expected) << row.x;
    if (!row.round_trips) continue;
    // from_double returns only text, so the value is converted a second time to have a record for
    // the way back.
    SH_DEC d = make(0, 2);
    ASSERT_NE(ConvDoubleToDecimal(&d, &row.x), nullptr);
    double back = 0;
    ASSERT_NE(ConvDecToDouble(&back, &d), nullptr);
    EXPECT_EQ(back, row.x) << row.expected;
  }

  // Rounding to places starts from the same exact value (1.005 and 9.995
  // are held below their text; 0.125 is held exactly and rounds up).
  struct Places {
    // This type and the array below hide the function type and the helper of the same names for
    // the rest of the test.
    double x;
    int16_t n;
    const char* expected;
  };
  const Places places[] = {
      {123456789012345680.0, 1, "123456789012345680.0"},
      {1.005, 2, "1.00"},
      {-1.005, 2, "-1.00"},
      {9.995, 2, "9.99"},
      {0.125, 2, "0.13"},
      {1152921504606846976.0, 0, "1152921504606846976"},
      {1234.5, 0, "1235"},
  };
  for (const Places& p : places) {
    SH_DEC r = make(0, 2);
    const bool ok = ConvDoubleToDecimalRound(&r, p.x, p.n);
    EXPECT_EQ((ok ? "" : "null ") + text(r), p.expected) << p.x << " " << p.n;
  }
}

TEST(DecimalNumbers, TextForm) {
  // The longest text: 31 characters and the NUL, nothing written behind.
  char buffer[SHDEC_TEXT_SIZE + 4];
  // The filler makes a write past SHDEC_TEXT_SIZE visible in the four spare bytes.
  memset(buffer, 'x', sizeof buffer);
  // 31 characters: the minus sign, "0." and 28 places, of which the first three are zeros because
  // the magnitude has 25 digits.
  SH_DEC longest = make(~0ull, 28, true, 0xFFFF);
  ASSERT_EQ(ConvDecimalToAscii(buffer, &longest), buffer);
  EXPECT_STREQ(buffer, "-0.0001208925819614629174706175");
  EXPECT_EQ(strlen(buffer), 31u);
  EXPECT_EQ(std::string(buffer + SHDEC_TEXT_SIZE, 4), "xxxx");
  EXPECT_EQ(text(make(5, 3)), "0.005");
  EXPECT_EQ(text(make(0, 0, true)), "0");
  EXPECT_EQ(text(make(123, 1, true)), "-12.3");

  CodeRecorder rec;
  SH_DEC bad = make(1, -1);
  EXPECT_EQ(ConvDecimalToAscii(buffer, &bad), nullptr);
  // A refused operand leaves readable text in the buffer in addition to the null return.
  EXPECT_STREQ(buffer, "(null)");
  EXPECT_EQ(rec.last(), SHDEC_BAD_SCALE);
  EXPECT_EQ(ConvDecimalToAscii(buffer, nullptr), nullptr);
  EXPECT_STREQ(buffer, "(null)");
  EXPECT_EQ(rec.last(), SHDEC_NULL_ARGUMENT);
  EXPECT_EQ(ConvDecimalToAscii(nullptr, &longest), nullptr);
  // A null buffer reports the no-text code, not the null-argument code used for a null operand.
  EXPECT_EQ(rec.last(), SHDEC_NO_TEXT);
}

TEST(DecimalNumbers, ParseText) {
  // The result and the code have to be read together. 4.5e-19 delivers a zero with the
  // out-of-range code, whereas 1e999999999999 returns null with the same one. The exponent counts
  // before the range is judged: 123456789012345678901e-2 is 1234567890123456789.01 and fits after
  // rounding, with e-1 it is ten times larger and does not.
  const Case cases[] = {
      {"signs and zeros", [] { return parse("\t+-+007.50"); }, "-7.50", 0},
      {"only zeros", [] { return parse(" -0.000 "); }, "0", 0},
      {"no digits", [] { return parse("-"); }, "0", 0},
      {"largest magnitude", [] { return parse("9223372036854775807"); }, "9223372036854775807", 0},
      {"one above it", [] { return parse("9223372036854775808"); }, "null", SHDEC_OUT_OF_RANGE},
      {"largest with places", [] { return parse("922337203685477580.7"); }, "922337203685477580.7", 0},
      {"19 places round to 18", [] { return parse("0.1234567890123456785"); }, "0.123456789012345679",
       SHDEC_DIGITS_DROPPED},
      {"dropped zeros lose nothing", [] { return parse("1.50000000000000000000000"); }, "1.500000000000000000", 0},
      {"digits beyond 2^63 round", [] { return parse("1234567890123456789.5"); }, "1234567890123456790",
       SHDEC_DIGITS_DROPPED},
      // One rounding for the whole text: 1234567890123456789.57 is ...790, not ...791.
      {"integer digits dropped, then a fraction", [] { return parse("12345678901234567895.7e-1"); },
       "1234567890123456790", SHDEC_DIGITS_DROPPED},
      {"exponent moves the point", [] { return parse("0.000123e10"); }, "1230000", 0},
      {"exponent keeps places", [] { return parse("1.25e1"); }, "12.5", 0},
      {"positive exponent allows more places", [] { return parse("0.00000000000000000012e2"); }, "0.000000000000000012",
       0},
      {"at most 19 digits", [] { return parse("1.23456789012345678912e2"); }, "123.4567890123456789",
       SHDEC_DIGITS_DROPPED},
      {"negative exponent to 18 places", [] { return parse("123e-20"); }, "0.000000000000000001", SHDEC_DIGITS_DROPPED},
      {"4.5e-19 rounds to zero", [] { return parse("4.5e-19"); }, "0.000000000000000000", SHDEC_OUT_OF_RANGE},
      {"5e-19 rounds up", [] { return parse("5e-19"); }, "0.000000000000000001", SHDEC_DIGITS_DROPPED},
      {"far too small", [] { return parse("1e-999999999999"); }, "0.000000000000000000", SHDEC_OUT_OF_RANGE},
      {"far too large", [] { return parse("1e999999999999"); }, "null", SHDEC_OUT_OF_RANGE},
      {"zero with a huge exponent", [] { return parse("0e999999"); }, "0", 0},
      {"integer digits dropped, exponent takes them", [] { return parse("123456789012345678901e-2"); },
       "1234567890123456789", SHDEC_DIGITS_DROPPED},
      {"integer digits dropped beyond the exponent", [] { return parse("123456789012345678901e-1"); }, "null",
       SHDEC_OUT_OF_RANGE},
      {"thousands everywhere", [] { return parse(",1,2.3,4,"); }, "12.34", 0},
      {"exponent without digits", [] { return parse("1e"); }, "null", SHDEC_BAD_CHARACTER},
      {"exponent with a sign only", [] { return parse("1e+"); }, "null", SHDEC_BAD_CHARACTER},
      {"exponent with a point", [] { return parse("1e1.5"); }, "null", SHDEC_BAD_CHARACTER},
      {"blank inside", [] { return parse("1 2"); }, "null", SHDEC_BAD_CHARACTER},
      {"sign after a digit", [] { return parse("5-"); }, "null", SHDEC_BAD_CHARACTER},
      {"blanks only", [] { return parse("   "); }, "0", 0},
      {"null text", [] { return text_or_null(ConvAsciiToDecimal(nullptr, nullptr)); }, "null", SHDEC_NO_TEXT},
      {"null result", [] { return text_or_null(ConvAsciiToDecimal(nullptr, "1")); }, "null", SHDEC_NULL_ARGUMENT},
  };
  for (const Case& c : cases) {
    CodeRecorder rec;
    EXPECT_EQ(c.run(), c.expected) << c.what;
    EXPECT_EQ(rec.last(), c.code) << c.what;
  }
  // A text that is far longer than any number.
  std::string long_text = "0." + std::string(5000, '0') + "1";
  CodeRecorder rec;
  EXPECT_EQ(parse(long_text.c_str()), "0.000000000000000000");
  // With no exponent, this rounding to zero is reported as dropped digits, not as out of range
  // like 4.5e-19 in the table.
  EXPECT_EQ(rec.last(), SHDEC_DIGITS_DROPPED);
}

TEST(DecimalNumbers, PackedBcd) {
  SH_DEC longest = make(~0ull, 28, true, 0xFFFF), r;
  unsigned char out[SHDEC_BCD_SIZE + 4];
  memset(out, 0xEE, sizeof out);
  uint32_t n = 0;
  ASSERT_EQ(shDecToBCD(out, &n, &longest), out);
  // The 31 characters of the longest text and one filler make 32 half bytes.
  EXPECT_EQ(n, 16u);
  EXPECT_EQ(out[0], 0xCD);  // padding, '-'
  EXPECT_EQ(out[1], 0x0A);  // "0."
  EXPECT_EQ(out[SHDEC_BCD_SIZE], 0xEE);
  ASSERT_EQ(shBCDToDec(out, n, &r), &r);
  EXPECT_EQ(text(r), "-0.000120892581961463");  // parsed back to 18 places

  const char* values[] = {"0.00", "-12345678901234567.89", "7", "922337203685477580.7"};
  for (const char* v : values) {
    SH_DEC d = make(0, 2);
    // A zero parsed from text loses its places, as " -0.000 " gives "0", so the zero with two
    // places has to be built by hand.
    if (strcmp(v, "0.00")) d = dec(v);
    ASSERT_TRUE(shDecToBCD(out, &n, &d)) << v;
    ASSERT_EQ(shBCDToDec(out, n, &r), &r) << v;
    // Equality here is by value, so the scale of the decoded record is not checked.
    EXPECT_EQ(CompareDecimal(&r, &d), 0) << v;
  }

  CodeRecorder rec;
  // The half byte B stands for no character, and it comes after a valid digit, so the failure must
  // be found in the middle of the data.
  const unsigned char bad[] = {0x1B};
  EXPECT_EQ(shBCDToDec(bad, 1, &r), nullptr);
  EXPECT_EQ(rec.last(), SHDEC_BAD_CHARACTER);
  EXPECT_EQ(shBCDToDec(bad, 0, &r), nullptr);
  EXPECT_EQ(rec.last(), SHDEC_NO_TEXT);
  unsigned char many[36];
  memset(many, 0x11, sizeof many);
  EXPECT_EQ(shBCDToDec(many, 36, &r), nullptr);
  EXPECT_EQ(rec.last(), SHDEC_OUT_OF_RANGE);
  many[0] = 0xC0;  // "0" and 68 ones: too large a number
  EXPECT_EQ(shBCDToDec(many, 35, &r), nullptr);
  EXPECT_EQ(rec.last(), SHDEC_OUT_OF_RANGE);
  EXPECT_EQ(shDecToBCD(out, nullptr, &longest), nullptr);
  EXPECT_EQ(rec.last(), SHDEC_NULL_ARGUMENT);
  EXPECT_EQ(shDecToBCD(out, &n, nullptr), nullptr);
  EXPECT_EQ(rec.last(), SHDEC_NULL_ARGUMENT);
}
