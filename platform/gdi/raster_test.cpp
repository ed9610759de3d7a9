// Fills, block transfers, pixels and lines.
#include <functional>

#include "gdi_fixture.h"

namespace {

// A COLORREF has red in its low byte, while a canvas pixel has it in bits 16 to 23: kRed is
// 0x0000FF here but reads 0xFF0000 through at(). White and black are the same in both.
const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlack = 0;

}  // namespace

TEST(GdiFill, RightAndBottomEdgesAreExcluded) {
  Canvas32 c(8, 8);
  HBRUSH red = CreateSolidBrush(kRed);
  // Four columns, 1 to 4, and two rows, 2 and 3, which makes the eight pixels counted below.
  RECT r{1, 2, 5, 4};
  EXPECT_TRUE(FillRect(c.dc, &r, red));
  EXPECT_EQ(c.changed(kWhite), r);
  EXPECT_EQ(c.count(kRed), 8);
  c.clear(kWhite);
  // Left is beyond right and top beyond bottom. FillRect does not put the corners in order, unlike
  // PatBlt, where a negative extent counts back.
  RECT empty{5, 4, 1, 2};
  FillRect(c.dc, &empty, red);
  EXPECT_EQ(c.count(kRed), 0) << "an upside-down rectangle is empty";
  // The frame is one pixel thick, so in a rectangle two rows high it leaves no inside. The tall
  // one below, 3 by 5, keeps a hole of 1 by 3.
  FrameRect(c.dc, &r, red);
  EXPECT_EQ(c.art(RECT{0, 1, 6, 5}, {{kWhite, '.'}, {kRed, '#'}}), "......|.####.|.####.|......");
  c.clear(kWhite);
  RECT tall{1, 1, 4, 6};
  FrameRect(c.dc, &tall, red);
  EXPECT_EQ(c.art(RECT{0, 0, 5, 7}, {{kWhite, '.'}, {kRed, '#'}}), ".....|.###.|.#.#.|.#.#.|.#.#.|.###.|.....");
  EXPECT_FALSE(FillRect(c.dc, &r, nullptr));
  DeleteObject(red);
}

TEST(GdiFill, HatchesFollowTheBrushOriginAndTheBackgroundMode) {
  Canvas32 c(16, 16);
  // The hatch repeats every 8 pixels with its line on row 3, so 16 rows show it on rows 3 and 11:
  // two lines of 16 pixels, 32 in all.
  HBRUSH h = CreateHatchBrush(HS_HORIZONTAL, kRed);
  RECT all{0, 0, 16, 16};
  SetBkColor(c.dc, RGB(0, 0, 255));
  FillRect(c.dc, &all, h);
  EXPECT_EQ(c.count(kRed), 32) << "one line a cell row";
  EXPECT_EQ(c.count(RGB(0, 0, 255)), 16 * 16 - 32) << "an opaque background";
  EXPECT_EQ(c.at(0, 3), 0xFF0000u);
  EXPECT_EQ(c.at(0, 11), 0xFF0000u);
  c.clear(kWhite);
  SetBkMode(c.dc, TRANSPARENT);
  // Moving the origin down by 2 takes the lines from rows 3 and 11 to rows 5 and 13.
  SetBrushOrgEx(c.dc, 0, 2, nullptr);
  FillRect(c.dc, &all, h);
  EXPECT_EQ(c.count(kWhite), 16 * 16 - 32) << "a transparent background is left";
  EXPECT_EQ(c.at(0, 5), 0xFF0000u) << "moved with the origin";
  EXPECT_EQ(c.at(0, 13), 0xFF0000u);
  // The pattern is tied to device points, not to the rectangle filled.
  c.clear(kWhite);
  // Rows 4 and 5 only. A pattern counted from the rectangle's top would have its line at row 7 or
  // lower and draw nothing here; tied to the device it still has it on row 5.
  RECT part{0, 4, 16, 6};
  FillRect(c.dc, &part, h);
  EXPECT_EQ(c.changed(kWhite), (RECT{0, 5, 16, 6}));
  DeleteObject(h);
}

