// The render module's view of the graph's elements.
#include "graph/api/bgrelement.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrview.h"
#include "render_local.h"

BgrScene* bgr_element_scene(const BgrElement* element) { return element->scene; }

BgrStyle* bgr_element_style(const BgrElement* element) { return element->style; }

namespace {

BgrFigure* next_of(BgrObject* figure) { return static_cast<BgrFigure*>(figure)->nextOfOwner; }

}  // namespace

// Appends at the end of the chain linked through nextOfOwner. The walk also looks for the figure
// itself: hanging it in twice would close the chain into a ring, so a second add changes nothing.
void bgr_element_add_figure(BgrElement* element, BgrFigure* figure) {
  if (!element->figureChain) {
    element->figureChain = figure;
    return;
  }
  BgrFigure* last = static_cast<BgrFigure*>(element->figureChain);
  for (;; last = last->nextOfOwner) {
    if (last == figure) return;
    if (!last->nextOfOwner) break;
  }
  last->nextOfOwner = figure;
}

// The chain is linked one way, so the predecessor has to be searched for; the head has none and is
// handled first. A figure that is not on the chain changes nothing, and a removed one keeps its
// own nextOfOwner.
void bgr_element_remove_figure(BgrElement* element, BgrFigure* figure) {
  if (element->figureChain == figure) {
    element->figureChain = next_of(figure);
    return;
  }
  for (BgrFigure* f = static_cast<BgrFigure*>(element->figureChain); f; f = f->nextOfOwner)
    if (f->nextOfOwner == figure) {
      f->nextOfOwner = figure->nextOfOwner;
      return;
    }
}

int32_t bgr_scene_family(const BgrScene* scene) {
  return scene && scene->graph ? (int32_t)scene->graph->family : -1;
}

// The view from the scene's graph: the chart area, the depth in pixels, the
// plot centre and the three angles; a pie keeps the scale 0.8.
int32_t BgrView3D::Build() {
  const BgrGraph* g = scene ? scene->graph : nullptr;
  // Without a graph all measures and angles are 0, and the last flag is true as for any family but
  // the pie.
  if (!g) return BuildFrom(BgrViewInputs{0, 0, 0, 0, 0, 0, 0, 0, true});
  return BuildFrom(BgrViewInputs{(double)g->ChartWidth(), (double)g->ChartHeight(), (double)g->DepthPixels(),
                                 (double)g->plotCentreX, (double)g->plotCentreY, (double)g->elevation,
                                 (double)g->rotation, (double)g->perspective, g->family != BGR_FAMILY_PIE});
}
