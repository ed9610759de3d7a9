// The axes' figures: lines, ticks, grid and origin lines and tick labels at
// the plot's edges, and in 3D graphs the floor, the walls and the lines
// across the depth.
#include <math.h>

#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlayout.h"
#include "graph/api/bgrtext.h"
#include "graph/api/bgrtextdraw.h"

namespace {

const uint32_t kNone = 5;

int32_t round_half(double v) { return (int32_t)trunc(v + 0.5); }

struct Plot {
  int32_t left, right, bottom, top, depth;
};

Plot plot_of(const BgrGraph* g) {
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  return Plot{r.left, r.right, r.bottom, r.top, round_half((r.right - r.left) * g->depth)};
}

uint32_t kind_of(const BgrAxis* a) { return (uint32_t)a->Kind(); }

void line(BgrGraph* g, const BgrAxis* a, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t z1, int32_t z2,
          uint32_t style, int32_t order, uint32_t kind) {
  if (style == kNone) return;
  BgrScene* scene = g->scene;
  if (g->is3D) {
    auto* f = BgrNew<BgrLine3DFigure>(*scene, g, &scene->figures, kind, kind, nullptr, -1, 0u, BGR_NO_ORDER);
    if (!f) return;
    f->p1 = BgrPoint3(x1, y1, z1);
    f->p2 = BgrPoint3(x2, y2, z2);
    f->lineStyle = style;
    return;
  }
  auto* f = BgrNew<BgrLineFigure>(*scene, g, &scene->figures, kind, kind, nullptr, -1, 0u, order);
  if (!f) return;
  f->SetPoints(x1, y1, x2, y2);
  f->lineStyle = style;
  (void)a;
}

// The label of a tick: a text figure (3D: anchored at a projected point)
// with the value in the axis's label attributes.
void label(BgrGraph* g, BgrAxis* a, const char* text, int32_t x, int32_t y, int32_t z, RECT box, uint32_t h,
           uint32_t v, uint32_t kind, BgrSeries* series, int32_t item) {
  BgrScene* scene = g->scene;
  BgrTextValue* value = BgrNew<BgrTextValue>(*scene, a->labels, text);
  if (!value) return;
  if (g->is3D) {
    auto* f = BgrNew<BgrText3DFigure>(*scene, a, &scene->figures, kind, kind_of(a), series, item, 0u, BGR_NO_ORDER);
    if (!f) {
      BgrDelete(value);
      return;
    }
    f->x = x;
    f->y = y;
    f->z = z;
    f->boxLeft = box.left;
    f->boxTop = box.top;
    f->boxWidth = box.right - box.left;
    f->boxHeight = box.bottom - box.top;
    f->align = h;
    f->valign = v;
    f->text = value;
    return;
  }
  auto* f = BgrNew<BgrTextFigure>(*scene, a, &scene->figures, kind, kind_of(a), series, item, 0u, -1);
  if (!f) {
    BgrDelete(value);
    return;
  }
  f->x = x;
  f->y = y;
  f->boxLeft = box.left;
  f->boxTop = box.top;
  f->boxWidth = box.right - box.left;
  f->boxHeight = box.bottom - box.top;
  f->align = h;
  f->valign = v;
  f->text = value;
}

// The texts of an axis's ticks: numbers from the scale, categories, or
// series names; each with its position along the axis between s and e.
struct Tick {
  char text[256];
  double at;
  int32_t index;
};

template <class F>
void each_tick(BgrGraph* g, BgrAxis* a, bool numeric, int32_t s, int32_t e, F use) {
  Tick t{};
  if (numeric) {
    double v = 0;
    if (BgrAxisFirstNumber(&a->scale, &v) != 0) return;
    const double first = v;
    for (int n = 0; n < 200; n++) {
      t.index++;
      if (!BgrFormatGeneral(*g, t.text, sizeof t.text, v)) t.text[0] = 0;
      t.at = BgrAxisNumberToPositionF(&a->scale, s, e, v);
      use(t);
      if (BgrAxisNextNumber(&a->scale, &v) != 0) break;
    }
    v = first;
    for (int n = 0; n < 200 && BgrAxisNextNumberDown(&a->scale, &v) == 0; n++) {
      t.index++;
      if (!BgrFormatGeneral(*g, t.text, sizeof t.text, v)) t.text[0] = 0;
      t.at = BgrAxisNumberToPositionF(&a->scale, s, e, v);
      use(t);
    }
    return;
  }
  const int32_t n = g->MaxItemCount();
  const double len = e - s;
  double step, at;
  if (g->family == BGR_FAMILY_COLUMN || g->family == BGR_FAMILY_BAR) {
    const BgrBarCounts c = BgrGraphBarCounts(g);
    step = BgrCategorySlot(&c, fabs(len));
    at = (BgrCategoryGap(&c, fabs(len)) + step) / 2;
  } else {
    step = n > 1 ? fabs(len) / (n - 1) : 0;
    at = n > 1 ? 0 : fabs(len) / 2;
  }
  const double sign = len < 0 ? -1 : 1;
  for (int32_t i = 1; i <= n; i++, at += step) {
    t.index = i;
    BgrValue* c = g->categories->At(i);
    t.text[0] = 0;
    if (c) c->Format(t.text, sizeof t.text, nullptr);
    t.at = s + sign * at;
    use(t);
  }
}

bool shown(const BgrAxis* a, int32_t index) { return a->labelEveryN == 0 || (index - 1) % a->labelEveryN == 0; }

// The ticks, grid and labels of an axis drawn along x (horizontal) or y.
void draw_axis(BgrGraph* g, BgrAxis* a, bool horizontal) {
  if (a->primaryLine == kNone) return;
  const Plot p = plot_of(g);
  const bool numeric = a->scale.axisId == BGR_AXIS_VALUE || g->family == BGR_FAMILY_SCATTER;
  const uint32_t kind = kind_of(a);
  HDC dc = g->scene->referenceDC;
  int32_t maxW = 0, maxH = 0;
  each_tick(g, a, numeric, 0, 1, [&](const Tick& t) {
    int32_t w = 0, h = 0;
    BgrTextRotatedExtent(a->labels, dc, t.text, &w, &h);
    if (w > maxW) maxW = w;
    if (h > maxH) maxH = h;
  });
  int32_t from = 0, to = 0;
  const int32_t r = a->labels ? BgrNormalEscapement(a->labels->font->lfEscapement) : 0;
  // UNFINISHED: labels turned by other angles than 0, 90 and 270 degrees
  // (their parallelogram clips) and the 3D axes' change of side by the view
  // are not built; such labels are aligned as upright ones.
  if (horizontal) {
    const int32_t edge = p.bottom, opposite = p.top;
    line(g, a, p.left, edge, p.right, edge, 0, 0, a->primaryLine, 99999, kind);
    line(g, a, p.left, opposite, p.right, opposite, 0, 0, a->secondaryLine, 99999, kind);
    const int32_t ay = edge + 3 * a->majorTicLength / 2;
    each_tick(g, a, numeric, p.left, p.right, [&](const Tick& t) {
      const int32_t x = round_half(t.at);
      if (x < p.left - 1 || x > p.right + 1) return;
      if (a->majorGridLine != kNone && x > p.left)
        line(g, a, x, edge, x, opposite, p.depth, p.depth, a->majorGridLine, 99999, kind);
      if (!shown(a, t.index)) return;
      BgrTickSpan(a->majorTic, a->majorTicLength, edge, 1, &from, &to);
      if (a->majorTic) line(g, a, x, from, x, to + 1, 0, 0, 0, -1, kind);
      uint32_t h = 1;
      int32_t lx = x;
      if (r == 900) {
        h = 2;
        lx -= maxW / 2;
      } else if (r == 2700) {
        h = 0;
        lx += maxW / 2;
      }
      const RECT box = {x - maxW / 2, ay, x - maxW / 2 + maxW, ay + maxH};
      label(g, a, t.text, lx, ay, 0, box, h, 0, numeric ? kind : 3u, nullptr, numeric ? 0 : t.index);
    });
    return;
  }
  const int32_t edge = p.left, opposite = p.right;
  line(g, a, edge, p.bottom, edge, p.top, 0, 0, a->primaryLine, 99999, kind);
  line(g, a, opposite, p.bottom, opposite, p.top, 0, 0, a->secondaryLine, 99999, kind);
  const int32_t ax = edge - 3 * a->majorTicLength / 2;
  each_tick(g, a, numeric, p.bottom, p.top, [&](const Tick& t) {
    const int32_t y = round_half(t.at);
    if (y > p.bottom + 1 || y < p.top - 1) return;
    if (a->majorGridLine != kNone && y < p.bottom)
      line(g, a, edge, y, opposite, y, p.depth, p.depth, a->majorGridLine, 99999, kind);
    if (!shown(a, t.index)) return;
    BgrTickSpan(a->majorTic, a->majorTicLength, edge, -1, &from, &to);
    if (a->majorTic) line(g, a, from, y, to + 1, y, 0, 0, 0, -1, kind);
    uint32_t h = 2, v = 0;
    int32_t ly = y;
    if (r == 0) ly -= maxH / 2;
    else if (r == 900 || r == 2700) {
      h = 1;
      v = r == 900 ? 1 : 0;
    }
    const RECT box = {ax - maxW, y - maxH / 2, ax, y - maxH / 2 + maxH};
    label(g, a, t.text, ax, ly, 0, box, h, v, numeric ? kind : 3u, nullptr, numeric ? 0 : t.index);
  });
  // The origin line across the plot where the value 0 lies inside the scale.
  if (numeric && a->originLine != kNone && a->scale.minimum < 0 && 0 < a->scale.maximum) {
    const int32_t z0 = BgrAxisNumberToPosition(&a->scale, p.bottom, p.top, 0.0);
    line(g, a, p.left, z0, p.right, z0, 0, 0, a->originLine, -1, kind_of(g->axes[BGR_AXIS_CATEGORY]));
  }
}

void origin_horizontal(BgrGraph* g, BgrAxis* a) {
  const Plot p = plot_of(g);
  if (a->primaryLine == kNone || a->originLine == kNone || !(a->scale.minimum < 0 && 0 < a->scale.maximum)) return;
  const int32_t z0 = BgrAxisNumberToPosition(&a->scale, p.left, p.right, 0.0);
  line(g, a, z0, p.bottom, z0, p.top, 0, 0, a->originLine, -1, kind_of(g->axes[BGR_AXIS_CATEGORY]));
}

// A 3D wall: its fill when the axis shades it, then its outline.
void wall(BgrGraph* g, const BgrAxis* a, const BgrPoint3 (&c)[4]) {
  if (a->primaryLine == kNone || a->frame == kNone) return;
  BgrScene* scene = g->scene;
  if (a->shadeBackEdge) {
    auto* f = BgrNew<BgrQuadFigure>(*scene, g, &scene->figures, 51u, 51u, nullptr, -1, 0u, BGR_NO_ORDER);
    if (f) {
      for (int i = 0; i < 4; i++) f->corners[i] = c[i];
      f->colourRole = 2;
    }
  }
  auto* f = BgrNew<BgrQuadOutlineFigure>(*scene, g, &scene->figures, 51u, 51u, nullptr, -1, 0u, BGR_NO_ORDER);
  if (!f) return;
  for (int i = 0; i < 4; i++) f->corners[i] = c[i];
  f->lineStyle = a->frame;
}

}  // namespace

