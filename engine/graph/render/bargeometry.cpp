// The sharing of a bar or column graph's axis among its categories and
// series.
#include <math.h>

#include "graph/api/bgrbars.h"

// Splits an axis length in units of one bar width: the divisor adds up the bars and cats + 1 gaps,
// each gap being c->gap bar widths. The bar width feeds the group width, that feeds the gap, and
// both make the slot. The group works from the floored width, so the pixels lost there come back
// in the gaps.
extern "C" double BgrBarWidth(const BgrBarCounts* c, double len) {
  const double cats = c->categories, bars = c->bars;
  if (c->categories == 0) return -1.0;
  if (c->is3D || c->stacked) return len / ((cats + 1) * c->gap + cats);
  if (c->solid) return len / ((cats + 1) * c->gap + bars * cats);
  // With 4 categories, 2 bars, overlap 0.5 and gap 1 a group spans 1.5 widths: 400 / (6 + 5) =
  // 36.36.
  return len / ((bars - (bars - 1) * c->overlap) * cats + (cats + 1) * c->gap);
}

extern "C" double BgrGroupWidth(const BgrBarCounts* c, double len) {
  const double b = floor(BgrBarWidth(c, len));
  if (c->is3D || c->stacked) return b;
  if (c->solid) return c->bars * b;
  return ceil((1 - c->overlap) * (c->bars - 1) * b) + b;
}

extern "C" double BgrCategoryGap(const BgrBarCounts* c, double len) {
  const double r = len - c->categories * BgrGroupWidth(c, len);
  return r > 0.1 ? r / (c->categories + 1) : 0.0;
}

extern "C" double BgrCategorySlot(const BgrBarCounts* c, double len) {
  return BgrGroupWidth(c, len) + BgrCategoryGap(c, len);
}

extern "C" double BgrSeriesDepth(const BgrBarCounts* c, double len) {
  if (c->series == 0) return -1.0;
  return len / ((c->series + 1) * c->gap + c->series);
}

extern "C" int32_t BgrSeriesDepthStep(const BgrBarCounts* c, double seriesDepth) {
  return (int32_t)trunc((c->gap + 1) * seriesDepth + 0.5);
}

extern "C" int32_t BgrBackSlot(const BgrBarCounts* c, double depth, double seriesDepth) {
  // With depth 398 and seriesDepth 79.6 at gap 1: 398 - 1 - 80.1 - 79.6 = 237.3, cut to 237.
  return (int32_t)trunc(depth - 1 - (c->gap * seriesDepth + 0.5) - seriesDepth);
}
