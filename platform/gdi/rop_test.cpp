// The ternary raster operations: every code on the eight pattern, source
// and destination bit cases in BitBlt, PatBlt and MaskBlt, the fast paths
// against the generic evaluation, and the masked steps the image lists and
// the embossed tool bar pictures are made of.
#include <random>

#include "canvas.h"
#include "gdi_fixture.h"

namespace {

// Pixels whose bits hold each pattern, source and destination case: bit i
// of a byte is case P*4 + S*2 + D = i, so a code's result is the code.
const uint32_t kP = 0xF0F0F0, kS = 0xCCCCCC, kD = 0xAAAAAA;
uint32_t as_pixel(unsigned code) { return code * 0x010101u; }

const COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

TEST(GdiRop3, EveryCodeOnTheEightCasesInBitBltAndPatBlt) {
  Canvas32 src(4, 2, RGB(0xCC, 0xCC, 0xCC)), dst(6, 3);
  // A solid pattern and a patterned one of the same colour take the two
  // ways through the core.
  Canvas32 tile(2, 2, RGB(0xF0, 0xF0, 0xF0));
  HBITMAP tbm = CreateBitmap(2, 2, 1, 32, tile.bits);
  HBRUSH brushes[] = {CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0)), CreatePatternBrush(tbm)};
  for (HBRUSH b : brushes) {
    SelectObject(dst.dc, b);
    for (unsigned code = 0; code < 256; ++code) {
      DWORD rop = code << 16;
      for (int i = 0; i < 18; ++i) dst.bits[i] = kD;
      ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 4, 2, src.dc, 0, 0, rop)) << code;
      EXPECT_EQ(dst.at(1, 1), as_pixel(code)) << "BitBlt " << code;
      EXPECT_EQ(dst.at(4, 2), as_pixel(code)) << "BitBlt " << code;
      EXPECT_EQ(dst.at(0, 1), kD) << "outside the block, " << code;
      EXPECT_EQ(dst.at(5, 2), kD) << "outside the block, " << code;
      for (int i = 0; i < 18; ++i) dst.bits[i] = kD;
      bool source = (code >> 2 & 0x33) != (code & 0x33);
      EXPECT_EQ(PatBlt(dst.dc, 1, 1, 4, 2, rop) != 0, !source) << code;
      // Without a source a code gives the same for both source bits.
      if (!source) {
        EXPECT_EQ(dst.at(2, 1), as_pixel(code)) << "PatBlt " << code;
      }
    }
  }
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  for (HBRUSH b : brushes) DeleteObject(b);
  DeleteObject(tbm);
}

TEST(GdiRop3, MaskBltTakesTheForegroundCodeOnOnesAndTheBackgroundCodeOnZeros) {
  Canvas32 src(4, 1, RGB(0xCC, 0xCC, 0xCC)), dst(4, 1);
  const BYTE mask_bits[] = {0xA0, 0};  // 1010
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, mask_bits);
  HBRUSH pat = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  SelectObject(dst.dc, pat);
  for (unsigned fore = 0; fore < 256; ++fore) {
    unsigned back = (fore * 37 + 11) & 0xFF;
    for (int i = 0; i < 4; ++i) dst.bits[i] = kD;
    ASSERT_TRUE(MaskBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(fore << 16, back << 16)));
    EXPECT_EQ(dst.at(0, 0), as_pixel(fore)) << fore;
    EXPECT_EQ(dst.at(1, 0), as_pixel(back)) << back;
    EXPECT_EQ(dst.at(2, 0), as_pixel(fore)) << fore;
    EXPECT_EQ(dst.at(3, 0), as_pixel(back)) << back;
  }
  // The mask's point moves with its own coordinates; outside it the
  // background code applies.
  for (int i = 0; i < 4; ++i) dst.bits[i] = kD;
  MaskBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, mask, 1, 0, MAKEROP4(SRCCOPY, PATCOPY));
  EXPECT_EQ(dst.at(0, 0), kP);
  EXPECT_EQ(dst.at(1, 0), kS);
  EXPECT_EQ(dst.at(3, 0), kP) << "past the mask's right edge";
  // Without a mask MaskBlt is BitBlt with the foreground code.
  MaskBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, nullptr, 0, 0, MAKEROP4(SRCINVERT, BLACKNESS));
  EXPECT_EQ(dst.at(2, 0), kS ^ kP);
  // A colour mask is refused.
  HBITMAP colour = CreateBitmap(4, 1, 1, 32, nullptr);
  EXPECT_FALSE(MaskBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, colour, 0, 0, SRCCOPY));
  EXPECT_FALSE(MaskBlt(dst.dc, 0, 0, 4, 1, nullptr, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, PATCOPY)))
      << "a code reads the missing source";
  EXPECT_TRUE(MaskBlt(dst.dc, 0, 0, 4, 1, nullptr, 0, 0, mask, 0, 0, MAKEROP4(PATCOPY, DSTINVERT)));
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(colour);
  DeleteObject(pat);
  DeleteObject(mask);
}

