// What the render module reads from the graph's elements: the scene and
// style of a figure's owner, its figure chain and the layout family.
#pragma once

#include "graph/api/bgrpainter.h"

BgrScene* bgr_element_scene(const BgrElement* element);
BgrStyle* bgr_element_style(const BgrElement* element);
// The figure appended to the element's chain (once).
void bgr_element_add_figure(BgrElement* element, BgrFigure* figure);
void bgr_element_remove_figure(BgrElement* element, BgrFigure* figure);
// The family of the scene's graph (12 pie), -1 without a graph.
int32_t bgr_scene_family(const BgrScene* scene);
