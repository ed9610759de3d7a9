// Axis scales: automatic numeric bounds, intervals and divisions, ticks that
// land exactly on decimal steps, positions, and date-time step units.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "graph/api/bgraxis.h"

namespace {

// Each test fills a zeroed BgrAxisScale, has BgrAxisScaleNumbers or BgrAxisScaleDates work out its
// bounds, interval and division count, and compares the fields left in it. Ticks and positions are
// read from the scale afterwards, so the scaling call has to come first and must be repeated when
// the bounds change. Most expectations sit in tables whose row name is traced on failure. Date
// results are compared as text, which makes a mismatch readable.
BgrAxisScale value_axis(uint32_t scaleType = BGR_SCALE_LINEAR) {
  BgrAxisScale a{};
  a.axisId = BGR_AXIS_VALUE;
  a.autoScale = 1;
  a.maximum = 100.0;
  a.dataType = BGR_KIND_NUMBER;
  a.scaleType = scaleType;
  return a;
}

// The first tick is included. The walk ends when the next call refuses or at 100 ticks, so a step
// that never reaches the end fails a test instead of hanging it. A scale without an interval gives
// an empty list.
std::vector<double> ticks_up(const BgrAxisScale& a) {
  std::vector<double> out;
  double t;
  if (BgrAxisFirstNumber(&a, &t) != 0) return out;
  do out.push_back(t);
  while (BgrAxisNextNumber(&a, &t) == 0 && out.size() < 100);
  return out;
}

// The starting tick is left out here, so the lists from ticks_up and ticks_down together hold the
// start only once.
std::vector<double> ticks_down(const BgrAxisScale& a) {
  std::vector<double> out;
  double t;
  if (BgrAxisFirstNumber(&a, &t) != 0) return out;
  while (BgrAxisNextNumberDown(&a, &t) == 0 && out.size() < 100) out.push_back(t);
  return out;
}

// The fields up to hi are input, the rest is expected output. A roundTo or divisions of 0 leaves
// the choice to the scaling.
struct NumberCase {
  const char* name;
  uint32_t autoScale, scaleType;
  double roundTo;
  int16_t divisions;
  double lo, hi;  // the data's extremes, or the stored bounds without automatic scaling
  double min, max, interval;
  int16_t count;
};

TEST(AxisNumbers, ScalesByTheLeadingDigitOfTheRange) {
  const double third = 100.0 / 3;
  // Worked rows: -30 to 70 with five divisions puts two steps of 33.33 below zero and three above,
  // giving -66.67 to 100. A user step of 7 takes 47 up to 49, seven steps. With fixed bounds, 90
  // is nine tens grouped by three into steps of 30, and 77 is eight parts of 9.625 joined in pairs
  // into 19.25. Logarithmic intervals count in powers: 1 to 1000 is three steps of 1, and 1 to 10
  // is four of 0.25.
  const NumberCase cases[] = {
      {"zero is included, bounds snap to tens", 1, BGR_SCALE_LINEAR, 0, 0, 3, 47, 0, 50, 10, 5},
      {"negative data end at zero", 1, BGR_SCALE_LINEAR, 0, 0, -47, -3, -50, 0, 10, 5},
      {"divisions shared around zero", 1, BGR_SCALE_LINEAR, 0, 5, -30, 70, -2 * third, 100, third, 5},
      {"all zero, linear", 1, BGR_SCALE_LINEAR, 0, 0, 0, 0, 0, 10, 5, 2},
      {"all zero, logarithmic", 1, BGR_SCALE_LOG10, 0, 0, 0, 0, 1, 10, 0.25, 4},
      {"decades", 1, BGR_SCALE_LOG10, 0, 0, 1, 1000, 1, 1000, 1, 3},
      {"the user's step", 1, BGR_SCALE_LINEAR, 7, 0, 0, 47, 0, 49, 7, 7},
      {"nine divisions by three", 0, BGR_SCALE_LINEAR, 0, 0, 0, 90, 0, 90, 30, 3},
      {"eight divisions halved", 0, BGR_SCALE_LINEAR, 0, 0, 0, 77, 0, 77, 19.25, 4},
      {"interval kept to 7 decimals", 0, BGR_SCALE_LINEAR, 0, 0, 0, 3.1, 0, 3.1, 0.5166667, 6},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    BgrAxisScale a = value_axis(c.scaleType);
    a.autoScale = c.autoScale;
    a.roundTo = c.roundTo;
    a.majorDivisions = c.divisions;
    // Fixed bounds must be on the scale before the call. In the automatic rows the 0 to 100 from
    // value_axis stays in place, which shows that it gets replaced.
    if (!c.autoScale) {
      a.minimum = c.lo;
      a.maximum = c.hi;
    }
    ASSERT_EQ(BgrAxisScaleNumbers(&a, c.lo, c.hi), 0);
    EXPECT_NEAR(a.minimum, c.min, 1e-9);
    EXPECT_NEAR(a.maximum, c.max, 1e-9);
    // The tolerance is tight on purpose of the rounding row: 3.1 / 6 differs from 0.5166667 by
    // about 3e-8, so an unrounded interval would fail.
    EXPECT_NEAR(a.majorInterval, c.interval, 1e-12);
    EXPECT_EQ(a.majorDivisionCount, c.count);
  }
}

TEST(AxisNumbers, TicksStartAtZeroAndCoverTheScale) {
  BgrAxisScale a = value_axis();
  BgrAxisScaleNumbers(&a, 3, 47);
  EXPECT_EQ(ticks_up(a), (std::vector<double>{0, 10, 20, 30, 40, 50}));
  EXPECT_TRUE(ticks_down(a).empty());

  // Zero falls on a tick when the divisions are shared.
  a = value_axis();
  a.majorDivisions = 5;
  BgrAxisScaleNumbers(&a, -30, 70);
  // Upwards the ticks are 0, 33.33, 66.67 and 100; downwards -33.33 and -66.67. The inner ticks
  // are allowed a wider error than the end of the scale.
  const std::vector<double> up = ticks_up(a), down = ticks_down(a);
  ASSERT_EQ(up.size(), 4u);
  EXPECT_EQ(up.front(), 0);
  EXPECT_NEAR(up.back(), 100, 1e-9);
  ASSERT_EQ(down.size(), 2u);
  EXPECT_NEAR(down[0], -100.0 / 3, 1e-6);
  EXPECT_NEAR(down[1], -200.0 / 3, 1e-6);
  EXPECT_NEAR(up[1], 100.0 / 3, 1e-6);

  // A scale above zero starts at its minimum; below zero, at its maximum.
  a = value_axis();
  a.autoScale = 0;
  a.minimum = 20;
  a.maximum = 60;
  // Without automatic scaling the two zeros passed as data do not move the stored 20 and 60.
  BgrAxisScaleNumbers(&a, 0, 0);
  EXPECT_EQ(ticks_up(a).front(), 20);
  a.minimum = -60;
  a.maximum = -20;
  BgrAxisScaleNumbers(&a, 0, 0);
  double t;
  ASSERT_EQ(BgrAxisFirstNumber(&a, &t), 0);
  EXPECT_EQ(t, -20);
  // The first tick already lies on the maximum, so there is no next one upwards.
  EXPECT_EQ(BgrAxisNextNumber(&a, &t), -1);

  BgrAxisScale none = value_axis();
  EXPECT_EQ(BgrAxisFirstNumber(&none, &t), -1);  // no interval yet
}

TEST(AxisNumbers, DecimalTicksAreExact) {
  // Steps of 0.1 and 0.01 up and down give the doubles of the decimal texts,
  // never a sum's rounding error such as 0.30000000000000004.
  for (const double step : {0.1, 0.01}) {
    BgrAxisScale a = value_axis();
    a.autoScale = 0;
    a.minimum = -10 * step;
    a.maximum = 10 * step;
    // Twenty divisions over twenty steps make the interval the step itself: from -1 to 1 that is 2
    // / 20 = 0.1.
    a.majorDivisions = 20;
    BgrAxisScaleNumbers(&a, 0, 0);
    ASSERT_EQ(a.majorInterval, step);
    const std::vector<double> up = ticks_up(a), down = ticks_down(a);
    ASSERT_EQ(up.size(), 11u);
    ASSERT_EQ(down.size(), 10u);
    for (int k = 0; k <= 10; k++) {
      char text[32];
      // The expected value is written from whole numbers and parsed, because 3 * 0.1 would bring
      // in the very rounding error tested for. For k = 3 the texts are 0.3 and 0.03; for k = 10
      // they are 1.0 and 0.10.
      snprintf(text, sizeof text, step == 0.1 ? "%d.%d" : "%d.%02d", k / (step == 0.1 ? 10 : 100),
               k % (step == 0.1 ? 10 : 100));
      EXPECT_EQ(up[k], strtod(text, nullptr)) << text;
      // The downward list has no zero, so its entry k - 1 mirrors entry k of the upward one.
      if (k > 0) {
        EXPECT_EQ(down[k - 1], -strtod(text, nullptr)) << text;
      }
    }
  }
}

TEST(AxisNumbers, PositionsRoundAndClamp) {
  BgrAxisScale a = value_axis();
  BgrAxisScaleNumbers(&a, 3, 47);  // 0 to 50
  // 25 is half of 0 to 50, so the position is 100 + 500 / 2 = 350.
  EXPECT_EQ(BgrAxisNumberToPosition(&a, 100, 600, 25), 350);
  EXPECT_EQ(BgrAxisNumberToPosition(&a, 100, 600, 60), 600);
  EXPECT_EQ(BgrAxisNumberToPosition(&a, 100, 600, -5), 100);
  EXPECT_EQ(BgrAxisNumberToPosition(&a, 600, 100, 10), 500);  // downwards
  EXPECT_EQ(BgrAxisNumberToPosition(&a, 0, 7, 25), 4);        // 3.5 rounds away
  // The offset is rounded, not the final position: -3.5 becomes -4 and 7 - 4 = 3, where rounding
  // the sum of 3.5 would give 4.
  EXPECT_EQ(BgrAxisNumberToPosition(&a, 7, 0, 25), 3);
  EXPECT_DOUBLE_EQ(BgrAxisNumberToPositionF(&a, 0, 7, 25), 3.5);

  BgrAxisScale log = value_axis(BGR_SCALE_LOG10);
  BgrAxisScaleNumbers(&log, 1, 1000);
  // In powers of ten the scale runs from 0 to 3, and 10 lies at 1, a third of the 300.
  EXPECT_EQ(BgrAxisNumberToPosition(&log, 0, 300, 10), 100);
  EXPECT_EQ(BgrAxisNumberToPosition(&log, 0, 300, 0), 0);  // at 1
  log.autoScale = 0;
  log.minimum = 10;
  log.maximum = 1000;
  EXPECT_EQ(BgrAxisNumberToPosition(&log, 50, 300, -1), 50);  // 1 is off the scale: start

  BgrAxisScale flat = value_axis();
  // A scale with equal bounds has no range to divide by; the position is then the start.
  flat.minimum = flat.maximum = 5;
  EXPECT_EQ(BgrAxisNumberToPosition(&flat, 10, 20, 5), 10);
}

// Equal bounds are refused as well as reversed ones, and a refused call leaves the stored bound
// alone.
TEST(AxisNumbers, BoundsKeepTheirOrder) {
  BgrAxisScale a = value_axis();  // 0 to 100
  EXPECT_EQ(BgrAxisSetMin(&a, 100), -1);
  EXPECT_EQ(a.minimum, 0);
  EXPECT_EQ(BgrAxisSetMin(&a, -5), 0);
  EXPECT_EQ(a.minimum, -5);
  EXPECT_EQ(BgrAxisSetMax(&a, -5), -1);
  EXPECT_EQ(BgrAxisSetMax(&a, 7), 0);
  EXPECT_EQ(BgrAxisSetMinMax(&a, 3, 3), -1);
  // Both bounds move in one call. With the maximum at 7, setting the minimum to 200 on its own
  // would break the order.
  EXPECT_EQ(BgrAxisSetMinMax(&a, 200, 300), 0);
  EXPECT_EQ(a.minimum, 200);
  EXPECT_EQ(a.maximum, 300);
  a.dataType = BGR_KIND_DATE;
  // For a kind other than number the call returns 1 and changes nothing.
  EXPECT_EQ(BgrAxisSetMin(&a, 1), 1);
  EXPECT_EQ(a.minimum, 200);
}

TEST(AxisUnits, EachDataTypeTakesItsUnits) {
  // accepted units 1 to 9 by data type; 0 is always taken
  const struct {
    uint32_t kind;
    const char* taken;  // the units 1..9, '1' taken
  } cases[] = {
      {BGR_KIND_TEXT, "000000001"},     {BGR_KIND_NUMBER, "000000010"}, {BGR_KIND_DATE, "111000000"},
      {BGR_KIND_TIME, "000111100"},     {BGR_KIND_DATETIME, "111111100"}, {0, "000000000"},
      {6, "000000000"},
  };
  for (const auto& c : cases) {
    for (uint32_t unit = 0; unit <= 9; unit++) {
      BgrAxisScale a{};
      a.dataType = c.kind;
      // 77 is no valid unit, so finding it afterwards proves that a refused call did not write the
      // field.
      a.roundToUnit = 77;
      // Unit 0 has to be tested first, since unit - 1 would wrap around as an index. Unit 3 reads
      // taken[2], which is '1' for dates.
      const bool taken = unit == 0 || c.taken[unit - 1] == '1';
      EXPECT_EQ(BgrAxisSetRoundToUnit(&a, unit), taken ? 0 : -1) << c.kind << " " << unit;
      EXPECT_EQ(a.roundToUnit, taken ? unit : 77u) << c.kind << " " << unit;
    }
  }
}

TEST(AxisNumbers, Transforms) {
  EXPECT_DOUBLE_EQ(BgrAxisTransform(BGR_SCALE_LOG10, 1000), 3);
  EXPECT_DOUBLE_EQ(BgrAxisTransform(BGR_SCALE_LOGE, exp(2.0)), 2);
  // Logarithms of values that are not positive give 0, the same as for 1. An unknown scale type
  // such as 7 passes the value through here, while the inverse below gives 0.
  EXPECT_EQ(BgrAxisTransform(BGR_SCALE_LOG10, -4), 0);
  EXPECT_EQ(BgrAxisTransform(7, -4), -4);
  EXPECT_DOUBLE_EQ(BgrAxisInverse(BGR_SCALE_LOG10, 2), 100);
  EXPECT_EQ(BgrAxisInverse(BGR_SCALE_LINEAR, -4), -4);
  EXPECT_EQ(BgrAxisInverse(7, 3), 0);
}

// ---- date-time scales

SH_TIME at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, long us = 0) {
  SH_TIME t;
  shdtBuildTime(&t, y, mo, d, h, mi, s, us);
  return t;
}