TEST(GdiRop3, FastPathsGiveWhatTheGenericEvaluationGives) {
  std::mt19937 rnd(21);
  const int n = 97;
  std::vector<uint32_t> s(n), p(n), d(n), fast(n), slow(n);
  for (int i = 0; i < n; ++i) {
    s[i] = rnd();  // the top byte is not part of a pixel
    p[i] = rnd() & 0xFFFFFF;
    d[i] = rnd();
  }
  uint32_t pc = 0x5A3C96;
  for (unsigned code = 0; code < 256; ++code)
    for (int kind = 0; kind < 4; ++kind) {
      const uint32_t* sp = kind & 1 ? s.data() : nullptr;
      const uint32_t* pp = kind & 2 ? p.data() : nullptr;
      fast = d;
      slow = d;
      kvgdi::rop_row(code, fast.data(), sp, pp, pc, n);
      kvgdi::rop_row_generic(code, slow.data(), sp, pp, pc, n);
      ASSERT_EQ(fast, slow) << "code " << code << " source " << (kind & 1) << " pattern row " << (kind >> 1);
      // The generic evaluation is the truth table, bit by bit.
      for (int i = 0; i < n; i += 13)
        for (int bit = 0; bit < 24; ++bit) {
          unsigned P = (pp ? pp[i] : pc) >> bit & 1, S = sp ? sp[i] >> bit & 1 : 0, D = d[i] >> bit & 1;
          ASSERT_EQ(slow[i] >> bit & 1, code >> (P * 4 + S * 2 + D) & 1) << code << " bit " << bit;
        }
      ASSERT_EQ(slow[0] >> 24, 0u);
    }
}

