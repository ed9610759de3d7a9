// The line layouts: every series a line across the categories, cut into
// runs of one line style and colour, with its markers and drop lines; in 3D
// a ribbon per segment in the series' depth slot.
#include <math.h>
#include <string.h>

#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlayout.h"

namespace {

// Turns series into line figures: flat polylines, 3D ribbons, and the overlay lines of bar graphs
// in both forms. Each layout function walks its series from the last to the first, converts items
// to positions in the plot rectangle and adds figures to the scene, where they are painted later.
// The order number given to a figure decides what covers what, lower numbers being painted later.
// In the two line layouts overlayPass picks either the overlay series or the others, so a graph
// with both needs a call for each. Without categories all four return 1 and add nothing.
const uint32_t kNoLine = 5;

// Halves go up for values from 0: 2.5 gives 3.
int32_t round_half(double v) { return (int32_t)trunc(v + 0.5); }

bool is_null(const BgrDataItem* item) { return !item || item->isNull; }

// An item may defer to its series through BGR_LINE_OF_SERIES. A missing item gives 99, which
// differs from the no-line value.
uint32_t line_type(const BgrSeries* s, const BgrDataItem* item) {
  if (!item) return 99;
  return item->lineType == BGR_LINE_OF_SERIES ? s->lineType : item->lineType;
}

// Only the low byte decides, so a type with other bits set above a 5 still means no line.
bool no_line(uint32_t type) { return (type & 0xFF) == kNoLine; }

// The colours a point's line is drawn in.
BgrStyle* line_colours(const BgrSeries* s, const BgrDataItem* item) {
  // The first match wins: the item's line style, the item's own style if it differs from the
  // series', the series' line style, then the series' style. The result may be null, which callers
  // check before copying.
  if (item && item->lineStyle) return item->lineStyle;
  if (item && item->ownsStyle && item->style && item->style != s->style) return item->style;
  return s->lineStyle ? s->lineStyle : s->style;
}

// Category k lies at x0 + (k - 1) * s.
struct Spacing {
  double x0, s;
};

Spacing spacing(const BgrGraph* g, int32_t overlayPass, bool solid) {
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  const double w = g->layoutRects->rects[6].right - g->layoutRects->rects[6].left;
  const int32_t n = g->MaxItemCount();
  if (overlayPass && g->family == BGR_FAMILY_COLUMN) {
    // Overlay points sit in the middle of the column slots: a slot of 60 and a gap of 20 put the
    // first point 40 from the left, with 60 between points.
    const BgrBarCounts c = BgrGraphBarCounts(g);
    const double slot = BgrCategorySlot(&c, w);
    return Spacing{r.left + (double)((int32_t)trunc(slot + BgrCategoryGap(&c, w)) / 2), slot};
  }
  // A single category would divide by zero below. It goes to the middle in 2D and to the left edge
  // in 3D.
  if (n == 1) return Spacing{solid ? (double)r.left : r.left + (double)((int32_t)w / 2), w};
  // The first and last points lie on the plot's edges: five categories over 400 pixels are 100
  // apart. Callers have already returned when there are no categories.
  return Spacing{(double)r.left, w / (n - 1)};
}

int32_t y_of(const BgrGraph* g, const BgrDataItem* item) {
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  // An item without a value is placed on the bottom edge, so callers test for null before they
  // draw.
  if (is_null(item) || !item->y) return r.bottom;
  return BgrAxisValueToPosition(&g->axes[BGR_AXIS_VALUE]->scale, r.bottom, r.top, item->y);
}

void marker(BgrGraph* g, BgrSeries* s, BgrDataItem* item, int32_t k, int32_t x, int32_t y, int32_t order) {
  // The item's own picture is used unless it defers to the series; with no picture there is no
  // marker.
  BgrSymbolBitmapRef* picture = item->symbol == BGR_SYMBOL_OF_SERIES ? s->symbolPicture : item->symbolPicture;
  if (!picture) return;
  // Markers grow with the graph: 400 by 300 gives 7 pixels.
  const int32_t m = (g->width + g->height) / 100;
  auto* f = BgrNew<BgrMarkerFigure>(*g->scene, item, &g->scene->figures, 2u, 2u, s, k, 0u, order);
  if (!f) return;
  f->x = x;
  f->y = y;
  f->width = f->height = m;
  f->symbol = picture;
}

void drop(BgrGraph* g, BgrSeries* s, int32_t k, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t style,
          int32_t order) {
  auto* f = BgrNew<BgrLineFigure>(*g->scene, g, &g->scene->figures, 2u, 2u, s, k, 0u, order);
  if (!f) return;
  f->SetPoints(x1, y1, x2, y2);
  f->lineStyle = style;
}

}  // namespace