// A date without a time is marked by SH_NO_TIME in the hour; the other time fields are zeroed.
SH_TIME day(int y, int mo, int d) {
  SH_TIME t = at(y, mo, d);
  t.hour = SH_NO_TIME;
  t.minute = t.second = 0;
  return t;
}

// 1 January 1900 only serves to build a complete value; SH_NO_DATE in the year then marks it as a
// time alone.
SH_TIME clock_time(int h, int mi, int s, long us = 0) {
  SH_TIME t = at(1900, 1, 1, h, mi, s, us);
  t.year = SH_NO_DATE;
  return t;
}

// The year is stored from 1900 and the month from 0, so both are shifted back for printing. A date
// without a time prints as midnight, so this text does not tell it from a date-time at 00:00.
std::string text(const SH_TIME& t) {
  char b[64];
  if (t.year == SH_NO_DATE) {
    snprintf(b, sizeof b, "%02d:%02d:%02d.%06d", t.hour, t.minute, t.second, (int)t.microsecond);
    return b;
  }
  snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d.%06d", t.year + 1900, t.month + 1, t.day,
           t.hour == SH_NO_TIME ? 0 : t.hour, t.minute, t.second, (int)t.microsecond);
  return b;
}

// Input runs from kind to roundToUnit; unit, step, count, min and max are expected. A roundTo of 0
// lets the scaling choose the step.
struct DateCase {
  const char* name;
  uint32_t kind;
  SH_TIME lo, hi;
  double roundTo;
  uint32_t roundToUnit;
  uint32_t unit;
  int32_t step;
  int16_t count;
  const char *min, *max;
};

