// The axes' figures: lines, ticks, grid and origin lines and tick labels at
// the plot's edges, and in 3D graphs the floor, the walls and the lines
// across the depth.
#include <math.h>

#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlayout.h"
#include "graph/api/bgrlibrary.h"
#include "kvrzentries.h"
#include "graph/api/bgrtext.h"
#include "graph/api/bgrtextdraw.h"

namespace {

// Turns the axis settings of a graph into figures in its scene's list. BgrDrawAxesBefore adds the
// 3D walls, depth edges and depth grid; BgrDrawAxesAfter adds the series axis, then the horizontal
// and vertical axes with their ticks, grid and labels. Both take the plot box from plot_of and the
// sides the axes stand on from the same two projection tests, so the parts meet at the same edges.
// Measuring and drawing labels share each_tick, so the boxes fit the texts that are placed. Style
// 5 suppresses a line.
const uint32_t kNone = 5;

int32_t round_half(double v) { return (int32_t)trunc(v + 0.5); }

struct Plot {
  int32_t left, right, bottom, top, depth;
};

// The depth is stored as a fraction of the plot's width, so a plot 300 wide with a depth of 0.5 is
// 150 deep.
Plot plot_of(const BgrGraph* g) {
  const RECT& r = g->layoutRects->rects[BGR_RECT_PLOT];
  return Plot{r.left, r.right, r.bottom, r.top, round_half((r.right - r.left) * g->depth)};
}

uint32_t kind_of(const BgrAxis* a) { return (uint32_t)a->Kind(); }

// Callers pass both the z values and an order: a 3D graph uses the z values and gives the figure
// no order, a 2D graph uses the order and drops the z values. A figure that cannot be created is
// left out silently.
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

// The box, alignment, text and clip a label figure of either kind takes.
template <typename Figure>
void place_label(Figure* f, RECT box, uint32_t h, uint32_t v, BgrTextValue* value, const POINT* clip) {
  f->boxLeft = box.left;
  f->boxTop = box.top;
  f->boxWidth = box.right - box.left;
  f->boxHeight = box.bottom - box.top;
  f->align = h;
  f->valign = v;
  f->text = value;
  // A slanted label comes with a closed outline of five points, the last repeating the first, and
  // with an empty box. Other labels come without an outline.
  if (clip) f->SetClip(5, clip);
}

// The label of a tick: a text figure (3D: anchored at a projected point)
// with the value in the axis's label attributes.
void label(BgrGraph* g, BgrAxis* a, const char* text, int32_t x, int32_t y, int32_t z, RECT box, uint32_t h,
           uint32_t v, uint32_t kind, BgrSeries* series, int32_t item, const POINT* clip = nullptr) {
  BgrScene* scene = g->scene;
  // The value is made before its figure. Until place_label stores it in the figure, this function
  // has to delete it on failure.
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
    place_label(f, box, h, v, value, clip);
    return;
  }
  auto* f = BgrNew<BgrTextFigure>(*scene, a, &scene->figures, kind, kind_of(a), series, item, 0u, -1);
  if (!f) {
    BgrDelete(value);
    return;
  }
  f->x = x;
  f->y = y;
  place_label(f, box, h, v, value, clip);
}

// The slant of a label turned by r (tenths of a degree): 0 for upright
// and quarter-turned ones.
double slant(int32_t r) {
  // A result of 0 makes the callers place a plain rectangle. Quarter turns must leave here first,
  // since the tangent has no finite value at 900 and 2700.
  if (r % 900 == 0) return 0;
  // The diagonals are given exactly, as the shortened pi would leave them slightly off 1 and -1.
  // An angle of 300 gives about 0.577.
  const double t = r == 450 ? 1 : r == 3150 ? -1 : tan(r * 3.141592 / 1800);
  return fabs(t) > 0.0001 ? t : 0;
}

