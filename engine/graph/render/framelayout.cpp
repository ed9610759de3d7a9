// The frame of a graph: the title at the top, the legend on its side, the
// axes' labels and tick texts, and the plot in what is left; the automatic
// text sizes and the axis ranges that prepare it.
#include <math.h>
#include <string.h>

#include <initializer_list>

#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlayout.h"
#include "graph/api/bgrtext.h"
#include "graph/api/bgrtextdraw.h"

namespace {

// The size element_text hands to ElementText as the buffer's length, so a buffer passed to it must
// have at least this many bytes.
const int32_t kTextBuffer = 4097;

// The layout rectangles below are also addressed by plain index: 2 is the chart area, 3 the
// horizontal axis' label, 4 the vertical axis' label, 5 the series axis' label, 6, 7 and 8 the
// tick texts of those three axes in the same order, and 9 the plot.
int32_t L(const BgrGraph* g, int i) { return g->layoutRects->rects[i].left; }
int32_t T(const BgrGraph* g, int i) { return g->layoutRects->rects[i].top; }
int32_t W(const BgrGraph* g, int i) { return g->layoutRects->rects[i].right - g->layoutRects->rects[i].left; }
int32_t H(const BgrGraph* g, int i) { return g->layoutRects->rects[i].bottom - g->layoutRects->rects[i].top; }
// Stores edges, not sizes, so W and H give back what was passed. A negative width or height
// survives the round trip, which lets BgrFrameLayout find a plot without room by testing for <= 0.
void set(BgrGraph* g, int i, int32_t left, int32_t top, int32_t width, int32_t height) {
  g->layoutRects->rects[i] = RECT{left, top, left + width, top + height};
}

// A bar graph swaps the two axes: its values run horizontally and its categories vertically.
bool bars(const BgrGraph* g) { return g->family == BGR_FAMILY_BAR; }
// The axes drawn horizontally and vertically.
BgrAxis* horizontal(const BgrGraph* g) { return g->axes[bars(g) ? BGR_AXIS_VALUE : BGR_AXIS_CATEGORY]; }
BgrAxis* vertical(const BgrGraph* g) { return g->axes[bars(g) ? BGR_AXIS_CATEGORY : BGR_AXIS_VALUE]; }
// Element 1 is the title's text, so the axes' label elements are numbered from 2 upwards by axis
// id.
int32_t label_element(const BgrAxis* a) { return 2 + (int32_t)a->scale.axisId; }

// A text element's text from the anchor into buffer ("" when unreadable);
// false when there is no anchor to read it from.
bool element_text(BgrGraph* g, int32_t element, char* buffer) {
  // Cleared first so that callers can test *text for "nothing to draw" even when the read fails. A
  // missing anchor (false) and an empty text are different results: BgrFrameLayout gives up on the
  // first and goes on with the second.
  buffer[0] = 0;
  return g->ElementText(element, buffer, kTextBuffer) != nullptr;
}

// The measured label of an axis (0 x 0 for none), shrunk while it is wider
// than width or higher than height (-1: not tested).
void label_extent(BgrGraph* g, BgrAxis* a, int32_t width, int32_t height, bool onlyPositive, int32_t* w,
                  int32_t* h) {
  *w = *h = 0;
  BgrDisplayAttributes* attrs = g->TextAttributes(label_element(a));
  char text[kTextBuffer];
  if (!attrs || !element_text(g, label_element(a), text) || !*text) return;
  BgrTextShrinkToFit(attrs, g->scene->referenceDC, text, width, height, onlyPositive, w, h);
}

// Rounds to the nearest integer for values from 0 up: 2.4 gives 2, 2.5 gives 3. Below zero trunc
// cuts towards zero, so -1.6 gives -1.
int32_t round_half(double v) { return (int32_t)trunc(v + 0.5); }

}  // namespace

