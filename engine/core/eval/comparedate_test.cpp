// The order of two dates: year, month and day only.
#include "eval_fixture.h"

namespace {

using evaltest::date;
using evaltest::datetime;

TEST(CompareDate, OrdersByYearMonthAndDayAlone) {
  struct Case {
    SH_TIME a, b;
    int sign;
  } cases[] = {
      {date(2003, 5, 1), date(2003, 4, 30), 1},
      {date(2003, 4, 30), date(2003, 5, 1), -1},
      {date(1999, 12, 31), date(2000, 1, 1), -1},
      {date(2003, 4, 2), date(2003, 4, 1), 1},
      // The time of day is not compared.
      {datetime(2003, 4, 1, 23, 59, 59, 7), datetime(2003, 4, 1, 0, 0, 0, 5), 0},
  };
  for (const Case& c : cases) {
    const int d = rzCompareDate(&c.a, &c.b);
    EXPECT_EQ((d > 0) - (d < 0), c.sign);
  }
  // The difference of the first field that differs.
  const SH_TIME a = date(2003, 5, 1), b = date(2003, 4, 30);
  EXPECT_EQ(rzCompareDate(&a, &b), 1);
  const SH_TIME c = date(2003, 4, 30), d = date(2003, 4, 1);
  EXPECT_EQ(rzCompareDate(&c, &d), 29);
}

}  // namespace
