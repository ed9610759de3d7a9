// The tree view on the old shell: scroll ranges that end a page early, the
// label editor's wider margins, the colour of a disabled tree and lines in
// the window-frame colour.
#include "controls/treeview/treeview_fixture.h"

namespace {

class OldShellTree : public TreeInput {
 protected:
  void SetUp() override {
    TreeInput::SetUp();
    ASSERT_EQ(0, KVSHR_NewShell) << "the program starts on the old shell";
  }
};

TEST_F(OldShellTree, ScrollRangesEndAPageEarlyAndTheEditorStandsWider) {
  check_bars_and_editor(tree_, 12, h_, roots_[0], 4);
}

TEST_F(OldShellTree, DisabledTreesPaintInTheWindowColour) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), disabled_background());
}

// The horizontal line into a root's label starts at the middle of its
// glyph, half a row down: its first dot is the line colour.
TEST_F(OldShellTree, LinesAreDrawnInTheWindowFrameColour) {
  const RECT label = rect(roots_[0], TRUE);
  const int y = label.top + h_ / 2;
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  COLORREF line = background;
  for (int x = 0; x < label.left && line == background; ++x) line = pixel_of(tree_, x, y);
  ASSERT_NE(GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNSHADOW)) << "the shells' colours differ";
  EXPECT_EQ(GetSysColor(COLOR_WINDOWFRAME), line);
}

}  // namespace