// Half the diagonal of a bar's width, which is how far the solid faces reach up and to the right:
// a bar 20 wide gives sqrt(200) = 14.1, cut to 14, halved to 7. The bar width is derived from the
// plot rectangle, so that rectangle must be filled in before the call.
double BgrSolidOffset(const BgrGraph* g) {
  if (!g->solid || (g->family != BGR_FAMILY_BAR && g->family != BGR_FAMILY_COLUMN)) return 0.0;
  const BgrBarCounts c = BgrGraphBarCounts(g);
  const double d = trunc(BgrBarWidth(&c, bars(g) ? H(g, BGR_RECT_PLOT) : W(g, BGR_RECT_PLOT)));
  return trunc(trunc(sqrt(d * d * 0.5)) / 2);
}

// Derives text heights from the shorter side of the graph and tick lengths from its height. For
// 400 x 300 the base is 15, the title gets 22 (22.5 cut), major ticks are 4 long and minor ones 2.
// Attributes without autoSize keep their height.
void BgrAutoTextSizes(BgrGraph* g) {
  const int32_t base = (int16_t)((g->width < g->height ? g->width : g->height) / 20);
  auto size = [](BgrDisplayAttributes* a, int32_t height) {
    if (a && a->autoSize) a->font->lfHeight = height;
  };
  // The default font follows the base size with no autoSize test, unlike the attributes below.
  if (BgrDefaultFont()) BgrDefaultFont()->lfHeight = base;
  size(g->textDefaults, base);
  size(g->TextAttributes(1), (int32_t)(1.5 * base));
  size(g->labelText, base);
  size(g->TextAttributes(8), base);
  for (BgrAxis* a : g->axes) {
    if (!a) continue;
    size(a->labels, base);
    size(a->title ? a->title->attributes : nullptr, base);
    a->majorTicLength = g->height / 75;
    a->minorTicLength = g->height / 150;
  }
}

// Gives the value axis the extremes of the data and the category axis either its X extremes
// (scatter) or its first and last category. The value and category axes must both exist.
void BgrAxisRanges(BgrGraph* g) {
  BgrAxis* value = g->axes[BGR_AXIS_VALUE];
  BgrAxis* category = g->axes[BGR_AXIS_CATEGORY];
  const bool log = value->scale.scaleType != BGR_SCALE_LINEAR;
  if (g->stacked) {
    // The extremes of the stacks: every category's negative and positive
    // sums.
    double lo = 0, hi = 0;
    // Negative and positive values pile up separately: 30, -5 and 15 in one category give 45 and
    // -5. As lo and hi start at 0, the range contains zero even when the values all have one sign.
    for (int32_t c = 1; c <= g->MaxItemCount(); c++) {
      double neg = 0, pos = 0;
      for (int32_t s = 1; s <= g->SeriesCount(); s++) {
        BgrSeries* series = g->SeriesAt(s);
        // An overlay series is not part of the stack and adds nothing to the sums.
        BgrDataItem* item = series->overlay ? nullptr : series->Item(c);
        double v = 0;
        if (!item || item->isNull || !item->y) continue;
        // A value that cannot be read as a number counts as its category's position, so the third
        // category contributes 3.
        if (item->y->GetDouble(&v) != 0) v = c;
        (v < 0 ? neg : pos) += v;
      }
      if (neg < lo) lo = neg;
      if (pos > hi) hi = pos;
    }
    // The two bounds exist just for the Scale call and are deleted right after it, so nothing may
    // hold on to them beyond that.
    BgrNumberValue* a = BgrNew<BgrNumberValue>(*g, g->textDefaults, lo);
    BgrNumberValue* b = BgrNew<BgrNumberValue>(*g, g->textDefaults, hi);
    value->Scale(a, b);
    BgrDelete(a);
    BgrDelete(b);
  } else {
    BgrValue *lo = nullptr, *hi = nullptr;
    for (int32_t s = 1; s <= g->SeriesCount(); s++) {
      BgrSeries* series = g->SeriesAt(s);
      // A logarithm has no value for negative numbers, so on a scale that is not linear the lower
      // bound skips them. If no series yields a value, lo and hi stay null and are passed on like
      // that.
      BgrValue* a = log ? series->MinNonNegativeY() : series->MinY();
      BgrValue* b = series->MaxY();
      if (a && (!lo || a->Compare(*lo) < 0)) lo = a;
      if (b && (!hi || b->Compare(*hi) > 0)) hi = b;
    }
    value->Scale(lo, hi);
  }
  if (g->family == BGR_FAMILY_SCATTER) {
    BgrValue *lo = nullptr, *hi = nullptr;
    for (int32_t s = 1; s <= g->SeriesCount(); s++) {
      BgrValue* a = g->SeriesAt(s)->MinX();
      BgrValue* b = g->SeriesAt(s)->MaxX();
      if (a && (!lo || a->Compare(*lo) < 0)) lo = a;
      if (b && (!hi || b->Compare(*hi) > 0)) hi = b;
    }
    category->Scale(lo, hi);
  } else {
    // Categories count from 1, so the last one is At(n); without categories both bounds are null.
    const int32_t n = g->categories->Count();
    category->Scale(n ? g->categories->At(1) : nullptr, n ? g->categories->At(n) : nullptr);
  }
}