TEST(AxisDates, ChoosesUnitAndStepAndSnapsTheMaximum) {
  // Worked rows: 19 days in steps of 2 need ten steps, so the maximum moves from 20 to 21 January.
  // 19:10 on the second day goes up to 20:00, and 44 hours make eleven steps of 4. A user step of
  // 3 days takes 19 days to 21, seven steps ending on 22 January. In the row of 30 years the
  // maximum is the next 1 January, 2021, and the count is the ten whole steps of 3 that fit in 31
  // years.
  const DateCase cases[] = {
      {"20 days step by 2", BGR_KIND_DATE, day(2027, 1, 1), day(2027, 1, 21), 0, 0, BGR_UNIT_DAYS, 2, 10,
       "2027-01-01 00:00:00.000000", "2027-01-21 00:00:00.000000"},
      {"19 days go out to an even day", BGR_KIND_DATE, day(2027, 1, 1), day(2027, 1, 20), 0, 0, BGR_UNIT_DAYS, 2,
       10, "2027-01-01 00:00:00.000000", "2027-01-21 00:00:00.000000"},
      {"a week of dates by days", BGR_KIND_DATE, day(2027, 1, 1), day(2027, 1, 6), 0, 0, BGR_UNIT_DAYS, 1, 5,
       "2027-01-01 00:00:00.000000", "2027-01-06 00:00:00.000000"},
      {"3 years yearly from 1 January", BGR_KIND_DATE, day(2024, 3, 15), day(2027, 2, 10), 0, 0, BGR_UNIT_YEARS,
       1, 4, "2024-01-01 00:00:00.000000", "2028-01-01 00:00:00.000000"},
      {"years of date-times start at midnight", BGR_KIND_DATETIME, at(2024, 3, 15, 9, 30), at(2027, 1, 1, 10),
       0, 0, BGR_UNIT_YEARS, 1, 4, "2024-01-01 00:00:00.000000", "2028-01-01 00:00:00.000000"},
      {"30 years in steps of 3", BGR_KIND_DATE, day(1990, 6, 1), day(2020, 6, 1), 0, 0, BGR_UNIT_YEARS, 3, 10,
       "1990-01-01 00:00:00.000000", "2021-01-01 00:00:00.000000"},
      {"months", BGR_KIND_DATE, day(2027, 1, 15), day(2027, 6, 10), 0, 0, BGR_UNIT_MONTHS, 1, 6,
       "2027-01-01 00:00:00.000000", "2027-07-01 00:00:00.000000"},
      {"equal dates span 6 months", BGR_KIND_DATE, day(2027, 1, 1), day(2027, 1, 1), 0, 0, BGR_UNIT_MONTHS, 1, 6,
       "2027-01-01 00:00:00.000000", "2027-07-01 00:00:00.000000"},
      {"days inside a date-time keep the last day", BGR_KIND_DATETIME, at(2027, 1, 1, 8), at(2027, 1, 5, 12), 0, 0,
       BGR_UNIT_DAYS, 1, 5, "2027-01-01 00:00:00.000000", "2027-01-06 00:00:00.000000"},
      {"44 hours by 4", BGR_KIND_DATETIME, at(2027, 1, 1), at(2027, 1, 2, 19, 10), 0, 0, BGR_UNIT_HOURS, 4, 11,
       "2027-01-01 00:00:00.000000", "2027-01-02 20:00:00.000000"},
      {"equal times span 10 hours", BGR_KIND_TIME, clock_time(0, 0, 0), clock_time(0, 0, 0), 0, 0,
       BGR_UNIT_HOURS, 2, 5, "00:00:00.000000", "10:00:00.000000"},
      {"minutes by 5", BGR_KIND_DATETIME, at(2027, 1, 1), at(2027, 1, 1, 0, 47, 30), 0, 0, BGR_UNIT_MINUTES, 5,
       10, "2027-01-01 00:00:00.000000", "2027-01-01 00:50:00.000000"},
      {"seconds by 5", BGR_KIND_TIME, clock_time(0, 0, 0), clock_time(0, 0, 37), 0, 0, BGR_UNIT_SECONDS, 5, 8,
       "00:00:00.000000", "00:00:40.000000"},
      {"under a second in microseconds", BGR_KIND_DATETIME, at(2027, 1, 1), at(2027, 1, 1, 0, 0, 0, 734500), 0, 0,
       BGR_UNIT_MICROSECONDS, 100000, 8, "2027-01-01 00:00:00.000000", "2027-01-01 00:00:00.800000"},
      {"microseconds carry into seconds", BGR_KIND_TIME, clock_time(0, 0, 0), clock_time(0, 0, 3, 999999), 0, 0,
       BGR_UNIT_MICROSECONDS, 1000000, 4, "00:00:00.000000", "00:00:04.000000"},
      {"the user's step", BGR_KIND_DATE, day(2027, 1, 1), day(2027, 1, 20), 3, BGR_UNIT_DAYS, BGR_UNIT_DAYS, 3, 7,
       "2027-01-01 00:00:00.000000", "2027-01-22 00:00:00.000000"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.name);
    BgrAxisScale a{};
    a.axisId = BGR_AXIS_CATEGORY;
    a.autoScale = 1;
    a.dataType = c.kind;
    a.roundTo = c.roundTo;
    a.roundToUnit = c.roundToUnit;
    ASSERT_EQ(BgrAxisScaleDates(&a, &c.lo, &c.hi), 0);
    EXPECT_EQ(a.stepUnit, c.unit);
    EXPECT_EQ(a.majorInterval, c.step);
    EXPECT_EQ(a.majorDivisionCount, c.count);
    EXPECT_EQ(text(a.minValue), c.min);
    EXPECT_EQ(text(a.maxValue), c.max);
  }
}

