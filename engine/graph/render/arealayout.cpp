// The area and scatter layouts: areas between the base and each series'
// line (quadrilaterals in 2D, slabs of one sign in 3D), and scatter points
// at their own x and y joined in list order.
#include <math.h>

#include <vector>

#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlayout.h"

namespace {

// Turns the items of each series into figures in the graph's scene: joined points with markers for
// scatter, filled shapes for the two area layouts. The layouts walk the series from last to first,
// place items through the axis scales within the plot rectangle, and let a null item break the
// line or area. The area layouts add a further figure for each value that carries its item number,
// while the area itself carries 0. They answer with a negative code when there are no items to lay
// out.
const uint32_t kNoLine = 5;

int32_t round_half(double v) { return (int32_t)trunc(v + 0.5); }

bool is_null(const BgrDataItem* item) { return !item || item->isNull; }

uint32_t line_type(const BgrSeries* s, const BgrDataItem* item) {
  if (!item) return 99;
  return item->lineType == BGR_LINE_OF_SERIES ? s->lineType : item->lineType;
}

// The most specific style wins: the item's line style, then its own style if it differs from the
// series' one, then the series' line style and last its general style.
BgrStyle* line_colours(const BgrSeries* s, const BgrDataItem* item) {
  if (item && item->lineStyle) return item->lineStyle;
  if (item && item->ownsStyle && item->style && item->style != s->style) return item->style;
  return s->lineStyle ? s->lineStyle : s->style;
}

// Areas grow from zero if the scale contains it, otherwise from the end nearest to zero: a scale
// of 10 to 50 gives 10, one of -50 to -10 gives -10.
double base_value(const BgrAxisScale& a) {
  if (a.maximum < 0) return a.maximum;
  if (a.minimum > 0) return a.minimum;
  return 0.0;
}

double sign_value(const BgrDataItem* item, int32_t i) {
  double v = 0;
  if (is_null(item) || !item->y) return 0;
  // A y that yields no number counts as the item's 1-based position, so it falls on the positive
  // side.
  if (item->y->GetDouble(&v) != 0) v = i;
  return v;
}

BgrLineFigure* line2d(BgrGraph* g, BgrElement* owner, uint32_t kind, BgrSeries* s, int32_t item, int32_t x1,
                      int32_t y1, int32_t x2, int32_t y2, uint32_t style, int32_t order) {
  auto* f = BgrNew<BgrLineFigure>(*g->scene, owner, &g->scene->figures, kind, kind, s, item, 0u, order);
  if (!f) return nullptr;
  f->SetPoints(x1, y1, x2, y2);
  f->lineStyle = style;
  return f;
}

void line3d(BgrGraph* g, BgrDataItem* owner, BgrSeries* s, int32_t item, BgrPoint3 a, BgrPoint3 b, uint32_t style) {
  auto* f = BgrNew<BgrLine3DFigure>(*g->scene, owner, &g->scene->figures, 2u, 2u, s, item, 0u, BGR_NO_ORDER);
  if (!f) return;
  f->p1 = a;
  f->p2 = b;
  f->lineStyle = style;
  f->colourRole = 1;
}

}  // namespace

int32_t BgrLayoutScatter(BgrGraph* g) {
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  const BgrAxis* xAxis = g->axes[BGR_AXIS_CATEGORY];
  const BgrAxis* yAxis = g->axes[BGR_AXIS_VALUE];
  const int32_t m = (g->width + g->height) / 100;
  for (int32_t j = g->SeriesCount(); j >= 1; j--) {
    BgrSeries* s = g->SeriesAt(j);
    int32_t px = 0, py = 0;
    for (int32_t i = 1; i <= s->Count(); i++) {
      BgrDataItem* item = s->Item(i);
      if (is_null(item)) continue;
      const int32_t y = BgrAxisValueToPosition(&yAxis->scale, r.bottom - 1, r.top, item->y);
      const int32_t x = BgrAxisValueToPosition(&xAxis->scale, r.left, r.right, item->x);
      BgrSymbolBitmapRef* picture = item->symbol == BGR_SYMBOL_OF_SERIES ? s->symbolPicture : item->symbolPicture;
      if (picture) {
        auto* f = BgrNew<BgrMarkerFigure>(*g->scene, item, &g->scene->figures, 2u, 2u, s, i, 0u, -1);
        if (f) {
          f->x = x;
          f->y = y;
          f->width = f->height = m;
          f->symbol = picture;
        }
      }
      const uint32_t type = line_type(s, item);
      // Testing the direct predecessor for null matters because px and py keep the last placed
      // point; without it a line would bridge the gap.
      if (i >= 2 && !is_null(s->Item(i - 1)) && (type & 0xFF) != kNoLine && type != BGR_LINE_OF_SERIES) {
        BgrLineFigure* f = line2d(g, g, 1, s, -1, px, py, x, y, type, 50000);
        BgrStyle* colours = line_colours(s, item);
        if (f && colours) f->style = BgrNew<BgrStyle>(*g->scene, *colours);
      }
      if (xAxis->dropLines != kNoLine) line2d(g, g, 2, s, i, x, y, x, r.bottom - 1, xAxis->dropLines, 50000);
      if (yAxis->dropLines != kNoLine) line2d(g, g, 2, s, i, r.left, y, x + 1, y, yAxis->dropLines, 50000);
      px = x;
      py = y;
    }
  }
  return 0;
}

