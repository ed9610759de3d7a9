// How bar and column graphs share an axis among categories and series: the
// bar width, the width of one category's bars, the gaps between categories
// and the depth slots of 3D series.
#pragma once

#include <stdint.h>

// The counts and settings the sharing depends on.
struct BgrBarCounts {
  int32_t categories;  // the larger of the categories and the longest series
  int32_t series;      // every series, overlays too
  int32_t bars;        // bars side by side in one category (at least 1)
  double gap, overlap;
  uint32_t is3D, stacked, solid;
};

extern "C" {
// The width of one bar over an axis of len pixels; -1 without categories.
double BgrBarWidth(const BgrBarCounts* c, double len);
// The width the bars of one category take.
double BgrGroupWidth(const BgrBarCounts* c, double len);
// The gap between two categories, and before the first and after the last.
double BgrCategoryGap(const BgrBarCounts* c, double len);
// From one category's bars to the next's.
double BgrCategorySlot(const BgrBarCounts* c, double len);
// The depth of one series slot of a 3D graph over a depth of len pixels; -1
// without series.
double BgrSeriesDepth(const BgrBarCounts* c, double len);
// The distance between the depth slots of two neighbouring series.
int32_t BgrSeriesDepthStep(const BgrBarCounts* c, double seriesDepth);
// The z of the back slot, where the last series drawn stands.
int32_t BgrBackSlot(const BgrBarCounts* c, double depth, double seriesDepth);
}
