// Where values stand on an axis: numbers by the scale, date-times by their
// distance from the scale's first value in the unit it steps by.
#include "graph/api/bgrlayout.h"
#include "scene_fixture.h"

namespace {

using scenetest::SceneTest;

SH_TIME Day(int year, int month, int day) {
  SH_TIME t;
  shdtBuildTime(&t, year, month, day, 0, 0, 0, 0);
  return t;
}

TEST_F(SceneTest, DateTimesStandByTheirDistanceInTheStepUnit) {
  BgrAxisScale a{};
  a.dataType = BGR_KIND_DATE;
  a.hasBounds = 1;
  a.minValue = Day(2020, 1, 1);
  a.maxValue = Day(2020, 3, 1);
  struct Case {
    uint32_t unit;
    SH_TIME at;
    int32_t position;
  } cases[] = {
      {BGR_UNIT_MONTHS, Day(2020, 2, 1), 200},   // one month of two
      {BGR_UNIT_MONTHS, Day(2020, 2, 15), 248},  // and 14 days of a 29-day February
      {BGR_UNIT_DAYS, Day(2020, 1, 31), 200},    // 30 days of 60
      {BGR_UNIT_YEARS, Day(2020, 1, 31), 200},   // years measure in days too
      {BGR_UNIT_DAYS, Day(2019, 12, 31), 100},   // before the first value
      {BGR_UNIT_DAYS, Day(2020, 3, 2), 300},     // after the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    a.stepUnit = c.unit;
    BgrDateTimeValue* v = BgrNew<BgrDateTimeValue>(*root, graph->textDefaults, &c.at);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(BgrAxisValueToPosition(&a, 100, 300, v), c.position);
    BgrDelete(v);
  }
  BgrNumberValue* n = BgrNew<BgrNumberValue>(*root, graph->textDefaults, 5.0);
  a.minimum = 0;
  a.maximum = 10;
  EXPECT_EQ(BgrAxisValueToPosition(&a, 100, 300, n), 200);
  EXPECT_EQ(BgrAxisValueToPosition(&a, 100, 300, nullptr), 100);
  BgrDelete(n);
}

}  // namespace
