// The legend: one entry per series (per category in a pie), each a sample
// of the series' colours, marker or line and the text of text element 8,
// in a frame of the legend text's colours turned round.
#include <math.h>

#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlayout.h"
#include "graph/api/bgrtextdraw.h"

namespace {

// Measures the legend's texts and turns the legend rectangle into figures of the scene.
// BgrLegendMeasure finds the largest text width and height, and BgrLegendLayout divides the
// rectangle among the entries and gives each a text and a sample. Both fetch an entry through
// entry_text, which loads that entry's values into the graph first, so entries have to be handled
// one after another. A graph without a legend, or with legend position 0, makes both return 1.
const int32_t kTextBuffer = 4097;

bool pie(const BgrGraph* g) { return g->family == BGR_FAMILY_PIE; }

int32_t entries(const BgrGraph* g) { return pie(g) ? g->categories->Count() : g->SeriesCount(); }

// The anchor row filled for entry n and the entry's text into buffer.
bool entry_text(BgrGraph* g, int32_t n, char* buffer) {
  // Must run before ElementText, which evaluates its expression on the values filled in here.
  if (pie(g)) g->FillCategoryValues(n);
  else g->FillSeriesValues(n);
  buffer[0] = 0;
  return g->ElementText(8, buffer, kTextBuffer) != nullptr;
}

// Gives a figure a style of its own rather than the series' object; null stays null.
BgrStyle* copy_of(const BgrObject& owner, BgrStyle* style) { return style ? BgrNew<BgrStyle>(owner, *style) : nullptr; }

// Takes over style: it goes to the new figure, or is deleted if the figure can't be made.
BgrRectFigure* box(BgrGraph* g, uint32_t kind, BgrSeries* series, int32_t item, int32_t x, int32_t y, int32_t w,
                   int32_t h, BgrStyle* style, int32_t order) {
  auto* f = BgrNew<BgrRectFigure>(*g->scene, g->legend, &g->scene->figures, kind, 8u, series, item, 0u, order);
  if (!f) {
    BgrDelete(style);
    return nullptr;
  }
  f->x = x;
  f->y = y;
  f->width = w;
  f->height = h;
  f->style = style;
  return f;
}

}  // namespace

// Returns 0, 1 without a legend, or -1 if a text fails. Width and height are separate maxima:
// texts of 40 by 10 and 30 by 14 give 40 by 14.
int32_t BgrLegendMeasure(BgrGraph* g, int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (!g->legend || g->legend->legendPosition == 0) return 1;
  BgrDisplayAttributes* attrs = g->legend->legendText;
  char text[kTextBuffer];
  for (int32_t n = 1; n <= entries(g); n++) {
    if (!entry_text(g, n, text)) return -1;
    int32_t w = 0, h = 0;
    BgrTextMeasure(attrs, g->scene->referenceDC, text, &w, &h);
    if (w > *width) *width = w;
    if (h > *height) *height = h;
  }
  return 0;
}

