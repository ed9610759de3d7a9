// ScrollDC: which pixels move, which stay, and the uncovered region it answers.
#include <limits.h>

#include "gdi_fixture.h"
#include "region_fixture.h"
#include "gdi_window.h"

namespace {

// A canvas whose pixels each tell where they started: pixel i of the rows is
// the letter 'a' + i, so the art shows where every pixel went.
struct Marked {
  Canvas32 c;
  Marked(int w, int h) : c(w, h) { reset(); }
  void reset() {
    for (int i = 0; i < c.w * c.h; ++i) c.bits[i] = (uint32_t)i + 1;
  }
  std::string art() const {
    std::string s;
    for (int y = 0; y < c.h; ++y) {
      if (y) s += '|';
      for (int x = 0; x < c.w; ++x) s += (char)('a' + c.at(x, y) - 1);
    }
    return s;
  }
};

}  // namespace

TEST(GdiScrollDc, MovesPixelsAndAnswersWhatIsUncovered) {
  struct Case {
    const char* what;
    int dx, dy;
    const RECT* scroll;
    const RECT* clip;
    const RECT* dc_clip_hole;  // a rectangle taken out of the DC's clip
    const char* art;  // the 6 x 4 canvas started as abcdef|ghijkl|mnopqr|stuvwx
    const char* uncovered;
    RECT box;
  };
  static const RECT inner{1, 0, 5, 4}, narrow{2, 0, 4, 4}, column{3, 0, 4, 4}, wide{-10, -10, 20, 20};
  const Case cases[] = {
      {"all up one row", 0, -1, nullptr, nullptr, nullptr, "ghijkl|mnopqr|stuvwx|stuvwx", "0,3,6,4", {0, 3, 6, 4}},
      {"all down two rows", 0, 2, nullptr, nullptr, nullptr, "abcdef|ghijkl|abcdef|ghijkl", "0,0,6,2", {0, 0, 6, 2}},
      {"right two inside a rectangle: nothing leaves it", 2, 0, &inner, nullptr, nullptr,
       "abcbcf|ghihil|mnonor|stutux", "1,0,3,4", {1, 0, 3, 4}},
      // Pixels from outside the clip rectangle land inside it; only what
      // comes from outside the scroll rectangle is uncovered.
      {"left one, landing only inside a narrower clip", -1, 0, &inner, &narrow, nullptr,
       "abdeef|ghjkkl|mnpqqr|stvwwx", "", {0, 0, 0, 0}},
      {"left two, landing only inside a narrower clip", -2, 0, &inner, &narrow, nullptr,
       "abedef|ghkjkl|mnqpqr|stwvwx", "3,0,4,4", {3, 0, 4, 4}},
      {"a clip wider than the scroll rectangle takes pixels out of it", 2, 0, &inner, &wide, nullptr,
       "abcbcd|ghihij|mnonop|stutuv", "1,0,3,4", {1, 0, 3, 4}},
      {"right and up: an L uncovered", 1, -1, nullptr, nullptr, nullptr, "aghijk|gmnopq|mstuvw|stuvwx",
       "0,0,1,3 0,3,6,4", {0, 0, 6, 4}},
      {"further than the rectangle: all uncovered, nothing moved", 0, 9, nullptr, nullptr, nullptr,
       "abcdef|ghijkl|mnopqr|stuvwx", "0,0,6,4", {0, 0, 6, 4}},
      // A column the DC may not draw on stays as it is; what would have come
      // from it is uncovered.
      {"past a column held out of the clip", 1, 0, nullptr, nullptr, &column, "aabdee|gghjkk|mmnpqq|sstvww",
       "0,0,1,4 4,0,5,4", {0, 0, 5, 4}},
      {"no move", 0, 0, nullptr, nullptr, nullptr, "abcdef|ghijkl|mnopqr|stuvwx", "", {0, 0, 0, 0}},
      {"as far as can be", INT_MAX, INT_MIN, nullptr, nullptr, nullptr, "abcdef|ghijkl|mnopqr|stuvwx", "0,0,6,4",
       {0, 0, 6, 4}},
  };
  Marked m(6, 4);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  for (const Case& k : cases) {
    m.reset();
    SelectClipRgn(m.c.dc, nullptr);
    if (k.dc_clip_hole) {
      const RECT& h = *k.dc_clip_hole;
      ExcludeClipRect(m.c.dc, h.left, h.top, h.right, h.bottom);
    }
    RECT box{-1, -1, -1, -1};
    ASSERT_TRUE(ScrollDC(m.c.dc, k.dx, k.dy, k.scroll, k.clip, update, &box)) << k.what;
    EXPECT_EQ(m.art(), k.art) << k.what;
    EXPECT_EQ(rects_of(update), k.uncovered) << k.what;
    EXPECT_EQ(box, k.box) << k.what;
  }
  SelectClipRgn(m.c.dc, nullptr);
  DeleteObject(update);
}

