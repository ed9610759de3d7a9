// Device contexts: saved states, origins, clipping, regions, capabilities
// and the window DCs on top-level surfaces.
#include <thread>

#include "gdi_fixture.h"
#include "gdi_window.h"

namespace {

// Checks device contexts and regions through the public GDI calls, reading back pixels, clip boxes
// and return values. Memory DC cases draw on a small canvas or a selected bitmap, while window DC
// cases draw on a surface keyed by a made-up window handle and read its pixels directly. Expected
// areas follow from half-open rectangles, whose right and bottom edges lie outside. Clean-up order
// matters where bitmaps are involved, since one that a DC still holds cannot be deleted.
const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlue = RGB(0, 0, 255);

// Fills a rectangle in logical units, so the DC's origins and clip both shape what is painted.
void fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace

TEST(GdiDc, SaveAndRestoreByLevelAndFromTheEnd) {
  Canvas32 c(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SetTextColor(c.dc, RGB(1, 1, 1));
  EXPECT_EQ(SaveDC(c.dc), 1);
  SetTextColor(c.dc, RGB(2, 2, 2));
  SelectObject(c.dc, pen);
  SetViewportOrgEx(c.dc, 3, 4, nullptr);
  EXPECT_EQ(SaveDC(c.dc), 2);
  SetTextColor(c.dc, RGB(3, 3, 3));
  EXPECT_EQ(SaveDC(c.dc), 3);
  // With three saves, -1 means level 3, so the state just saved comes back and two saves remain.
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetTextColor(c.dc), RGB(3, 3, 3));
  // Level 1 is the oldest save. Level 2, with the pen and the viewport origin (3,4), is discarded
  // on the way, so the checks below find the defaults for both.
  EXPECT_TRUE(RestoreDC(c.dc, 1)) << "a level drops the saves above it too";
  EXPECT_EQ(GetTextColor(c.dc), RGB(1, 1, 1));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  POINT vp{};
  GetViewportOrgEx(c.dc, &vp);
  EXPECT_EQ(vp.x, 0);
  EXPECT_FALSE(RestoreDC(c.dc, 1)) << "no saves left";
  EXPECT_FALSE(RestoreDC(c.dc, -1));
  // Numbering starts again at 1 once the stack is empty.
  EXPECT_EQ(SaveDC(c.dc), 1);
  EXPECT_FALSE(RestoreDC(c.dc, 0));
  EXPECT_FALSE(RestoreDC(c.dc, 2));
  // The pen lived in the discarded saves only.
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(RestoreDC(c.dc, -1));  // the save holds the canvas's bitmap
}

TEST(GdiDc, RestoreBringsBackTheSelectedBitmapAndTheClip) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP a = CreateBitmap(4, 4, 1, 32, nullptr), b = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ first = SelectObject(dc, a);
  IntersectClipRect(dc, 0, 0, 2, 2);
  SaveDC(dc);
  SelectObject(dc, b);
  SelectClipRgn(dc, nullptr);
  // The bitmap is no longer current, but the save still names it, so it keeps its owner and the
  // delete is refused.
  EXPECT_FALSE(DeleteObject(a)) << "a saved state holds it";
  // The save brings back both a and the 2 by 2 clip, undoing the null region selected above.
  RestoreDC(dc, -1);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), (HGDIOBJ)a);
  EXPECT_TRUE(DeleteObject(b)) << "b was let go";
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 2, 2}));
  // Putting the first bitmap back clears a's owner; without this the delete below would be
  // refused.
  SelectObject(dc, first);
  EXPECT_TRUE(DeleteObject(a));
  DeleteDC(dc);
}