TEST(GdiFill, MonochromePatternsTakeTheTextAndBackgroundColours) {
  const BYTE rows[4] = {0x40, 0, 0x80, 0};  // 2 x 2: row 0 "01", row 1 "10", rows of 16 bits
  HBITMAP bm = CreateBitmap(2, 2, 1, 1, rows);
  HBRUSH b = CreatePatternBrush(bm);
  DeleteObject(bm);  // the brush keeps its own copy
  Canvas32 c(4, 2);
  SetTextColor(c.dc, kRed);
  SetBkColor(c.dc, RGB(0, 255, 0));
  RECT all{0, 0, 4, 2};
  FillRect(c.dc, &all, b);
  // A 0 bit takes the text colour and a 1 bit the background colour, so row "01" repeats as TBTB
  // and row "10" as BTBT.
  EXPECT_EQ(c.art(all, {{kRed, 'T'}, {RGB(0, 255, 0), 'B'}}), "TBTB|BTBT");
  // With the origin at 1, pixel x shows pattern column x - 1, which swaps the two columns.
  SetBrushOrgEx(c.dc, 1, 0, nullptr);
  FillRect(c.dc, &all, b);
  EXPECT_EQ(c.art(all, {{kRed, 'T'}, {RGB(0, 255, 0), 'B'}}), "BTBT|TBTB");
  DeleteObject(b);
}

TEST(GdiBlt, TernaryCodesOnEveryPatternSourceAndDestinationBit) {
  // Pattern, source and destination pixels that hold all eight bit cases.
  const uint32_t P = 0xF0F0F0, S = 0xCCCCCC, D = 0xAAAAAA;
  // In each byte the bits of P, S and D run through 111, 110 and so on down to 000, so the result
  // byte equals the operation's own code: SRCCOPY gives 0xCC and SRCAND 0x88. The functions work
  // on 32 bits, and their results are masked to the 24 colour bits when compared.
  struct Case {
    DWORD rop;
    std::function<uint32_t(uint32_t, uint32_t, uint32_t)> f;
  } cases[] = {
      {SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
  };
  // The destination is one column and one row larger than the block drawn at (1, 1), which leaves
  // neighbours to show a write outside it.
  Canvas32 src(2, 1), dst(3, 2);
  src.bits[0] = src.bits[1] = S;
  HBRUSH pat = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  SelectObject(dst.dc, pat);
  for (const Case& c : cases) {
    // Every operation needs D as its destination, so the previous result is overwritten first.
    for (int i = 0; i < 6; ++i) dst.bits[i] = D;
    EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 2, 1, src.dc, 0, 0, c.rop)) << std::hex << c.rop;
    EXPECT_EQ(dst.at(1, 1), c.f(P, S, D) & 0xFFFFFF) << std::hex << c.rop;
    EXPECT_EQ(dst.at(2, 1), c.f(P, S, D) & 0xFFFFFF) << std::hex << c.rop;
    EXPECT_EQ(dst.at(0, 1), D) << std::hex << c.rop;
    EXPECT_EQ(dst.at(1, 0), D) << std::hex << c.rop;
  }
  // PatBlt takes the codes without a source only.
  for (int i = 0; i < 6; ++i) dst.bits[i] = D;
  EXPECT_TRUE(PatBlt(dst.dc, 0, 0, 3, 2, PATINVERT));
  EXPECT_EQ(dst.at(2, 1), P ^ D);
  // From the corner (3, 2) this covers columns 2 to 3 and rows 1 to 2 with the ends excluded,
  // which is the one pixel (2, 1).
  EXPECT_TRUE(PatBlt(dst.dc, 3, 2, -1, -1, BLACKNESS)) << "a negative extent counts back";
  EXPECT_EQ(dst.at(2, 1), 0u);
  EXPECT_EQ(dst.at(1, 0), P ^ D);
  EXPECT_FALSE(PatBlt(dst.dc, 0, 0, 1, 1, SRCCOPY));
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  // BitBlt hands a code without a source to PatBlt before it looks at the source DC, so null is
  // accepted here but not for SRCCOPY above.
  EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS)) << "no source needed";
  // A brush must not be deleted while a DC has it selected, so a stock brush takes its place
  // first.
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pat);
}