int32_t BgrLayoutLine(BgrGraph* g, int32_t overlayPass) {
  const int32_t nCat = g->MaxItemCount();
  if (nCat == 0) return 1;
  // A run holds its start point and at most one point per item, so nCat + 1 places are enough for
  // any series.
  auto* run = (POINT*)g->scene->Allocate(sizeof(POINT) * (size_t)(nCat + 1));
  if (!run) return -1;
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  const Spacing sp = spacing(g, overlayPass, false);
  const BgrAxis* category = g->axes[BGR_AXIS_CATEGORY];
  const BgrAxis* value = g->axes[BGR_AXIS_VALUE];
  int32_t Z = 0;
  for (int32_t j = g->SeriesCount(); j >= 1; j--) {
    BgrSeries* s = g->SeriesAt(j);
    if ((s->overlay != 0) != (overlayPass != 0)) continue;
    // Three series get -1, -2 and -3 from the last to the first, so the first is painted on top.
    Z = Z == 0 ? -1 : Z - 1;
    const int32_t n = s->Count();
    int32_t count = 0, px = 0, py = 0;
    uint32_t runType = 0;
    BgrStyle* runColours = nullptr;
    bool started = false;
    // Turns the collected points into one polyline and empties the buffer for the next run; with
    // no points it does nothing.
    auto emit = [&] {
      if (count == 0) return;
      auto* f = BgrNew<BgrPolylineFigure>(*g->scene, s, &g->scene->figures, 1u, 1u, s, -1, 0u, Z);
      if (f) {
        f->SetPoints(count, run);
        f->lineStyle = runType;
        f->style = runColours ? BgrNew<BgrStyle>(*g->scene, *runColours) : nullptr;
      }
      count = 0;
    };
    for (int32_t k = 1; k <= n; k++) {
      BgrDataItem* item = s->Item(k);
      const int32_t x = (int16_t)(int32_t)(sp.x0 + round_half((k - 1) * sp.s)), y = (int16_t)y_of(g, item);
      // Up to the first point with a value the line starts where the
      // point is; from there it bridges null points and points without a
      // line.
      bool first = false;
      if (!started) {
        px = x;
        py = y;
        // Null points at the start only move the start position along; no line or marker is made
        // for them.
        if (is_null(item)) {
          if (k == n) emit();
          continue;
        }
        started = first = true;
      }
      const uint32_t type = line_type(s, item);
      if (!first && !is_null(item) && !no_line(type)) {
        BgrStyle* colours = line_colours(s, item);
        // Colours are compared by pointer, so equal colours in two style objects still split the
        // run.
        if (count > 0 && type == runType && colours == runColours) {
          run[count++] = POINT{x, y};
        } else {
          emit();
          // A new run begins at the last point drawn, so the pieces join. If only point 3 of four
          // has other colours, the runs are 1 to 2, 2 to 3 and 3 to 4.
          run[0] = POINT{px, py};
          run[1] = POINT{x, y};
          count = 2;
          runType = type;
          runColours = colours;
        }
        // Moved only when a line was drawn. If point 2 has no line, the next segment goes from
        // point 1 to point 3.
        px = x;
        py = y;
      }
      if (!is_null(item)) {
        // With its lower order the marker is painted after its own series' line and value drop
        // lines.
        marker(g, s, item, k, x, y, Z - 100);
        if (!overlayPass && k >= 2) {
          // The last point gets this vertical line only if the category axis has no secondary
          // line. Order 25000 keeps it beneath the series, whose orders are negative.
          if (category->dropLines != kNoLine && (k < n || category->secondaryLine == kNoLine))
            drop(g, s, k, x, y, x, r.bottom, category->dropLines, 25000);
          if (value->dropLines != kNoLine) drop(g, s, k, r.left, y, x + 1, y, value->dropLines, Z - 50);
        }
      }
      if (k == n) emit();
    }
  }
  // The buffer serves all series and nothing returns from inside the loop, so one release is
  // enough.
  g->scene->Free(run);
  return 0;
}

