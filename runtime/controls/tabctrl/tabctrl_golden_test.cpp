// The tab control's picture: tabs on two opposite sides with turned
// labels, a coloured tab, the bold selected tab and an embossed disabled
// tab, compared with a reference PNG; a partial update drawn off screen
// shows the same pixels as a full paint.
#include "tabctrl_fixture.h"
#include "controls/views/views_golden.h"

namespace {

constexpr int kW = 200, kH = 250;

class TabPicture : public TabTest {
 protected:
  void build(DWORD sides = KVTCS_LEFTRIGHT, int width = kW, int height = kH) {
    static const char* const kLabels[] = {"General", "Colour", "Disabled", "Right", "Last"};
    make(sides | KVTCS_BOLDSELECTED, width, height, kLabels, 5);
    KVTCITEM it = {};
    it.item.mask = KVTCIF_TABCOLOR | KVTCIF_TEXTCOLOR;
    it.tab_color = RGB(255, 255, 192);
    it.text_color = RGB(0, 0, 160);
    SendMessageA(tab_, TCM_SETITEMA, 1, (LPARAM)&it);
    set_flags(2, KVTCIF_DISABLED, 1, 1);
    SendMessageA(tab_, TCM_SETCURSEL, 1, 0);
  }
};

TEST_F(TabPicture, TwoSidesTurnedLabelsAndAnEmbossedDisabledTab) {
  build();
  DibCanvas c(kW, kH);
  capture(tab_, c);
  EXPECT_TRUE(matches(c, "tabctrl_sides"));
  // The disabled label in the light and dark colours of the face.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto plus = [&](int by) {
    auto ch = [&](int v) { return (uint32_t)std::clamp(v + by, 0, 255); };
    return ch(GetRValue(face)) << 16 | ch(GetGValue(face)) << 8 | ch(GetBValue(face));
  };
  const RECT r = rect_of(2);
  int light = 0, dark = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left + 3; x < r.right - 3; ++x) {
      light += at(c, x, y) == plus(64);
      dark += at(c, x, y) == plus(-64);
    }
  EXPECT_GT(light, 10);
  EXPECT_GT(dark, 10);
  // The body frame opens for the selected tab on the side facing it, and
  // only there.
  RECT page = {0, 0, kW, kH};
  SendMessageA(tab_, TCM_ADJUSTRECT, FALSE, (LPARAM)&page);
  const int y = (rect_of(1).top + rect_of(1).bottom) / 2;
  EXPECT_EQ(0xFFFFC0u, at(c, page.left - 2, y));
  EXPECT_EQ(0xFFFFC0u, at(c, page.left - 1, y));
  EXPECT_NE(0xFFFFC0u, at(c, page.right + 1, y));
  // The tabs after the selected one sit on the right side.
  EXPECT_EQ(kW - 2, rect_of(4).right);
  EXPECT_EQ(2, rect_of(0).left);
}

// The other two sides: tabs on top and bottom with their labels turned
// across the tabs, the disabled one embossed on the bottom band.
TEST_F(TabPicture, TopAndBottomWithLabelsTurnedAcrossTheTabs) {
  build(KVTCS_TOPBOTTOM | KVTCS_PERPENDICULAR, kH, kW);
  DibCanvas c(kH, kW);
  capture(tab_, c);
  EXPECT_TRUE(matches(c, "tabctrl_topbottom"));
  // Turned labels make the tabs taller than wide.
  const RECT r = rect_of(2);
  EXPECT_GT(r.bottom - r.top, r.right - r.left);
  EXPECT_EQ(kW - 2, rect_of(4).bottom);
  EXPECT_EQ(2, rect_of(0).top);
}

// A selection change repaints only the bands, off screen: the screen then
// shows what a full paint of the same state shows.
TEST_F(TabPicture, APartialUpdateShowsWhatAFullPaintShows) {
  build();
  DibCanvas before(kW, kH);
  capture(tab_, before);
  SendMessageA(tab_, TCM_SETCURSEL, 3, 0);
  DibCanvas partial(kW, kH);
  capture(tab_, partial);
  InvalidateRect(tab_, nullptr, TRUE);
  DibCanvas full(kW, kH);
  capture(tab_, full);
  int differ = 0, changed = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      differ += at(partial, x, y) != at(full, x, y);
      changed += at(before, x, y) != at(full, x, y);
    }
  EXPECT_EQ(0, differ);
  EXPECT_GT(changed, 100) << "the selection moved";
}

}  // namespace
