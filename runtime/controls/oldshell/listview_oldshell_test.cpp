// The list view on the old shell: scroll ranges without pages, the label
// editor's wider margins and the colours of a disabled list.
#include "controls/listview/listview_fixture.h"

namespace {

class OldShellListView : public ListView {
 protected:
  void SetUp() override {
    ListView::SetUp();
    ASSERT_EQ(0, KVSHR_NewShell) << "the program starts on the old shell";
  }
};

TEST_F(OldShellListView, ScrollRangesAndEditorMargins) {
  column(0, 100);
  for (int i = 0; i < 40; ++i) insert(i, "Row");
  paint();
  const int header = font_height() + 4, row = (int)extent("Sample").cy;
  int low = -1, high = -1;
  GetScrollRange(list_, SB_VERT, &low, &high);
  RECT client;
  GetClientRect(list_, &client);
  EXPECT_EQ(0, low);
  EXPECT_EQ(40 * row + (kHeight - header) % row - (client.bottom - header), high) << "the range ends a page early";
  HWND edit = (HWND)send(LVM_EDITLABELA, 0);
  ASSERT_NE(nullptr, edit);
  RECT r;
  GetWindowRect(edit, &r);
  const RECT label = item_rect(0, LVIR_LABEL);
  EXPECT_EQ(label.bottom - label.top + 4, r.bottom - r.top) << "begun 2 pixels above and below";
  SetWindowTextA(edit, "Rows");
  GetWindowRect(edit, &r);
  EXPECT_EQ(label.bottom - label.top + 8, r.bottom - r.top) << "grown 4 pixels above and below";
}

TEST_F(OldShellListView, DisabledListsPaintInTheWindowColour) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), disabled_background());
}

}  // namespace