// Returns 0 when done, 1 without a legend, 2 for a pie without categories, 3 for fewer than two
// series and -1 if a text fails; figures placed before such a failure stay in the scene.
int32_t BgrLegendLayout(BgrGraph* g) {
  BgrLegend* legend = g->legend;
  if (!legend || legend->legendPosition == 0) return 1;
  const int32_t n = entries(g);
  // These two checks also keep n from being 0 in the divisions below.
  if (pie(g) && n == 0) return 2;
  if (!pie(g) && n < 2) return 3;
  BgrDisplayAttributes* attrs = legend->legendText;
  const RECT& r = g->layoutRects->rects[BGR_RECT_LEGEND];
  const int32_t L = r.left, T = r.top, W = r.right - r.left, H = r.bottom - r.top;
  const int32_t a = g->marginX / 3, m = (int32_t)trunc(0.08 * H + 0.5);
  const bool small = g->type == 11 || g->family == BGR_FAMILY_SCATTER;
  // A graph of 400 by 300 gets samples of 16 by 12, or 14 by 10 when small.
  int32_t symW = g->width / 25, symH = g->height / 25;
  if (small) {
    symW = symW * 7 / 8;
    symH = symH * 7 / 8;
  }
  int32_t ew, dx = 0, dy = 0, y;
  // Positions up to 2 stack the entries, others set them side by side. With H = 100 and four
  // entries, m is 8 and eh = (100 - 12) / 4 = 22, which caps the sample height at 19.
  if (legend->legendPosition <= 2) {
    const int32_t eh = (H - 3 * (m / 2)) / n;
    ew = W;
    dy = eh;
    if (symH > eh * 7 / 8) symH = eh * 7 / 8;
    y = T + eh;
  } else {
    ew = (W - 3 * a) / n;
    dx = ew;
    // A sample wider than a quarter of its entry drops to a sixth: for ew = 48, a width of 16
    // becomes 8.
    if (symW > ew / 4) symW = ew / 6;
    y = T + H - 3 * m;
  }
  // Here x is the sample's left edge, tx the text's, and y the bottom of both.
  int32_t x = L + a, tx = x + a + symW;

  // The frame: the text's colours exchanged.
  uint32_t fore = BgrResolveColor(attrs->style->background->color);
  // A transparent text background would give the frame no usable colour, so the graph's background
  // stands in.
  if (fore & BGR_COLOR_TRANSPARENT) fore = BgrResolveColor(g->style->background->color);
  BgrStyle* frameStyle = BgrNew<BgrStyle>(*g->scene, g->scene, fore, BgrResolveColor(attrs->style->foreground->color),
                                          BgrResolveColor(attrs->style->shade->color), 0u);
  // Higher orders are painted earlier, so 99999 puts the frame behind the texts.
  box(g, 8, nullptr, 0, L, T, W, H, frameStyle, 99999);

  char text[kTextBuffer];
  // Reads text, tx and y by reference, so entry_text must have filled the buffer for this entry
  // just before.
  auto place_text = [&](uint32_t kind, BgrSeries* series, int32_t item) {
    auto* f = BgrNew<BgrTextFigure>(*g->scene, legend, &g->scene->figures, kind, 8u, series, item, 0u, -1);
    if (!f) return;
    f->x = tx;
    f->y = y;
    f->boxLeft = tx;
    f->boxTop = y - symH;
    f->boxWidth = ew - (a + symW);
    f->boxHeight = symH;
    f->align = 0;
    f->valign = 2;
    f->text = BgrNew<BgrTextValue>(*g->scene, attrs, text);
  };
  auto next = [&] {
    x += dx;
    tx += dx;
    y += dy;
  };
  if (pie(g)) {
    for (int32_t c = 1; c <= n; c++, next()) {
      if (!entry_text(g, c, text)) return -1;
      place_text(3, nullptr, c);
      uint32_t colour = BgrDefaultColor(c);
      // An item's own colour counts only when the graph has exactly one series; otherwise a
      // category has no single item to take it from.
      BgrSeries* only = g->SeriesCount() == 1 ? g->SeriesAt(1) : nullptr;
      BgrDataItem* item = only ? only->Item(c) : nullptr;
      if (item && item->ownsStyle && item->style) colour = item->style->foreground->Resolve();
      BgrStyle* st = BgrNew<BgrStyle>(*g->scene, g->scene, colour, BgrResolveColor(attrs->style->foreground->color),
                                      BgrResolveColor(attrs->style->shade->color), 0u);
      box(g, 3, nullptr, c, x, y - symH, symW, symH, st, BGR_NO_ORDER);
    }
    return 0;
  }
  const bool overlays = g->AllowsOverlays();
  // With overlays allowed, the first pass lists the overlay series and the second the rest: if
  // only series 2 of three is an overlay, the order is 2, 1, 3. Without them the second pass alone
  // lists all.
  for (int pass = overlays ? 1 : 2; pass <= 2; pass++)
    for (int32_t s = 1; s <= n; s++) {
      BgrSeries* series = g->SeriesAt(s);
      if (overlays && (series->overlay != 0) != (pass == 1)) continue;
      if (!entry_text(g, s, text)) return -1;
      place_text(1, series, 0);
      // Overlays and types 11 and 13 show a marker if the series has one, else its line, else a
      // filled box like the other series.
      const bool sample = pass == 1 || g->type == 11 || g->type == 13;
      if (sample && series->symbolPicture) {
        const int32_t side = symW < symH ? symW : symH;
        auto* f = BgrNew<BgrMarkerFigure>(*g->scene, legend, &g->scene->figures, 1u, 1u, series, 0, 0u, -1);
        if (f) {
          f->x = x + symW / 2;
          f->y = y - symH / 2;
          f->width = f->height = side;
          f->symbol = series->symbolPicture;
          f->style = copy_of(*g->scene, series->style);
        }
      } else if (sample && (series->lineType & 0xFF) != 5) {
        auto* f = BgrNew<BgrLineFigure>(*g->scene, legend, &g->scene->figures, 1u, 8u, series, -1, 0u, -1);
        if (f) {
          f->SetPoints(x, y - symH / 2, x + symW, y - symH / 2);
          f->lineStyle = series->lineType;
          f->style = copy_of(*g->scene, series->lineStyle ? series->lineStyle : series->style);
        }
      } else {
        box(g, 1, series, 0, x, y - symH, symW, symH, copy_of(*g->scene, series->style), BGR_NO_ORDER);
      }
      // Series skipped above never get here, so they leave no gap.
      next();
    }
  return 0;
}