TEST(GdiScrollDc, RectanglesAreLogicalTheMoveAndTheAnswerDevice) {
  Marked m(6, 4);
  SetViewportOrgEx(m.c.dc, 2, 0, nullptr);
  RECT scroll{-2, 0, 2, 2};  // device (0,0)-(4,2)
  RECT box{};
  ASSERT_TRUE(ScrollDC(m.c.dc, 1, 0, &scroll, nullptr, nullptr, &box));
  EXPECT_EQ(m.art(), "aabcef|gghikl|mnopqr|stuvwx");
  EXPECT_EQ(box, (RECT{0, 0, 1, 2}));
  m.reset();
  SetViewportOrgEx(m.c.dc, 0, 0, nullptr);
  SetMapMode(m.c.dc, MM_ANISOTROPIC);
  SetViewportExtEx(m.c.dc, 2, 2, nullptr);  // a unit is 2 x 2 pixels
  RECT half{0, 0, 2, 1};  // device (0,0)-(4,2)
  ASSERT_TRUE(ScrollDC(m.c.dc, 0, 1, &half, nullptr, nullptr, &box));
  EXPECT_EQ(m.art(), "abcdef|abcdkl|mnopqr|stuvwx") << "one device row, not one unit";
  EXPECT_EQ(box, (RECT{0, 0, 4, 1}));
  EXPECT_FALSE(ScrollDC(nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(ScrollDC(m.c.dc, 0, 1, nullptr, nullptr, (HRGN)GetStockObject(WHITE_BRUSH), nullptr));
}

TEST(GdiScrollDc, AWindowDcMovesItsPartOfTheSurfaceOnly) {
  HWND top = (HWND)0x6100;
  gdi_surface_set_size(top, 10, 6);
  // A child's client area at (2,1), 6 x 4; the window manager lets it draw
  // there only.
  RECT visible{2, 1, 8, 5};
  HDC dc = gdi_window_dc(top, (HWND)0x6101, POINT{2, 1}, &visible, 1);
  // Each surface pixel tells where it started: pixel i is i + 1.
  RECT all{0, 0, 10, 6};
  HDC whole = gdi_window_dc(top, top, POINT{0, 0}, &all, 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) SetPixel(whole, x, y, RGB(0, 0, y * 10 + x + 1));
  gdi_window_dc_free(whole);
  int w = 0, h = 0;
  const unsigned* px = gdi_surface_pixels(top, &w, &h);
  ASSERT_EQ(w, 10);
  RECT box{};
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  ASSERT_TRUE(ScrollDC(dc, 0, -2, nullptr, nullptr, update, &box));
  EXPECT_EQ(box, (RECT{0, 2, 6, 4})) << "client coordinates of the window";
  EXPECT_EQ(rects_of(update), "0,2,6,4");
  // Rows 1 and 2 of the child took rows 3 and 4; nothing outside it changed.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      bool inside = x >= 2 && x < 8 && y >= 1 && y < 3;
      unsigned want = inside ? (unsigned)((y + 2) * 10 + x + 1) : (unsigned)(y * 10 + x + 1);
      EXPECT_EQ(px[y * 10 + x], want) << x << "," << y;
    }
  DeleteObject(update);
  gdi_window_dc_free(dc);
  gdi_surface_drop(top);
}
