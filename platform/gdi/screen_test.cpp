// The screen: its device capabilities, the screen DC that reads the
// windows as they lie over the desktop and draws above them, and
// screenshots read back by PIL.
#include <vector>

#include "dib_fixture.h"
#include "gdi_fixture.h"
#include "gdi_window.h"
#include "kvplat_display.h"
#include "kvplat_screenshot.h"
#include "test_env.h"

namespace {

// The rectangle's right and bottom edges lie outside the window, so A at 10 to 40 by 10 to 30 is
// 30 by 20 pixels, the size that fill() gives its surface.
struct Placed {
  HWND top;
  RECT rect;  // on the screen
};
// The screen hooks are plain function pointers and carry no state, so they and the fixture meet in
// this one list. Its order is the stacking order, bottom window first.
std::vector<Placed>& placed() {
  static std::vector<Placed> v;
  return v;
}
// Returns the full count even when max is smaller. The layout capture relies on this: it first
// calls with null arrays and max 0, which the loop leaves untouched, then calls again with arrays
// of the size it was told.
int list_tops(HWND* tops, RECT* rects, int max) {
  int n = (int)placed().size();
  for (int i = 0; i < n && i < max; ++i) tops[i] = placed()[i].top, rects[i] = placed()[i].rect;
  return n;
}
// The answer is in coordinates of the top-level window's surface, not of the screen. For B itself
// it is 0, 0, 30, 20; for B's child, handle 0x7500, it is 2, 2, 28, 18, a part of 26 by 16 pixels.
BOOL place_of(HWND hwnd, HWND* top, RECT* r) {
  // The fake windows' children: 0x100 above a top-level one, inset by 2.
  for (const Placed& p : placed())
    if (p.top == hwnd || (HWND)((uintptr_t)p.top + 0x100) == hwnd) {
      *top = p.top;
      int inset = p.top == hwnd ? 0 : 2;
      *r = RECT{inset, inset, p.rect.right - p.rect.left - inset, p.rect.bottom - p.rect.top - inset};
      return TRUE;
    }
  return FALSE;
}

// Two fake top-level windows, B above A, filled with a colour each.
class GdiScreenDc : public ::testing::Test {
 protected:
  // The handles are far enough apart that a child, 0x100 above its parent, never equals the other
  // window: the children are 0x7200 and 0x7500.
  HWND a = (HWND)0x7100, b = (HWND)0x7400;
  void SetUp() override {
    placed() = {{a, RECT{10, 10, 40, 30}}, {b, RECT{25, 15, 55, 35}}};
    gdi_set_screen_hooks(list_tops, place_of);
    fill(a, RGB(255, 0, 0));
    fill(b, RGB(0, 0, 255));
  }
  // The hooks go first, so that the screen no longer asks for windows whose surfaces are being
  // dropped. The overlay is one static object that outlives the test: a pixel drawn there stays
  // for later tests as long as it differs from the composition below.
  void TearDown() override {
    gdi_set_screen_hooks(nullptr, nullptr);
    gdi_surface_drop(a);
    gdi_surface_drop(b);
    placed().clear();
  }
  // The rectangle counts from the window's own corner, so row 0 of A is row 10 of the screen.
  void fill(HWND top, COLORREF c, RECT r = RECT{0, 0, 30, 20}) {
    gdi_surface_set_size(top, 30, 20);
    RECT all{0, 0, 30, 20};
    HDC dc = gdi_window_dc(top, top, POINT{0, 0}, &all, 1);
    HBRUSH br = CreateSolidBrush(c);
    FillRect(dc, &r, br);
    DeleteObject(br);
    gdi_window_dc_free(dc);
  }
  // The same system colour that the composition fills the screen with first, so the tests hold
  // whatever its value is.
  static COLORREF desktop() { return GetSysColor(COLOR_DESKTOP); }
};

}  // namespace

