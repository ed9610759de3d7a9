// The drop-downs' pictures compared with reference PNGs: the command grid
// with a disabled, a pressed and a hot entry over the stand-in painter, and
// the colour well with its letters, the selected and a hot swatch.
#include "dropdown_fixture.h"
#include "controls/views/views_golden.h"

namespace ddtest {
namespace {

void shoot(HWND popup, const char* name) {
  RECT r;
  GetWindowRect(popup, &r);
  DibCanvas c(r.right - r.left, r.bottom - r.top);
  capture(popup, c);
  EXPECT_TRUE(matches(c, name));
}

TEST_F(DropDownTest, TheCommandGridPicture) {
  tb().menu = CreateMenu();
  AppendMenuA(tb().menu, MF_STRING | MF_GRAYED, 103, "Long");
  uint16_t ids[5] = {100, 102, 103, 104, 700};
  DropDownCreateInfo r = grid_record(ids, 5, 4);
  ASSERT_NE(nullptr, open(KV_BUTTONDD_CLASS, &r));
  move_to(centre(3));  // hot
  shoot(popup(), "dropdown_grid");
  // The hot entry's raised edge: light above, shadow below.
  RECT e = state()->rects[3];
  DibCanvas c(state()->popup_rect.right, state()->popup_rect.bottom);
  capture(popup(), c);
  EXPECT_EQ(sys(COLOR_BTNHIGHLIGHT), at(c, (e.left + e.right) / 2, e.top));
  EXPECT_EQ(sys(COLOR_BTNSHADOW), at(c, (e.left + e.right) / 2, e.bottom - 1));
}

TEST_F(DropDownTest, TheColourWellPicture) {
  tb().colour = 0x0000FF;
  tb().pattern = CreateSolidBrush(RGB(0, 0, 160));
  WellCreateInfo r = well_record();
  ASSERT_NE(nullptr, open(KV_WELL_CLASS, &r));
  move_to(centre(10));  // hot
  shoot(popup(), "dropdown_well");
  // Letters: white on the dark window-text swatch, black on white.
  DibCanvas c(state()->popup_rect.right, state()->popup_rect.bottom);
  capture(popup(), c);
  const RECT& sel = state()->rects[5];
  EXPECT_EQ(0x0000A0u, at(c, sel.left - 1, (sel.top + sel.bottom) / 2)) << "the pattern frame";
  EXPECT_EQ(0xFF0000u, at(c, (sel.left + sel.right) / 2, sel.top + 3)) << "0x0000FF is red";
}

// With the none swatch withdrawn the last swatch is a custom colour and
// shows the custom letter: with the profile's defaults it looks as the
// first custom swatch does; while offered it does not.
TEST_F(DropDownTest, AWithdrawnNoneSwatchShowsTheCustomLetter) {
  for (LRESULT withdrawn : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "query answer " << withdrawn);
    group().none_answer = withdrawn;
    WellCreateInfo r = well_record();
    ASSERT_NE(nullptr, open(KV_WELL_CLASS, &r));
    DibCanvas c(state()->popup_rect.right, state()->popup_rect.bottom);
    capture(popup(), c);
    const RECT a = state()->rects[24], b = state()->rects[27];
    bool same = true;
    for (int y = 0; y < a.bottom - a.top; ++y)
      for (int x = 0; x < a.right - a.left; ++x) same = same && at(c, a.left + x, a.top + y) == at(c, b.left + x, b.top + y);
    EXPECT_EQ(withdrawn != 0, same);
    DestroyWindow(holder_);
  }
}

}  // namespace
}  // namespace ddtest
