/*
 * Checks kvplat_crc32 against known sums, the empty text's 0 among them, and that changing the
 * last digit changes the result.
 */
#include <gtest/gtest.h>

#include "kvplat_crc32.h"

namespace {

TEST(Crc32, AnswersTheCheckValuesOfTheCommonForm) {
  const struct {
    const char* text;
    uint32_t sum;
  } rows[] = {{"", 0u}, {"a", 0xE8B7BE43u}, {"123456789", 0xCBF43926u}};
  for (const auto& r : rows) EXPECT_EQ(r.sum, kvplat_crc32(r.text, strlen(r.text))) << r.text;
  // One changed bit changes the sum.
  EXPECT_NE(kvplat_crc32("123456788", 9), kvplat_crc32("123456789", 9));
}

}  // namespace