// Cuts the graph's area from the outside inwards: title, legend, chart area, label and tick
// strips, then the plot as the remainder. It may also shrink fonts on the way. Returns 0, -1 for a
// title that cannot be read or an unknown legend position, or BGR_PLOT_TOO_SMALL; after a failure
// the rectangles set so far remain.
int32_t BgrFrameLayout(BgrGraph* g) {
  // Rectangles this run does not set, such as a hidden legend or the series axis' strips in 2D,
  // must read as empty and not keep an earlier layout.
  memset(g->layoutRects->rects, 0, sizeof g->layoutRects->rects);
  const int32_t a = g->marginX, b = g->marginY, w = g->width, h = g->height, a3 = a / 3, b3 = b / 3;
  HDC dc = g->scene->referenceDC;

  char text[kTextBuffer];
  if (!element_text(g, 1, text)) return -1;
  int32_t tw = 0, th = 0;
  BgrDisplayAttributes* titleAttrs = g->TextAttributes(1);
  if (titleAttrs) BgrTextShrinkToFit(titleAttrs, dc, text, w - 2 * a, -1, false, &tw, &th);
  // An untitled graph still keeps a strip: b / 5 above plus 4 * b / 5 makes about one margin, 6 +
  // 24 = 30 for a margin of 30.
  if (th == 0) th = 4 * b / 5;
  set(g, BGR_RECT_TITLE, a, b / 5, w - 2 * a, th);
  const int32_t y0 = b / 5 + th + b3;

  int32_t lw = 0, lh = 0;
  BgrLegendMeasure(g, &lw, &lh);
  // Lw is the width of a legend at the side: the widest text, room for the colour box and four
  // thirds of the margin. E is one entry's height with a tenth added as line spacing.
  const int32_t Lw = lw + w / 35 + 4 * a3, E = lh + lh / 10;
  const bool pie = g->family == BGR_FAMILY_PIE;
  const int32_t n = pie ? g->categories->Count() : g->SeriesCount();
  const uint32_t position = g->legend ? g->legend->legendPosition : 0;
  // A legend appears from two series on, but for a pie from one category on, since its entries are
  // the categories.
  const bool shown = position != 0 && (pie ? n >= 1 : n >= 2);
  const int32_t chartTop = y0 + b3, chartHeight = h - 2 * b3 - (y0 + b3);
  // The height of a legend at the top or bottom is four thirds of the margin. It grows to a taller
  // entry line only while that line stays below half the graph's height.
  int32_t G = 4 * b3;
  if (E > G && E < h / 2) G = E;
  // A hidden legend takes the path of position 0, so the default case is reached just by an
  // unknown position of a legend that would be shown.
  switch (shown ? position : 0) {
    case 0:
      set(g, BGR_RECT_CHART, a3, chartTop, w - 2 * a3, chartHeight);
      break;
    case 1: {
      // A legend at the side takes at most half the width and is centred vertically. The local H
      // hides the helper H within this block.
      const int32_t lwid = Lw < w / 2 ? Lw : w / 2, H = E * n + 5 * b3;
      set(g, BGR_RECT_LEGEND, a3, (h - H) / 2, lwid, H);
      set(g, BGR_RECT_CHART, lwid + 2 * a3, chartTop, w - lwid - 3 * a3, chartHeight);
      break;
    }
    case 2: {
      const int32_t lwid = Lw < w / 2 ? Lw : w / 2, H = E * n + 5 * b3, left = w - 2 * a3 - lwid;
      set(g, BGR_RECT_LEGEND, left, (h - H) / 2, lwid, H);
      set(g, BGR_RECT_CHART, a3, chartTop, left - 2 * a3, chartHeight);
      break;
    }
    case 3:
      set(g, BGR_RECT_LEGEND, 2 * a3, y0 + b3, w - 4 * a3, G);
      set(g, BGR_RECT_CHART, a3, y0 + b3 + G + 3 * b3, w - 2 * a3, h - (y0 + G + 4 * b3) - b3);
      break;
    case 4:
      set(g, BGR_RECT_LEGEND, 2 * a3, h - G - b, w - 4 * a3, G);
      set(g, BGR_RECT_CHART, a3, y0 + b3, w - 2 * a3, (h - G - b) - 2 * b3 - y0);
      break;
    default:
      return -1;
  }
  // BgrSolidOffset measures the plot rectangle, which is not known yet, so the chart area stands
  // in for it. The chart then loses s at the top and right, where the solid faces stick out.
  if (g->solid) {
    g->layoutRects->rects[BGR_RECT_PLOT] = g->layoutRects->rects[BGR_RECT_CHART];
    const int32_t s = (int32_t)BgrSolidOffset(g);
    set(g, BGR_RECT_CHART, L(g, 2), T(g, 2) + s, W(g, 2) - s, H(g, 2) - s);
  }
  const int32_t cl = L(g, 2), ct = T(g, 2), cw = W(g, 2), ch = H(g, 2);
  if (cw <= 0 || ch <= 0) return BGR_PLOT_TOO_SMALL;

  BgrAxis* hx = horizontal(g);
  BgrAxis* vx = vertical(g);
  BgrAxis* sx = g->axes[BGR_AXIS_SERIES];
  int32_t ew = 0, eh = 0;
  BgrAxisLabelExtent(g, hx, &ew, &eh);
  // The horizontal axis costs height and the vertical one width, each capped at a third of the
  // graph. The 1.5 tick lengths cover the tick and a gap: with h 300 and ticks of 4 the strip is
  // at most 100 + 6.
  const int32_t Th = (eh < h / 3 ? eh : h / 3) + (int32_t)(1.5 * hx->majorTicLength);
  BgrAxisLabelExtent(g, vx, &ew, &eh);
  const int32_t Tv = (ew < w / 3 ? ew : w / 3) + (int32_t)(1.5 * vx->majorTicLength);
  int32_t Ts = 0;
  if (g->is3D) {
    BgrAxisLabelExtent(g, sx, &ew, &eh);
    Ts = (ew < w / 3 ? ew : w / 3) + (int32_t)(1.5 * sx->majorTicLength);
  }
  int32_t lwH = 0, lhH = 0, lwV = 0, lhV = 0, lwS = 0, lhS = 0;
  // Measured without limits, so no font shrinks here. The caps below bound the strips instead, and
  // the fonts are fitted once the plot's width and height are known.
  label_extent(g, hx, -1, -1, false, &lwH, &lhH);
  label_extent(g, vx, -1, -1, true, &lwV, &lhV);
  if (g->is3D) label_extent(g, sx, -1, -1, false, &lwS, &lhS);
  const int32_t Lh = lhH < h / 3 ? lhH : h / 3, Lv = lwV < w / 4 ? lwV : w / 4;
  const int32_t Ls = g->is3D ? (lwS < w / 5 ? lwS : w / 5) : 0;

  // Read in 2D as well, so the series axis must exist in a flat graph too.
  const int32_t seriesTick = (int32_t)(1.5 * sx->majorTicLength);
  const int32_t plotLeft = cl + Lv + Tv + a / 5;
  // The series axis' label and tick texts share one strip, as wide as the larger need: with Ts 40,
  // Ls 50 and a tick of 6 it is 56.
  const int32_t S = Ts > Ls + seriesTick ? Ts : Ls + seriesTick;
  int32_t plotWidth = cw - (Lv + Tv + a / 5 + (g->is3D ? S : 0));
  const uint32_t f = g->family;
  if (f == BGR_FAMILY_AREA || f == BGR_FAMILY_BAR || f == BGR_FAMILY_LINE || f == BGR_FAMILY_SCATTER ||
      (f == BGR_FAMILY_COLUMN && g->is3D))
    plotWidth -= a3;
  set(g, 3, plotLeft, ct + ch - Lh, plotWidth, Lh);
  // The buffer still holds the title, so the text is read again. Only a label that is not turned
  // is fitted to the plot's width.
  if (element_text(g, label_element(hx), text) && *text && g->TextAttributes(label_element(hx)) &&
      g->TextAttributes(label_element(hx))->font->lfEscapement == 0)
    BgrTextShrinkToFit(g->TextAttributes(label_element(hx)), dc, text, plotWidth, -1, false, nullptr, nullptr);
  const int32_t P = ch - Th - Lh;
  set(g, 4, cl, ct, Lv, P);
  // Escapements are in tenths of a degree. At 900 or 2700 the label runs along the plot's height,
  // so P is the limit to fit.
  BgrDisplayAttributes* va = g->TextAttributes(label_element(vx));
  if (va && element_text(g, label_element(vx), text) && *text) {
    const int32_t esc = BgrNormalEscapement(va->font->lfEscapement);
    if (esc == 900 || esc == 2700) BgrTextShrinkToFit(va, dc, text, -1, P, true, nullptr, nullptr);
  }
  set(g, 6, plotLeft, ct + P, plotWidth, Th);
  set(g, 7, cl + Lv + a / 5, ct, Tv, P);
  if (g->is3D) {
    set(g, 8, plotLeft + plotWidth, ct, Ts, P);
    // Where a3 was taken off the plot's width, the label starts one seriesTick right of the plot
    // in both cases. With a tick of 6, Ts 40 and Ls 50 give S 56 and R 50; Ts 80 gives S 80 and R
    // 74; both leave 6.
    const int32_t R = Ls + seriesTick > Ts ? Ls : Ts - seriesTick;
    set(g, 5, cl + cw - a3 - R, ct, Ls, P);
  }
  set(g, BGR_RECT_PLOT, L(g, 6), T(g, 7), W(g, 6), H(g, 7));
  if (W(g, 9) <= 0 || H(g, 9) <= 0) return BGR_PLOT_TOO_SMALL;
  if (!pie) {
    g->plotCentreX = L(g, 9) + W(g, 9) / 2;
    g->plotCentreY = T(g, 9) + H(g, 9) / 2;
    g->plotSize = W(g, 9) < H(g, 9) ? W(g, 9) : H(g, 9);
    return 0;
  }
  // The pie keeps room for its largest data label on every side; the
  // label font shrinks while a label is wider than a quarter of the chart.
  int32_t labelW = 0, labelH = 0;
  // Finds the largest label width and height separately, so they may come from different labels.
  // With several series there is one label per series, with a single series one per point. The
  // values must be filled in before element_text reads element 9.
  auto extent = [&] {
    labelW = labelH = 0;
    const int32_t nSer = g->SeriesCount();
    const int32_t count = nSer > 1 ? nSer : (nSer == 1 ? g->SeriesAt(1)->Count() : 0);
    for (int32_t i = 1; i <= count; i++) {
      if (nSer > 1) g->FillSeriesValues(i);
      else g->FillPointValues(1, i);
      int32_t w = 0, h = 0;
      if (g->labelText && element_text(g, 9, text) && *text) BgrTextRotatedExtent(g->labelText, dc, text, &w, &h);
      if (w > labelW) labelW = w;
      if (h > labelH) labelH = h;
    }
  };
  extent();
  // Shrinks by one unit and measures again, because text width does not follow the font height
  // exactly. The loop ends at 4 even if a label is still too wide.
  while (g->labelText && g->labelText->autoSize && labelW > cw / 4 && g->labelText->font->lfHeight > 4) {
    g->labelText->font->lfHeight--;
    extent();
  }
  // The largest label is reserved on both sides: a chart 300 wide with labels of 60 leaves 180.
  // The pie is centred in the chart area, not in the plot rectangle.
  const int32_t Pw = cw - 2 * labelW, Ph = ch - 2 * labelH;
  if (Pw < 10 || Ph < 10) return BGR_PLOT_TOO_SMALL;
  g->plotSize = Pw < Ph ? Pw : Ph;
  g->plotCentreX = cl + cw / 2;
  g->plotCentreY = ct + ch / 2;
  return 0;
}

