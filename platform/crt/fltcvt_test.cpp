// _ecvt, _fcvt and _gcvt against outputs of the Windows C runtime: half-up
// rounding on the first 17 digits, zeros past them, the "1#INF" family and
// _gcvt's kept decimal point.
#include <math.h>
#include <string.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kvcrt.h"

namespace {

// Checks the digit conversions against tables of literal results, comparing the text, the position
// of the decimal point and the sign. _ecvt and _fcvt share one row type, where count means total
// digits for the first and places after the point for the second. Further tests cover the NaN
// spellings, the per-thread result buffer and _gcvt's choice between fixed and exponent notation.
struct Cvt {
  double value;
  int count;
  const char* digits;
  int dec, sign;
};

const Cvt kEcvt[] = {
    {3.1415926535, 10, "3141592654", 1, 0},
    {-3.1415926535, 3, "314", 1, 1},
    {999.96, 4, "1000", 4, 0},                       // carry out of the first digit
    {0.1, 20, "10000000000000001000", 0, 0},         // 17 digits, then zeros
    {0.0, 3, "000", 0, 0},
    {-0.0, 2, "00", 0, 1},
    {1e300, 3, "100", 301, 0},
    {5e-324, 2, "49", -323, 0},
    {0.125, 2, "13", 0, 0},                          // half up, not to even
    {HUGE_VAL, 5, "1#INF", 1, 0},
    {-HUGE_VAL, 3, "1#J", 1, 1},                     // "1#I" rounded on 'N'
    {12.5, 0, "", 2, 0},
};

// The digit count asked for is the point position plus count. For 123456.0 and -2 that is 6 - 2 =
// 4 digits, "1234", and the following 5 rounds it to "1235". For 0.04 it is -1 + 1 = 0 digits, and
// the 4 does not round up, so the text is empty.
const Cvt kFcvt[] = {
    {3.1415926535, 7, "31415927", 1, 0},
    {0.125, 2, "13", 0, 0},
    {2.5, 0, "3", 1, 0},
    {0.05, 1, "1", 0, 0},                            // rounding moves the point
    {0.04, 1, "", -1, 0},
    {0.001, 1, "", -2, 0},
    {-1.5, 3, "1500", 1, 1},
    {0.0, 3, "000", 0, 0},
    {1.0 / 3, 20, "33333333333333331000", 0, 0},
    {123456.0, -2, "1235", 6, 0},
    {1e22, 2, "1000000000000000000000000", 23, 0},
};

TEST(FloatCvt, EcvtAndFcvt) {
  for (const Cvt& c : kEcvt) {
    // Starting at 99, a value in no row, makes a call that leaves dec or sign unwritten fail.
    int dec = 99, sign = 99;
    EXPECT_STREQ(_ecvt(c.value, c.count, &dec, &sign), c.digits) << c.value << " " << c.count;
    EXPECT_EQ(dec, c.dec) << c.value;
    EXPECT_EQ(sign, c.sign) << c.value;
  }
  for (const Cvt& c : kFcvt) {
    int dec = 99, sign = 99;
    EXPECT_STREQ(_fcvt(c.value, c.count, &dec, &sign), c.digits) << c.value << " " << c.count;
    EXPECT_EQ(dec, c.dec) << c.value;
    EXPECT_EQ(sign, c.sign) << c.value;
  }
}

TEST(FloatCvt, NotANumberKinds) {
  int dec, sign;
  double indefinite;
  const unsigned long long bits = 0xFFF8000000000000ull;  // the default NaN of 0.0 / 0.0
  memcpy(&indefinite, &bits, sizeof bits);
  // "1#IND" has five characters, so the sixth digit is a filler zero; "1#QNAN" fills all six.
  EXPECT_STREQ(_ecvt(indefinite, 6, &dec, &sign), "1#IND0");
  EXPECT_EQ(sign, 1);
  EXPECT_STREQ(_ecvt(NAN, 6, &dec, &sign), "1#QNAN");
  EXPECT_EQ(sign, 0);
  char buf[32];
  // The point goes after the first character, and the zeros that pad the text to 8 digits are
  // trimmed again.
  EXPECT_STREQ(_gcvt(HUGE_VAL, 8, buf), "1.#INF");
}

TEST(FloatCvt, BufferIsPerThread) {
  int dec, sign;
  char* mine = _fcvt(1.25, 2, &dec, &sign);
  std::string other;
  std::thread([&] { other = _fcvt(9.75, 1, &dec, &sign); }).join();
  // Read only after the other thread has converted its value; a buffer shared by both would hold
  // "98" here.
  EXPECT_STREQ(mine, "125");
  EXPECT_EQ(other, "98");
}

// Fixed notation is kept while the decimal exponent lies between -1 and digits - 1. So 100.0 with
// 3 digits (exponent 2) stays fixed, while 0.0123456789012 (exponent -2) does not. The choice
// precedes rounding: 9.9999 has exponent 0 and becomes "10." rather than an exponent form.
TEST(FloatCvt, Gcvt) {
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {-1234567890.123, 12, "-1234567890.12"},
      {-12345678901.23, 12, "-12345678901.2"},
      {-123456789012.3, 12, "-123456789012."},
      {-1234567890123.0, 12, "-1.23456789012e+012"},
      {12.3456789012, 12, "12.3456789012"},
      {0.123456789012, 12, "0.123456789012"},
      {0.0123456789012, 12, "1.23456789012e-002"},
      {1.0, 5, "1."},
      {0.5, 5, "0.5"},
      {0.0, 5, "0."},
      {100.0, 3, "100."},
      {1.5e20, 5, "1.5e+020"},
      {1e-5, 3, "1.e-005"},
      {9.9999, 3, "10."},
      {1e300, 2, "1.e+300"},
      {-2.5, 1, "-3."},
  };
  for (const Case& c : cases) {
    char buf[64];
    EXPECT_EQ(_gcvt(c.value, c.digits, buf), buf);
    EXPECT_STREQ(buf, c.text) << c.value << " " << c.digits;
  }
}

}  // namespace