int32_t BgrLayoutLine3D(BgrGraph* g, int32_t overlayPass) {
  const int32_t nCat = g->MaxItemCount();
  if (nCat == 0) return 1;
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  const Spacing sp = spacing(g, overlayPass, true);
  const BgrBarCounts c = BgrGraphBarCounts(g);
  const double D = (r.right - r.left - 2) * g->depth;
  const double sd = BgrSeriesDepth(&c, trunc(D));
  const int32_t zStep = BgrSeriesDepthStep(&c, sd);
  // Counts the overlays from series 1 up to the first series that is none; overlays after that are
  // not included.
  int32_t leading = 0;
  while (leading < g->SeriesCount() && g->SeriesAt(leading + 1)->overlay) leading++;
  // Ordinary series start in the back slot. Overlays start further forward, by one step for each
  // series that is not a leading overlay: five series with two leading ones give three steps.
  int32_t z = BgrBackSlot(&c, D, sd) - (overlayPass ? (g->SeriesCount() - leading) * zStep : 0);
  // Overlays get the lower range and so are painted over the ordinary series.
  int32_t Z = overlayPass ? 25000 : 75000;
  const BgrAxis* category = g->axes[BGR_AXIS_CATEGORY];
  const BgrAxis* value = g->axes[BGR_AXIS_VALUE];
  // Ribbons are painted in the order they are made, so the sign of the rotation decides from which
  // end the categories are walked.
  const bool reverse = g->rotation > 0;
  for (int32_t j = g->SeriesCount(); j >= 1; j--) {
    BgrSeries* s = g->SeriesAt(j);
    if ((s->overlay != 0) != (overlayPass != 0)) continue;
    const int32_t n = s->Count();
    auto xk = [&](int32_t k) { return (int32_t)(sp.x0 + round_half((k - 1) * sp.s)); };
    auto ribbon = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
      auto* f = BgrNew<BgrRibbonFigure>(*g->scene, s, &g->scene->figures, 1u, 1u, s, -1, 0u, Z);
      // Each ribbon uses up four order numbers, even if it can't be created.
      Z -= 4;
      if (!f) return;
      f->a = BgrPoint3(ax, ay, z);
      f->b = BgrPoint3(bx, by, z);
      f->depth = (int32_t)trunc(sd);
    };
    for (int32_t v = 1; v <= n; v++) {
      const int32_t k = reverse ? n + 1 - v : v;
      BgrDataItem* item = s->Item(k);
      const int32_t x = xk(k), y = y_of(g, item);
      if (v > 1) {
        // The neighbour visited just before. Going backwards through four items, the second turn
        // has k = 3 and before = 4; the test below then passes the left end first all the same.
        const int32_t before = reverse ? k + 1 : k - 1;
        BgrDataItem* other = s->Item(before);
        if (!is_null(item) && !is_null(other)) {
          const int32_t ox = xk(before), oy = y_of(g, other);
          if (ox < x) ribbon(ox, oy, x, y);
          else ribbon(x, y, ox, oy);
        }
      }
      if (is_null(item)) continue;
      if (n >= 2) {
        // A point with null neighbours would get no ribbon, so it receives a short one. With 80
        // between points that is 10 pixels inwards at either end, or 5 to each side in between.
        const bool prevNull = k > 1 && is_null(s->Item(k - 1)), nextNull = k < n && is_null(s->Item(k + 1));
        if (k == 1 && nextNull) ribbon(x, y, x + round_half(sp.s / 8), y);
        else if (k == n && prevNull) ribbon(x - round_half(sp.s / 8), y, x, y);
        else if (k > 1 && k < n && prevNull && nextNull) ribbon(x - round_half(sp.s / 16), y, x + round_half(sp.s / 16), y);
      }
      // Each point with a value gets this line through the depth of its slot, even where no ribbon
      // is drawn, as in a series with one item.
      auto* hit = BgrNew<BgrLine3DFigure>(*g->scene, item, &g->scene->figures, 2u, 2u, s, k, 1u, BGR_NO_ORDER);
      if (hit) {
        hit->p1 = BgrPoint3(x, y, z - 1);
        hit->p2 = BgrPoint3(x, y, z + (int32_t)trunc(sd));
        hit->colourRole = 1;
      }
      auto line3d = [&](int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2, uint32_t style) {
        auto* f = BgrNew<BgrLine3DFigure>(*g->scene, item, &g->scene->figures, 2u, 2u, s, k, 0u, BGR_NO_ORDER);
        if (!f) return;
        f->p1 = BgrPoint3(x1, y1, z1);
        f->p2 = BgrPoint3(x2, y2, z2);
        f->lineStyle = style;
        f->colourRole = 1;
      };
      // The first and last categories are left out, so at least three items are needed.
      if (category->dropLines != kNoLine && n > 2 && k > 1 && k < n)
        line3d(x, y, z, x, r.bottom + 1, z, category->dropLines);
      if (value->dropLines != kNoLine && k >= 2) {
        // The line starts from the right edge when the categories are walked backwards.
        int32_t xv = reverse ? r.right : r.left;
        if (overlayPass && g->family == BGR_FAMILY_COLUMN) {
          const double w = g->layoutRects->rects[6].right - g->layoutRects->rects[6].left;
          // Over columns the start moves in by half of slot plus gap, the same offset that spacing
          // gives the first point.
          const int32_t t = (int32_t)trunc(BgrCategorySlot(&c, w) + BgrCategoryGap(&c, w));
          xv = reverse ? r.right - t / 2 : r.left + t / 2;
        }
        line3d(xv, y, z - 1, x + 1, y, z - 1, value->dropLines);
      }
    }
    // Moves one slot forward after each series drawn; series skipped above use no slot.
    z -= zStep;
  }
  return 0;
}