// Moves the strips to the sides on which the 3D axes are drawn, keeping their sizes. It works on
// the rectangles BgrFrameLayout has set, and the 3D label figures must be built after it.
void BgrAdjust3DPlot(BgrGraph* g) {
  if (!g->is3D || g->family == BGR_FAMILY_PIE) return;
  const int32_t depth = round_half(g->depth * W(g, 6));
  if (BgrHorizontalOnTop(g, depth)) {
    auto move = [&](int i, int32_t top) { set(g, i, L(g, i), top, W(g, i), H(g, i)); };
    // The order matters, as each step reads the one before: the label takes the plot's old top,
    // the ticks go below it and the rest below the ticks. With a top of 50, a label of 15 and
    // ticks of 20, the plot starts at 85.
    move(3, T(g, 9));
    move(6, T(g, 3) + H(g, 3));
    const int32_t plotTop = T(g, 6) + H(g, 6);
    for (int i : {4, 5, 7, 8, 9}) move(i, plotTop);
  }
  if (BgrVerticalOnRight(g, depth)) {
    const int32_t t = (int32_t)(1.5 * g->axes[BGR_AXIS_SERIES]->majorTicLength);
    auto at = [&](int i, int32_t left) { set(g, i, left, T(g, i), W(g, i), H(g, i)); };
    // The series axis' strip goes to the left edge, and the wider of tick texts and label plus
    // tick decides its layout. With W(5) 50, t 6 and W(8) 40 the label spans 0 to 50 and the tick
    // texts 16 to 56, so the plot starts at 56.
    if (W(g, 5) + t <= W(g, 8)) {
      at(8, L(g, 4) + t);
      at(5, L(g, 8) + W(g, 8) - t - W(g, 5));
    } else {
      at(5, L(g, 4));
      at(8, L(g, 5) + W(g, 5) + t - W(g, 8));
    }
    const int32_t start = L(g, 8) + W(g, 8);
    for (int i : {6, 3, 9}) at(i, start);
    at(7, L(g, 6) + W(g, 6));
    // Rectangle 4 moves last because its old left edge is the starting point for the steps above.
    at(4, L(g, 7) + W(g, 7));
  }
  g->plotCentreX = L(g, 9) + W(g, 9) / 2;
  g->plotCentreY = T(g, 9) + H(g, 9) / 2;
}

