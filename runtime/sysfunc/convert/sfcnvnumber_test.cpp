// The numeric conversions of numbers, texts, blobs and other types: the
// width each keeps, the texts that give 0, and the null results.
#include <math.h>
#include <string.h>

#include <string>

#include "sysfunc/frame/sfcall_test.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

// Each helper runs one handler on one argument, checks the result's type and reads the value where
// that type keeps it. Integers, longs and reals lie in item.value itself, while doubles and
// decimals lie at the address it holds.
class NumberConversions : public HandlerTest {
 protected:
  // For OT_INTEGER only the low 16 bits count, read with their sign: 40000 is 0x9C40 and comes out
  // as -25536.
  int32_t whole(Handler h, OT_DATA_NODE x, uint16_t type, uint16_t flags) {
    OT_STACK_NODE r = call(h, {x});
    EXPECT_EQ(type, r.item.type);
    EXPECT_EQ(flags, r.item.flags);
    return type == OT_INTEGER ? (int16_t)r.item.value : (int32_t)r.item.value;
  }
  double floating(Handler h, OT_DATA_NODE x) {
    OT_STACK_NODE r = call(h, {x});
    if (h == fnReal) {
      EXPECT_EQ(OT_REAL, r.item.type);
      float f;
      // The float's bits lie in item.value, so they are copied; a cast would convert the bits as
      // if they were a whole number.
      memcpy(&f, &r.item.value, sizeof f);
      return f;
    }
    EXPECT_EQ(OT_DOUBLE, r.item.type);
    return *at<double>(r.item.value);
  }
  std::string dec(OT_DATA_NODE x) {
    OT_STACK_NODE r = call(fnDec, {x});
    EXPECT_EQ(OT_DECIMAL, r.item.type);
    EXPECT_FALSE(is_null(r));
    char text[48];
    ConvDecimalToAscii(text, at<SH_DEC>(r.item.value));
    return text;
  }
};