// The texts of an axis's ticks: numbers from the scale, categories, or
// series names; each with its position along the axis between s and e.
struct Tick {
  char text[256];
  // The position is not rounded; the drawing callbacks round it.
  double at;
  // Counts from 1 and drives the skipping of labels; on a category axis it is also the item number
  // given to the label figure.
  int32_t index;
  double step;  // the spacing of the labels
};

// The anchor's variable of an axis's ticks: series, category, value.
const UINT kTickVariable = 3305;

// The label of a tick through the axis's label expression: the tick value
// written into the anchor's row in the variable of the axis, the text of
// its tick-text element read back in the label attributes. False without an
// anchor or when the text cannot be had (the caller's text stays).
bool anchor_label(BgrGraph* g, const BgrAxis* a, BgrValue* tick, char* text, int32_t size) {
  // Without an anchor window or a value there is nothing to write the tick into.
  if (!g->anchorWindow || !tick) return false;
  char name[32];
  name[0] = 0;
  LoadStringA(bgrModule(), kTickVariable + a->scale.axisId, name, sizeof name);
  const int32_t column = rzGetColumnNumber(g->anchorWindow, name);
  if (column < 1) return false;
  // The value has to be in row 1 before the element's text is read, because that text is computed
  // from the row.
  tick->PutToRowscriber(g->anchorWindow, 1, column);
  // Elements are numbered from 5 by axis id; series_label reads element 5 itself.
  char* got = g->ElementText(5 + (int32_t)a->scale.axisId, text, size);
  return got != nullptr;
}

// A series' label on the series axis: its tick text through the anchor
// with the series current, else its name.
void series_label(BgrGraph* g, int32_t s, char* text, int32_t size) {
  text[0] = 0;
  // Both steps must succeed; otherwise the code below overwrites the buffer with the name, cut to
  // fit, or with an empty text for a nameless series.
  if (g->anchorWindow && g->FillSeriesValues(s) == 0 && g->ElementText(5, text, size)) return;
  const BgrString* name = g->SeriesAt(s)->name;
  lstrcpynA(text, name && name->text ? name->text : "", size);
}