namespace {

// The x of a bar overlay point on the value axis: its y as a number, a
// date-time as its position, none 0.
int32_t overlay_x(const BgrGraph* g, const BgrDataItem* item, int32_t k) {
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  double v = 0;
  // If the value can't be read as a number, the category number k takes its place: item 3 then
  // lies at 3 on the axis.
  if (!is_null(item) && item->y && item->y->GetDouble(&v) != 0) v = k;
  // Runs from left to right, as the value axis of a bar graph is horizontal.
  return BgrAxisNumberToPosition(&g->axes[BGR_AXIS_VALUE]->scale, r.left, r.right, v);
}

}  // namespace

int32_t BgrLayoutBarOverlay(BgrGraph* g) {
  const int32_t nCat = g->MaxItemCount();
  if (nCat == 0) return 1;
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  const double h = r.bottom - r.top;
  const BgrBarCounts c = BgrGraphBarCounts(g);
  const double s = BgrCategorySlot(&c, h);
  // One slot with its gap; half of it is the distance of the first point from the bottom.
  const int32_t t = (int32_t)trunc(s + BgrCategoryGap(&c, h));
  const int32_t nSer = g->SeriesCount();
  for (int32_t j = nSer; j >= 1; j--) {
    BgrSeries* series = g->SeriesAt(j);
    if (!series->overlay) continue;
    // With three series, numbers 3, 2 and 1 get 50000, 49999 and 49998.
    const int32_t Z = 50000 - (nSer - j);
    // Categories run upwards: with the bottom at 300, t = 80 and s = 60, the first two lie at 260
    // and 200.
    auto yk = [&](int32_t k) { return r.bottom - t / 2 - round_half((k - 1) * s); };
    for (int32_t k = 1; k <= series->Count(); k++) {
      BgrDataItem* item = series->Item(k);
      if (is_null(item)) continue;
      const int32_t x = overlay_x(g, item, k), y = yk(k);
      const uint32_t type = line_type(series, item);
      // A segment needs values at both neighbouring points, so a null leaves a gap here, whereas
      // BgrLayoutLine bridges it. Type and colours come from the segment's end point.
      if (k >= 2 && !is_null(series->Item(k - 1)) && !no_line(type)) {
        auto* f = BgrNew<BgrLineFigure>(*g->scene, series, &g->scene->figures, 1u, 1u, series, -1, 0u, Z);
        if (f) {
          f->SetPoints(overlay_x(g, series->Item(k - 1), k - 1), yk(k - 1), x, y);
          f->lineStyle = type;
          BgrStyle* colours = line_colours(series, item);
          f->style = colours ? BgrNew<BgrStyle>(*g->scene, *colours) : nullptr;
        }
      }
      // The markers come after every line of the overlays (a later
      // segment or series would paint over a marker of the same order).
      marker(g, series, item, k, x, y, Z - nSer);
    }
  }
  return 0;
}