TEST(GdiDc, OriginsMoveDrawingAndTheClipIsInDeviceUnits) {
  Canvas32 c(10, 10);
  SetViewportOrgEx(c.dc, 5, 5, nullptr);
  SetWindowOrgEx(c.dc, 2, 1, nullptr);
  // The corners map as 2 - 2 + 5 = 5 and 1 - 1 + 5 = 5, then 4 - 2 + 5 = 7 and 3 - 1 + 5 = 7.
  fill(c.dc, RECT{2, 1, 4, 3}, kRed);  // device (5,5)-(7,7)
  EXPECT_EQ(c.changed(kWhite), (RECT{5, 5, 7, 7}));
  c.clear(kWhite);
  SetViewportOrgEx(c.dc, 0, 0, nullptr);
  SetWindowOrgEx(c.dc, 0, 0, nullptr);
  HRGN rgn = CreateRectRgn(1, 1, 4, 4);
  EXPECT_EQ(SelectClipRgn(c.dc, rgn), SIMPLEREGION);
  OffsetRgn(rgn, 5, 5);  // the DC keeps its own copy
  SetViewportOrgEx(c.dc, 2, 0, nullptr);  // the clip stays where it is in device units
  fill(c.dc, RECT{-10, -10, 20, 20}, kRed);
  EXPECT_EQ(c.changed(kWhite), (RECT{1, 1, 4, 4}));
  c.clear(kWhite);
  // The rectangle is logical, so the viewport origin (2,0) shifts it. It cuts one pixel out of the
  // 3 by 3 clip, which leaves 9 - 1 = 8 and a region that is no longer one rectangle.
  EXPECT_EQ(ExcludeClipRect(c.dc, 0, 1, 1, 2), COMPLEXREGION);  // device (2,1)-(3,2)
  fill(c.dc, RECT{-10, -10, 20, 20}, kRed);
  EXPECT_EQ(c.count(kRed), 8);
  EXPECT_EQ(c.at(2, 1), 0xFFFFFFu);
  // Dropping the clip lets the next IntersectClipRect start from an unbounded one instead of the 3
  // by 3 region.
  SelectClipRgn(c.dc, nullptr);
  SetViewportOrgEx(c.dc, 0, 0, nullptr);
  EXPECT_EQ(IntersectClipRect(c.dc, 8, 8, 20, 20), SIMPLEREGION);
  RECT box{};
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box, (RECT{8, 8, 10, 10})) << "bounded by the surface";
  // Intersections add up: this rectangle shares nothing with the (8,8) one still in force, so the
  // clip becomes empty and the blue fill leaves no pixel.
  EXPECT_EQ(IntersectClipRect(c.dc, 0, 0, 1, 1), NULLREGION);
  fill(c.dc, RECT{0, 0, 10, 10}, kBlue);
  EXPECT_EQ(c.count(kBlue), 0);
  DeleteObject(rgn);
}

TEST(GdiDc, DeviceCapsOfTheHeadlessScreen) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The sizes in millimetres follow from 96 dpi, rounded down: 1024 / 96 * 25.4 is about 270.9,
  // giving 270, and 768 / 96 * 25.4 is 203.2, giving 203.
  struct Case {
    int index, value;
  } cases[] = {{LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {BITSPIXEL, 32}, {PLANES, 1},         {HORZRES, 1024},
               {VERTRES, 768},   {HORZSIZE, 270},  {VERTSIZE, 203}, {NUMCOLORS, -1},     {SIZEPALETTE, 0},
               {TECHNOLOGY, DT_RASDISPLAY}};
  for (const Case& c : cases) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
  EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT, 0);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  DeleteDC(dc);
}

TEST(GdiDc, AMonochromeBitmapMakesItsMemoryDcMonochrome) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
  HBITMAP colour = CreateBitmap(8, 8, 1, 32, nullptr);
  // The monochrome bitmap comes twice, so the change is seen going back from colour as well.
  struct Case {
    HBITMAP bitmap;
    int bits, colours;
  } cases[] = {{mono, 1, 2}, {colour, 32, -1}, {mono, 1, 2}};
  for (const Case& c : cases) {
    HGDIOBJ old = SelectObject(dc, c.bitmap);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bits);
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), c.colours);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);  // the display's
    // The old bitmap goes back in before the next round, so both bitmaps are free of the DC when
    // they are deleted at the end.
    SelectObject(dc, old);
  }
  // With its bitmap deselected the DC reports the display again.
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  DeleteDC(dc);
  DeleteObject(mono);
  DeleteObject(colour);
}

