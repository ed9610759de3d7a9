// Test support of the graph model: a pool the graphs live in, the engine
// library started (its resources and control class), graphs destroyed at
// the end.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/api/rzlibrary.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrlibrary.h"
#include "kvstg.h"

class GraphFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rzLibraryStart(GetModuleHandleA(nullptr)); }
  void SetUp() override {
    BGR_Init(GetModuleHandleA(nullptr));
    pool_ = kvstg_begin(0);
    ASSERT_NE(pool_, nullptr);
  }
  void TearDown() override {
    for (BgrGraph* g : graphs_) BGR_DestroyGraph(g);
    kvstg_end(pool_);
  }
  BgrGraph* make(int32_t width, int32_t height) {
    BgrGraph* g = BGR_CreateGraph(nullptr, pool_, nullptr, width, height);
    EXPECT_NE(g, nullptr);
    if (g) graphs_.push_back(g);
    return g;
  }
  KVSTG_POOL* pool_ = nullptr;
  std::vector<BgrGraph*> graphs_;
};