int32_t BgrLayoutArea(BgrGraph* g) {
  const int32_t nCat = g->MaxItemCount();
  if (nCat == 0) return -1;
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  const double w = g->layoutRects->rects[6].right - g->layoutRects->rects[6].left;
  // There is one gap fewer than there are items, so a width of 101 with 5 items gives steps of 25
  // and offsets from 0 to 100. A single item has no gap and would divide by zero.
  const double s = nCat == 1 ? w - 1 : (w - 1) / (nCat - 1);
  const BgrAxisScale& value = g->axes[BGR_AXIS_VALUE]->scale;
  const int32_t base = BgrAxisNumberToPosition(&value, r.bottom - 1, r.top + 1, base_value(value));
  const BgrAxis* category = g->axes[BGR_AXIS_CATEGORY];
  const BgrAxis* valueAxis = g->axes[BGR_AXIS_VALUE];
  const int32_t nSer = g->SeriesCount();
  for (int32_t k = nSer; k >= 1; k--) {
    BgrSeries* series = g->SeriesAt(k);
    if (series->overlay) continue;
    // Three series get 75000, 74999 and 74998 from last to first; a skipped overlay series still
    // uses up its number.
    const int32_t Z = 75000 - (nSer - k), n = series->Count();
    auto xi = [&](int32_t i) { return r.left + round_half((i - 1) * s); };
    auto yi = [&](const BgrDataItem* item) {
      return item && item->y ? BgrAxisValueToPosition(&value, r.bottom - 1, r.top + 1, item->y) : r.bottom - 1;
    };
    for (int32_t i = 1; i <= n; i++) {
      BgrDataItem* item = series->Item(i);
      if (is_null(item)) continue;
      const int32_t x = xi(i), y = yi(item);
      const bool prev = i >= 2 && !is_null(series->Item(i - 1)), next = i < n && !is_null(series->Item(i + 1));
      int32_t x1 = 0, x2 = 0, y1 = y;
      bool made = true;
      if (prev) {
        // Starting one pixel after the previous item keeps neighbouring pieces from sharing a
        // column.
        x1 = xi(i - 1) + 1;
        y1 = yi(series->Item(i - 1));
        x2 = x;
      } else if (nCat == 1) {
        x1 = r.left + 1;
        x2 = r.left + round_half(w - 1);
      } else if (!next) {
        // A value with no neighbour would have no width, so it becomes a strip two pixels wide
        // that leans inwards at the ends: at x 100 this is 101 to 103 for the first item, 98 to
        // 100 for the last and 99 to 101 elsewhere.
        if (i == 1) x1 = x + 1, x2 = x + 3;
        else if (i == n) x1 = x - 2, x2 = x;
        else x1 = x - 1, x2 = x + 1;
      } else {
        // The next item's piece starts from this point and covers it, so no figure is needed here.
        made = false;
      }
      if (made) {
        const POINT pts[5] = {{x1, base}, {x1, y1}, {x2, y}, {x2, base}, {x1, base}};
        auto* f = BgrNew<BgrAreaFigure>(*g->scene, item, &g->scene->figures, 1u, 1u, series, 0, 0u, Z);
        if (f) {
          f->SetPoints(5, pts);
          BgrStyle* own = item->style ? BgrNew<BgrStyle>(*g->scene, *item->style) : nullptr;
          if (own) {
            own->foreground->SetColor(BgrResolveColor(own->foreground->color));
            own->background->SetColor(own->foreground->color);
          }
          f->style = own;
        }
      }
      BgrLineFigure* hit = line2d(g, item, 2, series, i, x, base, x, y, 0, -1);
      if (hit) {
        hit->hidden = 1;
        hit->colourRole = 1;
      }
      if (category->dropLines != kNoLine && n > 2 && i >= 2 && i <= n - 1)
        line2d(g, g, 2, series, i, x, y, x, base + 1, category->dropLines, -1);
      if (valueAxis->dropLines != kNoLine && i >= 2)
        line2d(g, g, 2, series, i, r.left, y, x + 1, y, valueAxis->dropLines, -1);
    }
  }
  return 0;
}

