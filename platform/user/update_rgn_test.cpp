// Update regions and GDI regions: GetUpdateRgn, erasing on request; what
// InvalidateRgn, ValidateRgn and RedrawWindow's region have repainted; the
// region clips of GetDCEx.
#include "wm_fixture.h"

#include <string>

#include "gdi_window.h"
#include "wingdi.h"

namespace {

using UpdateRgnTest = WmTest;

// The pictures that art() is compared with are six rows of eight characters, so a change of either
// size means redrawing those strings.
constexpr int kWidth = 8, kHeight = 6;

// Paints the whole update region black and erases nothing.
LRESULT CALLBACK black_painter(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // A nonzero answer says the background is dealt with, so pixels that are not painted keep the
  // white of whiten().
  if (msg == WM_ERASEBKGND) return 1;
  if (msg != WM_PAINT) return DefWindowProcA(h, msg, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT all{0, 0, kWidth, kHeight};
  // The fill asks for the whole client area, but the DC of BeginPaint is clipped to the update
  // region. The black pixels are therefore what was invalid.
  FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
  EndPaint(h, &ps);
  return 0;
}

// A shown popup of kWidth x kHeight at (x, y) of black_painter; its surface white, nothing to paint.
class RegionPaintTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = black_painter;
    wc.lpszClassName = "KvBlackPainter";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    // The window goes before its class, since a class with living windows cannot be unregistered.
    if (window_) DestroyWindow(window_);
    UnregisterClassA("KvBlackPainter", nullptr);
    WmTest::TearDown();
  }
  // Meant to be called once per test: window_ holds one handle, and TearDown destroys that one.
  HWND window(int x = 0, int y = 0) {
    window_ = CreateWindowExA(0, "KvBlackPainter", "", WS_POPUP | WS_VISIBLE, x, y, kWidth, kHeight, nullptr,
                              nullptr, nullptr, nullptr);
    // Paints what showing the window left invalid now, so that this black lies under the white of
    // whiten() and not over it.
    UpdateWindow(window_);
    whiten();
    return window_;
  }
  // Validates and then fills, so each check starts with no update region and a white surface. The
  // DC of GetDC is not cut to the update region, so the fill reaches the whole client area.
  void whiten() {
    ValidateRect(window_, nullptr);
    HDC dc = GetDC(window_);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ReleaseDC(window_, dc);
  }
  // The surface, '#' black and '.' white, rows separated by '|'.
  std::string art() {
    // A window without a surface gives null pixels and so an empty text, which matches no picture.
    // A colour other than plain black or white shows as '?', not as one of the two.
    int w = 0, h = 0;
    const unsigned* px = gdi_surface_pixels(window_, &w, &h);
    std::string out;
    for (int y = 0; px && y < h; ++y) {
      if (y) out += '|';
      for (int x = 0; x < w; ++x) out += px[y * w + x] == 0 ? '#' : px[y * w + x] == 0xFFFFFF ? '.' : '?';
    }
    return out;
  }
  HWND window_ = nullptr;
};

// A region of the union of the rectangles.
HRGN region(std::initializer_list<RECT> rects) {
  // CombineRgn needs an existing destination, so the union grows from an empty region. It copies
  // the data, so each part can be deleted at once; the caller deletes the result.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : rects) {
    HRGN part = CreateRectRgnIndirect(&r);
    CombineRgn(rgn, rgn, part, RGN_OR);
    DeleteObject(part);
  }
  return rgn;
}

}  // namespace

TEST_F(RegionPaintTest, RegionsInvalidateAndValidateWhatIsRepainted) {
  HWND h = window();
  ASSERT_TRUE(h);
  // An L of two rectangles, a block in the middle, all of the window.
  const std::initializer_list<RECT> l_shape = {{0, 0, 3, 6}, {3, 4, 8, 6}};
  const std::initializer_list<RECT> middle = {{2, 1, 6, 5}};
  const std::initializer_list<RECT> all = {{0, 0, kWidth, kHeight}};
  const char* const kL = "###.....|###.....|###.....|###.....|########|########";
  const char* const kRing = "########|##....##|##....##|##....##|##....##|########";
  const char* const kAll = "########|########|########|########|########|########";
  // Copying an initializer_list copies no elements: the rows refer to the arrays of the named
  // lists above, which have to live as long as the loop.
  struct Case {
    const char* what;
    std::initializer_list<RECT> invalid;  // empty: the whole window by a null region
    std::initializer_list<RECT> valid;    // validated after, when not empty
    const char* painted;
  } cases[] = {
      {"an L", l_shape, {}, kL},
      {"a null region: all", {}, {}, kAll},
      {"all but the middle", all, middle, kRing},
      {"the L less the middle", l_shape, middle, "###.....|##......|##......|##......|##....##|########"},
      {"the middle less the L", middle, l_shape, "........|...###..|...###..|...###..|........|........"},
  };
  for (const Case& c : cases) {
    whiten();
    HRGN invalid = c.invalid.size() ? region(c.invalid) : nullptr;
    EXPECT_TRUE(InvalidateRgn(h, invalid, FALSE)) << c.what;
    if (c.valid.size()) {
      HRGN valid = region(c.valid);
      EXPECT_TRUE(ValidateRgn(h, valid)) << c.what;
      DeleteObject(valid);
    }
    // GetUpdateRgn answers what was left to paint.
    HRGN update = CreateRectRgn(0, 0, 0, 0), want = region(c.invalid.size() ? c.invalid : all);
    // The expected region is worked out by GDI alone, apart from the window manager. For the L
    // less the middle, row 4 is full at first and loses columns 2 to 5, which leaves "##....##".
    if (c.valid.size()) {
      HRGN valid = region(c.valid);
      CombineRgn(want, want, valid, RGN_DIFF);
      DeleteObject(valid);
    }
    // Has to come before UpdateWindow, because painting empties the update region.
    GetUpdateRgn(h, update, FALSE);
    EXPECT_TRUE(EqualRgn(update, want)) << c.what;
    UpdateWindow(h);
    EXPECT_EQ(c.painted, art()) << c.what;
    for (HRGN r : {invalid, update, want})
      if (r) DeleteObject(r);
  }
  // Validating by a null region validates all; a handle that is no region is refused.
  whiten();
  InvalidateRect(h, nullptr, FALSE);
  EXPECT_TRUE(ValidateRgn(h, nullptr));
  EXPECT_EQ("none", update_of(h));
  // A brush is a live GDI object of another type, so it is the type that gets refused here, not a
  // dead handle.
  HBRUSH not_a_region = CreateSolidBrush(0);
  EXPECT_FALSE(InvalidateRgn(h, (HRGN)not_a_region, FALSE));
  EXPECT_FALSE(ValidateRgn(h, (HRGN)not_a_region));
  EXPECT_EQ("none", update_of(h));
  DeleteObject(not_a_region);
}