TEST(GdiBlt, OverlappingCopiesReadTheSourceFirst) {
  Canvas32 c(6, 1);
  // Pixel i holds i in its blue byte, which is the high byte of a COLORREF; hence 0x010000 stands
  // for '1' in the key below.
  for (int i = 0; i < 6; ++i) c.bits[i] = i;
  // Pixels 0 to 3 move to 1 to 4, giving 001235. Copying left to right in place would read pixels
  // it had just written and smear the 0 along.
  BitBlt(c.dc, 1, 0, 4, 1, c.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(c.art(RECT{0, 0, 6, 1}, {{0x000000, '0'}, {0x010000, '1'}, {0x020000, '2'}, {0x030000, '3'},
                                     {0x040000, '4'}, {0x050000, '5'}}),
            "001235");
  // Source pixels outside the source leave the destination as it is.
  BitBlt(c.dc, 0, 0, 3, 1, c.dc, 4, 0, SRCCOPY);
  // The source columns are 4, 5 and 6. The first two hold 3 and 5 after the copy above; column 6
  // is outside, so pixel 2 keeps its 1.
  EXPECT_EQ(c.at(0, 0), 3u);
  EXPECT_EQ(c.at(1, 0), 5u);
  EXPECT_EQ(c.at(2, 0), 1u);
}

TEST(GdiBlt, HugeExtentsTouchOnlyWhatTheDestinationHolds) {
  Canvas32 src(4, 4, RGB(255, 0, 0)), dst(3, 3);
  // The far edge, 1 + 0x7FFFFFF0, still fits in an int. Of the block only the 2 by 2 corner of the
  // 3 by 3 destination is left to draw.
  EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 0x7FFFFFF0, 0x7FFFFFF0, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.count(kRed), 4);
  EXPECT_EQ(dst.at(0, 0), 0xFFFFFFu);
  // The block ends at x = 0, and that edge is excluded, so it touches no column.
  EXPECT_TRUE(BitBlt(dst.dc, -0x7FFFFFF0, 0, 0x7FFFFFF0, 3, src.dc, 0, 0, SRCINVERT)) << "entirely outside";
  EXPECT_EQ(dst.count(kRed), 4);
  // 900 million pixels of 4 bytes are 3.6 billion bytes, more than a signed 32-bit size can hold.
  EXPECT_EQ(CreateBitmap(30000, 30000, 1, 32, nullptr), nullptr) << "too many pixels";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
}

TEST(GdiBlt, MonochromeAndColourConvertThroughTheDcColours) {
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP mb = CreateCompatibleBitmap(mono, 3, 1);
  BITMAP info{};
  GetObjectA(mb, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1) << "a fresh memory DC makes monochrome bitmaps";
  HGDIOBJ old = SelectObject(mono, mb);
  Canvas32 colour(3, 1);
  // Two pixels equal the background colour set below and one does not, so the copy to monochrome
  // yields the bits 1, 0, 1.
  colour.bits[0] = 0x00FF00;
  colour.bits[1] = 0x123456;
  colour.bits[2] = 0x00FF00;
  SetBkColor(colour.dc, RGB(0, 255, 0));
  BitBlt(mono, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), kWhite) << "the source's background colour becomes white";
  EXPECT_EQ(GetPixel(mono, 1, 0), kBlack);
  Canvas32 back(3, 1);
  // In the other direction the destination's colours count: 0 becomes its text colour and 1 its
  // background colour, so the same three bits read BTB.
  SetTextColor(back.dc, kRed);
  SetBkColor(back.dc, RGB(0, 0, 255));
  BitBlt(back.dc, 0, 0, 3, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(back.art(RECT{0, 0, 3, 1}, {{kRed, 'T'}, {RGB(0, 0, 255), 'B'}}), "BTB");
  // Colours drawn on a monochrome bitmap become black or white.
  HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
  RECT r{0, 0, 3, 1};
  FillRect(mono, &r, grey);
  EXPECT_EQ(GetPixel(mono, 2, 0), kWhite);
  SelectObject(mono, old);
  DeleteObject(grey);
  DeleteObject(mb);
  DeleteDC(mono);
}