TEST(GdiScreen, TheDeviceIsATrueColourDisplayWithoutTransparentDrawing) {
  HDC mem = CreateCompatibleDC(nullptr);
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  // A name other than DISPLAY goes to the printer hooks if there are some, and otherwise fails;
  // both ways must give null for this printer.
  EXPECT_EQ(CreateDCA("WINSPOOL", "Printer", nullptr, nullptr), nullptr);
  // The sizes in millimetres agree with the resolution: 1024 pixels at 96 to the inch are 270.9 mm
  // and 768 are 203.2 mm, both cut to whole numbers. A colour count of -1 is the usual answer
  // above 8 bits a pixel.
  const struct {
    int index, value;
  } caps[] = {{BITSPIXEL, 32}, {PLANES, 1},    {NUMCOLORS, -1},  {SIZEPALETTE, 0},
              {HORZSIZE, 270}, {VERTSIZE, 203}, {HORZRES, 1024}, {VERTRES, 768},
              {LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {TECHNOLOGY, DT_RASDISPLAY}};
  for (HDC dc : {mem, screen})
    for (const auto& c : caps) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
  EXPECT_EQ(GetDeviceCaps(screen, CAPS1) & C1_TRANSPARENT, 0);
  int raster = GetDeviceCaps(screen, RASTERCAPS);
  EXPECT_EQ(raster & (RC_STRETCHBLT | RC_STRETCHDIB | RC_DIBTODEV), RC_STRETCHBLT | RC_STRETCHDIB | RC_DIBTODEV);
  // The reference DC matters: a fresh memory DC holds a monochrome bitmap and would give a
  // monochrome one here.
  HBITMAP colour = CreateCompatibleBitmap(screen, 2, 2);
  BITMAP bm{};
  GetObjectA(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32) << "the screen makes colour bitmaps";
  DeleteObject(colour);
  DeleteDC(screen);
  DeleteDC(mem);
}

// The test hook makes the display report fewer colours, and a palette with
// 256; its pixels stay true colour.
TEST(GdiScreen, TheDisplayReportsTheColoursOfTheTestHook) {
  // One DC serves all the cases, which shows that the capabilities are worked out when asked for
  // and not fixed when the DC is made.
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  // The case of 0 colours has to stay last: it puts the display back to 32 bits, which the check
  // after the loop and later tests count on.
  const struct {
    int colours, bits, numcolors, palette_caps, palette_size;
  } cases[] = {{16, 4, 16, 0, 0}, {256, 8, 20, RC_PALETTE, 256}, {0, 32, -1, 0, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(kvplat_set_display_colours(c.colours));
    EXPECT_EQ(c.bits, GetDeviceCaps(screen, BITSPIXEL)) << c.colours;
    EXPECT_EQ(c.numcolors, GetDeviceCaps(screen, NUMCOLORS)) << c.colours;
    EXPECT_EQ(c.palette_caps, GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) << c.colours;
    EXPECT_EQ(c.palette_size, GetDeviceCaps(screen, SIZEPALETTE)) << c.colours;
    std::vector<PALETTEENTRY> entries(300);
    // Asks for 300 entries, more than there are, so the count returned must be the palette's own
    // size, or 0 without a palette.
    const UINT n = GetSystemPaletteEntries(screen, 0, 300, entries.data());
    EXPECT_EQ((UINT)c.palette_size, n) << c.colours;
    EXPECT_EQ((UINT)c.palette_size, GetSystemPaletteEntries(screen, 0, 0, nullptr)) << c.colours;
    if (n) {
      // The static colours first: black, dark red, ..., white at 19.
      EXPECT_EQ(0x80, entries[1].peRed);
      EXPECT_EQ(0xFF, entries[19].peBlue);
      // Entry 20 is the first one after the static colours and is left black.
      EXPECT_EQ(0, entries[20].peRed + entries[20].peGreen + entries[20].peBlue);
      // From 254 there are two entries left of 256, though nine are asked for.
      EXPECT_EQ(2u, GetSystemPaletteEntries(screen, 254, 9, entries.data())) << "cut at the end";
    }
    HBITMAP b = CreateCompatibleBitmap(screen, 1, 1);
    BITMAP bm{};
    GetObjectA(b, sizeof bm, &bm);
    EXPECT_EQ(32, bm.bmBitsPixel) << c.colours;
    DeleteObject(b);
  }
  // A refused count must leave the last accepted setting in force, here the full 32 bits.
  EXPECT_FALSE(kvplat_set_display_colours(2));
  EXPECT_EQ(32, GetDeviceCaps(screen, BITSPIXEL));
  // A metafile context answers for a metafile.
  HDC meta = CreateMetaFileA(nullptr);
  EXPECT_EQ(DT_METAFILE, GetDeviceCaps(meta, TECHNOLOGY));
  // Closing the metafile DC ends it and yields a metafile handle, which has to be deleted on its
  // own.
  DeleteMetaFile(CloseMetaFile(meta));
  DeleteDC(screen);
}

// The other test hook makes the display draw transparently itself: the
// capability, the background mode and blits that leave the background
// colour out, at the same size and stretched.
TEST(GdiScreen, TheDisplayDrawsTransparentlyWhenTheTestHookSaysSo) {
  // The key colour is the middle pixel of the source and becomes the target's background colour.
  // Green fills the target beforehand, so a pixel that was left out shows as green.
  const COLORREF red = RGB(255, 0, 0), key = RGB(255, 0, 255), blue = RGB(0, 0, 255), green = RGB(0, 128, 0);
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, 3, 1), canvas = CreateCompatibleBitmap(screen, 6, 1);
  HGDIOBJ old_from = SelectObject(from, picture), old_to = SelectObject(to, canvas);
  SetPixel(from, 0, 0, red), SetPixel(from, 1, 0, key), SetPixel(from, 2, 0, blue);
  // The source is red, key, blue. Stretched from 3 to 6 pixels each one is doubled, so with
  // transparency on the two key pixels leave two green ones, and with it off they are copied as
  // they are.
  const struct {
    BOOL on;
    bool stretched;
    std::vector<COLORREF> drawn;
  } cases[] = {{TRUE, false, {red, green, blue}},
               {TRUE, true, {red, red, green, green, blue, blue}},
               {FALSE, false, {red, key, blue}},
               {FALSE, true, {red, red, key, key, blue, blue}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.on ? "transparent" : "plain") + (c.stretched ? ", stretched" : ""));
    kvplat_set_display_transparent(c.on);
    EXPECT_EQ(GetDeviceCaps(screen, CAPS1) & C1_TRANSPARENT, c.on ? C1_TRANSPARENT : 0);
    RECT all{0, 0, 6, 1};
    HBRUSH b = CreateSolidBrush(green);
    FillRect(to, &all, b);
    DeleteObject(b);
    SetBkColor(to, key);
    // The return value is the previous mode, or 0 when the mode is refused. After a refusal the DC
    // is still opaque, which is why the plain cases copy the key colour too.
    EXPECT_EQ(SetBkMode(to, NEWTRANSPARENT), c.on ? OPAQUE : 0);
    if (c.stretched) StretchBlt(to, 0, 0, 6, 1, from, 0, 0, 3, 1, SRCCOPY);
    else BitBlt(to, 0, 0, 3, 1, from, 0, 0, SRCCOPY);
    std::vector<COLORREF> got;
    for (int x = 0; x < (int)c.drawn.size(); ++x) got.push_back(GetPixel(to, x, 0));
    EXPECT_EQ(got, c.drawn);
    // The next round expects OPAQUE as the previous mode.
    SetBkMode(to, OPAQUE);
  }
  // The switch belongs to the display and not to a DC, so it must be off again before other tests
  // run.
  kvplat_set_display_transparent(FALSE);
  SelectObject(from, old_from), SelectObject(to, old_to);
  DeleteObject(picture), DeleteObject(canvas);
  DeleteDC(from), DeleteDC(to);
  ReleaseDC(nullptr, screen);
}

