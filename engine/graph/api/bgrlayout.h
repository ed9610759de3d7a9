// The family layouts of a graph and what they share: where values stand on
// an axis and how bars share the plot. A layout only places figures in the
// graph's scene; the scene's run builds, sorts and paints them.
#pragma once

#include <stdint.h>

#include "graph/api/bgraxis.h"
#include "graph/api/bgrbars.h"
#include "graph/api/bgrvalue.h"

struct BgrGraph;

extern "C" {
// The position of a value between start and end: a number by the numeric
// scale, a date-time by its distance from the scale's first value (before
// it: start, after the last: end); start for anything else.
int32_t BgrAxisValueToPosition(const BgrAxisScale* axis, int32_t start, int32_t end, BgrValue* value);
}

// The counts of the graph's categories, series and bars side by side.
BgrBarCounts BgrGraphBarCounts(const BgrGraph* graph);

// Bar (horizontal) and column layouts over rectangle 9 of the layout: 0;
// -1 without categories; -2 without series (the stacked ones place nothing
// for a graph without series and answer 0).
int32_t BgrLayoutColumn(BgrGraph* graph);
int32_t BgrLayoutBar(BgrGraph* graph);
int32_t BgrLayoutStackedColumn(BgrGraph* graph);
int32_t BgrLayoutStackedBar(BgrGraph* graph);
int32_t BgrLayoutColumn3D(BgrGraph* graph);
int32_t BgrLayoutBar3D(BgrGraph* graph);