TEST_F(RegionPaintTest, RedrawWindowTakesTheRegionInPlaceOfTheRectangle) {
  HWND h = window();
  ASSERT_TRUE(h);
  HRGN middle = region({{2, 1, 6, 5}});
  RECT corner{0, 0, 2, 2};
  // The corner and the middle share no pixel, so using the rectangle would show at the top left.
  // RDW_UPDATENOW paints before the call returns, hence no UpdateWindow.
  EXPECT_TRUE(RedrawWindow(h, &corner, middle, RDW_INVALIDATE | RDW_UPDATENOW));
  EXPECT_EQ("........|..####..|..####..|..####..|..####..|........", art()) << "painted at once, the rectangle ignored";
  whiten();
  InvalidateRect(h, nullptr, FALSE);
  EXPECT_TRUE(RedrawWindow(h, nullptr, middle, RDW_VALIDATE | RDW_UPDATENOW));
  EXPECT_EQ("########|##....##|##....##|##....##|##....##|########", art());
  DeleteObject(middle);
}

TEST_F(RegionPaintTest, GetDcExIntersectsOrExcludesAScreenRegionAndTakesItOver) {
  // Away from the screen's corner, client and screen coordinates differ: {2, 1, 6, 5} in the
  // window is {32, 21, 36, 25} on the screen.
  HWND h = window(30, 20);
  ASSERT_TRUE(h);
  struct Case {
    DWORD flags;
    const char* drawn;
  } cases[] = {
      {DCX_INTERSECTRGN, "........|..####..|..####..|..####..|..####..|........"},
      {DCX_EXCLUDERGN, "########|##....##|##....##|##....##|##....##|########"},
      {0, "########|########|########|########|########|########"},
  };
  for (const Case& c : cases) {
    whiten();
    // Made anew for each row, since GetDCEx deletes the region when a flag makes it use one. With
    // flags 0 the region is ignored and stays the caller's.
    HRGN middle = region({{32, 21, 36, 25}});  // screen coordinates
    HDC dc = GetDCEx(h, middle, c.flags);
    ASSERT_TRUE(dc) << c.flags;
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(h, dc);
    EXPECT_EQ(c.drawn, art()) << c.flags;
    EXPECT_EQ(c.flags ? 0 : OBJ_REGION, (int)GetObjectType(middle)) << "deleted once applied: " << c.flags;
    if (!c.flags) DeleteObject(middle);
  }
}

TEST_F(UpdateRgnTest, CopiesTheUpdateRegionAndErasesOnRequest) {
  HWND h = make_at(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 40, 30);
  ASSERT_TRUE(h);
  ValidateRect(h, nullptr);
  // Starts with one pixel in it, so NULLREGION below shows that the old content was replaced.
  HRGN rgn = CreateRectRgn(1, 1, 2, 2);
  EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), NULLREGION);
  RECT box{};
  EXPECT_EQ(GetRgnBox(rgn, &box), NULLREGION) << "emptied";

  // The third rectangle overlaps both others, in {5, 4, 10, 6} and {20, 10, 25, 12}, so the union
  // cannot be had by listing the three as they are.
  RECT a{2, 2, 10, 6}, b{20, 10, 30, 30}, c{5, 4, 25, 12};
  InvalidateRect(h, &a, FALSE);
  EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), SIMPLEREGION);
  GetRgnBox(rgn, &box);
  EXPECT_EQ(str(box), "2,2,10,6");
  InvalidateRect(h, &b, FALSE);
  // The one call that asks for erasing; it leaves the erase pending that GetUpdateRgn with TRUE
  // carries out below, once.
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
