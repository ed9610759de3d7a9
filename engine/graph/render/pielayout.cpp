// The pie layouts: every series a ring of slices, each point's share of the
// series' total from twelve o'clock clockwise, exploded points pushed out;
// labels with leaders per slice (one series) or per ring (several).
#include <math.h>

#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlayout.h"
#include "graph/api/bgrtextdraw.h"

namespace {

// The angles are pi/2, pi and two pi cut to six decimals. A point at angle a lies at x - r cos a,
// y - r sin a with y downwards, so kUp is twelve o'clock and growing angles turn clockwise: kHalf
// points to three o'clock.
const double kUp = 1.570796, kHalf = 3.141592, kTurn = 6.283184;
const int32_t kLabelBuffer = 2048;

// Nearest integer for v >= 0 only, halves going up (2.5 gives 3); trunc pulls negatives towards
// zero, so -1.2 gives 0.
int32_t round_half(double v) { return (int32_t)trunc(v + 0.5); }

// A point's value: its y as a number, a date-time as its position, none 0.
double value_of(const BgrDataItem* item, int32_t position) {
  double v = 0.0;
  if (!item || !item->y) return 0.0;
  if (item->y->GetDouble(&v) != 0) v = position;
  return v;
}

// The one filter for both total_of and the slice loop in layout. The two must agree, or the shares
// of a ring would not add up to a full turn.
bool sliced(const BgrDataItem* item, int32_t position) {
  return item && !item->isNull && value_of(item, position) > 0;
}

double total_of(const BgrSeries* s) {
  double t = 0;
  for (int32_t i = 1; i <= s->Count(); i++)
    if (sliced(s->Item(i), i)) t += value_of(s->Item(i), i);
  return t;
}

// The half is taken off before trunc, which is not symmetric: with centre (200, 150) and r = 100,
// twelve o'clock gives y = 150 - trunc(99.5) = 51, while three o'clock gives x = 200 -
// trunc(-100.5) = 300.
POINT at(double cx, double cy, double r, double a) {
  return POINT{(LONG)(cx - trunc(r * cos(a) - 0.5)), (LONG)(cy - trunc(r * sin(a) - 0.5))};
}

// The slice's colours: the point's own, or the palette colour of its
// number with a shade of half that colour when it has none of its own.
BgrStyle* slice_style(BgrGraph* g, BgrSeries* series, BgrDataItem* item, int32_t position) {
  // The result is a fresh copy that the caller must hand to a slice or delete; null means no style
  // at all or no memory.
  BgrStyle* own = item->style ? item->style : series->style;
  if (!own) return nullptr;
  BgrStyle* copy = BgrNew<BgrStyle>(*g->scene, *own);
  if (!copy) return nullptr;
  // "None of its own" is decided by colour: a point styled in exactly the series' foreground also
  // gets the palette colour.
  if (copy->foreground->Resolve() == (series->style ? series->style->foreground->Resolve() : 0)) {
    const uint32_t fore = BgrResolveColor(BgrDefaultColor(position));
    copy->foreground->SetColor(fore);
    // The shift halves all three channels at once and the mask drops the bits that slid into the
    // neighbour: 0x030201 becomes 0x018100, then 0x010100. The top byte is kept unhalved.
    copy->shade->SetColor(((fore >> 1) & 0x7F7F7F) | (fore & 0xFF000000u));
  }
  return copy;
}

// The data label of text element 9 as the anchor's row holds it; null for
// none or an empty text.
BgrTextValue* label_value(BgrGraph* g) {
  char text[kLabelBuffer];
  text[0] = 0;
  if (!g->ElementText(9, text, sizeof text) || !*text) return nullptr;
  return BgrNew<BgrTextValue>(*g->scene, g->labelText, text);
}

// A label at P aligned away from the pie (below the centre: top).
void label(BgrGraph* g, BgrTextValue* value, POINT p, bool belowWhenEqual, uint32_t kind, BgrSeries* series,
           int32_t item) {
  // Takes over value: it ends up in the figure or is deleted here, so callers must not touch it
  // afterwards. Without attributes of its own, the box and the figure still get h and v.
  BgrDisplayAttributes* own = value->OwnAttributes();
  const uint32_t h = p.x <= g->plotCentreX ? 2 : 0;
  // With belowWhenEqual set, a point level with the centre counts as above it; layout passes true
  // for solid pies and false for flat ones.
  const bool above = belowWhenEqual ? p.y <= g->plotCentreY : p.y < g->plotCentreY;
  const uint32_t v = above ? 1 : 0;
  if (own) {
    own->horizontalAlignment = h;
    own->verticalAlignment = v;
  }
  auto* f = BgrNew<BgrTextFigure>(*g->scene, g, &g->scene->figures, kind, 12u, series, item, 0u, -1);
  if (!f) {
    BgrDelete(value);
    return;
  }
  RECT box;
  BgrValueTextBox(value, g->scene->referenceDC, p.x, p.y, h, v, &box);
  f->x = p.x;
  f->y = p.y;
  f->boxLeft = box.left;
  f->boxTop = box.top;
  f->boxWidth = box.right - box.left;
  f->boxHeight = box.bottom - box.top;
  f->align = h;
  f->valign = v;
  f->text = value;
}

void leader2d(BgrGraph* g, POINT a, POINT b, uint32_t kind, BgrSeries* series, int32_t item) {
  auto* f = BgrNew<BgrLineFigure>(*g->scene, g, &g->scene->figures, kind, kind, series, item, 0u, -1);
  if (f) f->SetPoints(a.x, a.y, b.x, b.y);
}

void leader3d(BgrGraph* g, POINT from, const BgrPoint3& to, uint32_t kind, BgrSeries* series, int32_t item,
              int32_t order) {
  auto* f = BgrNew<BgrLeader3DFigure>(*g->scene, g, &g->scene->figures, kind, kind, series, item, 0u, order);
  if (!f) return;
  f->x = from.x;
  f->y = from.y;
  f->end = to;
}

// Shared by both pies. Rings go from the outermost (k = nSer) to the innermost, and slices,
// leaders and labels are added to the scene's figure list on the way. A figure that cannot be made
// is skipped and the result stays 0.
int32_t layout(BgrGraph* g, bool solid) {
  const int32_t nSer = g->SeriesCount();
  if (nSer == 0) return solid ? 0 : 1;
  const double R = g->plotSize / 2;
  const double fit = BgrPieFitRadius(g, R);
  const double cx = g->plotCentreX, cy = g->plotCentreY;
  const BgrBarCounts counts = BgrGraphBarCounts(g);
  const double D = 2 * g->depth * fit;
  const double sd = BgrSeriesDepth(&counts, trunc(D));
  const int32_t t = round_half(sd), zStep = BgrSeriesDepthStep(&counts, sd);
  // z is the front face of the outermost ring, the farthest one; each ring further in stands zStep
  // nearer the viewer. The flat pie computes these depths but places nothing by them.
  int32_t z = (int32_t)trunc(D - 0.5 - g->gap * sd) - t - 1;
  for (int32_t k = nSer; k >= 1; k--, z -= zStep) {
    BgrSeries* series = g->SeriesAt(k);
    g->FillSeriesValues(k);
    // Solid rings have equal areas, flat ones equal widths: for fit = 100 and two series the inner
    // radius is 70.7 or 50. Slices are given only the outer radius; ri serves to aim the leaders
    // at the middle of the band.
    const double roExact = solid ? sqrt(fit * fit * k / nSer) : round_half((double)k / nSer * fit);
    const double ri = solid ? sqrt(fit * fit * (k - 1) / nSer) : round_half((double)(k - 1) / nSer * fit);
    const int32_t ro = round_half(roExact);
    const double T = total_of(series);
    double c = 0, previous = kUp;
    // T > 0 keeps a ring without positive values from dividing by zero; it gets no slices.
    for (int32_t i = 1; T > 0 && i <= series->Count(); i++) {
      BgrDataItem* item = series->Item(i);
      if (!sliced(item, i)) continue;
      g->FillPointValues(k, i);
      // Each slice starts at the very double its predecessor ended on, so no gap can open between
      // them. Values 3 and 1 give c = 0.75 and 1: the first slice ends at 6.283184, nine o'clock.
      c += value_of(item, i) / T;
      const double start = previous, end = kUp + kTurn * c, mid = (start + end) / 2;
      previous = end;
      // The slice's centre moves along its middle angle by a percentage of the ring's radius, cut
      // to whole pixels: 10 percent of 75 is 7.5, so a slice pointing left moves 7.
      const double f = item->explodePercent * 0.01, r = solid ? roExact : ro;
      const int32_t scx = (int32_t)(cx - trunc(cos(mid) * r * f)), scy = (int32_t)(cy - trunc(sin(mid) * r * f));
      BgrStyle* st = slice_style(g, series, item, i);
      if (solid) {
        auto* s = BgrNew<BgrSlice3DFigure>(*g->scene, item, &g->scene->figures, 2u, 2u, series, i, 0u, z);
        if (s) {
          s->x = scx;
          s->y = scy;
          s->z = z;
          s->thickness = t;
          s->radius = ro;
          s->startAngle = start;
          s->endAngle = end;
          s->style = st;
        } else {
          BgrDelete(st);
        }
      } else {
        auto* s = BgrNew<BgrSliceFigure>(*g->scene, item, &g->scene->figures, 2u, 2u, series, i, 0u, 99999);
        if (s) {
          s->cx = scx;
          s->cy = scy;
          s->radius = ro;
          s->startAngle = start;
          s->endAngle = end;
          s->style = st;
        } else {
          BgrDelete(st);
        }
      }
      if (nSer != 1) continue;
      BgrTextValue* value = label_value(g);
      if (!value) continue;
      if (solid) {
        const POINT p = {(LONG)(scx - trunc(roExact * cos(mid))), (LONG)(scy - trunc(roExact * sin(mid)))};
        // The leader runs from the rim to halfway towards the slice's centre, one unit in front of
        // its face, and its order z - 1 matches that depth.
        leader3d(g, p,
                 BgrPoint3(scx - (int32_t)trunc((roExact * cos(mid) + 1) * 0.5),
                           scy - (int32_t)trunc((roExact * sin(mid) + 1) * 0.5), z - 1),
                 2, series, i, z - 1);
        label(g, value, p, true, 2, series, i);
      } else {
        const int32_t rm = ((int32_t)ri + ro) / 2;
        // Labels sit at 1.1 R around the unmoved centre, beyond the reach of exploded slices, as
        // these stay within R. The leader starts inside the moved slice.
        const POINT p = at(cx, cy, 1.1 * R, mid);
        leader2d(g, at(scx, scy, rm, mid), p, 2, series, i);
        label(g, value, p, false, 2, series, i);
      }
    }
    if (nSer < 2) continue;
    BgrTextValue* value = label_value(g);
    if (!value) continue;
    // Ring labels spread over the right half: two series put the inner ring's at 60 degrees past
    // twelve and the outer's at 120.
    const double theta = kUp + kHalf * k / (nSer + 1);
    if (solid) {
      const POINT p = {(LONG)(cx - trunc(R * cos(theta))), (LONG)(cy - trunc(R * sin(theta)))};
      leader3d(g, p,
               BgrPoint3((int32_t)(cx - trunc(((ri + roExact) * cos(theta) + 1) * 0.5)),
                         (int32_t)(cy - trunc(((ri + roExact) * sin(theta) + 1) * 0.5)), z - 1),
               1, series, -1, BGR_NO_ORDER);
      label(g, value, p, true, 1, series, 0);
    } else {
      const POINT p = at(cx, cy, 1.1 * R, theta);
      leader2d(g, at(cx, cy, ((int32_t)ri + ro) / 2, theta), p, 1, series, -1);
      label(g, value, p, false, 1, series, 0);
    }
  }
  return 0;
}

}  // namespace

// Shrinks the pie so that the farthest exploded slice still ends within R: one series with a slice
// at 25 percent and R = 100 gives 10000 / 125 = 80, and 80 * 1.25 is 100 again. Negative
// percentages count as 0, and R <= 0 yields 1.0 instead of a division by zero.
double BgrPieFitRadius(const BgrGraph* g, double R) {
  const int32_t nSer = g->SeriesCount();
  double m = 0;
  for (int32_t k = nSer; k >= 1; k--) {
    const BgrSeries* s = g->SeriesAt(k);
    int32_t e = 0;
    for (int32_t i = 1; i <= s->Count(); i++)
      if (s->Item(i) && s->Item(i)->explodePercent > e) e = s->Item(i)->explodePercent;
    const double overhang = e * 0.01 * R * sqrt((double)k / nSer);
    if (overhang > m) m = overhang;
  }
  return R > 0 ? R * R / (R + m) : 1.0;
}

int32_t BgrLayoutPie(BgrGraph* graph) { return layout(graph, false); }
int32_t BgrLayoutPie3D(BgrGraph* graph) { return layout(graph, true); }
