// Test support of the drawing tests: a graph whose scene, style and element
// own the figures a test places, a 3D view without perspective, and a
// 32-bpp canvas the scene paints into.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dib_canvas.h"
#include "graph/api/bgrelement.h"
#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"

namespace scenetest {

const COLORREF kFore = RGB(200, 0, 0), kBack = RGB(0, 0, 200), kShade = RGB(0, 150, 0);

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool = kvstg_begin(0);
    ASSERT_NE(pool, nullptr);
    sub = kvstg_new_pool(pool);
    root = new BgrObject(pool, sub);
    graph = BgrNew<BgrGraph>(*root, nullptr, nullptr, 400, 300);
    ASSERT_NE(graph, nullptr);
    scene = graph->scene;
    ASSERT_NE(scene, nullptr);
    style = BgrNew<BgrStyle>(*root, scene, kFore, kBack, kShade, 0);
    owner = BgrNew<BgrElement>(*root, style);
    Flat();
  }
  void TearDown() override {
    if (saved) scene->view = saved;
    BgrDelete(owner);
    BgrDelete(style);
    BgrDelete(graph);
    delete root;
    kvstg_free_pool(pool, sub);
    kvstg_end(pool);
  }
  // A view that scales by 0.8 about (200, 150) and keeps depth order.
  void Flat() {
    static_cast<BgrView3D*>(scene->view)->BuildFrom(BgrViewInputs{400, 300, 0, 200, 150, 0, 0, 0, true});
  }
  // Vertices keep their layout positions.
  void NoProjection() {
    if (!saved) saved = scene->view;
    scene->view = nullptr;
  }
  // A figure of class F of the owner element, in the scene's figure list.
  template <class F>
  F* Place(uint32_t kind = 2, int32_t order = 0, int32_t item = -1, uint32_t hidden = 0) {
    return BgrNew<F>(*root, owner, &scene->figures, kind, kind, nullptr, item, hidden, order);
  }
  std::vector<BgrPainter*> Chain(const BgrFigure* f) {
    std::vector<BgrPainter*> out;
    for (BgrPainter* p = f->painters; p; p = p->nextOfFigure) out.push_back(p);
    return out;
  }
  static std::vector<BgrPainter*> List(BgrListNode* head) {
    std::vector<BgrPainter*> out;
    for (BgrListNode* n = head; n; n = n->next) out.push_back(static_cast<BgrDisplayNode*>(n)->painter);
    return out;
  }
  // The scene painted into the canvas (figures built, sorted, painted).
  void PaintInto(DibCanvas& canvas) {
    scene->referenceDC = scene->targetDC = canvas.dc;
    scene->Run(3);
  }

  KVSTG_POOL* pool = nullptr;
  KVSTG_SUBPOOL* sub = nullptr;
  BgrObject* root = nullptr;
  BgrGraph* graph = nullptr;
  BgrScene* scene = nullptr;
  BgrStyle* style = nullptr;
  BgrElement* owner = nullptr;
  BgrView* saved = nullptr;
};

}  // namespace scenetest
