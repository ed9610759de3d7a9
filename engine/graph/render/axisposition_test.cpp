// Where values stand on an axis: numbers by the scale, date-times by their
// distance from the scale's first value in the unit it steps by.
#include "graph/api/bgrlayout.h"
#include "scene_fixture.h"

namespace {

using scenetest::SceneTest;

// Checks the two halves of a date axis, where a date stands and which date comes next, and then
// the labels that both produce together. Day builds dates at midnight with months counted from 1,
// so expected and actual fields are in the same form. The position test changes the step unit over
// one fixed range, the stepping test needs no graph, and the last test runs the axis drawing and
// reads the labels' x positions.
SH_TIME Day(int year, int month, int day) {
  SH_TIME t;
  shdtBuildTime(&t, year, month, day, 0, 0, 0, 0);
  return t;
}

// The range is two months or 60 days long, as 2020 is a leap year. February 15 is 1 + 14/29 months
// in, about 148.3 of the 200 pixels, hence 248.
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
  // The scale keeps its date type, yet a value that can be read as a number is placed by the
  // numeric bounds: 5 of 10 is the middle.
  a.minimum = 0;
  a.maximum = 10;
  EXPECT_EQ(BgrAxisValueToPosition(&a, 100, 300, n), 200);
  // A missing value stands at the start of the axis.
  EXPECT_EQ(BgrAxisValueToPosition(&a, 100, 300, nullptr), 100);
  BgrDelete(n);
}

}  // namespace

namespace {

// Two days after February 28 is March 1, because the leap day counts. A month after January 31
// would pass the end of February and stops at the 29th.
TEST(NextDate, StepsByTheUnitOfTheScale) {
  struct Case {
    uint32_t unit;
    double interval;
    SH_TIME from, to;
  } cases[] = {
      {BGR_UNIT_DAYS, 2, Day(2020, 2, 28), Day(2020, 3, 1)},
      {BGR_UNIT_MONTHS, 1, Day(2020, 1, 31), Day(2020, 2, 29)},  // kept inside February
      {BGR_UNIT_YEARS, 1, Day(2019, 6, 1), Day(2020, 6, 1)},
  };
  for (const Case& c : cases) {
    BgrAxisScale a{};
    a.stepUnit = c.unit;
    a.majorInterval = c.interval;
    SH_TIME t = c.from;
    ASSERT_EQ(BgrAxisNextDate(&a, &t), 0);
    EXPECT_EQ(t.year, c.to.year);
    EXPECT_EQ(t.month, c.to.month);
    EXPECT_EQ(t.day, c.to.day);
  }
  BgrAxisScale a{};
  SH_TIME t = Day(2020, 1, 1);
  // An hour after 23:30 has to carry into the next day.
  shdtBuildTime(&t, 2020, 1, 1, 23, 30, 0, 0);
  a.stepUnit = BGR_UNIT_HOURS;
  a.majorInterval = 1;
  BgrAxisNextDate(&a, &t);
  EXPECT_EQ(t.day, 2);
  EXPECT_EQ(t.hour, 0);
  a.stepUnit = BGR_UNIT_DEFAULT;
  // A unit without a step reports -1, and the tick loop of the axis drawing ends on any result but
  // 0.
  EXPECT_EQ(BgrAxisNextDate(&a, &t), -1);
}

TEST_F(SceneTest, ADateAxisIsLabelledAtEveryStep) {
  // Type 13 is laid out as a scatter graph, whose category axis takes its ticks from the scale.
  graph->SetType(13, false);
  graph->layoutRects->rects[BGR_RECT_PLOT] = RECT{10, 20, 310, 220};
  graph->layoutRects->rects[6] = RECT{10, 220, 310, 240};
  BgrAxisScale& x = graph->axes[BGR_AXIS_CATEGORY]->scale;
  x.dataType = BGR_KIND_DATE;
  x.hasBounds = 1;
  x.minValue = Day(2020, 1, 1);
  x.maxValue = Day(2020, 1, 11);
  x.stepUnit = BGR_UNIT_DAYS;
  // Two of ten days over 300 pixels make 60 pixels per tick, and the last day gets a label too.
  x.majorInterval = 2;
  x.majorDivisionCount = 5;
  BgrDrawAxesAfter(graph);
  std::vector<int32_t> at;
  // The labels are owned by the axis, so its own chain leads to them; the cast skips figures that
  // are not text.
  for (BgrObject* o = graph->axes[BGR_AXIS_CATEGORY]->figureChain; o; o = static_cast<BgrFigure*>(o)->nextOfOwner)
    if (auto* f = dynamic_cast<BgrTextFigure*>(static_cast<BgrFigure*>(o))) at.push_back(f->x);
  EXPECT_EQ(at, (std::vector<int32_t>{10, 70, 130, 190, 250, 310}));
}

}  // namespace