TEST_F(GdiScreenDc, TheScreenDcReadsTheWindowsInTheirOrderOverTheDesktop) {
  // Lower case on purpose: the device name is compared without regard to case.
  HDC s = CreateDCA("display", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetPixel(s, 5, 5), desktop());
  EXPECT_EQ(GetPixel(s, 12, 12), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(s, 30, 20), RGB(0, 0, 255)) << "B lies above A";
  // B covers x 25 to 54 and y 15 to 34, so this is its last pixel and the next one diagonally is
  // outside.
  EXPECT_EQ(GetPixel(s, 54, 34), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(s, 55, 35), desktop());
  // A copy from the screen is what it shows.
  Canvas32 c(8, 1);
  // The copied row runs from x = 21 to 28 at y = 20, where both windows lie; B begins at x = 25,
  // hence four red pixels and four blue.
  BitBlt(c.dc, 0, 0, 8, 1, s, 21, 20, SRCCOPY);
  EXPECT_EQ(c.art(RECT{0, 0, 8, 1}, {{RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}}), "rrrrbbbb");
  // Windows that change are read as they are now.
  fill(a, RGB(0, 255, 0));
  // The same DC sees the change because the screen is composed again before each reading.
  EXPECT_EQ(GetPixel(s, 12, 12), RGB(0, 255, 0));
  DeleteDC(s);
}