namespace {

// The text figure of an element's text in rectangle r: flat in 2D (and for
// the title), projected with the plot box's side in 3D.
int32_t frame_text(BgrGraph* g, uint32_t kind, int32_t element, int r, bool flat) {
  // Removes the figure of an earlier run so that the text is not drawn twice. Deleting a figure
  // takes it out of this chain, so the next one is read first.
  for (BgrObject* o = g->figureChain; o;) {
    auto* f = static_cast<BgrFigure*>(o);
    o = f->nextOfOwner;
    if (f->kindWord1 == kind) BgrDelete(f);
  }
  BgrDisplayAttributes* attrs = g->TextAttributes(element);
  char text[kTextBuffer];
  if (!attrs || !element_text(g, element, text)) return -1;
  // The value belongs to this function until it is stored in the figure's text, so both failure
  // paths below have to delete it.
  BgrTextValue* value = BgrNew<BgrTextValue>(*g->scene, attrs, text);
  if (!value) return -1;
  int32_t x = L(g, r), y = T(g, r);
  BgrTextAnchor(attrs, g->scene->referenceDC, text, W(g, r), H(g, r), &x, &y);
  if (flat || !g->is3D) {
    auto* f = BgrNew<BgrTextFigure>(*g->scene, g, &g->scene->figures, kind, kind, nullptr, 0, 0u, -1);
    if (!f) {
      BgrDelete(value);
      return -1;
    }
    f->x = x;
    f->y = y;
    f->boxLeft = L(g, r);
    f->boxTop = T(g, r);
    f->boxWidth = W(g, r);
    f->boxHeight = H(g, r);
    f->align = 88;
    f->text = value;
    return 0;
  }
  auto* f = BgrNew<BgrText3DFigure>(*g->scene, g, &g->scene->figures, kind, kind, nullptr, 0, 0u, BGR_NO_ORDER);
  if (!f) {
    BgrDelete(value);
    return -1;
  }
  // The 3D labels follow the side of the plot box the axes are drawn on.
  const int32_t depth = round_half(g->depth * W(g, 6));
  const bool right = BgrVerticalOnRight(g, depth);
  // A 3D label is anchored to an edge of the plot box, which gets projected, and keeps its
  // distance from there as an offset: with y 270 and the edge at 240, offsetY is 30.
  if (r == 3) {
    f->x = x;
    f->y = BgrHorizontalOnTop(g, depth) ? T(g, 6) + H(g, 6) : T(g, 6);
    f->offsetY = y - f->y;
  } else {
    const int32_t tick = g->axes[BGR_AXIS_SERIES]->majorTicLength;
    // The integer division cuts first: a tick of 5 gives 15 / 2 = 7, doubled to 14. The series
    // axis' label sits at the far depth, the vertical axis' label at 0.
    if (r == 5) f->x = right ? L(g, 8) + W(g, 8) + 2 * ((3 * tick) / 2) : L(g, 8);
    else f->x = right ? L(g, 7) : L(g, 7) + W(g, 7);
    f->y = y;
    f->z = r == 5 ? depth : 0;
    f->offsetX = x - f->x;
  }
  f->boxLeft = L(g, r);
  f->boxTop = T(g, r);
  f->boxWidth = W(g, r);
  f->boxHeight = H(g, r);
  f->align = 88;
  f->text = value;
  return 0;
}

}  // namespace

int32_t BgrTitleFigure(BgrGraph* g) { return frame_text(g, 4, 1, BGR_RECT_TITLE, true); }

// Each axis uses its own kind, so frame_text replaces that axis' label and leaves the others and
// the title (kind 4) alone.
void BgrAxisLabelFigures(BgrGraph* g) {
  if (g->family == BGR_FAMILY_PIE) return;
  const BgrAxis* hx = horizontal(g);
  const BgrAxis* vx = vertical(g);
  frame_text(g, 4 + hx->scale.axisId + 1, label_element(hx), 3, false);
  frame_text(g, 4 + vx->scale.axisId + 1, label_element(vx), 4, false);
  if (g->is3D) frame_text(g, 5, 2, 5, false);
}