TEST(AxisDates, FixedBoundsAndRefusals) {
  // Without automatic scaling stored bounds stay as they are.
  BgrAxisScale a{};
  a.dataType = BGR_KIND_DATETIME;
  // The bounds are already on the scale, so both data pointers may be null in the call below.
  a.hasBounds = 1;
  a.minValue = at(2027, 1, 1, 0, 0, 1, 250000);
  a.maxValue = at(2027, 1, 1, 0, 0, 3, 500000);
  a.minorDivisions = 4;
  ASSERT_EQ(BgrAxisScaleDates(&a, nullptr, nullptr), 0);
  EXPECT_EQ(a.stepUnit, (uint32_t)BGR_UNIT_MICROSECONDS);
  EXPECT_EQ(a.majorInterval, 1000000);
  // One second split by the four minor divisions: 1000000 / 4 = 250000.
  EXPECT_EQ(a.minorInterval, 250000);
  // From 1.25 to 3.5 seconds is 2.25 seconds, which holds two whole steps.
  EXPECT_EQ(a.majorDivisionCount, 2);
  EXPECT_EQ(text(a.minValue), "2027-01-01 00:00:01.250000");
  EXPECT_EQ(text(a.maxValue), "2027-01-01 00:00:03.500000");

  BgrAxisScale missing{};
  missing.autoScale = 1;
  missing.dataType = BGR_KIND_DATE;
  const SH_TIME d = day(2027, 1, 1);
  // Automatic scaling with one extreme missing returns 1 and sets no bounds, unlike the -1 for a
  // kind that is no date or time.
  EXPECT_EQ(BgrAxisScaleDates(&missing, &d, nullptr), 1);
  EXPECT_EQ(missing.hasBounds, 0u);
  missing.dataType = BGR_KIND_NUMBER;
  EXPECT_EQ(BgrAxisScaleDates(&missing, &d, &d), -1);
}

}  // namespace
