// The script's random numbers: the range, the degenerate bounds and
// reproducible sequences after seeding.
#include <set>
#include <vector>

#include "values_fixture.h"

namespace {

using ValueRandom = ValuesTest;

// A bound below 1 gives 0. For 40000 the 15-bit generator is the limit: its highest number, 32767,
// gives 32768.
TEST_F(ValueRandom, BoundsOfTheRange) {
  const struct {
    int32_t n;
    int32_t low, high;
  } cases[] = {{1, 1, 1}, {0, 0, 0}, {-5, 0, 0}, {6, 1, 6}, {40000, 1, 40000}};
  ot_randomize(ctx_, 7);
  for (const auto& c : cases)
    for (int i = 0; i < 200; ++i) {
      const int32_t r = ot_rand(ctx_, c.n);
      EXPECT_GE(r, c.low) << c.n;
      EXPECT_LE(r, c.high) << c.n;
    }
}

// Seeding restarts the process's generator, so the first draw must be complete before the next
// seed is set.
TEST_F(ValueRandom, SeedingRepeatsTheSequence) {
  auto draw = [&](uint32_t seed) {
    ot_randomize(ctx_, seed);
    std::vector<int32_t> out;
    for (int i = 0; i < 20; ++i) out.push_back(ot_rand(ctx_, 1000));
    return out;
  };
  const std::vector<int32_t> first = draw(12345);
  EXPECT_EQ(draw(12345), first);
  EXPECT_NE(draw(54321), first);
  // Guards against a constant sequence, which would pass the repeat check.
  EXPECT_GT(std::set<int32_t>(first.begin(), first.end()).size(), 10u) << "values spread over the range";
}

}  // namespace
