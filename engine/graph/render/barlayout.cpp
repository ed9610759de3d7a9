// The bar and column layouts: one bar per data point, the series of a
// category side by side (clustered), on top of each other (stacked) or one
// behind the other in depth slots (3D).
#include <math.h>
#include <stdlib.h>

#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlayout.h"

namespace {

// Turns the data points of a graph into bar figures on the scene's list. Each layout takes its
// counts from BgrGraphBarCounts, gets widths and gaps from the geometry functions, finds the
// baseline on the value axis and then places figures series by series or category by category. The
// plot rectangle, the axis scale and the series must be set before. The columns flag picks which
// plot side the categories share. Orders matter as much as positions: the display list paints
// higher orders first, so a lower order ends up on top.
int32_t round_half(double v) { return (int32_t)trunc(v + 0.5); }

// The overlay series at the head of the list.
int32_t leading_overlays(const BgrGraph* g) {
  // SeriesAt counts from 1. The count is tested first, so a list of nothing but overlays ends the
  // walk at its last series.
  int32_t n = 0;
  while (n < g->SeriesCount() && g->SeriesAt(n + 1)->overlay) n++;
  return n;
}

const BgrAxisScale* value_axis(const BgrGraph* g) { return &g->axes[BGR_AXIS_VALUE]->scale; }

// Where bars start: the position of the value whose transform is 0 when the
// scale spans it, else the start end (or the far end when the whole scale
// lies below zero).
int32_t baseline(const BgrGraph* g, int32_t s, int32_t e) {
  const BgrAxisScale* a = value_axis(g);
  const double lo = BgrAxisTransform(a->scaleType, a->minimum), hi = BgrAxisTransform(a->scaleType, a->maximum);
  // The number handed on is 0 on a linear scale and 1 on any other. A linear -100 to 100 over s =
  // 320, e = 20 gives 170.
  if (lo <= 0 && hi >= 0) return BgrAxisNumberToPosition(a, s, e, a->scaleType == BGR_SCALE_LINEAR ? 0.0 : 1.0);
  // Reached only when zero is off the scale: 10 to 100 starts bars at s, -100 to -10 at e.
  return a->maximum >= 0 ? s : e;
}

struct Plot {
  int32_t left, top, w, h, right, bottom;
};

Plot plot_of(const BgrGraph* g) {
  const RECT& r = g->layoutRects->rects[9];
  return Plot{r.left, r.top, r.right - r.left, r.bottom - r.top, r.right, r.bottom};
}

BgrBarFigure* bar(BgrGraph* g, BgrSeries* series, BgrDataItem* item, int32_t n, int32_t order) {
  return BgrNew<BgrBarFigure>(*g->scene, item, &g->scene->figures, 2u, 2u, series, n, 0u, order);
}

void set_bar(BgrBarFigure* f, const BgrGraph* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t depth) {
  // The figure comes straight from bar(), which yields null when there is no memory; that point is
  // then left out and the layout goes on.
  if (!f) return;
  f->x = x;
  f->y = y;
  f->width = w;
  f->height = h;
  f->depth = depth;
  f->solid = g->solid;
}

void set_box(BgrGraph* g, BgrSeries* series, BgrDataItem* item, int32_t n, int32_t order, int32_t x, int32_t y,
             int32_t z, int32_t w, int32_t h, int32_t depth) {
  auto* f = BgrNew<BgrBar3DFigure>(*g->scene, item, &g->scene->figures, 2u, 2u, series, n, 0u, order);
  if (!f) return;
  f->x = x;
  f->y = y;
  f->z = z;
  f->width = w;
  f->height = h;
  f->depth = depth;
}

// A stacked piece's value: the y as a number, a date-time as its position,
// no y as 0.
double stacked_value(BgrDataItem* item, int32_t position) {
  double v = 0.0;
  if (!item->y) return 0.0;
  if (item->y->GetDouble(&v) != 0) v = position;
  return v;
}

// Returns 0, or -1 without categories and -2 without series, before any figure is made. Series are
// walked from last to first, and each places its points along the axis one slot apart.
int32_t clustered(BgrGraph* g, bool columns) {
  const BgrBarCounts c = BgrGraphBarCounts(g);
  if (c.categories == 0) return -1;
  if (c.series == 0) return -2;
  const Plot p = plot_of(g);
  const double len = columns ? p.w : p.h;
  const int32_t barW = (int32_t)trunc(BgrBarWidth(&c, len));
  // Solid bars ignore the overlap here just as BgrBarWidth does; the two must agree or the bars
  // would not fill their group.
  const double o = g->solid ? 0.0 : g->overlap;
  // A width of 36 with overlap 0.5 steps by 18, so series 1 starts at 36.8 and series 2 at 54.8.
  const int32_t step = (int32_t)ceil(barW * (1 - o));
  const double slot = BgrCategorySlot(&c, len), gap = BgrCategoryGap(&c, len);
  const int32_t base = columns ? baseline(g, p.bottom, p.top) : baseline(g, p.left, p.right);
  const int32_t leading = leading_overlays(g);
  int32_t order = 75010;
  bool first = true;
  for (int32_t k = c.series; k >= 1; k--) {
    BgrSeries* series = g->SeriesAt(k);
    if (series->overlay) continue;
    // Leading overlays are taken off the series number, so the first real series starts right
    // after the gap. Bars count up from the bottom, hence the minus signs.
    const double start = columns ? p.left + gap + (k - leading - 1) * step : p.bottom - gap - (k - leading - 1) * step;
    for (int32_t i = 1; i <= series->Count(); i++) {
      BgrDataItem* item = series->Item(i);
      if (!item || item->isNull) continue;
      const double at = columns ? start + (i - 1) * slot : start - (i - 1) * slot;
      // Flat bars fall by 3, so series placed later paint over earlier ones. Solid bars rise
      // instead: the right-hand neighbour paints over the side face of the one before. The step of
      // 3 leaves room for the three orders a solid bar uses. Skipped points use up no order.
      if (!first) order += g->solid ? 3 : -3;
      first = false;
      BgrBarFigure* f = bar(g, series, item, i, order);
      if (columns) {
        const int32_t v = item->y ? BgrAxisValueToPosition(value_axis(g), p.bottom, p.top, item->y) : p.bottom;
        // y grows downwards, so the smaller of v and base is the top edge, whether the column
        // rises or hangs.
        set_bar(f, g, round_half(at), v < base ? v : base, barW, abs(v - base), barW);
      } else {
        const int32_t v = item->y ? BgrAxisValueToPosition(value_axis(g), p.left, p.right, item->y) : p.left;
        const int32_t width = abs(v - base);
        // The running position is the bar's lower edge, so its own width is taken off to get the
        // top.
        set_bar(f, g, v < base ? v : base, round_half(at) - barW, width, barW, barW > 0 ? barW : width);
      }
    }
  }
  return 0;
}

// Each category keeps two piles that start at the baseline, one for positive and one for negative
// values, so mixed signs never eat into each other. Returns -1 without categories, else 0.
int32_t stacked(BgrGraph* g, bool columns) {
  const BgrBarCounts c = BgrGraphBarCounts(g);
  if (c.categories == 0) return -1;
  const Plot p = plot_of(g);
  const double len = columns ? p.w : p.h;
  const int32_t barW = (int32_t)trunc(BgrBarWidth(&c, len));
  const double slot = BgrCategorySlot(&c, len);
  double at = columns ? p.left + BgrCategoryGap(&c, len) : p.bottom - BgrCategoryGap(&c, len);
  const int32_t s = columns ? p.bottom : p.left, e = columns ? p.top : p.right;
  const int32_t base = baseline(g, s, e);
  const BgrAxisScale* axis = value_axis(g);
  // The position stays a fraction and is cut only when a bar is placed, so rounding does not build
  // up across categories.
  for (int32_t cat = 1; cat <= c.categories; cat++, at += columns ? slot : -slot) {
    int32_t posEnd = base, negEnd = base, posZ = 75000, negZ = 75000;
    double posSum = 0, negSum = 0;
    for (int32_t k = 1; k <= c.series; k++) {
      BgrSeries* series = g->SeriesAt(k);
      if (series->overlay || series->Count() < cat) continue;
      BgrDataItem* item = series->Item(cat);
      if (!item || item->isNull) continue;
      const double v = stacked_value(item, cat);
      // A negative value on a scale that is not linear matches neither branch and gets no figure,
      // as does a zero.
      if (v < 0 && axis->scaleType == BGR_SCALE_LINEAR) {
        negSum += v;
        const int32_t end = BgrAxisNumberToPosition(axis, s, e, negSum);
        negZ += 4;
        BgrBarFigure* f = bar(g, series, item, cat, negZ);
        if (columns) set_bar(f, g, (int32_t)trunc(at), negEnd, barW, end - negEnd, barW);
        else set_bar(f, g, end, (int32_t)trunc(at) - barW, negEnd - end, barW, barW > 0 ? barW : negEnd - end);
        negEnd = end;
      } else if (v > 0) {
        posSum += v;
        // The end comes from the running sum, not from the piece alone, so neighbours share an
        // edge exactly. Values 10 and 40 end at 155 and 95 from a base of 170, giving heights 15
        // and 60.
        const int32_t end = BgrAxisNumberToPosition(axis, s, e, posSum);
        posZ -= 4;
        BgrBarFigure* f = bar(g, series, item, cat, posZ);
        if (columns) set_bar(f, g, (int32_t)trunc(at), end, barW, posEnd - end, barW);
        else set_bar(f, g, posEnd, (int32_t)trunc(at) - barW, end - posEnd, barW, barW > 0 ? barW : end - posEnd);
        posEnd = end;
      }
    }
  }
  return 0;
}

// Series stand behind one another, the last at the back, and all points of a series share one z.
// Return codes are those of the clustered layout.
int32_t solid3d(BgrGraph* g, bool columns) {
  const BgrBarCounts c = BgrGraphBarCounts(g);
  if (c.categories == 0) return -1;
  if (c.series == 0) return -2;
  const Plot p = plot_of(g);
  const double len = columns ? p.w : p.h;
  const int32_t barW = (int32_t)trunc(BgrBarWidth(&c, len));
  const double slot = BgrCategorySlot(&c, len), gap = BgrCategoryGap(&c, len);
  // Depth comes from the plot's width for bars too, although their categories share its height.
  const double D = (columns ? p.w - 2 : p.w) * g->depth;
  const double sd = BgrSeriesDepth(&c, trunc(D));
  const int32_t zStep = BgrSeriesDepthStep(&c, sd);
  int32_t z = BgrBackSlot(&c, D, sd);
  const int32_t s = columns ? p.bottom : p.left, e = columns ? p.top : p.right;
  const int32_t base = baseline(g, s, e);
  // The direction of view decides from which end the points get their orders; position and point
  // number still follow i.
  const bool reverse = columns ? g->rotation > 0 : g->elevation < 0;
  int32_t order = 75000;
  for (int32_t k = c.series; k >= 1; k--) {
    BgrSeries* series = g->SeriesAt(k);
    if (series->overlay) continue;
    const int32_t n = series->Count();
    for (int32_t j = 1; j <= n; j++) {
      const int32_t i = reverse ? n + 1 - j : j;
      BgrDataItem* item = series->Item(i);
      if (!item || item->isNull) continue;
      const int32_t v = BgrAxisValueToPosition(value_axis(g), s, e, item->y);
      // y is the box's lower edge here, unlike the flat bars: the larger of v and base for
      // columns, top plus barW for bars.
      if (columns)
        set_box(g, series, item, i, order, round_half(p.left + gap + (i - 1) * slot), v > base ? v : base, z, barW,
                abs(v - base), (int32_t)trunc(sd));
      else
        set_box(g, series, item, i, order, v < base ? v : base, round_half(p.bottom - i * slot) + barW, z,
                abs(v - base), barW, (int32_t)trunc(sd));
      // Falling orders let later boxes paint over earlier ones, and series further forward come
      // later.
      order -= 6;
    }
    z -= zStep;
  }
  return 0;
}

}  // namespace

BgrBarCounts BgrGraphBarCounts(const BgrGraph* g) {
  BgrBarCounts c{};
  c.categories = g->MaxItemCount();
  c.series = g->SeriesCount();
  // Only overlays at the head are taken off; one further down the list still counts as a bar.
  c.bars = c.series - leading_overlays(g);
  // With no bar left, 1 keeps the divisor in BgrBarWidth above zero even when gap and overlap are
  // 0.
  if (c.bars == 0) c.bars = 1;
  c.gap = g->gap;
  c.overlap = g->overlap;
  c.is3D = g->is3D;
  c.stacked = g->stacked;
  c.solid = g->solid;
  return c;
}

int32_t BgrLayoutColumn(BgrGraph* graph) { return clustered(graph, true); }
int32_t BgrLayoutBar(BgrGraph* graph) { return clustered(graph, false); }
int32_t BgrLayoutStackedColumn(BgrGraph* graph) { return stacked(graph, true); }
int32_t BgrLayoutStackedBar(BgrGraph* graph) { return stacked(graph, false); }
int32_t BgrLayoutColumn3D(BgrGraph* graph) { return solid3d(graph, true); }
int32_t BgrLayoutBar3D(BgrGraph* graph) { return solid3d(graph, false); }
