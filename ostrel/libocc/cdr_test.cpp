// The encoding's alignment, both byte orders and the bounds of its reader.
#include <gtest/gtest.h>

#include "cdr.h"

namespace {

using occ::CdrIn;
using occ::CdrOut;

TEST(Cdr, ValuesAreAlignedFromTheOriginAndReadBackInEitherOrder) {
  CdrOut out;
  out.octet(7);
  out.ushort(0x1234);
  out.ulong(0xA1B2C3D4);
  out.octet(1);
  out.float64(-1.25);
  out.string("abc");
  const std::vector<uint8_t> le = out.bytes();
  // octet, pad, ushort, ulong at 4, octet at 8, pad to 16, double, ulong length at 24, "abc\0".
  const std::vector<uint8_t> expected = {7, 0, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 1, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0xF4, 0xBF, 4, 0, 0, 0, 'a', 'b', 'c', 0};
  EXPECT_EQ(le, expected);
  // The same values big-endian, as another machine writes them.
  const std::vector<uint8_t> be = {7, 0, 0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 1, 0, 0, 0, 0, 0, 0, 0,
                                   0xBF, 0xF4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 'a', 'b', 'c', 0};
  for (const auto& [bytes, big] : {std::pair{le, false}, std::pair{be, true}}) {
    SCOPED_TRACE(big);
    CdrIn in(bytes.data(), bytes.size(), big);
    uint8_t o = 0, b = 0;
    uint16_t s = 0;
    uint32_t l = 0;
    double d = 0;
    std::string text;
    ASSERT_TRUE(in.octet(o) && in.ushort(s) && in.ulong(l) && in.octet(b) && in.float64(d) && in.string(text));
    EXPECT_EQ(o, 7);
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(l, 0xA1B2C3D4u);
    EXPECT_EQ(d, -1.25);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(in.left(), 0u);
  }
}

// Damaged input answers false and never reads outside the bytes.
TEST(Cdr, TheReaderRefusesWhatTheBytesCannotHold) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"string longer than the bytes", {9, 0, 0, 0, 'a', 'b', 0}},
      {"string of length 0", {0, 0, 0, 0}},
      {"string without its zero", {3, 0, 0, 0, 'a', 'b', 'c'}},
      {"string with a zero inside", {4, 0, 0, 0, 'a', 0, 'c', 0}},
      {"length cut short", {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CdrIn in(c.bytes.data(), c.bytes.size(), false);
    std::string s;
    EXPECT_FALSE(in.string(s));
    EXPECT_FALSE(in.ok());
  }
  const std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x0F, 1, 2};
  CdrIn in(huge.data(), huge.size(), false);
  std::vector<uint8_t> seq;
  EXPECT_FALSE(in.octets(seq));
  CdrIn count(huge.data(), huge.size(), false);
  uint32_t n = 0;
  EXPECT_FALSE(count.count(n, 4)) << "a count the bytes left cannot hold";
  const std::vector<uint8_t> order = {2, 0, 0, 0};
  EXPECT_FALSE(CdrIn::encapsulation(order.data(), order.size()).ok()) << "byte order octet other than 0 or 1";
}

}  // namespace