// Calls use once per tick, through one of three branches: date-times, numbers or categories. A
// single Tick is reused for all calls, so a callback must copy what it wants to keep. Positions
// run from s to e, and s may be the larger one, as on a vertical axis drawn from the bottom up.
template <class F>
void each_tick(BgrGraph* g, BgrAxis* a, bool numeric, int32_t s, int32_t e, F use) {
  Tick t{};
  // The date-time kinds are tested as a range, so their constants have to stay consecutive.
  if (numeric && a->scale.dataType >= BGR_KIND_DATETIME && a->scale.dataType <= BGR_KIND_TIME) {
    // Date-time ticks from the scale's first value by its step, in the
    // label attributes' format.
    if (!a->scale.hasBounds) return;
    const int32_t divisions = a->scale.majorDivisionCount > 0 ? a->scale.majorDivisionCount : 5;
    // This spacing only sizes the label boxes. The tick positions come from the values: 300 pixels
    // in 5 divisions give 60, wherever the ticks fall.
    t.step = fabs((double)(e - s)) / divisions;
    SH_TIME at = a->scale.minValue;
    BgrDateTimeValue* v = BgrNew<BgrDateTimeValue>(*g->scene, a->labels, &at);
    BgrDateTimeValue* last = BgrNew<BgrDateTimeValue>(*g->scene, a->labels, &a->scale.maxValue);
    // The cap of 200 ends the loop on a scale with a very small step. If either value could not be
    // created, no tick is produced.
    for (int n = 0; v && last && n < 200; n++) {
      v->SetDateTime(at);
      // A tick equal to the last value is still used; only a later one ends the loop.
      if (v->Compare(*last) > 0) break;
      t.index++;
      if (!anchor_label(g, a, v, t.text, sizeof t.text)) v->Format(t.text, sizeof t.text, nullptr);
      t.at = BgrAxisValueToPosition(&a->scale, s, e, v);
      use(t);
      if (BgrAxisNextDate(&a->scale, &at) != 0) break;
    }
    BgrDelete(v);
    BgrDelete(last);
    return;
  }
  if (numeric) {
    const int32_t divisions = a->scale.majorDivisionCount > 0 ? a->scale.majorDivisionCount : 5;
    t.step = fabs((double)(e - s)) / divisions;
    double v = 0;
    if (BgrAxisFirstNumber(&a->scale, &v) != 0) return;
    BgrNumberValue* tick = BgrNew<BgrNumberValue>(*g->scene, a->labels, 0.0);
    // Tries the anchor's expression, then the general number format, and leaves an empty text when
    // both fail. A missing tick value rules out the anchor but not the format.
    auto label_of = [&](double number) {
      if (tick) tick->SetDouble(number);
      if (!anchor_label(g, a, tick, t.text, sizeof t.text) && !BgrFormatGeneral(*g, t.text, sizeof t.text, number))
        t.text[0] = 0;
    };
    // Kept because the upward pass changes v, and the downward pass has to start from the same
    // number.
    const double first = v;
    for (int n = 0; n < 200; n++) {
      t.index++;
      label_of(v);
      t.at = BgrAxisNumberToPositionF(&a->scale, s, e, v);
      use(t);
      if (BgrAxisNextNumber(&a->scale, &v) != 0) break;
    }
    v = first;
    // Steps before it uses a value, so the first number is not produced twice. The index goes on
    // counting from the upward pass, and this pass has its own limit of 200.
    for (int n = 0; n < 200 && BgrAxisNextNumberDown(&a->scale, &v) == 0; n++) {
      t.index++;
      label_of(v);
      t.at = BgrAxisNumberToPositionF(&a->scale, s, e, v);
      use(t);
    }
    BgrDelete(tick);
    return;
  }
  const int32_t n = g->MaxItemCount();
  const double len = e - s;
  double step, at;
  if (g->family == BGR_FAMILY_COLUMN || g->family == BGR_FAMILY_BAR) {
    const BgrBarCounts c = BgrGraphBarCounts(g);
    step = BgrCategorySlot(&c, fabs(len));
    // Columns and bars are labelled at the middle of their slots. With a slot of 60 and a gap of
    // 20, the first label stands at 40 and the next at 100.
    at = (BgrCategoryGap(&c, fabs(len)) + step) / 2;
  } else {
    // Other families spread the categories from edge to edge: four over 300 pixels stand at 0,
    // 100, 200 and 300. A single category would divide by zero, so it gets step 0 and stands in
    // the middle.
    step = n > 1 ? fabs(len) / (n - 1) : 0;
    at = n > 1 ? 0 : fabs(len) / 2;
  }
  // On a vertical axis e lies above s and the length is negative, so the offsets are subtracted.
  const double sign = len < 0 ? -1 : 1;
  t.step = step;
  for (int32_t i = 1; i <= n; i++, at += step) {
    t.index = i;
    BgrValue* c = g->categories->At(i);
    t.text[0] = 0;
    // The anchor's current category is this one while its label is read.
    const bool anchored = g->anchorWindow && g->FillCategoryValues(i) == 0 &&
                          g->ElementText(5 + (int32_t)a->scale.axisId, t.text, sizeof t.text);
    // A category without a value keeps an empty text but still gets its tick.
    if (c && !anchored) c->Format(t.text, sizeof t.text, nullptr);
    t.at = s + sign * at;
    use(t);
  }
}

// The length of a label's box along its axis.
int32_t budget(const BgrAxis* a, const Tick& t, int32_t r, int32_t m, double scale) {
  // A label that stands for several ticks may use the room of the ones skipped; 0 means that none
  // are skipped.
  const int32_t skip = a->labelEveryN ? a->labelEveryN : 1;
  const int32_t step = round_half(t.step * scale);
  // Upright and quarter-turned labels take no more than the measured extent m. With step 60, m 40
  // and every second label shown, the box is 80 long; a slanted label would get 120.
  return (r % 900 == 0 ? (step < m ? step : m) : step) * skip;
}