namespace {

const COLORREF kFace = RGB(192, 192, 192), kLight = RGB(255, 255, 255), kShadow = RGB(128, 128, 128),
               kInk = RGB(0, 0, 128), kList = RGB(0, 128, 128), kA = RGB(255, 0, 0), kB = RGB(0, 255, 0);
const std::vector<std::pair<COLORREF, char>> kArt{{kFace, 'f'}, {kLight, 'w'}, {kShadow, 's'}, {kInk, 'i'},
                                                  {kList, 'l'}, {kA, 'a'},     {kB, 'b'},      {0, '#'}};

// A monochrome memory DC with a bitmap of the art, '#' black, else white.
struct MonoArt {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm;
  HGDIOBJ old;
  MonoArt(int w, int h, const char* art) {
    bm = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    for (int y = 0, x = 0; *art; ++art) {
      if (*art == '|') {
        ++y;
        x = 0;
        continue;
      }
      if (*art == '#') SetPixel(dc, x, y, 0);
      ++x;
    }
  }
  ~MonoArt() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

}  // namespace

TEST(GdiRop3, TheEmbossedAndCheckedLooksThroughAPictureMask) {
  // The picture's mask: black on its ink, white on its face.
  Canvas32 picture(6, 5, kFace);
  paint_art(picture, "ffffff|fiifff|fiffff|ffffff|ffffff", kArt);
  MonoArt mask(6, 5, "");
  SetBkColor(picture.dc, kFace);
  BitBlt(mask.dc, 0, 0, 6, 5, picture.dc, 0, 0, SRCCOPY);
  Canvas32 c(6, 5, kFace);
  SetTextColor(c.dc, 0);
  SetBkColor(c.dc, kWhite);
  HBRUSH light = CreateSolidBrush(kLight), shadow = CreateSolidBrush(kShadow);
  // The highlight one pixel right and down through the mask, then the
  // shadow in place: the ink looks cut into the face.
  SelectObject(c.dc, light);
  BitBlt(c.dc, 1, 1, 5, 4, mask.dc, 0, 0, 0xB8074A);
  SelectObject(c.dc, shadow);
  BitBlt(c.dc, 0, 0, 6, 5, mask.dc, 0, 0, 0xB8074A);
  EXPECT_EQ(c.art(RECT{0, 0, 6, 5}, kArt), "ffffff|fssfff|fswwff|ffwfff|ffffff");
  // The checked look: a pattern where the mask is white, the ink kept.
  Canvas32 tile(2, 2);
  paint_art(tile, "ab|ba", kArt);
  HBITMAP tbm = CreateBitmap(2, 2, 1, 32, tile.bits);
  HBRUSH checked = CreatePatternBrush(tbm);
  paint_art(c, "iiiiii|iiiiii|iiiiii|iiiiii|iiiiii", kArt);
  SelectObject(c.dc, checked);
  BitBlt(c.dc, 0, 0, 6, 5, mask.dc, 0, 0, 0xE20746);
  EXPECT_EQ(c.art(RECT{0, 0, 6, 5}, kArt), "ababab|biiaba|aiabab|bababa|ababab");
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(light);
  DeleteObject(shadow);
  DeleteObject(checked);
  DeleteObject(tbm);
}

TEST(GdiRop3, TheImageListStepsOfMaskingBlendingAndBackgrounds) {
  // An image whose mask is white (1) where it is transparent.
  MonoArt mask(4, 2, "##..|#..#");
  Canvas32 image(4, 2);
  paint_art(image, "abab|baba", kArt);
  // Image AND NOT mask clears the transparent pixels to black...
  BitBlt(image.dc, 0, 0, 4, 2, mask.dc, 0, 0, 0x220326);
  EXPECT_EQ(image.art(RECT{0, 0, 4, 2}, kArt), "ab##|b##a");
  // ... and OR the mask, with the background colour the list's, paints
  // them in it.
  SetBkColor(image.dc, kList);
  BitBlt(image.dc, 0, 0, 4, 2, mask.dc, 0, 0, SRCPAINT);
  SetBkColor(image.dc, kWhite);
  EXPECT_EQ(image.art(RECT{0, 0, 4, 2}, kArt), "abll|blla");
  // The blend pattern: a monochrome checker, 1 bits in the background colour.
  const BYTE dots[] = {0x80, 0, 0x40, 0};  // 10 / 01
  HBITMAP dbm = CreateBitmap(2, 2, 1, 1, dots);
  HBRUSH blend = CreatePatternBrush(dbm);
  // ORed into the mask (0xFA0089): the pattern's 1 bits become transparent
  // too.
  SelectObject(mask.dc, blend);
  BitBlt(mask.dc, 0, 0, 4, 2, nullptr, 0, 0, 0xFA0089);
  Canvas32 shown(4, 2);
  BitBlt(shown.dc, 0, 0, 4, 2, mask.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(shown.art(RECT{0, 0, 4, 2}, {{kWhite, '.'}, {0, '#'}}),  ".#..|#...");
  // Cleared from the image (0x0A0329): NOT pattern AND image.
  SelectObject(image.dc, blend);
  BitBlt(image.dc, 0, 0, 4, 2, nullptr, 0, 0, 0x0A0329);
  EXPECT_EQ(image.art(RECT{0, 0, 4, 2}, kArt), "#b#l|b#l#");
  // Painted in the foreground colour (background colour = foreground, 0xFA0089).
  SetBkColor(image.dc, kInk);
  BitBlt(image.dc, 0, 0, 4, 2, nullptr, 0, 0, 0xFA0089);
  EXPECT_EQ(image.art(RECT{0, 0, 4, 2}, kArt), "ibil|bili");
  SelectObject(image.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(mask.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(blend);
  DeleteObject(dbm);
}

TEST(GdiRop3, MonochromeDestinationsTakeTheCodesOnBlackAndWhite) {
  // On a monochrome bitmap a colour source is white where it equals the
  // source DC's background colour, and the codes work on 0 and 1.
  MonoArt dst(4, 1, "#.#.");
  Canvas32 src(4, 1);
  paint_art(src, "ffaa", kArt);
  SetBkColor(src.dc, kFace);
  BitBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, SRCINVERT);  // source 1100
  Canvas32 shown(4, 1);
  BitBlt(shown.dc, 0, 0, 4, 1, dst.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(shown.art(RECT{0, 0, 4, 1}, {{kWhite, '.'}, {0, '#'}}), ".##.");
}
