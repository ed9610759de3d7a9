// Graphs give back every GDI object they make: making, copying, showing and
// destroying graphs of each type leaves the process's object count where it
// was.
#include <gtest/gtest.h>

#include <algorithm>

#include "dib_canvas.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph_fixture.h"

namespace {

DWORD gdi_objects() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

TEST_F(GraphFixture, MakeCopyShowDestroyLoopsLeaveTheGdiObjectCountAsItWas) {
  DibCanvas canvas(320, 240);
  const DWORD before = gdi_objects();
  ASSERT_GT(before, 0u) << "the canvas's DC and bitmap are counted";
  for (int round = 0; round < 3; ++round) {
    for (int32_t type = 0; type <= 16; ++type) {
      BgrGraph* g = BGR_CreateGraph(nullptr, pool_, nullptr, 320, 240);
      ASSERT_NE(g, nullptr);
      ASSERT_GE(BGR_SetGraphType(g, type), 0) << type;  // 1: the type it had
      ASSERT_EQ(BGR_CreateTestData(g), 0) << type;
      ASSERT_EQ(BGR_ShowGraph(g, canvas.dc, 0, 0, 320, 240), 0) << type;
      // A second size lays out again into a new bitmap; the old one goes.
      ASSERT_EQ(BGR_ShowGraph(g, canvas.dc, 0, 0, 200, 150), 0) << type;
      EXPECT_GT(gdi_objects(), before) << "a shown graph holds its bitmap and its pens and brushes";
      BgrGraph* copy = BGR_CopyGraph(g);
      ASSERT_NE(copy, nullptr) << type;
      ASSERT_EQ(BGR_ShowGraph(copy, canvas.dc, 0, 0, 320, 240), 0) << type;
      {
        // The copy draws what the source draws.
        DibCanvas mine(320, 240), theirs(320, 240);
        BGR_ShowGraph(g, mine.dc, 0, 0, 320, 240);
        BGR_ShowGraph(copy, theirs.dc, 0, 0, 320, 240);
        EXPECT_TRUE(std::equal(mine.bits, mine.bits + 320 * 240, theirs.bits)) << type;
        EXPECT_NE(mine.count(RGB(255, 255, 255)), 320 * 240) << type;
      }
      EXPECT_EQ(BGR_DestroyGraph(g), 0) << type;
      EXPECT_EQ(BGR_DestroyGraph(copy), 0) << type;
      EXPECT_EQ(gdi_objects(), before) << "type " << type << " round " << round;
    }
  }
}

}  // namespace