// Only a scatter graph has numbers on its category axis. Date-time scales count as numeric here
// too, and each_tick tells them apart by data type.
bool numeric_axis(const BgrGraph* g, const BgrAxis* a) {
  return a->scale.axisId == BGR_AXIS_VALUE || (a->scale.axisId == BGR_AXIS_CATEGORY && g->family == BGR_FAMILY_SCATTER);
}

}  // namespace

// Gives the largest width and the largest height among the labels after rotation, which may come
// from different labels. Both stay 0 for an axis without label attributes.
void BgrAxisLabelExtent(BgrGraph* g, BgrAxis* a, int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (!a || !a->labels) return;
  HDC dc = g->scene->referenceDC;
  auto widen = [&](const char* text) {
    int32_t w = 0, h = 0;
    // A text that cannot be measured does not count towards the maximum.
    if (BgrTextRotatedExtent(a->labels, dc, text, &w, &h) != 0) return;
    if (w > *width) *width = w;
    if (h > *height) *height = h;
  };
  if (a->scale.axisId == BGR_AXIS_SERIES) {
    char text[256];
    for (int32_t s = 1; s <= g->SeriesCount(); s++) {
      series_label(g, s, text, sizeof text);
      widen(text);
    }
    return;
  }
  // Only the texts matter here, so a dummy range of 0 to 1 will do. Any anchor expressions are
  // evaluated now and again when the axis is drawn.
  each_tick(g, a, numeric_axis(g, a), 0, 1, [&](const Tick& t) { widen(t.text); });
}

