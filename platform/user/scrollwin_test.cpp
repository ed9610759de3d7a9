// ScrollWindowEx: the client area's pixels, the update region, the children
// and the uncovered region answered.
#include "wm_fixture.h"

#include <string>

#include "gdi_window.h"
#include "wingdi.h"

namespace {

using ScrollWindowTest = WmTest;

// Without a border the client area has exactly the size asked for, and for a window at 0, 0 client
// and screen coordinates agree.
constexpr DWORD kShownPopup = WS_POPUP | WS_VISIBLE;

// Paints row y of the client area in the colour y + 1 and validates it all.
void stripes(HWND h, int rows, int width) {
  HDC dc = GetDC(h);
  for (int y = 0; y < rows; ++y) {
    // Counting from 1 keeps the first row apart from a black pixel; blue is the channel column()
    // reads back.
    HBRUSH b = CreateSolidBrush(RGB(0, 0, y + 1));
    RECT r{0, y, width, y + 1};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ReleaseDC(h, dc);
  // The update region has to start empty, or update_of would show more than the scroll put there.
  ValidateRect(h, nullptr);
}

// The row colours of column x of the window's surface.
std::vector<int> column(HWND h, int x) {
  int w = 0, ht = 0;
  const unsigned* px = gdi_surface_pixels(h, &w, &ht);
  std::vector<int> out;
  for (int y = 0; y < ht; ++y) out.push_back((int)(px[y * w + x] & 0xFF));
  return out;
}

}  // namespace

TEST_F(ScrollWindowTest, PixelsMoveAndTheUncoveredPartIsAnsweredAndInvalidated) {
  HWND h = make_at(kShownPopup, nullptr, 0, 0, 20, 10);
  ASSERT_TRUE(h);
  stripes(h, 10, 20);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  RECT box{};
  EXPECT_EQ(ScrollWindowEx(h, 0, -3, nullptr, nullptr, rgn, &box, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(str(box), "0,7,20,10");
  // Row y takes what was on row y + 3, so rows 0 to 6 read 4 to 10. Rows 7 to 9 keep their old
  // colours, since invalidating only marks them.
  EXPECT_EQ(column(h, 4), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 8, 9, 10}));
  EXPECT_EQ(update_of(h), "0,7,20,10");
  RECT rb{};
  GetRgnBox(rgn, &rb);
  EXPECT_EQ(str(rb), "0,7,20,10");

  // Without SW_INVALIDATE the uncovered part is only answered.
  stripes(h, 10, 20);
  // With no clip rectangle the scroll rectangle bounds the result too: rows 0 and 1 keep colours 1
  // and 2, rows 2 to 9 take 1 to 8, and 9 and 10 drop out.
  RECT part{0, 0, 10, 10};
  EXPECT_EQ(ScrollWindowEx(h, 0, 2, &part, nullptr, nullptr, &box, 0), SIMPLEREGION);
  EXPECT_EQ(str(box), "0,0,10,2");
  EXPECT_EQ(update_of(h), "none");
  EXPECT_EQ(column(h, 3), (std::vector<int>{1, 2, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(column(h, 15), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "outside the rectangle";
  EXPECT_EQ(ScrollWindowEx(h, 0, 0, nullptr, nullptr, nullptr, &box, SW_INVALIDATE), NULLREGION);
  EXPECT_EQ(ScrollWindowEx((HWND)0x7777, 0, 1, nullptr, nullptr, nullptr, nullptr, 0), ERROR);
  DeleteObject(rgn);
}

TEST_F(ScrollWindowTest, TheWaitingUpdateRegionMovesWithThePixels) {
  HWND h = make_at(kShownPopup, nullptr, 0, 0, 20, 20);
  stripes(h, 20, 20);
  RECT stale{0, 10, 20, 12};
  InvalidateRect(h, &stale, FALSE);
  ScrollWindowEx(h, 0, -5, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(update_of(h), "0,5,20,7") << "the stale rows went up with their pixels";
  // Rows 0 to 5 are cleared from the update region before the moved part, rows 2 and 3, is added.
  // Row 6 is left over, so 2 to 7 is the box around two separate pieces.
  RECT clip{0, 0, 20, 6};
  ScrollWindowEx(h, 0, -3, nullptr, &clip, nullptr, nullptr, 0);
  // Row 5 lands on row 2 and row 6 on row 3; row 6, outside the clip, keeps its stale pixels.
  EXPECT_EQ(update_of(h), "0,2,20,7");
  ValidateRect(h, nullptr);
  InvalidateRect(h, &stale, FALSE);
  // Rows 10 and 11 lie outside rows 0 to 7 and nothing lands on them, so they are neither moved
  // nor cleared.
  RECT top{0, 0, 20, 8};
  ScrollWindowEx(h, 0, -5, &top, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(update_of(h), "0,10,20,12") << "outside the scroll rectangle it stays";
}

TEST_F(ScrollWindowTest, ChildrenMoveOnlyWhenAskedAndWhenTheyOverlap) {
  HWND h = make_at(kShownPopup, nullptr, 0, 0, 60, 60);
  HWND a = make_at(WS_CHILD | WS_VISIBLE, h, 5, 10, 10, 10);
  HWND b = make_at(WS_CHILD | WS_VISIBLE, h, 40, 40, 10, 10);
  ASSERT_TRUE(a && b);
  auto where = [&](HWND c) {
    RECT r{};
    GetWindowRect(c, &r);
    return str(r);
  };
  ScrollWindowEx(h, 0, -5, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(where(a), "5,10,15,20");
  ScrollWindowEx(h, 0, -5, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN);
  EXPECT_EQ(where(a), "5,5,15,15");
  EXPECT_EQ(where(b), "40,35,50,45");
  // Child a, on rows 5 to 14, overlaps these 30 rows and goes 3 right; b starts at row 35 and does
  // not.
  RECT upper{0, 0, 60, 30};
  ScrollWindowEx(h, 3, 0, &upper, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN);
  EXPECT_EQ(where(a), "8,5,18,15");
  EXPECT_EQ(where(b), "40,35,50,45") << "outside the scroll rectangle";
}
