// The family layouts of a graph and what they share: where values stand on
// an axis and how bars share the plot. A layout only places figures in the
// graph's scene; the scene's run builds, sorts and paints them.
#pragma once

#include <stdint.h>

#include "graph/api/bgraxis.h"
#include "graph/api/bgrbars.h"
#include "graph/api/bgrvalue.h"
#include "graph/api/bgrview.h"

struct BgrGraph;
struct BgrAxis;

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

// The frame rectangles (layout rectangles 0-9).
#define BGR_RECT_TITLE 0
#define BGR_RECT_LEGEND 1
#define BGR_RECT_CHART 2
#define BGR_RECT_PLOT 9
#define BGR_PLOT_TOO_SMALL 1001

// The steps of the layout pass around the frame: the axes scaled from the
// data, the automatic text sizes, the frame (title, legend, axis texts and
// plot: 0; 1001 a plot too small to draw in; -1 an unreadable title), the
// title and axis-label figures and the legend's figures (0; 1 no legend;
// 2 a pie without categories; 3 fewer than two series; -1 an unreadable
// entry text).
void BgrAxisRanges(BgrGraph* graph);
void BgrAutoTextSizes(BgrGraph* graph);
int32_t BgrFrameLayout(BgrGraph* graph);
// The frame of a 3D graph after its view: the horizontal axis's texts
// above the plot, the vertical axis's right of it, where the view shows
// those sides; the plot centre again.
void BgrAdjust3DPlot(BgrGraph* graph);
int32_t BgrTitleFigure(BgrGraph* graph);
void BgrAxisLabelFigures(BgrGraph* graph);
int32_t BgrLegendMeasure(BgrGraph* graph, int32_t* width, int32_t* height);
int32_t BgrLegendLayout(BgrGraph* graph);
// The depth offset of solid bars (0 for other graphs).
double BgrSolidOffset(const BgrGraph* graph);
// The layout pass after the expression anchor was filled: the frame, the
// view, title, legend and the family's figures placed, then built, sorted
// and painted into the scene's target. 0.
int32_t BgrDrawLayout(BgrGraph* graph);

// Pie graphs: one ring of slices per series around the plot centre, the
// last series outermost. The radius left when exploded slices must stay
// inside a circle of radius r; the 2D layout (0, 1 without series) and the
// 3D one (0).
double BgrPieFitRadius(const BgrGraph* graph, double r);
int32_t BgrLayoutPie(BgrGraph* graph);
int32_t BgrLayoutPie3D(BgrGraph* graph);

// The axes' figures: the 3D walls, floor and depth grid before the data
// (first pass), the axis lines, ticks, grid and origin lines and the tick
// labels after it (second pass), each axis at the edge its family gives it.
void BgrDrawAxesBefore(BgrGraph* graph);
void BgrDrawAxesAfter(BgrGraph* graph);
// A point of the plot box projected by the scene's view.
BgrPoint3 BgrProjected(const BgrGraph* graph, int32_t x, int32_t y, int32_t z);
// In 3D graphs seen from below the horizontal axis lies at the plot's top;
// in graphs turned the other way the vertical axis at its right (depth: the
// plot box's depth in pixels).
bool BgrHorizontalOnTop(const BgrGraph* graph, int32_t depth);
bool BgrVerticalOnRight(const BgrGraph* graph, int32_t depth);
// The largest extent of the axis's tick labels in its label attributes:
// each tick's text from the axis's label expression in the expression
// anchor (numbers in the general format, date-times and categories in their
// own formats, series by their names where no anchor answers).
void BgrAxisLabelExtent(BgrGraph* graph, BgrAxis* axis, int32_t* width, int32_t* height);
// The tick span [*from, *to] of a tic type and length at edge c in
// direction d (+1 or -1).
void BgrTickSpan(uint32_t tic, int32_t length, int32_t c, int32_t d, int32_t* from, int32_t* to);

// Line graphs, and the overlay lines of area and column graphs (overlay
// pass 1: the series flagged as overlays): 0; 1 without categories; -1
// when the point buffer cannot be had (2D).
int32_t BgrLayoutLine(BgrGraph* graph, int32_t overlayPass);
int32_t BgrLayoutLine3D(BgrGraph* graph, int32_t overlayPass);
// The overlay lines of bar graphs through the centres of the category
// groups up the vertical axis: 0; 1 without categories.
int32_t BgrLayoutBarOverlay(BgrGraph* graph);
int32_t BgrLayoutBarOverlay3D(BgrGraph* graph);

// Scatter graphs: every point at its x and y, joined in list order. 0.
int32_t BgrLayoutScatter(BgrGraph* graph);
// Area graphs: the region between the base and the series' line, in 2D one
// quadrilateral per pair of points (0; -1 without categories), in 3D one
// slab per run of one sign (0; -1 without categories; -2 without series).
int32_t BgrLayoutArea(BgrGraph* graph);
int32_t BgrLayoutArea3D(BgrGraph* graph);