TEST_F(GdiScreenDc, DrawingOnTheScreenStaysAboveTheWindowsWithoutChangingThem) {
  HDC s = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  int w = 0, h = 0;
  // A copy is needed, as the returned pointer gives the surface's pixels and not a snapshot to
  // compare with later.
  std::vector<unsigned> before_a(gdi_surface_pixels(a, &w, &h), gdi_surface_pixels(a, &w, &h) + 30 * 20);
  // A drag outline across both windows, drawn by inverting.
  RECT outline{20, 12, 50, 13};
  // The outline is the single row y = 12 from x = 20 to 49. A lies under it up to x = 39 and the
  // desktop from 40 on, while B starts only at row 15.
  InvertRect(s, &outline);
  EXPECT_EQ(GetPixel(s, 22, 12), RGB(0, 255, 255)) << "red inverted";
  EXPECT_EQ(GetPixel(s, 30, 12), RGB(0, 255, 255)) << "above B's top edge: still A";
  EXPECT_EQ(GetPixel(s, 45, 12), RGB(255, 255, 255) ^ desktop()) << "over the desktop";
  const unsigned* now = gdi_surface_pixels(a, &w, &h);
  EXPECT_EQ(std::vector<unsigned>(now, now + 30 * 20), before_a) << "the window's own pixels stay";
  // What A draws under the outline does not show through it; beside it, it does.
  fill(a, RGB(0, 255, 0), RECT{0, 0, 30, 5});
  // The overlay pixel is cyan and the last composition had red there. They differ, so it counts as
  // drawn and A's new green is not taken over.
  EXPECT_EQ(GetPixel(s, 22, 12), RGB(0, 255, 255));
  // One row lower the overlay still equals the old composition, so it follows A to green.
  EXPECT_EQ(GetPixel(s, 22, 13), RGB(0, 255, 0));
  // Inverted back, it leaves what it inverted, though A changed below.
  InvertRect(s, &outline);
  // Inverting cyan gives red, but the composition below is green by now, so the pixel still counts
  // as drawn and stays red.
  EXPECT_EQ(GetPixel(s, 22, 12), RGB(255, 0, 0));
  // An outline drawn twice over a window that stays is gone: the screen
  // follows the window there again.
  RECT on_b{30, 30, 50, 31};
  InvertRect(s, &on_b);
  EXPECT_EQ(GetPixel(s, 35, 30), RGB(255, 255, 0));
  // Here B did not change between the two inversions, so the overlay is back to the blue of the
  // composition and is no longer taken for drawn.
  InvertRect(s, &on_b);
  EXPECT_EQ(GetPixel(s, 35, 30), RGB(0, 0, 255));
  fill(b, RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(s, 35, 30), RGB(0, 255, 0));
  DeleteDC(s);
}