TEST(GdiPixels, SetAndGetThroughTheClip) {
  Canvas32 c(4, 4);
  EXPECT_EQ(SetPixel(c.dc, 1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(c.at(1, 2), 0x0A141Eu);
  EXPECT_EQ(GetPixel(c.dc, 1, 2), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.dc, -1, 0, 0), CLR_INVALID);
  // The pixel at (1, 2) is still on the surface, but GetPixel honours the clip just as SetPixel
  // does.
  IntersectClipRect(c.dc, 0, 0, 1, 1);
  EXPECT_EQ(GetPixel(c.dc, 1, 2), CLR_INVALID);
  HDC none = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetPixel(none, 0, 0), kBlack) << "the default 1 x 1 bitmap is black";
  DeleteDC(none);
}

TEST(GdiInvert, InvertRectTwiceRestores) {
  Canvas32 c(4, 4, RGB(12, 34, 56));
  RECT r{1, 1, 3, 3};
  InvertRect(c.dc, &r);
  // RGB(12, 34, 56) is the pixel 0x0C2238, and its inverse is 0xF3DDC7. The pixel (3, 3) lies on
  // the excluded corner and keeps its colour.
  EXPECT_EQ(c.at(1, 1), 0xFFFFFFu ^ 0x0C2238u);
  EXPECT_EQ(c.at(3, 3), 0x0C2238u);
  InvertRect(c.dc, &r);
  EXPECT_EQ(c.count(RGB(12, 34, 56)), 16);
}

// A drag outline of four strips of a halftone pattern in PATINVERT, each
// corner covered once, over a surface of many colours: drawn once it
// inverts the pattern's white half of the frame, drawn twice it is gone.
TEST(GdiInvert, HalftoneFrameInPatternInvertDrawnTwiceRestores) {
  // Eight rows of 16 bits, of which the first byte holds the 8 pixels. 0xAA and 0x55 take turns,
  // so the pattern is a chessboard of single pixels.
  const BYTE rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HBITMAP halftone = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(halftone);
  Canvas32 c(20, 16), before(20, 16);
  // The factor stays at 76 or below, so the largest channel is 76 * 3 = 228 and nothing carries
  // into the next one.
  for (int i = 0; i < 20 * 16; ++i) c.bits[i] = before.bits[i] = 0x010203u * (uint32_t)(i % 77);
  SelectObject(c.dc, brush);
  // Pattern bits of 0 become black, and XOR with black changes nothing; bits of 1 become white and
  // invert the pixel.
  SetTextColor(c.dc, kBlack);
  SetBkColor(c.dc, kWhite);
  const RECT r{2, 1, 18, 15};
  const int t = 3;
  // Each strip stops short of one corner, which the next strip covers. A corner covered twice
  // would be inverted twice and so vanish from the outline.
  auto frame = [&] {
    PatBlt(c.dc, r.left + t, r.top, r.right - r.left - t, t, PATINVERT);
    PatBlt(c.dc, r.right - t, r.top + t, t, r.bottom - r.top - t, PATINVERT);
    PatBlt(c.dc, r.left, r.bottom - t, r.right - r.left - t, t, PATINVERT);
    PatBlt(c.dc, r.left, r.top, t, r.bottom - r.top - t, PATINVERT);
  };
  frame();
  int inverted = 0, other = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) {
      uint32_t was = before.bits[y * 20 + x], now = c.bits[y * 20 + x];
      bool in_frame = x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
                      !(x >= r.left + t && x < r.right - t && y >= r.top + t && y < r.bottom - t);
      // The brush origin is (0, 0), so the pattern bit follows from the pixel's own coordinates:
      // two bytes a row, the leftmost pixel in the highest bit.
      bool white = (rows[(y % 8) * 2] >> (7 - x % 8)) & 1;
      // Pixels that should be inverted are counted when they are; everywhere else any change is
      // counted as a fault.
      if (in_frame && white)
        inverted += (now & 0xFFFFFF) == ((was ^ 0xFFFFFF) & 0xFFFFFF);
      else
        other += now != was;
    }
  // The outer 224 pixels less the inner 80 leave a frame of 144, of which the chessboard makes 72
  // white.
  EXPECT_EQ(16 * 14 - 10 * 8, 2 * inverted) << "the white half of the frame, each pixel once";
  EXPECT_EQ(0, other) << "black pattern bits and the inside stay";
  frame();
  EXPECT_TRUE(same_pixels(c, before)) << "drawn twice the outline is gone";
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteObject(halftone);
}