int32_t BgrLayoutArea3D(BgrGraph* g) {
  const int32_t nCat = g->MaxItemCount();
  if (nCat == 0) return -1;
  if (g->SeriesCount() == 0) return -2;
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  const double w = g->layoutRects->rects[6].right - g->layoutRects->rects[6].left;
  const double s = nCat == 1 ? w : w / (nCat - 1);
  // This is half the width of the item slabs below; with a step of 50 they reach 10 pixels to each
  // side of the value.
  const int32_t d = (int32_t)trunc(s * 0.2);
  const BgrAxisScale& value = g->axes[BGR_AXIS_VALUE]->scale;
  const int32_t base = BgrAxisNumberToPosition(&value, r.bottom, r.top + 1, base_value(value));
  const BgrBarCounts c = BgrGraphBarCounts(g);
  const double D = (w - 2) * g->depth;
  const double sd = BgrSeriesDepth(&c, trunc(D));
  const int32_t zStep = BgrSeriesDepthStep(&c, sd), depth = (int32_t)trunc(sd);
  int32_t z = BgrBackSlot(&c, D, sd), Z = 75000;
  const BgrAxis* category = g->axes[BGR_AXIS_CATEGORY];
  const BgrAxis* valueAxis = g->axes[BGR_AXIS_VALUE];
  std::vector<POINT> outline;
  outline.reserve((size_t)nCat + 3);
  for (int32_t k = g->SeriesCount(); k >= 1; k--) {
    BgrSeries* series = g->SeriesAt(k);
    if (series->overlay) continue;
    const int32_t n = series->Count();
    auto xi = [&](int32_t i) { return round_half(r.left + (i - 1) * s); };
    auto yi = [&](const BgrDataItem* item) {
      return item && item->y ? BgrAxisValueToPosition(&value, r.bottom, r.top + 1, item->y) : r.bottom;
    };
    // The outline must already end on the base, and the caller clears it afterwards. Z drops by 4
    // each time, even if no figure could be made, which leaves numbers free for the Z - 1 of the
    // item slabs.
    auto emit = [&](BgrDataItem* owner) {
      auto* f = BgrNew<BgrSlabFigure>(*g->scene, owner, &g->scene->figures, 1u, 1u, series, 0, 0u, Z);
      Z -= 4;
      if (!f) return;
      f->SetPoints((int32_t)outline.size(), outline.data());
      f->z = z;
      f->depth = depth;
    };
    // While open is set the previous item has a value, because a null item closes the outline.
    // negative holds the sign of the running piece, zero counting as positive, and values the
    // number of its value points.
    bool open = false, negative = false;
    int32_t values = 0;
    for (int32_t i = 1; i <= n; i++) {
      BgrDataItem* item = series->Item(i);
      const int32_t x = xi(i), y = yi(item);
      if (!is_null(item)) {
        const double v = sign_value(item, i);
        if (!open) {
          outline.clear();
          outline.push_back(POINT{x, base});
          open = true;
          negative = v < 0;
          values = 0;
        } else if ((v < 0) != negative) {
          const int32_t xp = xi(i - 1), yp = yi(series->Item(i - 1));
          int32_t cross = xp;
          // Finds where the line cuts the base. With base 100 and points (10, 60) and (40, 120),
          // 40 of 60 pixels of height give 20 of 30 pixels across, so cross is 30. At equal
          // heights the division is left out and the cut stays at the previous x.
          if (x - xp > 0 && abs(yp - y) >= 1) cross = xp + round_half((double)(yp - base) / (yp - y) * (x - xp));
          outline.push_back(POINT{cross, base});
          emit(item);
          outline.clear();
          outline.push_back(POINT{cross, base});
          negative = v < 0;
          values = 0;
        }
        outline.push_back(POINT{x, y});
        values++;
      }
      if (open && (is_null(item) || i == n)) {
        // A single point has no extent, so a series of one item becomes a flat slab one step wide.
        if (n == 1 && !is_null(item)) {
          outline.push_back(POINT{r.left + round_half(s), outline.back().y});
        } else if (i > 1 && values == 1) {
          // A single value point gets two pixels of width, also where the
          // series' end closes it.
          POINT& value = outline[outline.size() - 1];
          // The point before the value moves along with it: a piece that began at this value, at x
          // 50, becomes a slab from 49 to 51 with upright sides.
          outline[outline.size() - 2].x -= 1;
          value.x -= 1;
          outline.push_back(POINT{value.x + 2, value.y});
        }
        outline.push_back(POINT{outline.back().x, base});
        // On a null item the last value before the gap becomes the owner.
        emit(is_null(item) ? series->Item(i - 1) : item);
        open = false;
      }
      // Null items are let through until here because they first have to close an open outline.
      if (is_null(item)) continue;
      const POINT hit[4] = {{x - d, base}, {x - d, y}, {x + d, y}, {x + d, base}};
      auto* f = BgrNew<BgrSlabFigure>(*g->scene, item, &g->scene->figures, 2u, 2u, series, i, 1u, Z - 1);
      if (f) {
        f->SetPoints(4, hit);
        f->z = z - 1;
        f->depth = depth;
      }
      if (category->dropLines != kNoLine && i >= 2 && i <= n - 1)
        line3d(g, item, series, i, BgrPoint3(x, y, z - 1), BgrPoint3(x, base, z - 1), category->dropLines);
      if (valueAxis->dropLines != kNoLine && i >= 2)
        line3d(g, item, series, i, BgrPoint3(r.left, y, z - 1), BgrPoint3(x + 1, y, z - 1), valueAxis->dropLines);
    }
    // Overlay series never get here, so they take no slot in depth.
    z -= zStep;
  }
  return 0;
}