namespace {

// With labelEveryN at 3, the ticks 1, 4 and 7 are shown. The callers draw grid lines before this
// test, so it thins out ticks and labels but not the grid.
bool shown(const BgrAxis* a, int32_t index) { return a->labelEveryN == 0 || (index - 1) % a->labelEveryN == 0; }

// The ticks, grid and labels of an axis drawn along x (horizontal) or y.
void draw_axis(BgrGraph* g, BgrAxis* a, bool horizontal) {
  // Without a primary line the whole axis disappears, including its grid, ticks, labels and origin
  // line.
  if (a->primaryLine == kNone) return;
  const Plot p = plot_of(g);
  const bool numeric = numeric_axis(g, a);
  const uint32_t kind = kind_of(a);
  int32_t maxW = 0, maxH = 0;
  BgrAxisLabelExtent(g, a, &maxW, &maxH);
  int32_t from = 0, to = 0;
  const int32_t r = a->labels ? BgrNormalEscapement(a->labels->font->lfEscapement) : 0;
  // The view's scale affects only the room that budget gives a label, not the positions.
  const double scale = g->is3D && g->scene->view ? g->scene->view->Scale() : 1.0;
  if (horizontal) {
    const bool top = BgrHorizontalOnTop(g, p.depth);
    const uint32_t side = top ? 1 : 0;
    if (a->labels) a->labels->font->lfEscapement = r;
    const int32_t edge = top ? p.top : p.bottom, opposite = top ? p.bottom : p.top;
    line(g, a, p.left, edge, p.right, edge, 0, 0, a->primaryLine, 99999, kind);
    line(g, a, p.left, opposite, p.right, opposite, 0, 0, a->secondaryLine, 99999, kind);
    // Labels stand one and a half tick lengths outside the edge: a length of 4 leaves 6 pixels.
    const int32_t ay = top ? edge - 3 * a->majorTicLength / 2 : edge + 3 * a->majorTicLength / 2;
    const int32_t boxTop = top ? ay - maxH : ay;
    each_tick(g, a, numeric, p.left, p.right, [&](const Tick& t) {
      const int32_t x = round_half(t.at);
      // Allows a pixel on either side, so that rounding does not lose a tick at the end of the
      // axis.
      if (x < p.left - 1 || x > p.right + 1) return;
      // The left edge gets no grid line, as the vertical axis places its own line there. In 3D the
      // grid lies at full depth, on the back wall.
      if (a->majorGridLine != kNone && x > p.left)
        line(g, a, x, edge, x, opposite, p.depth, p.depth, a->majorGridLine, 99999, kind);
      if (!shown(a, t.index)) return;
      BgrTickSpan(a->majorTic, a->majorTicLength, edge, top ? -1 : 1, &from, &to);
      if (a->majorTic) line(g, a, x, from, x, to + 1, 0, 0, 0, -1, kind);
      uint32_t h = 1, v = side;
      int32_t lx = x;
      if (r == 900) {
        h = side ? 0 : 2;
        v = 0;
        // Turned text is anchored half the largest label width to one side, left at 900 and right
        // at 2700, so that it sits centred on its tick.
        lx -= maxW / 2;
      } else if (r == 2700) {
        h = side ? 2 : 0;
        v = 0;
        lx += maxW / 2;
      } else if (r > 0 && r <= 1800) {
        h = side ? 0 : 2;
        v = r > 450 ? 2 : side;
      } else if (r > 1800) {
        h = side ? 2 : 0;
        v = r < 3150 ? 2 : side;
      }
      const int32_t length = budget(a, t, r, maxW, scale);
      // Places the box relative to the tick: centred for quarter turns and for h 1, ending at the
      // tick for h 0, starting there for h 2. With x 100 and length 60, the left side is 70, 40 or
      // 100.
      const int32_t left = x + (r == 900 || r == 2700 || h == 1 ? -length / 2 : h == 0 ? -length : 0);
      POINT c[5] = {{left, boxTop}, {left + length, boxTop}, {left + length, boxTop + maxH}, {left, boxTop + maxH}};
      c[4] = c[0];
      const double tt = slant(r);
      const RECT box = {left, boxTop, left + length, boxTop + maxH};
      if (tt == 0) {
        // A category label carries kind 3 and its item number; a numeric one carries the axis's
        // kind and item 0.
        label(g, a, t.text, lx, ay, 0, box, h, v, numeric ? kind : 3u, nullptr, numeric ? 0 : t.index);
        return;
      }
      // Slanted text needs a parallelogram. The side away from the axis moves by height times
      // tangent, so a height of 20 at 450 moves it 20 pixels.
      const int32_t shift = round_half(maxH * tt);
      if (top) {
        c[0].x += shift;
        c[1].x += shift;
        // The closing point repeats corner 0 and has to move with it, or the outline would not
        // close.
        c[4].x += shift;
      } else {
        c[2].x -= shift;
        c[3].x -= shift;
      }
      label(g, a, t.text, lx, ay, 0, RECT{0, 0, 0, 0}, h, v, numeric ? kind : 3u, nullptr, numeric ? 0 : t.index, c);
    });
    return;
  }
  const bool right = BgrVerticalOnRight(g, p.depth);
  const int32_t edge = right ? p.right : p.left, opposite = right ? p.left : p.right;
  line(g, a, edge, p.bottom, edge, p.top, 0, 0, a->primaryLine, 99999, kind);
  line(g, a, opposite, p.bottom, opposite, p.top, 0, 0, a->secondaryLine, 99999, kind);
  const int32_t ax = right ? edge + 3 * a->majorTicLength / 2 : edge - 3 * a->majorTicLength / 2;
  const int32_t boxLeft = right ? ax : ax - maxW;
  // Runs from bottom to top, so larger values get smaller y coordinates.
  each_tick(g, a, numeric, p.bottom, p.top, [&](const Tick& t) {
    const int32_t y = round_half(t.at);
    if (y > p.bottom + 1 || y < p.top - 1) return;
    // The bottom edge gets no grid line, as the horizontal axis places its own line there.
    if (a->majorGridLine != kNone && y < p.bottom)
      line(g, a, edge, y, opposite, y, p.depth, p.depth, a->majorGridLine, 99999, kind);
    if (!shown(a, t.index)) return;
    BgrTickSpan(a->majorTic, a->majorTicLength, edge, right ? 1 : -1, &from, &to);
    if (a->majorTic) line(g, a, from, y, to + 1, y, 0, 0, 0, -1, kind);
    uint32_t h = right ? 0 : 2, v = 0;
    int32_t ly = y;
    if (r == 0) {
      ly -= maxH / 2;
    } else if (r == 900 || r == 2700) {
      // The value 1 goes to 900 on a left axis and to 2700 on a right one. This reads h to tell
      // the sides apart, so it has to come before h is set to 1.
      v = (r == 900) == (h == 2) ? 1 : 0;
      h = 1;
    } else if (r <= 1800) {
      v = r > 450 ? 2 : (h == 2 ? 1 : 0);
    } else {
      v = r < 3150 ? 2 : (h != 2 ? 1 : 0);
    }
    const int32_t length = budget(a, t, r, maxH, scale);
    // Quarter turns and upright text are centred on the tick. Slanted text ends at the tick when v
    // is 1 and starts there otherwise.
    const int32_t topEdge = y + (r == 900 || r == 2700 ? -length / 2 : v == 1 ? -length : r == 0 ? -maxH / 2 : 0);
    POINT c[5] = {{boxLeft, topEdge}, {boxLeft + maxW, topEdge}, {boxLeft + maxW, topEdge + length},
                  {boxLeft, topEdge + length}};
    c[4] = c[0];
    const double tt = slant(r);
    const RECT box = {boxLeft, topEdge, boxLeft + maxW, topEdge + length};
    if (tt == 0) {
      label(g, a, t.text, ax, ly, 0, box, h, v, numeric ? kind : 3u, nullptr, numeric ? 0 : t.index);
      return;
    }
    const int32_t shift = round_half(maxW * tt);
    // The outer side is sheared here: the right corners move up on a right axis, the left corners
    // down on a left one, for a positive tangent.
    if (right) {
      c[1].y -= shift;
      c[2].y -= shift;
    } else {
      c[0].y += shift;
      c[3].y += shift;
      c[4].y += shift;
    }
    label(g, a, t.text, ax, ly, 0, RECT{0, 0, 0, 0}, h, v, numeric ? kind : 3u, nullptr, numeric ? 0 : t.index, c);
  });
  // The origin line across the plot where the value 0 lies inside the scale.
  if (numeric && a->originLine != kNone && a->scale.minimum < 0 && 0 < a->scale.maximum) {
    const int32_t z0 = BgrAxisNumberToPosition(&a->scale, p.bottom, p.top, 0.0);
    line(g, a, p.left, z0, p.right, z0, 0, 0, a->originLine, -1, kind_of(g->axes[BGR_AXIS_CATEGORY]));
  }
}

// The counterpart for a numeric horizontal axis: a vertical line at value 0. On a scale from -50
// to 50 over x 10 to 310 it stands at 160.
void origin_horizontal(BgrGraph* g, BgrAxis* a) {
  const Plot p = plot_of(g);
  if (a->primaryLine == kNone || a->originLine == kNone || !(a->scale.minimum < 0 && 0 < a->scale.maximum)) return;
  const int32_t z0 = BgrAxisNumberToPosition(&a->scale, p.left, p.right, 0.0);
  line(g, a, z0, p.bottom, z0, p.top, 0, 0, a->originLine, -1, kind_of(g->axes[BGR_AXIS_CATEGORY]));
}

// A 3D wall: its fill when the axis shades it, then its outline.
void wall(BgrGraph* g, const BgrAxis* a, const BgrPoint3 (&c)[4]) {
  // Without a frame style the fill is dropped too, even if shading is on.
  if (a->primaryLine == kNone || a->frame == kNone) return;
  BgrScene* scene = g->scene;
  // The fill is created before the outline, and the outline is still attempted if the fill cannot
  // be created.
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

BgrPoint3 BgrProjected(const BgrGraph* g, int32_t x, int32_t y, int32_t z) {
  BgrPoint3 q(x, y, z);
  // Without a view the point comes back unprojected.
  if (g->scene->view) g->scene->view->Project(q);
  return q;
}

bool BgrHorizontalOnTop(const BgrGraph* g, int32_t depth) {
  // The axis moves to the top when the far end of a depth line appears level with or below its
  // near end; y grows downwards.
  return g->is3D && g->elevation < 0 &&
         BgrProjected(g, g->width / 2, g->marginY, depth - 2).y >= BgrProjected(g, g->width / 2, g->marginY, 0).y;
}

bool BgrVerticalOnRight(const BgrGraph* g, int32_t depth) {
  // The same test sideways: the axis moves to the right when the near end of a depth line appears
  // at or to the right of its far end.
  return g->is3D && g->rotation > 0 &&
         BgrProjected(g, g->width - g->marginX, g->height / 2, 0).x >=
             BgrProjected(g, g->width - g->marginX, g->height / 2, depth - 2).x;
}

void BgrTickSpan(uint32_t tic, int32_t length, int32_t c, int32_t d, int32_t* from, int32_t* to) {
  // The direction d points out of the plot. Kind 1 lies inside, 2 outside, 3 on both sides, and
  // any other has no length. With c 100, length 4 and d 1 they give 96 to 100, 100 to 104 and 96
  // to 104.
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
  // Bars lie on their side, so the value axis governs the floor and the category axis the side
  // wall.
  BgrAxis* floorAxis = g->axes[bars ? BGR_AXIS_VALUE : BGR_AXIS_CATEGORY];
  BgrAxis* sideAxis = g->axes[bars ? BGR_AXIS_CATEGORY : BGR_AXIS_VALUE];
  BgrAxis* series = g->axes[BGR_AXIS_SERIES];
  const int32_t D = p.depth;
  const BgrPoint3 back[4] = {BgrPoint3(p.left, p.top, D), BgrPoint3(p.right, p.top, D),
                             BgrPoint3(p.right, p.bottom, D), BgrPoint3(p.left, p.bottom, D)};
  // The back wall takes its frame and shading from the series axis.
  wall(g, series, back);
  // The floor is placed at the top when the horizontal axis stands there; oy and ox are the edges
  // opposite the chosen ones.
  const int32_t fy = BgrHorizontalOnTop(g, D) ? p.top : p.bottom, oy = fy == p.top ? p.bottom : p.top;
  const int32_t sx = BgrVerticalOnRight(g, D) ? p.right : p.left, ox = sx == p.right ? p.left : p.right;
  if (series->primaryLine != kNone) {
    // The depth edge where the floor and the side wall meet.
    line(g, series, sx, fy, sx, fy, 0, D, series->primaryLine, 99999, kind_of(series));
    line(g, series, sx, oy, sx, oy, 0, D, series->secondaryLine, 99999, kind_of(series));
  }
  const BgrPoint3 floor[4] = {BgrPoint3(p.left, fy, 0), BgrPoint3(p.right, fy, 0), BgrPoint3(p.right, fy, D),
                              BgrPoint3(p.left, fy, D)};
  wall(g, floorAxis, floor);
  const BgrPoint3 side[4] = {BgrPoint3(sx, p.bottom, 0), BgrPoint3(sx, p.top, 0), BgrPoint3(sx, p.top, D),
                             BgrPoint3(sx, p.bottom, D)};
  wall(g, sideAxis, side);
  // The depth grid: at every series' depth across the floor and up the
  // side wall.
  const int32_t n = g->SeriesCount();
  if (series->primaryLine == kNone || series->majorGridLine == kNone || n == 0) return;
  for (int32_t k = 1; k <= n; k++) {
    // Divides the depth evenly, leaving room at both ends: three series in a depth of 100 get 25,
    // 50 and 75.
    const int32_t z = k * D / (n + 1);
    // In a very shallow plot the integer division gives 0, and that line would fall on the front
    // edge.
    if (z <= 0 || z > D) continue;
    // Each half of the grid needs the frame of the wall it lies on.
    if (floorAxis->frame != kNone) line(g, series, sx, fy, ox, fy, z, z, series->majorGridLine, 99999, kind_of(series));
    if (sideAxis->frame != kNone) line(g, series, sx, fy, sx, oy, z, z, series->majorGridLine, 99999, kind_of(series));
  }
}

namespace {

// The series axis across the depth at the horizontal axis's edge, on the
// side away from the vertical axis: one label per series.
void draw_series_axis(BgrGraph* g) {
  BgrAxis* a = g->axes[BGR_AXIS_SERIES];
  if (!g->is3D || a->primaryLine == kNone) return;
  const Plot p = plot_of(g);
  const int32_t y = BgrHorizontalOnTop(g, p.depth) ? p.top : p.bottom;
  // The series labels go to the side that the vertical axis leaves free.
  const bool left = BgrVerticalOnRight(g, p.depth);
  const int32_t edge = left ? p.left : p.right;
  const int32_t ax = left ? edge - 3 * a->majorTicLength / 2 : edge + 3 * a->majorTicLength / 2;
  const int32_t n = g->SeriesCount();
  const bool scatter = g->family == BGR_FAMILY_SCATTER;
  // Scatter series start at the front, the others one step in. With three series in a depth of 100
  // the labels stand at 0, 32 and 65 for scatter, and at 25, 50 and 75 otherwise.
  const double step = scatter ? (n ? (p.depth - 2.0) / n : 999) : (double)p.depth / (n + 1);
  int32_t maxW = 0, maxH = 0;
  BgrAxisLabelExtent(g, a, &maxW, &maxH);
  const bool overlays = g->family != BGR_FAMILY_LINE && !scatter;
  int32_t count = 0;
  // Overlay series are labelled first, in a pass of their own, and take the depths nearest the
  // front. Line and scatter graphs need only one pass, in list order.
  for (int pass = overlays ? 1 : 2; pass <= 2; pass++)
    for (int32_t s = 1; s <= n; s++) {
      BgrSeries* series = g->SeriesAt(s);
      if (overlays && (series->overlay != 0) != (pass == 1)) continue;
      // Depth follows this count instead of the series number, and it grows before the test for
      // hidden labels, so a skipped label still takes up its depth.
      count++;
      const int32_t z = (int32_t)(scatter ? (count - 1) * step : count * step);
      if (!shown(a, count)) continue;
      if (a->majorTic) {
        int32_t from = 0, to = 0;
        BgrTickSpan(a->majorTic, a->majorTicLength, edge, left ? -1 : 1, &from, &to);
        line(g, a, from, y, to + 1, y, z, z, 0, 99999, kind_of(a));
      }
      const int32_t boxLeft = left ? ax - maxW : ax;
      const RECT box = {boxLeft, y - maxH / 2, boxLeft + maxW, y + maxH / 2};
      char text[256];
      series_label(g, s, text, sizeof text);
      label(g, a, text, ax, y - maxH / 2, z, box, left ? 2u : 0u, 0u, 1u, series, 0);
    }
}

}  // namespace

// In a 2D graph draw_series_axis returns at once, so the call needs no test here.
void BgrDrawAxesAfter(BgrGraph* g) {
  if (g->family == BGR_FAMILY_PIE) return;
  const bool bars = g->family == BGR_FAMILY_BAR;
  BgrAxis* horizontal = g->axes[bars ? BGR_AXIS_VALUE : BGR_AXIS_CATEGORY];
  BgrAxis* vertical = g->axes[bars ? BGR_AXIS_CATEGORY : BGR_AXIS_VALUE];
  draw_series_axis(g);
  draw_axis(g, horizontal, true);
  draw_axis(g, vertical, false);
  // Only these two families have numbers along the horizontal axis; draw_axis draws the origin
  // line of a numeric vertical one.
  if (bars || g->family == BGR_FAMILY_SCATTER) origin_horizontal(g, horizontal);
}