TEST(GdiLines, TheBinaryRasterOperationsOnEveryPenAndDestinationBit) {
  const uint32_t P = 0xCCCCCC, D = 0xAAAAAA;  // the four pen/destination bit cases
  struct Case {
    int rop2;
    uint32_t want;
  } cases[] = {
      {R2_BLACK, 0},          {R2_NOTMERGEPEN, ~(P | D)}, {R2_MASKNOTPEN, ~P & D}, {R2_NOTCOPYPEN, ~P},
      {R2_MASKPENNOT, P & ~D}, {R2_NOT, ~D},               {R2_XORPEN, P ^ D},      {R2_NOTMASKPEN, ~(P & D)},
      {R2_MASKPEN, P & D},    {R2_NOTXORPEN, ~(P ^ D)},    {R2_NOP, D},             {R2_MERGENOTPEN, ~P | D},
      {R2_COPYPEN, P},        {R2_MERGEPENNOT, P | ~D},    {R2_MERGEPEN, P | D},    {R2_WHITE, 0xFFFFFF},
  };
  Canvas32 c(4, 1);
  // The three channels are equal, so the pen has the same value as a COLORREF and as a pixel.
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xCC, 0xCC, 0xCC));
  SelectObject(c.dc, pen);
  for (const Case& k : cases) {
    for (int i = 0; i < 4; ++i) c.bits[i] = D;
    // SetROP2 answers the previous mode, which is never 0; 0 means the mode was refused. Valid
    // modes run from 1 to 16, so the two calls after the loop try the values just outside.
    EXPECT_NE(SetROP2(c.dc, k.rop2), 0);
    EXPECT_EQ(GetROP2(c.dc), k.rop2);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 3, 0);
    EXPECT_EQ(c.at(0, 0), k.want & 0xFFFFFF) << k.rop2;
    EXPECT_EQ(c.at(2, 0), k.want & 0xFFFFFF) << k.rop2;
    EXPECT_EQ(c.at(3, 0), D) << "the end point is not drawn, rop2 " << k.rop2;
  }
  EXPECT_EQ(SetROP2(c.dc, 0), 0);
  EXPECT_EQ(SetROP2(c.dc, 17), 0);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiLines, EveryOctantFromItsStartToBeforeItsEnd) {
  // Seen from (4, 4), the first eight ends lie one in each octant; the last four lie along the
  // axes.
  struct Case {
    POINT to;
  } cases[] = {{{9, 6}}, {{6, 9}}, {{3, 9}}, {{0, 6}}, {{0, 3}}, {{3, 0}}, {{6, 0}}, {{9, 3}},
               {{9, 4}}, {{4, 9}}, {{4, 0}}, {{0, 4}}};
  Canvas32 c(10, 10);
  for (const Case& k : cases) {
    c.clear(kWhite);
    POINT prev{};
    MoveToEx(c.dc, 4, 4, nullptr);
    EXPECT_TRUE(LineTo(c.dc, k.to.x, k.to.y));
    GetCurrentPositionEx(c.dc, &prev);
    EXPECT_EQ(prev.x, k.to.x);
    // A line has one pixel for each step along its longer axis. To (9, 6) the distances are 5 and
    // 2, so 5 pixels are drawn, counting the start but not the end.
    int steps = std::max(std::abs(k.to.x - 4), std::abs(k.to.y - 4));
    EXPECT_EQ(c.count(kBlack), steps) << k.to.x << "," << k.to.y;
    EXPECT_EQ(c.at(4, 4), 0u) << "the start is drawn";
    EXPECT_EQ(c.at(k.to.x, k.to.y), 0xFFFFFFu) << "the end is not";
    // Connected: every drawn pixel but the last has a drawn neighbour nearer the end.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        // The pixel next to the end is the last one drawn and has no successor to look for.
        if (c.at(x, y) != 0 || std::max(std::abs(k.to.x - x), std::abs(k.to.y - y)) == 1) continue;
        bool next = false;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) {
            int nx = x + i, ny = y + j;
            // Distance is the larger of the two axis distances, so a diagonal step counts as one.
            // A gap leaves a pixel without a drawn neighbour nearer the end.
            bool nearer = std::max(std::abs(k.to.x - nx), std::abs(k.to.y - ny)) <
                          std::max(std::abs(k.to.x - x), std::abs(k.to.y - y));
            next = next || (nx >= 0 && ny >= 0 && nx < 10 && ny < 10 && nearer && c.at(nx, ny) == 0);
          }
        EXPECT_TRUE(next) << k.to.x << "," << k.to.y << " at " << x << "," << y;
      }
  }
  // A polyline draws each segment without its end, and XOR shows a shared point once.
  c.clear(kWhite);
  SetROP2(c.dc, R2_XORPEN);
  HPEN white = (HPEN)GetStockObject(WHITE_PEN);
  SelectObject(c.dc, white);
  // Two segments of four pixels each, ends left out, make 8. The white pen turns the white surface
  // black under XOR, so a corner drawn by both segments would be white again.
  POINT pts[] = {{1, 1}, {5, 1}, {5, 5}};
  EXPECT_TRUE(Polyline(c.dc, pts, 3));
  EXPECT_EQ(c.count(kBlack), 8);
  EXPECT_EQ(c.at(5, 1), 0u) << "the corner drawn once";
  EXPECT_EQ(c.at(5, 5), 0xFFFFFFu);
  // One point makes no segment, and the call is refused.
  EXPECT_FALSE(Polyline(c.dc, pts, 1));
  SetROP2(c.dc, R2_COPYPEN);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  c.clear(kWhite);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 5, 0);
  EXPECT_EQ(c.count(kBlack), 0) << "the null pen draws nothing";
}

