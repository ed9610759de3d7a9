// The layout pass of a graph between its background and its end: the frame,
// the 3D view, the title and legend, the family's figures, and the scene's
// run that builds, sorts and paints them.
#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlayout.h"

namespace {

void family_layout(BgrGraph* g) {
  switch (g->family) {
    case BGR_FAMILY_LINE:
      if (g->is3D) {
        BgrLayoutLine3D(g, 0);
        BgrDrawAxesAfter(g);
      } else {
        BgrDrawAxesAfter(g);
        BgrLayoutLine(g, 0);
      }
      return;
    case BGR_FAMILY_BAR:
      if (g->is3D) BgrLayoutBar3D(g);
      else if (g->stacked) BgrLayoutStackedBar(g);
      else BgrLayoutBar(g);
      break;
    case BGR_FAMILY_COLUMN:
      if (g->is3D) BgrLayoutColumn3D(g);
      else if (g->stacked) BgrLayoutStackedColumn(g);
      else BgrLayoutColumn(g);
      break;
    case BGR_FAMILY_PIE:
      if (g->is3D) BgrLayoutPie3D(g);
      else BgrLayoutPie(g);
      return;
    case BGR_FAMILY_AREA:
      if (g->is3D) BgrLayoutArea3D(g);
      else BgrLayoutArea(g);
      break;
    case BGR_FAMILY_SCATTER:
      BgrDrawAxesAfter(g);
      BgrLayoutScatter(g);
      return;
    default:
      return;
  }
  BgrDrawAxesAfter(g);
}

// The overlay series of area, bar and column graphs as lines over them.
void overlays(BgrGraph* g) {
  bool any = false;
  for (int32_t s = 1; s <= g->SeriesCount(); s++) any = any || g->SeriesAt(s)->overlay;
  if (!any) return;
  if (g->family == BGR_FAMILY_BAR) {
    if (g->is3D) BgrLayoutBarOverlay3D(g);
    else BgrLayoutBarOverlay(g);
  } else if (g->family == BGR_FAMILY_AREA || g->family == BGR_FAMILY_COLUMN) {
    if (g->is3D) BgrLayoutLine3D(g, 1);
    else BgrLayoutLine(g, 1);
  }
}

}  // namespace

int32_t BgrDrawLayout(BgrGraph* g) {
  BgrAxisRanges(g);
  BgrAutoTextSizes(g);
  g->scene->Clear();
  const int32_t frame = BgrFrameLayout(g);
  if (g->scene->view) g->scene->view->Build();
  if (frame >= 0 && frame != BGR_PLOT_TOO_SMALL) BgrAdjust3DPlot(g);
  if (frame != -1) BgrTitleFigure(g);
  BgrLegendLayout(g);
  if (frame >= 0 && frame != BGR_PLOT_TOO_SMALL) {
    BgrDrawAxesBefore(g);
    BgrAxisLabelFigures(g);
    family_layout(g);
    overlays(g);
  }
  g->scene->Run(3);
  return 0;
}