TEST(GdiRegion, CombineGivesTheTypeAndTheArea) {
  // For each mode, in lists points that must belong to the result and out points that must not,
  // often on the excluded right or bottom edge. Two rectangles that share a full edge join into
  // one, so that RGN_OR gives SIMPLEREGION; RGN_COPY takes a and ignores b.
  struct Case {
    int mode;
    RECT a, b;
    int type;
    RECT box;
    std::vector<POINT> in, out;
  } cases[] = {
      {RGN_AND, {0, 0, 4, 4}, {2, 2, 6, 6}, SIMPLEREGION, {2, 2, 4, 4}, {{2, 2}, {3, 3}}, {{4, 4}, {1, 1}}},
      {RGN_AND, {0, 0, 2, 2}, {2, 2, 4, 4}, NULLREGION, {0, 0, 0, 0}, {}, {{2, 2}, {1, 1}}},
      {RGN_OR, {0, 0, 4, 4}, {2, 2, 6, 6}, COMPLEXREGION, {0, 0, 6, 6}, {{0, 0}, {5, 5}}, {{5, 0}, {0, 5}}},
      {RGN_OR, {0, 0, 4, 4}, {4, 0, 8, 4}, SIMPLEREGION, {0, 0, 8, 4}, {{7, 3}}, {{8, 0}}},
      {RGN_DIFF, {0, 0, 4, 4}, {2, 0, 4, 4}, SIMPLEREGION, {0, 0, 2, 4}, {{1, 3}}, {{2, 0}}},
      {RGN_DIFF, {0, 0, 6, 6}, {2, 2, 4, 4}, COMPLEXREGION, {0, 0, 6, 6}, {{1, 1}, {4, 4}}, {{2, 2}, {3, 3}}},
      {RGN_XOR, {0, 0, 4, 4}, {2, 2, 6, 6}, COMPLEXREGION, {0, 0, 6, 6}, {{0, 0}, {5, 5}}, {{2, 2}, {3, 3}}},
      {RGN_COPY, {1, 2, 3, 4}, {0, 0, 9, 9}, SIMPLEREGION, {1, 2, 3, 4}, {{1, 2}}, {{3, 4}, {0, 0}}},
  };
  // One destination serves every case, so each combination must replace what the last one left.
  HRGN dst = CreateRectRgn(0, 0, 0, 0);
  for (const Case& c : cases) {
    HRGN a = CreateRectRgnIndirect(&c.a), b = CreateRectRgnIndirect(&c.b);
    EXPECT_EQ(CombineRgn(dst, a, b, c.mode), c.type) << c.mode;
    RECT box{};
    EXPECT_EQ(GetRgnBox(dst, &box), c.type);
    EXPECT_EQ(box, c.box) << c.mode;
    for (POINT p : c.in) EXPECT_TRUE(PtInRegion(dst, p.x, p.y)) << c.mode << " " << p.x << "," << p.y;
    for (POINT p : c.out) EXPECT_FALSE(PtInRegion(dst, p.x, p.y)) << c.mode << " " << p.x << "," << p.y;
    DeleteObject(a);
    DeleteObject(b);
  }
  // RGN_AND needs a second source, and 9 lies outside the modes RGN_AND to RGN_COPY; both calls
  // fail.
  EXPECT_EQ(CombineRgn(dst, dst, nullptr, RGN_AND), ERROR);
  EXPECT_EQ(CombineRgn(dst, dst, dst, 9), ERROR);
  DeleteObject(dst);
}