TEST(GdiShapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  Canvas32 c(7, 6);
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(c.dc, red);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  // The right and bottom edges are excluded, so the figure takes columns 1 to 5 and rows 1 to 4.
  // Inside the outline 3 by 2 pixels remain for the brush.
  EXPECT_TRUE(Rectangle(c.dc, 1, 1, 6, 5));
  EXPECT_EQ(c.art(RECT{0, 0, 7, 6}, {{kWhite, '.'}, {kRed, 'r'}, {kBlack, '#'}}),
            ".......|.rrrrr.|.r###r.|.r###r.|.rrrrr.|.......");
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(red);
}

TEST(GdiShapes, EllipsesFillTheirBoxSymmetricallyWithAnOutline) {
  // The boxes are 9 by 7, 12 by 4, 4 by 11 and 4 by 4, so that odd and even lengths both occur: an
  // even length has no middle row or column to mirror about.
  struct Case {
    RECT box;
  } cases[] = {{{0, 0, 9, 7}}, {{1, 2, 13, 6}}, {{2, 1, 6, 12}}, {{0, 0, 4, 4}}};
  Canvas32 c(14, 14);
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(c.dc, red);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  for (const Case& k : cases) {
    c.clear(kWhite);
    ASSERT_TRUE(Ellipse(c.dc, k.box.left, k.box.top, k.box.right, k.box.bottom));
    EXPECT_EQ(c.changed(kWhite), k.box) << "it touches every side of its box, " << k.box;
    EXPECT_EQ(c.at(k.box.left, k.box.top), 0xFFFFFFu) << "not the corners, " << k.box;
    const RECT& b = k.box;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) {
        // The box's far edges are excluded, hence the - 1: in the box from 0 to 9, column 0
        // mirrors to column 8.
        int mx = b.left + b.right - 1 - x, my = b.top + b.bottom - 1 - y;
        EXPECT_EQ(c.at(x, y), c.at(mx, y)) << "mirrored left to right at " << x << "," << y << " " << b;
        EXPECT_EQ(c.at(x, y), c.at(x, my)) << "mirrored top to bottom at " << x << "," << y << " " << b;
        // No brush pixel touches the outside: the outline closes the figure.
        if (c.at(x, y) != 0) continue;
        // Only the four direct neighbours count: an outline may step diagonally and still close
        // the figure.
        for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
          int nx = x + dx, ny = y + dy;
          bool outside = nx < 0 || ny < 0 || nx >= c.w || ny >= c.h || c.at(nx, ny) == 0xFFFFFFu;
          EXPECT_FALSE(outside) << x << "," << y << " " << b;
        }
      }
  }
  c.clear(kWhite);
  Ellipse(c.dc, 0, 0, 9, 7);
  EXPECT_EQ(c.at(4, 3), 0u) << "the middle in the brush";
  EXPECT_EQ(c.at(0, 3), 0xFF0000u) << "the edge in the pen";
  DeleteObject(red);
}