void BgrTickSpan(uint32_t tic, int32_t length, int32_t c, int32_t d, int32_t* from, int32_t* to) {
  switch (tic) {
    case 1:
      *from = d == 1 ? c - length : c;
      *to = d == 1 ? c : c + length;
      break;
    case 2:
      *from = d == -1 ? c - length : c;
      *to = d == -1 ? c : c + length;
      break;
    case 3:
      *from = c - length;
      *to = c + length;
      break;
    default:
      *from = *to = c;
  }
}

void BgrDrawAxesBefore(BgrGraph* g) {
  if (!g->is3D || g->family == BGR_FAMILY_PIE) return;
  const Plot p = plot_of(g);
  const bool bars = g->family == BGR_FAMILY_BAR;
  BgrAxis* floorAxis = g->axes[bars ? BGR_AXIS_VALUE : BGR_AXIS_CATEGORY];
  BgrAxis* sideAxis = g->axes[bars ? BGR_AXIS_CATEGORY : BGR_AXIS_VALUE];
  BgrAxis* series = g->axes[BGR_AXIS_SERIES];
  const int32_t D = p.depth;
  const BgrPoint3 back[4] = {BgrPoint3(p.left, p.top, D), BgrPoint3(p.right, p.top, D),
                             BgrPoint3(p.right, p.bottom, D), BgrPoint3(p.left, p.bottom, D)};
  wall(g, series, back);
  const BgrPoint3 floor[4] = {BgrPoint3(p.left, p.bottom, 0), BgrPoint3(p.right, p.bottom, 0),
                              BgrPoint3(p.right, p.bottom, D), BgrPoint3(p.left, p.bottom, D)};
  wall(g, floorAxis, floor);
  const BgrPoint3 side[4] = {BgrPoint3(p.left, p.bottom, 0), BgrPoint3(p.left, p.top, 0),
                             BgrPoint3(p.left, p.top, D), BgrPoint3(p.left, p.bottom, D)};
  wall(g, sideAxis, side);
  // UNFINISHED: the depth grid lines across the floor and up the side wall
  // at the series' depths, and the series axis's labels, are not built.
}

void BgrDrawAxesAfter(BgrGraph* g) {
  if (g->family == BGR_FAMILY_PIE) return;
  const bool bars = g->family == BGR_FAMILY_BAR;
  BgrAxis* horizontal = g->axes[bars ? BGR_AXIS_VALUE : BGR_AXIS_CATEGORY];
  BgrAxis* vertical = g->axes[bars ? BGR_AXIS_CATEGORY : BGR_AXIS_VALUE];
  draw_axis(g, horizontal, true);
  draw_axis(g, vertical, false);
  if (bars || g->family == BGR_FAMILY_SCATTER) origin_horizontal(g, horizontal);
}
