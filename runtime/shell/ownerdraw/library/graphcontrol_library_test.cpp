// Graph controls drawn by the engine library built beside the program,
// bound by name as the runtime binds it: the control makes its graph there,
// paints it through the library's show entry, restyles it on attribute
// updates and gives back what it made when it goes.
#include <gtest/gtest.h>

#include <vector>

#include "graph_control_fixture.h"

namespace {

TEST_F(GraphControl, TheLibraryMakesPaintsRestylesAndDestroysTheGraph) {
  OB_OBJECT* graph = control(KV_SYSCLASS_GRAPH, 40, 40, 800, 400);
  set(graph, FNF_GRAPH_GRAPHTYPE, 6);
  set(graph, FNF_GRAPH_BACKCOLOR, kGreen);
  set_text(graph, FNF_GRAPH_TITLE, "Sales");
  open();
  ASSERT_TRUE(enginetest::built_engine_loaded()) << "the engine library beside the program";
  FN_CTLDATA* r = rec(graph);
  ASSERT_NE(*fn_owner_slot(r), nullptr) << "the library made the graph";
  const size_t area = (size_t)r->width * (size_t)r->height;
  // The library's drawing: its background in the control's colour, and the
  // title, frame and axes over it.
  const std::vector<COLORREF> first = pixels(graph);
  EXPECT_GT(count(first, kGreen), area / 2);
  EXPECT_LT(count(first, kGreen), area);
  EXPECT_EQ(count(first, kRed), 0u);

  // A new back colour restyles the graph: painted again it shows red where
  // it showed green, and the rest as before.
  assign(graph, FNF_GRAPH_BACKCOLOR, kRed);
  redraw(graph);
  const std::vector<COLORREF> red = pixels(graph);
  EXPECT_EQ(count(red, kGreen), 0u);
  EXPECT_EQ(count(red, kRed), count(first, kGreen));
  // A new title draws other text.
  assign_text(graph, FNF_GRAPH_TITLE, "Sales by region, every quarter");
  redraw(graph);
  const std::vector<COLORREF> titled = pixels(graph);
  EXPECT_LT(count(titled, kRed), count(red, kRed)) << "a longer title covers more of the background";
  // Another graph type lays out otherwise.
  assign(graph, FNF_GRAPH_GRAPHTYPE, 12);
  redraw(graph);
  EXPECT_NE(pixels(graph), titled);

  DestroyWindow(window());
  window_ = nullptr;
}

// Each window with a graph gives back what it made when it closes: only the
// first leaves one object behind, the brush of the controls' background in
// the session's resource cache, kept until the session ends.
TEST_F(GraphControl, WindowsWithGraphsLeaveTheGdiObjectCountAsItWas) {
  const auto objects = [] { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); };
  const DWORD before = objects();
  DWORD after_first = 0;
  for (int round = 0; round < 4; ++round) {
    if (round > 0) {
      window_ = make(KV_SYSCLASS_WINDOW);
      const int16_t place[] = {40, 40, 2400, 1600};
      for (uint32_t k = 0; k < 4; ++k) ob_set_int_field(C, window_, FNF_WINDOW_X + k, place[k]);
    }
    for (int32_t type : {6, 11, 12, 16}) {
      OB_OBJECT* graph = control(KV_SYSCLASS_GRAPH, 40, 40 + (int16_t)(type * 20), 400, 200);
      set(graph, FNF_GRAPH_GRAPHTYPE, (uint32_t)type);
    }
    open();
    ASSERT_TRUE(enginetest::built_engine_loaded());
    EXPECT_GT(objects(), before + 4) << "each shown graph holds its bitmap";
    DestroyWindow(window());
    window_ = nullptr;
    if (round == 0) after_first = objects();
    EXPECT_EQ(objects(), after_first) << "round " << round;
  }
  EXPECT_LE(after_first, before + 1);
}

}  // namespace