TEST(GdiShapes, FiguresWithoutAnOutlineAndOutlinesDrawnTwice) {
  struct Case {
    const char* name;
    BOOL(WINAPI* draw)(HDC, int, int, int, int);
    RECT box;
    // For the rectangle, 5 by 4 pixels: two rows of 5 and two more pixels on each side, 14 in all.
    int outline;  // pixels of the outline
  } cases[] = {{"Rectangle", Rectangle, {1, 1, 6, 5}, 14}, {"Ellipse", Ellipse, {1, 1, 12, 10}, 28}};
  Canvas32 c(14, 14);
  for (const Case& k : cases) {
    c.clear(kWhite);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // The second half of the previous turn left R2_NOTXORPEN set, so the mode is put back before
    // the next fill.
    SetROP2(c.dc, R2_COPYPEN);
    ASSERT_TRUE(k.draw(c.dc, k.box.left, k.box.top, k.box.right, k.box.bottom));
    EXPECT_EQ(c.changed(kWhite), (RECT{k.box.left, k.box.top, k.box.right - 1, k.box.bottom - 1}))
        << k.name << ": one smaller each way without an outline";
    c.clear(kWhite);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    // With a black pen, NOT (pen XOR destination) is simply NOT destination, so white turns black
    // and a second drawing undoes it. An outline pixel visited twice within one call would cancel
    // itself and lower the count.
    SetROP2(c.dc, R2_NOTXORPEN);
    k.draw(c.dc, k.box.left, k.box.top, k.box.right, k.box.bottom);
    EXPECT_EQ(c.count(kBlack), k.outline) << k.name << ": a black pen inverts the outline";
    k.draw(c.dc, k.box.left, k.box.top, k.box.right, k.box.bottom);
    EXPECT_EQ(c.count(kWhite), 14 * 14) << k.name << ": drawn twice it leaves the surface";
  }
  EXPECT_FALSE(Ellipse(nullptr, 0, 0, 2, 2));
  EXPECT_FALSE(Rectangle(nullptr, 0, 0, 2, 2));
}