int32_t BgrLayoutBarOverlay3D(BgrGraph* g) {
  const int32_t nCat = g->MaxItemCount();
  if (nCat == 0) return 1;
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  const double h = r.bottom - r.top, w = r.right - r.left;
  const BgrBarCounts c = BgrGraphBarCounts(g);
  const double bw = BgrBarWidth(&c, h), s = BgrCategorySlot(&c, h);
  // Depth is taken from the plot's width, although the categories are spread over its height.
  const double D = (w - 2) * g->depth;
  const double sd = BgrSeriesDepth(&c, trunc(D));
  const int32_t zStep = BgrSeriesDepthStep(&c, sd);
  int32_t leading = 0;
  while (leading < g->SeriesCount() && g->SeriesAt(leading + 1)->overlay) leading++;
  // Same start as for the overlays of BgrLayoutLine3D: forward from the back slot by one step per
  // series that is not a leading overlay.
  int32_t z = BgrBackSlot(&c, D, sd) - (g->SeriesCount() - leading) * zStep, Z = 50000;
  // Here the elevation sets the direction, since the categories are stacked vertically; at 0 or
  // above the walk starts from the topmost category.
  const bool reverse = g->elevation >= 0;
  const BgrAxis* category = g->axes[BGR_AXIS_CATEGORY];
  const BgrAxis* value = g->axes[BGR_AXIS_VALUE];
  for (int32_t j = g->SeriesCount(); j >= 1; j--) {
    BgrSeries* series = g->SeriesAt(j);
    if (!series->overlay) continue;
    const int32_t n = series->Count();
    // The middle of a full-width bar: with the bottom at 300, s = 60 and bw = 40, category 1 lies
    // at 260 and category 2 at 200.
    auto yk = [&](int32_t k) { return (int32_t)trunc(r.bottom - k * s + bw / 2 + 0.5); };
    auto ribbon = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
      auto* f = BgrNew<BgrRibbonFigure>(*g->scene, series, &g->scene->figures, 1u, 1u, series, -1, 0u, Z);
      Z -= 4;
      if (!f) return;
      f->a = BgrPoint3(ax, ay, z);
      f->b = BgrPoint3(bx, by, z);
      f->depth = (int32_t)trunc(sd);
    };
    for (int32_t v = 1; v <= n; v++) {
      const int32_t k = reverse ? n + 1 - v : v;
      BgrDataItem* item = series->Item(k);
      const int32_t x = overlay_x(g, item, k), y = yk(k);
      if (v > 1) {
        const int32_t before = reverse ? k + 1 : k - 1;
        if (!is_null(item) && !is_null(series->Item(before))) {
          // Whichever way the walk goes, the ribbon starts at the lower category number, which is
          // the lower end on the screen.
          const int32_t lo = before < k ? before : k, hi = before < k ? k : before;
          ribbon(overlay_x(g, series->Item(lo), lo), yk(lo), overlay_x(g, series->Item(hi), hi), yk(hi));
        }
      }
      if (is_null(item)) continue;
      if (n >= 2) {
        // Short ribbons for points between nulls, as in the 3D line layout but vertical. Higher
        // categories have smaller y, so the first point's ribbon goes up and the last point's
        // comes from below.
        const bool prevNull = k > 1 && is_null(series->Item(k - 1)), nextNull = k < n && is_null(series->Item(k + 1));
        if (k == 1 && nextNull) ribbon(x, y, x, y - round_half(s / 8));
        else if (k == n && prevNull) ribbon(x, y + round_half(s / 8), x, y);
        else if (k > 1 && k < n && prevNull && nextNull) ribbon(x, y + round_half(s / 16), x, y - round_half(s / 16));
      }
      auto line3d = [&](BgrPoint3 a, BgrPoint3 b, uint32_t style, uint32_t role) {
        auto* f = BgrNew<BgrLine3DFigure>(*g->scene, item, &g->scene->figures, 2u, 2u, series, k, 0u, BGR_NO_ORDER);
        if (!f) return;
        f->p1 = a;
        f->p2 = b;
        f->lineStyle = style;
        f->colourRole = role;
      };
      line3d(BgrPoint3(x, y, z - 1), BgrPoint3(x, y, z + (int32_t)trunc(sd)), 0, 1);
      // The axes are swapped against a line graph, so category drop lines run to the left edge and
      // value drop lines down to the bottom.
      if (category->dropLines != kNoLine && n > 2 && k > 1 && k < n)
        line3d(BgrPoint3(r.left, y, z - 1), BgrPoint3(x + 1, y, z - 1), category->dropLines, 1);
      if (value->dropLines != kNoLine && k >= 2)
        line3d(BgrPoint3(x, y, z - 1), BgrPoint3(x, r.bottom + 1, z - 1), value->dropLines, 1);
    }
    z -= zStep;
  }
  return 0;
}