TEST_F(NumberConversions, IntegersAndLongsKeepTheirLowBits) {
  // This text is one character longer than the 100-character text of "beyond 64 bits", so one case
  // tries the length and the other the magnitude.
  const std::string valid101 = "1" + std::string(100, '0');
  const int16_t raw16 = 0x1234;
  const int32_t raw32 = -123456;
  // Texts, doubles and longs wrap: 3000000000 is 0xB2D05E00, whose low half 0x5E00 is 24064, and
  // 70000 - 65536 is 4464. A decimal beyond 16 bits gives 0 as an integer instead. A blob must
  // hold enough bytes for the result, so two bytes make an integer but leave the long 0.
  struct Case {
    const char* what;
    OT_DATA_NODE x;
    int32_t integer, long_;
  } cases[] = {
      {"12.9", stringv("12.9"), 12, 12},
      {"-12.9", stringv("-12.9"), -12, -12},
      {"40000", stringv("40000"), -25536, 40000},
      {"thousands", stringv("1,234.5"), 1234, 1234},
      {"3e9", stringv("3000000000"), 24064, -1294967296},
      {"101 bytes", stringv(valid101.c_str()), 0, 0},
      {"beyond 64 bits", stringv(("1" + std::string(99, '0')).c_str()), 0, 0},
      {"no number", stringv("12x"), 0, 0},
      {"empty", stringv(""), 0, 0},
      {"double", doublev(-3.7), -3, -3},
      {"double 70000.9", doublev(70000.9), 4464, 70000},
      {"huge double", doublev(1e300), 0, 0},
      {"not a number", doublev(NAN), 0, 0},
      {"decimal", decv(-70000), 0, -70000},
      {"long", longv(70000), 4464, 70000},
      {"blob of 2", blob(&raw16, 2), 0x1234, 0},
      {"blob of 4", blob(&raw32, 4), (int16_t)raw32, raw32},
      {"empty blob", blob("", 0), 0, 0},
      {"boolean", OT_DATA_NODE{1, 0x0500, OT_BOOLEAN}, 0, 0},
      {"character", charv('7'), 7, 7},
  };
  for (Case& c : cases) {
    OT_DATA_NODE copy = c.x;
    // Other items carry their value in the node, so the plain copy is enough for them. The size
    // depends on the type: a text with its zero, a blob with its 4-byte length, 8 bytes for a
    // double and 16 for a decimal.
    if (c.x.flags == OT_OWN_HEAP_FLAGS) {
      // Each handler takes its argument's data: give the second a copy.
      const size_t n = c.x.type == OT_STRING ? strlen(at<char>(c.x.value)) + 1
                       : c.x.type == OT_BLOB ? 4 + *at<uint32_t>(c.x.value)
                       : c.x.type == OT_DOUBLE ? 8 : 16;
      // This has to happen before fnInteger runs, because c.x's data is gone afterwards.
      copy = heap(c.x.type, at<void>(c.x.value), n);
    }
    EXPECT_EQ(c.integer, whole(fnInteger, c.x, OT_INTEGER, 0x0500)) << c.what;
    EXPECT_EQ(c.long_, whole(fnLong, copy, OT_LONG, 0x1D00)) << c.what;
  }
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(NumberConversions, RealsDoublesAndDecimals) {
  EXPECT_EQ(2.25, floating(fnDouble, stringv("2.25")));
  EXPECT_EQ(-1234.5, floating(fnDouble, stringv("-1,234.5")));
  // The expected value is the float nearest 0.1 widened to double, which differs from the double
  // 0.1.
  EXPECT_EQ((double)0.1f, floating(fnReal, stringv("0.1")));
  EXPECT_EQ(0.0, floating(fnDouble, stringv("zwei")));
  EXPECT_EQ(5.0, floating(fnDouble, OT_DATA_NODE{5, 0x0500, OT_UINT}));
  const double raw = 6.5;
  EXPECT_EQ(6.5, floating(fnDouble, blob(&raw, 8)));
  // One byte short of a double gives 0, not a value made of the bytes there are.
  EXPECT_EQ(0.0, floating(fnDouble, blob(&raw, 7)));
  const float rawf = 1.25f;
  EXPECT_EQ(1.25, floating(fnReal, blob(&rawf, 4)));
  EXPECT_EQ("12.345", dec(stringv("12.345")));
  EXPECT_EQ("1234.5", dec(stringv("1,234.5")));
  EXPECT_EQ("0", dec(stringv("abc")));
  EXPECT_EQ("-7", dec(longv(-7)));
  EXPECT_EQ("0", dec(OT_DATA_NODE{1, 0x0500, OT_BOOLEAN}));
  SH_DEC d{};
  ConvAsciiToDecimal(&d, "98.76");
  EXPECT_EQ("98.76", dec(blob(&d, sizeof d)));
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(NumberConversions, NullArgumentsGiveNullResultsOfTheirType) {
  struct Case {
    Handler h;
    uint16_t type, flags;
  } cases[] = {{fnInteger, OT_INTEGER, 0x0501}, {fnLong, OT_LONG, 0x1D01}, {fnReal, OT_REAL, 0x0901},
               {fnDouble, OT_DOUBLE, 0x0D01},   {fnDec, OT_DECIMAL, 0x0D01}};
  for (const Case& c : cases) {
    // The argument is a null text for each handler, so the result's type can come only from the
    // handler. The flags are those of a value with the lowest bit set, such as 0x0501 for 0x0500.
    OT_STACK_NODE r = call(c.h, {nullv(OT_STRING)});
    EXPECT_EQ(c.type, r.item.type);
    EXPECT_EQ(c.flags, r.item.flags) << c.type;
  }
  // The low half is taken without its sign and the high half with it: 2 * 65536 + 1 is 131073, and
  // -1 with 0 gives 65535.
  struct Pair {
    int16_t low, high;
    int32_t want;
  } pairs[] = {{1, 2, 131073}, {-1, -1, -1}, {-1, 0, 65535}, {0, -32768, INT32_MIN}};
  for (const Pair& p : pairs) {
    OT_STACK_NODE r = call(fnLong2, {i(p.low), i(p.high)});
    EXPECT_EQ(OT_LONG, r.item.type);
    EXPECT_EQ(p.want, (int32_t)r.item.value) << p.low << " " << p.high;
  }
  // One null half is enough to make the result null, whichever it is, and the value must then be 0
  // as well.
  for (auto args : {std::vector<OT_DATA_NODE>{nullv(OT_INTEGER), i(1)}, {i(1), nullv(OT_INTEGER)}}) {
    OT_STACK_NODE r = call(fnLong2, args);
    EXPECT_EQ(0x1D01, r.item.flags);
    EXPECT_EQ(0u, r.item.value);
  }
  EXPECT_EQ(baseline_, bytes_in_use());
}

}  // namespace
