// The limb arithmetic: long division against its defining identity on limbs
// chosen to force quotient corrections, and digit counts at powers of ten.
#include "wideint.h"

#include <gtest/gtest.h>

#include <random>

using namespace kvdec;

namespace {

// About two limbs in three come from the edge values and the rest are random. trim then drops zero
// top limbs, so the result can be shorter than limbs, or zero.
Wide random_wide(std::mt19937& rng, int limbs) {
  static const uint32_t kEdges[] = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFE, 0xFFFFFFFF};
  Wide a;
  for (int i = 0; i < limbs; ++i) a.w[i] = rng() % 3 ? kEdges[rng() % 8] : static_cast<uint32_t>(rng());
  a.n = limbs;
  trim(a);
  return a;
}

}  // namespace

TEST(WideInt, DivisionIdentity) {
  std::mt19937 rng(99);
  for (int i = 0; i < 200000; ++i) {
    Wide u = random_wide(rng, 1 + rng() % 9), v = random_wide(rng, 1 + rng() % 5);
    if (is_zero(v)) continue;
    Wide q, r, back;
    divide(u, v, q, r);
    // The identity alone would also hold for q = 0 and r = u, so the remainder has to be checked
    // against v as well.
    ASSERT_LT(compare(r, v), 0);
    multiply(q, v, back);
    add(back, r);
    ASSERT_EQ(compare(back, u), 0) << i;
  }
}

TEST(WideInt, DigitsAndPowers) {
  Wide p;
  set_u64(p, 1);
  for (int k = 0; k <= 90; ++k) {
    EXPECT_EQ(digit_count(p), k + 1) << k;
    Wide below = p;
    Wide one;
    set_u64(one, 1);
    subtract(below, one);
    // At k = 0 below is zero, which counts as no digits.
    EXPECT_EQ(digit_count(below), k) << k;
    mul_pow10(p, 1);
  }
  Wide a;
  set_u64(a, 0xF0F0F0F0F0F0F0F0ull);
  shift_right(a, 36);
  // Shifting out 36 of 64 bits leaves the top 28, which are seven hex digits.
  EXPECT_EQ(low_u64(a), 0xF0F0F0Full);
  shift_right(a, 64);
  EXPECT_TRUE(is_zero(a));
}
