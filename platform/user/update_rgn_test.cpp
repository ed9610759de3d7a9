// GetUpdateRgn: the update region as a GDI region, erasing on request.
#include "wm_fixture.h"

#include "wingdi.h"

namespace {

using UpdateRgnTest = WmTest;

}  // namespace

TEST_F(UpdateRgnTest, CopiesTheUpdateRegionAndErasesOnRequest) {
  HWND h = make_at(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 40, 30);
  ASSERT_TRUE(h);
  ValidateRect(h, nullptr);
  HRGN rgn = CreateRectRgn(1, 1, 2, 2);
  EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), NULLREGION);
  RECT box{};
  EXPECT_EQ(GetRgnBox(rgn, &box), NULLREGION) << "emptied";

  RECT a{2, 2, 10, 6}, b{20, 10, 30, 30}, c{5, 4, 25, 12};
  InvalidateRect(h, &a, FALSE);
  EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), SIMPLEREGION);
  GetRgnBox(rgn, &box);
  EXPECT_EQ(str(box), "2,2,10,6");
  InvalidateRect(h, &b, FALSE);
  InvalidateRect(h, &c, TRUE);
  forget();
  EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), COMPLEXREGION);
  HRGN want = CreateRectRgnIndirect(&a), part = CreateRectRgnIndirect(&b);
  CombineRgn(want, want, part, RGN_OR);
  SetRectRgn(part, c.left, c.top, c.right, c.bottom);
  CombineRgn(want, want, part, RGN_OR);
  EXPECT_TRUE(EqualRgn(rgn, want)) << "the union of what was invalidated";
  EXPECT_TRUE(log().empty()) << "no erasing without bErase";
  EXPECT_EQ(GetUpdateRgn(h, rgn, TRUE), COMPLEXREGION);
  EXPECT_EQ(log().size(), 1u);
  EXPECT_EQ(log().at(0).msg, (UINT)WM_ERASEBKGND);
  GetUpdateRgn(h, rgn, TRUE);
  EXPECT_EQ(log().size(), 1u) << "erased once";
  EXPECT_TRUE(EqualRgn(rgn, want)) << "erasing leaves the region";

  EXPECT_EQ(GetUpdateRgn((HWND)0x7777, rgn, FALSE), ERROR);
  EXPECT_EQ(GetUpdateRgn(h, nullptr, FALSE), ERROR);
  DeleteObject(want);
  DeleteObject(part);
  DeleteObject(rgn);
}
