// Test support: the graph settings pages over a graph to edit, with page
// requests as a caller fills them.
#pragma once

#include "bgrpages.h"
#include "graph/model/graph_fixture.h"

class GraphPageFixture : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    graph_ = make(300, 200);
    ASSERT_NE(graph_, nullptr);
  }
  BgrPageRequest request(uint32_t kind, uint32_t selector) {
    BgrPageRequest r = {};
    r.graph = graph_;
    r.context = 42;
    r.kind = kind;
    r.selector = selector;
    return r;
  }
  BgrGraph* graph_ = nullptr;
};