TEST_F(GdiScreenDc, ScreenshotsReadByPilHoldTheScreenAndTheWindow) {
  TempDir tmp;
  HDC s = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  RECT mark{0, 0, 3, 2};
  FillRect(s, &mark, (HBRUSH)GetStockObject(BLACK_BRUSH));
  std::string shot = tmp.path() + "/screen.png";
  ASSERT_TRUE(kvplat_screenshot(nullptr, shot.c_str()));
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_TRUE(pil_pixels(shot, w, h, px));
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 768);
  // The reference picture is read through the screen DC, so the screenshot must hold the windows
  // and the overlay alike.
  Canvas32 all(1024, 768);
  BitBlt(all.dc, 0, 0, 1024, 768, s, 0, 0, SRCCOPY);
  // Counting the differences gives one failure at most instead of one for each of 786432 pixels.
  int differ = 0;
  for (int i = 0; i < w * h; ++i) differ += px[i] != all.bits[i];
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(px[0], 0u) << "what the screen DC drew";
  // These pixels are 0xRRGGBB, so red is 0xFF0000, whereas a COLORREF keeps red in its lowest
  // byte.
  EXPECT_EQ(px[12 * 1024 + 12], 0xFF0000u);
  DeleteDC(s);

  // A window: its top-level surface; a child: its part of it.
  fill(b, RGB(0, 255, 0), RECT{5, 5, 6, 6});
  // The child is inset by 2 on each side: 30 - 4 = 26 and 20 - 4 = 16.
  const int sizes[2][2] = {{30, 20}, {26, 16}};
  for (int child = 0; child < 2; ++child) {
    SCOPED_TRACE(child ? "child" : "top-level");
    std::string path = tmp.path() + "/window.png";
    ASSERT_TRUE(kvplat_screenshot((HWND)((uintptr_t)b + 0x100 * child), path.c_str()));
    ASSERT_TRUE(pil_pixels(path, w, h, px));
    ASSERT_EQ(w, sizes[child][0]);
    ASSERT_EQ(h, sizes[child][1]);
    int sw = 0, sh = 0;
    const unsigned* surface = gdi_surface_pixels(b, &sw, &sh);
    int off = 2 * child, mismatches = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) mismatches += px[y * w + x] != surface[(y + off) * sw + x + off];
    EXPECT_EQ(mismatches, 0);
    // The green pixel at 5, 5 of B is the one mark on an even blue surface, so it reveals a
    // shifted part. In the child's picture it lies at 3, 3.
    EXPECT_EQ(px[(5 - off) * w + 5 - off], 0x00FF00u);
  }
  // The handle 0x7300 is neither a placed window nor 0x100 above one, so the place hook returns
  // FALSE.
  EXPECT_FALSE(kvplat_screenshot((HWND)0x7300, (tmp.path() + "/none.png").c_str())) << "no such window";
  EXPECT_FALSE(kvplat_screenshot(nullptr, (tmp.path() + "/no/such/dir.png").c_str()));
}

TEST(GdiScreen, PalettesAreKeptButLeaveTheColoursAsTheyAre) {
  // LOGPALETTE already includes one entry, so room for two more makes three.
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  LOGPALETTE* lp = (LOGPALETTE*)block.data();
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = PALETTEENTRY{10, 20, 30, 0};
  lp->palPalEntry[1] = PALETTEENTRY{40, 50, 60, 0};
  lp->palPalEntry[2] = PALETTEENTRY{70, 80, 90, 0};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, nullptr);
  WORD count = 0;
  EXPECT_EQ(GetObjectA(pal, sizeof count, &count), 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(GetObjectType(pal), (DWORD)OBJ_PAL);
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);
  PALETTEENTRY got[4] = {};
  // Starting at entry 1 of 3 leaves two, so got[1] holds entry 2, whose blue is 90. A start at 3
  // is past the end and gives 0.
  EXPECT_EQ(GetPaletteEntries(pal, 1, 4, got), 2u) << "only the entries there are";
  EXPECT_EQ(got[1].peBlue, 90);
  EXPECT_EQ(GetPaletteEntries(pal, 3, 1, got), 0u);

  HPALETTE stock = (HPALETTE)GetStockObject(DEFAULT_PALETTE);
  ASSERT_NE(stock, nullptr);
  PALETTEENTRY def[20] = {};
  EXPECT_EQ(GetPaletteEntries(stock, 0, 20, def), 20u);
  EXPECT_EQ(RGB(def[7].peRed, def[7].peGreen, def[7].peBlue), RGB(192, 192, 192));
  EXPECT_EQ(RGB(def[12].peRed, def[12].peGreen, def[12].peBlue), RGB(128, 128, 128));

  Canvas32 c(1, 1);
  EXPECT_EQ(SelectPalette(c.dc, pal, FALSE), stock) << "a DC starts with the default palette";
  EXPECT_EQ(RealizePalette(c.dc), 0u) << "nothing to map on a true-colour device";
  SetPixel(c.dc, 0, 0, RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(1, 2, 3)) << "a colour outside the palette stays";
  // Selecting the stock palette returns the one it replaces, and also takes pal out of the DC
  // before it is deleted below.
  EXPECT_EQ(SelectPalette(c.dc, stock, TRUE), pal);
  // A handle of another kind of object is refused with null.
  EXPECT_EQ(SelectPalette(c.dc, (HPALETTE)GetStockObject(WHITE_BRUSH), FALSE), nullptr);
  EXPECT_TRUE(DeleteObject(pal));
  lp->palNumEntries = 0;
  EXPECT_EQ(CreatePalette(lp), nullptr);
}
