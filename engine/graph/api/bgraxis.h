/* The scale of a graph axis: the bounds, intervals and division count it
 * computes from the data's extremes, the numeric ticks it walks and the
 * positions it maps values to. */
#ifndef KV_BGRAXIS_H
#define KV_BGRAXIS_H

#include <stdint.h>

#include "shdt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Axis ids. */
#define BGR_AXIS_SERIES 0
#define BGR_AXIS_CATEGORY 1
#define BGR_AXIS_VALUE 2

/* Scale types. */
#define BGR_SCALE_LINEAR 0
#define BGR_SCALE_LOG10 1
#define BGR_SCALE_LOGE 2

/* Data types of an axis (the value kinds). */
#define BGR_KIND_TEXT 1
#define BGR_KIND_NUMBER 2
#define BGR_KIND_DATETIME 3
#define BGR_KIND_DATE 4
#define BGR_KIND_TIME 5

/* Round-to and step units. */
#define BGR_UNIT_DEFAULT 0
#define BGR_UNIT_YEARS 1
#define BGR_UNIT_MONTHS 2
#define BGR_UNIT_DAYS 3
#define BGR_UNIT_HOURS 4
#define BGR_UNIT_MINUTES 5
#define BGR_UNIT_SECONDS 6
#define BGR_UNIT_MICROSECONDS 7
#define BGR_UNIT_UNITS 8
#define BGR_UNIT_TEXT_DEFAULT 9

/* The scaling part of an axis: the user's settings it reads and what the
 * last scaling computed (the axis element around it is BgrAxis; positions
 * of values are BgrAxisValueToPosition, its tick labels
 * BgrAxisLabelExtent's). */
typedef struct BgrAxisScale {
  uint32_t axisId;
  uint32_t autoScale;
  double minimum, maximum;             /* the numeric scale */
  double majorInterval, minorInterval; /* date-time axes: steps of stepUnit */
  double roundTo;                      /* the user's step, 0 for none */
  int16_t majorDivisions, minorDivisions; /* the user's counts, 0 automatic */
  int16_t majorDivisionCount;          /* computed */
  uint32_t scaleType;
  uint32_t dataType;
  uint32_t roundToUnit;
  uint32_t stepUnit;                   /* the unit the last date-time scaling chose */
  uint32_t hasBounds;                  /* minValue and maxValue hold bounds */
  SH_TIME minValue, maxValue;          /* the bounds of a date-time scale */
} BgrAxisScale;

/* A value on the axis's scale (its logarithm on a logarithmic one, 0 for a
 * value of 0 or less) and back. */
double BgrAxisTransform(uint32_t scaleType, double value);
double BgrAxisInverse(uint32_t scaleType, double value);

/* The numeric bounds set by the user: 0; 1 when the axis is no number axis;
 * -1 (nothing changed) when the minimum would not lie below the maximum. */
int32_t BgrAxisSetMin(BgrAxisScale* axis, double minimum);
int32_t BgrAxisSetMax(BgrAxisScale* axis, double maximum);
int32_t BgrAxisSetMinMax(BgrAxisScale* axis, double minimum, double maximum);

/* The round-to unit: 0, or -1 when the data type does not take it (text
 * only 9, number 8, date 1-3, time 4-7, date-time 1-7; 0 always). */
int32_t BgrAxisSetRoundToUnit(BgrAxisScale* axis, uint32_t unit);

/* Numeric scaling from the data's extremes: the bounds (snapped outward and
 * always including 0 when automatic), the major and minor intervals and
 * the division count. 0. */
int32_t BgrAxisScaleNumbers(BgrAxisScale* axis, double minimum, double maximum);

/* Date-time scaling (data types 3, 4 and 5) from the data's earliest and
 * latest values: 0; 1 when a value the scaling needs is missing, -1 for
 * another data type. */
int32_t BgrAxisScaleDates(BgrAxisScale* axis, const SH_TIME* minimum, const SH_TIME* maximum);

/* Numeric ticks: the first (0, or the minimum when it is above 0, or the
 * maximum when it is below 0) and the next one up or down, snapped to
 * thousandths of the scale. 0; -1 when there is no tick. */
int32_t BgrAxisFirstNumber(const BgrAxisScale* axis, double* tick);
int32_t BgrAxisNextNumber(const BgrAxisScale* axis, double* tick);
int32_t BgrAxisNextNumberDown(const BgrAxisScale* axis, double* tick);

/* The date-time tick after t: t moved by the major interval in the step
 * unit of the last date-time scaling. 0; -1 without a step unit. */
int32_t BgrAxisNextDate(const BgrAxisScale* axis, SH_TIME* t);

/* The position of a number between start and end (rounded, clamped to the
 * scale), and its unrounded form. */
int32_t BgrAxisNumberToPosition(const BgrAxisScale* axis, int32_t start, int32_t end, double value);
double BgrAxisNumberToPositionF(const BgrAxisScale* axis, double start, double end, double value);

#ifdef __cplusplus
}
#endif

#endif