TEST(GdiRegion, OffsetEqualRectInAndFill) {
  HRGN a = CreateRectRgn(4, 4, 0, 0);  // corners in any order
  HRGN b = CreateRectRgn(2, 3, 6, 7);
  EXPECT_FALSE(EqualRgn(a, b));
  // The corners are put in order as (0,0)-(4,4), and the offset (2,3) then gives (2,3)-(6,7), the
  // same as b.
  EXPECT_EQ(OffsetRgn(a, 2, 3), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(a, b));
  RECT r{0, 0, 3, 4};
  // The rectangle reaches the region in the single pixel (2,3). One column narrower, as below, it
  // ends at x = 2 and only touches the edge.
  EXPECT_TRUE(RectInRegion(a, &r));
  r = RECT{0, 0, 2, 4};
  EXPECT_FALSE(RectInRegion(a, &r));
  SetRectRgn(b, 0, 0, 1, 1);
  Canvas32 c(8, 8);
  HBRUSH red = CreateSolidBrush(kRed);
  CombineRgn(a, a, b, RGN_OR);
  EXPECT_TRUE(FillRgn(c.dc, a, red));
  // The 4 by 4 square gives 16 pixels and the separate one at the origin adds 1.
  EXPECT_EQ(c.count(kRed), 17);
  // Pixels read as 0xRRGGBB, whereas a COLORREF keeps red in its low byte, so kRed (0x0000FF)
  // shows up as 0xFF0000.
  EXPECT_EQ(c.at(0, 0), 0xFF0000u);
  EXPECT_EQ(c.at(5, 6), 0xFF0000u);
  EXPECT_EQ(c.at(6, 7), 0xFFFFFFu);
  DeleteObject(red);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiWindowDc, OriginAndClipPlaceDrawingOnTheSurface) {
  HWND top = (HWND)0x5000, child = (HWND)0x5004;
  gdi_surface_set_size(top, 20, 10);
  int w = 0, h = 0;
  const unsigned* px = gdi_surface_pixels(top, &w, &h);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  for (int i = 0; i < w * h; ++i) ASSERT_EQ(px[i], 0xFFFFFFu) << "new pixels are white";

  // The clip rectangles are in surface coordinates, not relative to the DC's origin (4,2). They
  // cover 4 * 4 + 2 * 2 = 20 pixels, the count checked below.
  RECT clip[] = {{4, 2, 8, 6}, {10, 2, 12, 4}};
  HDC dc = gdi_window_dc(top, child, POINT{4, 2}, clip, 2);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), (DWORD)OBJ_DC);
  EXPECT_EQ(gdi_window_dc_hwnd(dc), child);
  fill(dc, RECT{0, 0, 100, 100}, kRed);
  px = gdi_surface_pixels(top, &w, &h);
  int red = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool inside = (x >= 4 && x < 8 && y >= 2 && y < 6) || (x >= 10 && x < 12 && y >= 2 && y < 4);
      EXPECT_EQ(px[y * w + x], inside ? 0xFF0000u : 0xFFFFFFu) << x << "," << y;
      red += px[y * w + x] == 0xFF0000u;
    }
  EXPECT_EQ(red, 20);
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed) << "device (0,0) is surface (4,2)";
  // Device (5,0) is surface (9,2), in the gap between the two clip rectangles.
  EXPECT_EQ(GetPixel(dc, 5, 0), CLR_INVALID) << "outside the clip";

  EXPECT_TRUE(gdi_window_dc_set_clip(dc, nullptr, 0));
  fill(dc, RECT{0, 0, 100, 100}, kBlue);
  px = gdi_surface_pixels(top, &w, &h);
  EXPECT_EQ(px[3 * w + 5], 0xFF0000u) << "count 0 draws nothing";

  // A larger surface keeps what overlaps; new pixels are white.
  gdi_surface_set_size(top, 30, 12);
  // The pixels and their width are fetched again after the resize: row offsets now use 30 instead
  // of 20, so the same surface point (5,3) has another index.
  px = gdi_surface_pixels(top, &w, &h);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(px[3 * w + 5], 0xFF0000u);
  EXPECT_EQ(px[11 * w + 29], 0xFFFFFFu);

  EXPECT_FALSE(gdi_window_dc_free((HDC)GetStockObject(BLACK_PEN)));
  HDC mem = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(gdi_window_dc_free(mem)) << "a memory DC is not the window manager's";
  EXPECT_EQ(gdi_window_dc_hwnd(mem), nullptr);
  DeleteDC(mem);

  // A second DC on the same surface shows that dropping the surface ends every DC drawn on it, not
  // just the first.
  HDC second = gdi_window_dc(top, top, POINT{0, 0}, clip, 1);
  gdi_surface_drop(top);
  EXPECT_EQ(GetObjectType(dc), 0u) << "the surface's DCs go with it";
  EXPECT_EQ(GetObjectType(second), 0u);
  EXPECT_FALSE(gdi_window_dc_free(dc));
  EXPECT_EQ(gdi_surface_pixels(top, &w, &h), nullptr);
  EXPECT_EQ(w, 0);
}

TEST(GdiWindowDc, AnUnsizedSurfaceDrawsNothing) {
  HWND top = (HWND)0x5100;
  RECT clip{0, 0, 10, 10};
  // The DC is made before the surface has a size, and the same DC must start to draw once the size
  // is set. The clip of 10 by 10 is then cut to the surface's 4 by 4, whose last pixel is (3,3).
  HDC dc = gdi_window_dc(top, top, POINT{0, 0}, &clip, 1);
  ASSERT_NE(dc, nullptr);
  fill(dc, clip, kRed);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  gdi_surface_set_size(top, 4, 4);
  fill(dc, clip, kRed);
  EXPECT_EQ(GetPixel(dc, 3, 3), kRed) << "the DC draws on the sized surface";
  EXPECT_TRUE(gdi_window_dc_free(dc));
  gdi_surface_drop(top);
}

// The batch limit answers the one set before (the default 20 first, and
// for 0), per thread; drawing is not held back by a limit.
TEST(GdiDc, TheBatchLimitAnswersTheLastOneSet) {
  // A new thread starts at the default of 20 whatever this thread has set. Setting 0 goes back to
  // that default, which is why the step with 7 answers 20.
  std::thread([] {
    const struct {
      DWORD set;
      DWORD answer;
    } steps[] = {{100, 20}, {5, 100}, {0, 5}, {7, 20}, {20, 7}};
    for (const auto& s : steps) EXPECT_EQ(GdiSetBatchLimit(s.set), s.answer) << s.set;
  }).join();
  const DWORD before = GdiSetBatchLimit(100);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetPixel(dc, 1, 1, RGB(255, 0, 0));
  // The pixel is read back with no flush in between, although the limit of 100 is far from
  // reached.
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // Puts the earlier limit back for whatever runs next on this thread.
  EXPECT_EQ(GdiSetBatchLimit(before), 100u);
}
