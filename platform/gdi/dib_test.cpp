// DIBs: every format read and written, the colour tables GetDIBits gives,
// RLE data against PIL's decoding of the same file, and input that does not
// describe a picture.
#include <errno.h>

#include "dib_fixture.h"
#include "gdi_fixture.h"
#include "kvplat_dib.h"
#include "test_env.h"

namespace {

// A table of n distinct colours.
std::vector<uint32_t> palette(int n) {
  std::vector<uint32_t> t(n);
  // For n up to 256 the largest value is 255 * 45555 + 1056816 = 12673341, below 1 << 24, so the
  // mask never wraps two entries onto one colour.
  for (int i = 0; i < n; ++i) t[i] = (uint32_t)(i * 0x0B1F3 + 0x102030) & 0xFFFFFF;
  return t;
}

// One pixel format under test, with what dib_header needs to describe it. varied_bits reads
// pixel_mask for 16 and 32 bits a pixel only; the 8-bit case is limited by the size of extra
// instead.
struct Format {
  const char* name;
  int bpp;
  DWORD compression;
  std::vector<uint32_t> extra;  // colour table or masks
  // Bits that every pixel value may hold (the others are left 0).
  uint32_t pixel_mask;
};

// The 200-colour table checks a table shorter than 256 entries. The 5-5-5 pixel mask leaves out
// the top bit, which belongs to no channel and would come back as 0.
const std::vector<Format>& formats() {
  static const std::vector<Format> f = {
      {"1 bpp", 1, BI_RGB, palette(2), 1},
      {"4 bpp", 4, BI_RGB, palette(16), 15},
      {"8 bpp, 200 colours", 8, BI_RGB, palette(200), 0},
      {"16 bpp 5-5-5", 16, BI_RGB, {}, 0x7FFF},
      {"16 bpp 5-6-5", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0xFFFF},
      {"24 bpp", 24, BI_RGB, {}, 0xFFFFFF},
      {"32 bpp", 32, BI_RGB, {}, 0xFFFFFF},
      {"32 bpp blue-green-red fields", 32, BI_BITFIELDS, {0x0000FF, 0x00FF00, 0xFF0000}, 0xFFFFFF},
  };
  return f;
}

// Bits of w x h in the format with varied pixel values and zero padding.
std::vector<uint8_t> varied_bits(const Format& f, int w, int h) {
  size_t stride = Dib::stride(w, f.bpp);
  // Starts zeroed, because the 1 and 4 bit cases OR into it and the padding has to compare equal
  // to the zeros read back.
  std::vector<uint8_t> bits(stride * h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A linear congruential generator with a fixed seed, so each run sees the same pixels. The
      // low bits of such a generator repeat quickly, hence the shift by 8 before use.
      seed = seed * 1103515245 + 12345;
      uint32_t v = seed >> 8;
      uint8_t* row = &bits[y * stride];
      switch (f.bpp) {
        case 1: row[x / 8] |= (uint8_t)((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= (uint8_t)((v & 15) << (x % 2 ? 0 : 4)); break;
        // The remainder keeps each index inside the table: an index past its end would read as
        // black and not come back as itself.
        case 8: row[x] = (uint8_t)(v % f.extra.size()); break;
        case 16: v &= f.pixel_mask, row[2 * x] = (uint8_t)v, row[2 * x + 1] = (uint8_t)(v >> 8); break;
        case 24: memcpy(&row[3 * x], &v, 3); break;
        case 32: v &= f.pixel_mask, memcpy(&row[4 * x], &v, 4); break;
      }
    }
  return bits;
}

// Reads the bitmap back in the format of d's header. Only the size of d.bits is used; the header
// is handed to GetDIBits, which may rewrite its colour table, so d is not const.
std::vector<uint8_t> read_back(HBITMAP bm, Dib& d, int h) {
  // The 0xEE filling shows up any byte, padding included, that GetDIBits fails to write.
  std::vector<uint8_t> got(d.bits.size(), 0xEE);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDIBits(dc, bm, 0, h, got.data(), d.bi(), DIB_RGB_COLORS), h);
  DeleteDC(dc);
  return got;
}

}  // namespace

TEST(GdiDib, EveryFormatRoundTripsThroughASectionAndItsDrawing) {
  // Thirteen pixels leave padding in every format below 32 bits, and end the 1 and 4 bit rows in
  // the middle of a byte.
  const int w = 13, h = 5;
  for (const Format& f : formats())
    for (int sign : {1, -1}) {
      SCOPED_TRACE(std::string(f.name) + (sign < 0 ? ", top-down" : ", bottom-up"));
      Dib d = dib_header(w, sign * h, f.bpp, f.compression, f.extra);
      d.bits = varied_bits(f, w, h);
      void* p = nullptr;
      HBITMAP bm = CreateDIBSection(nullptr, d.bi(), DIB_RGB_COLORS, &p, nullptr, 0);
      ASSERT_NE(bm, nullptr);
      // The pixels go straight into the section's memory, so what GetDIBits returns next must come
      // from those bytes.
      memcpy(p, d.bits.data(), d.bits.size());
      EXPECT_EQ(read_back(bm, d, h), d.bits) << "read through GetDIBits";
      // Drawn on as a whole, the bits come back as they were.
      HDC dc = CreateCompatibleDC(nullptr), copy = CreateCompatibleDC(nullptr);
      // A 32-bit bitmap holds the colours while the section is blackened, so no precision is lost
      // on the way.
      HBITMAP shadow = CreateBitmap(w, h, 1, 32, nullptr);
      HGDIOBJ o1 = SelectObject(dc, bm), o2 = SelectObject(copy, shadow);
      BitBlt(copy, 0, 0, w, h, dc, 0, 0, SRCCOPY);
      // Without the blackness the old bits would still be there, and the comparison would pass
      // even if the second copy wrote nothing. For the table formats the bytes can match only
      // because palette gives distinct colours, each with one nearest index.
      PatBlt(dc, 0, 0, w, h, BLACKNESS);
      BitBlt(dc, 0, 0, w, h, copy, 0, 0, SRCCOPY);
      EXPECT_EQ(memcmp(p, d.bits.data(), d.bits.size()), 0) << "the bits follow the drawing";
      // Bitmaps are taken out of their DCs before deletion, since GDI does not delete a bitmap
      // that is still selected.
      SelectObject(dc, o1);
      SelectObject(copy, o2);
      DeleteDC(dc);
      DeleteDC(copy);
      DeleteObject(shadow);
      DeleteObject(bm);
    }
}

TEST(GdiDib, EveryFormatRoundTripsThroughADeviceBitmap) {
  const int w = 11, h = 4;
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Format& fmt : formats()) {
    SCOPED_TRACE(fmt.name);
    Format f = fmt;
    if (f.bpp <= 8) {  // a device bitmap reads back through the default table
      // The zeroed entries only make room for the table that the GetDIBits call writes.
      Dib q = dib_header(w, h, f.bpp, BI_RGB, std::vector<uint32_t>(1u << f.bpp));
      HBITMAP any = CreateBitmap(1, 1, 1, 32, nullptr);
      // With no buffer for bits, the call is made for the header and table alone; a 1 x 1 bitmap
      // is enough, as the table depends on the bit count asked for.
      ASSERT_NE(GetDIBits(dc, any, 0, 1, nullptr, q.bi(), DIB_RGB_COLORS), 0);
      DeleteObject(any);
      const RGBQUAD* t = q.bi()->bmiColors;
      f.extra.clear();
      // RGB puts its first argument in the lowest byte, so passing blue first builds the
      // 0x00RRGGBB order that dib_header expects.
      for (int i = 0; i < 1 << f.bpp; ++i) f.extra.push_back(RGB(t[i].rgbBlue, t[i].rgbGreen, t[i].rgbRed));
    }
    Dib d = dib_header(w, h, f.bpp, f.compression, f.extra);
    d.bits = varied_bits(f, w, h);
    // Black, for example, is entry 0 and again entry 16, where the cube starts; the nearest search
    // stops at 0.
    if (f.bpp == 8)  // colours the default table holds twice read back as the first
      for (uint8_t& b : d.bits) b = (uint8_t)(std::find(f.extra.begin(), f.extra.end(), f.extra[b]) - f.extra.begin());
    HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
    EXPECT_EQ(SetDIBits(dc, bm, 0, h, d.bits.data(), d.bi(), DIB_RGB_COLORS), h);
    EXPECT_EQ(read_back(bm, d, h), d.bits);
    DeleteObject(bm);
  }
  DeleteDC(dc);
}

// A device bitmap made from a whole DIB takes its pixels from the DIB alone
// (its memory is not cleared first): the same as the DIB set into a black
// bitmap, small and large (2 MB of pixels and more), either row order.
TEST(GdiDib, ADeviceBitmapOfAWholeDibEqualsTheDibSetIntoABlackOne) {
  Canvas32 colour(1, 1);  // a DC that makes colour bitmaps
  // 1030 x 520 pixels of 4 bytes are 2142400 bytes, just over 2 MB.
  for (const SIZE size : {SIZE{13, 5}, SIZE{1030, 520}})
    for (const Format& f : formats())
      for (int sign : {1, -1}) {
        SCOPED_TRACE(std::string(f.name) + (sign < 0 ? ", top-down " : ", bottom-up ") + std::to_string(size.cx));
        const int w = size.cx, h = size.cy;
        Dib d = dib_header(w, sign * h, f.bpp, f.compression, f.extra);
        d.bits = varied_bits(f, w, h);
        // CBM_INIT makes the new bitmap take its pixels from the DIB; the other bitmap gets the
        // same bits through SetDIBits.
        HBITMAP made = CreateDIBitmap(colour.dc, &d.h(), CBM_INIT, d.bits.data(), d.bi(), DIB_RGB_COLORS);
        HBITMAP set = CreateBitmap(w, h, 1, 32, nullptr);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(SetDIBits(colour.dc, set, 0, h, d.bits.data(), d.bi(), DIB_RGB_COLORS), h);
        // Both are read by the same route, so a pixel that the creation left unset shows as a
        // difference.
        EXPECT_TRUE(pixels_of(made, w, h) == pixels_of(set, w, h));
        DeleteObject(made);
        DeleteObject(set);
      }
}

// SetDIBits of some scan lines writes those rows alone, counted from the
// bottom of a bottom-up DIB and from the top of a top-down one, in colour
// and in black and white.
TEST(GdiDib, SettingScanLinesWritesThoseRowsAlone) {
  const int w = 2, h = 4;
  // Each pair in the expected lists is one row, and 0 is the black that a row not written keeps.
  const uint32_t W = 0xFFFFFF, R = 0xFF0000;
  struct Case {
    const char* name;
    int bpp, sign;  // the bitmap's bits a pixel; the DIB's row order
    UINT start, lines;
    std::vector<uint32_t> expected;  // top row first, two pixels a row
  } cases[] = {
      {"colour, bottom-up rows 1 and 2", 32, 1, 1, 2, {0, 0, R, W, R, W, 0, 0}},
      {"colour, top-down rows 1 and 2", 32, -1, 1, 2, {0, 0, R, W, R, W, 0, 0}},
      {"colour, the bottom row", 32, 1, 0, 1, {0, 0, 0, 0, 0, 0, R, W}},
      {"colour, lines past the height", 32, 1, 3, 5, {R, W, 0, 0, 0, 0, 0, 0}},
      // Red is nearer black than white.
      {"monochrome, bottom-up rows 1 and 2", 1, 1, 1, 2, {0, 0, 0, W, 0, W, 0, 0}},
      {"monochrome, the top row", 1, -1, 0, 1, {0, W, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib d = dib_header(w, c.sign * h, 24, BI_RGB);
    // Every stored row red then white; bits only for the lines set.
    const uint8_t row[8] = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    for (UINT k = 0; k < c.lines; ++k) d.bits.insert(d.bits.end(), row, row + 8);
    HBITMAP bm = CreateBitmap(w, h, 1, (UINT)c.bpp, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // The count returned covers only lines that exist: start 3 with 5 lines in a height of 4 gives
    // 1. In a bottom-up DIB that line is the top row.
    EXPECT_EQ(SetDIBits(dc, bm, c.start, c.lines, d.bits.data(), d.bi(), DIB_RGB_COLORS),
              (int)std::min<UINT>(c.lines, h - c.start));
    DeleteDC(dc);
    std::vector<uint32_t> got = pixels_of(bm, w, h);
    // Only the three colour bytes are compared; the fourth byte of a 32-bit pixel is no part of
    // this test.
    for (uint32_t& v : got) v &= 0xFFFFFF;
    EXPECT_EQ(got, c.expected);
    DeleteObject(bm);
  }
}

TEST(GdiDib, PixelsLieWhereTheFormatPutsThem) {
  struct Case {
    const char* name;
    int bpp, height;
    DWORD compression;
    std::vector<uint32_t> extra;
    std::vector<uint8_t> bits;       // two stored rows of 2 pixels
    std::vector<uint32_t> expected;  // top row first
  };
  // Colours whose three bytes all differ, so that swapped channels or table bytes cannot go
  // unnoticed.
  const uint32_t A = 0x112233, B = 0xAABBCC, C = 0x405060;
  std::vector<uint32_t> p16 = palette(16);
  // The grey pixels show how narrow channels widen. 0x4210 in 5-5-5 holds 16 three times, each 16
  // << 3 | 16 >> 2 = 0x84. 0x8410 in 5-6-5 holds 32 in green, which gives 32 << 2 | 32 >> 4 =
  // 0x82, hence 0x848284.
  const std::vector<Case> cases = {
      {"1 bpp: the first stored row is the bottom one", 1, 2, BI_RGB, {A, B},
       {0x80, 0, 0, 0, 0x40, 0, 0, 0}, {A, B, B, A}},
      {"4 bpp: the high nibble first", 4, 2, BI_RGB, p16, {0x12, 0, 0, 0, 0xF0, 0, 0, 0},
       {p16[15], p16[0], p16[1], p16[2]}},
      {"8 bpp with 3 colours", 8, 2, BI_RGB, {A, B, C}, {2, 1, 0, 0, 0, 2, 0, 0}, {A, C, C, B}},
      {"8 bpp top-down", 8, -2, BI_RGB, {A, B, C}, {2, 1, 0, 0, 0, 2, 0, 0}, {C, B, A, C}},
      {"16 bpp 5-5-5", 16, 2, BI_RGB, {}, {0x00, 0x7C, 0x1F, 0x00, 0xE0, 0x03, 0x10, 0x42},
       {0x00FF00, 0x848484, 0xFF0000, 0x0000FF}},
      {"16 bpp 5-6-5", 16, 2, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84},
       {0x0000FF, 0x848284, 0xFF0000, 0x00FF00}},
      {"24 bpp: blue, green, red", 24, 2, BI_RGB, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0},
       {0x090807, 0x0C0B0A, 0x030201, 0x060504}},
      {"32 bpp fields of red in the low byte", 32, 2, BI_BITFIELDS, {0x0000FF, 0x00FF00, 0xFF0000},
       {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0}, {0x070809, 0x0A0B0C, 0x010203, 0x040506}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib d = dib_header(2, c.height, c.bpp, c.compression, c.extra);
    void* p = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, d.bi(), DIB_RGB_COLORS, &p, nullptr, 0);
    ASSERT_NE(bm, nullptr);
    // Each case's bits are exactly two padded rows, the same size as the section's memory.
    memcpy(p, c.bits.data(), c.bits.size());
    EXPECT_EQ(pixels_of(bm, 2, 2), c.expected);
    DeleteObject(bm);
  }
}

TEST(GdiDib, ACoreHeaderReadsItsThreeByteColours) {
  // The two colours follow the 12-byte header as three bytes each; read as four-byte entries, they
  // would run past the end of this buffer.
  std::vector<uint8_t> info(sizeof(BITMAPCOREHEADER) + 6);
  BITMAPCOREHEADER core{sizeof(BITMAPCOREHEADER), 3, 1, 1, 1};
  memcpy(info.data(), &core, sizeof core);
  const uint8_t table[6] = {0x30, 0x20, 0x10, 0xC0, 0xB0, 0xA0};  // blue, green, red
  memcpy(info.data() + sizeof core, table, 6);
  // The top bits 101 pick entries 1, 0 and 1 for the three pixels.
  const uint8_t bits[4] = {0xA0, 0, 0, 0};
  Canvas32 colour(1, 1);  // a DC that makes colour bitmaps
  // The same buffer serves as header and as info. The size in its first field is what tells a core
  // header from a longer one, whatever the pointer's type.
  HBITMAP bm = CreateDIBitmap(colour.dc, (BITMAPINFOHEADER*)info.data(), CBM_INIT, bits, (BITMAPINFO*)info.data(),
                              DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(pixels_of(bm, 3, 1), (std::vector<uint32_t>{0xA0B0C0, 0x102030, 0xA0B0C0}));
  DeleteObject(bm);
}

TEST(GdiDib, DrawingOnASectionWithATableWritesTheNearestIndex) {
  // White is entry 0, so the section's zeroed bits show as white rather than as the usual black.
  const std::vector<uint32_t> table = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x000080};
  for (int bpp : {4, 8}) {
    SCOPED_TRACE(bpp);
    Dib d = dib_header(4, -2, bpp, BI_RGB, table);
    uint8_t* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, d.bi(), DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
    ASSERT_NE(bm, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)) << "zero bits are colour 0";
    // Neither colour is in the table. (0, 250, 10) is 25 + 100 = 125 from green in squared
    // distance, so index 2 is written; (0, 0, 100) is 28 * 28 = 784 from navy, so index 3.
    HBRUSH green = CreateSolidBrush(RGB(0, 250, 10)), navy = CreateSolidBrush(RGB(0, 0, 100));
    // The navy rectangle covers the first row only, and the green one both rows, so pixel (0, 1)
    // is green until the byte below is written.
    RECT left{0, 0, 2, 2}, right{2, 0, 4, 1};
    FillRect(dc, &left, green);
    FillRect(dc, &right, navy);
    if (bpp == 8) {
      EXPECT_EQ((std::vector<uint8_t>(bits, bits + 4)), (std::vector<uint8_t>{2, 2, 3, 3}));
    } else {
      EXPECT_EQ(bits[0], 0x22);
      EXPECT_EQ(bits[1], 0x33);
    }
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0)) << "the pixels show what the bits hold";
    // Bits written by the caller are what the next drawing sees.
    bits[d.bits.size() + Dib::stride(4, bpp)] = bpp == 8 ? 1 : 0x10;
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteObject(green);
    DeleteObject(navy);
    DeleteDC(dc);
    DeleteObject(bm);
  }
}

TEST(GdiDib, HeaderQueriesDescribeTheBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case {
    const char* name;
    HBITMAP bm;
    int width, height, bpp;
    // The expected size is the row rounded up to whole DWORDs times the height: 20 monochrome
    // pixels take 4 bytes, by 3 rows 12; five 8-bit pixels take 8, by 3 rows 24.
    DWORD image;
  };
  Dib d8 = dib_header(5, 3, 8, BI_RGB, palette(4));
  HBITMAP section = CreateDIBSection(dc, d8.bi(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  // The compatible bitmap has to be made while the DC still holds its initial monochrome bitmap,
  // which is why it reports 1 bit a pixel; the colour bitmap is selected only after the loop.
  const Case cases[] = {
      {"colour", CreateBitmap(7, 3, 1, 32, nullptr), 7, 3, 32, 84},
      {"monochrome", CreateBitmap(20, 3, 1, 1, nullptr), 20, 3, 1, 12},
      {"fresh memory DC's compatible", CreateCompatibleBitmap(dc, 9, 2), 9, 2, 1, 8},
      {"8-bit section", section, 5, 3, 8, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.bm, nullptr);
    // A bit count of 0 asks GetDIBits to describe the bitmap instead of converting it, so no room
    // for a table is needed.
    Dib q = dib_header(1, 1, 0, BI_RGB);
    EXPECT_NE(GetDIBits(dc, c.bm, 0, 0, nullptr, q.bi(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(q.h().biWidth, c.width);
    EXPECT_EQ(q.h().biHeight, c.height);
    EXPECT_EQ(q.h().biBitCount, c.bpp);
    EXPECT_EQ(q.h().biPlanes, 1);
    EXPECT_EQ(q.h().biSizeImage, c.image);
    BITMAP info{};
    EXPECT_EQ(GetObjectA(c.bm, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmBitsPixel, c.bpp);
    DeleteObject(c.bm);
  }
  HBITMAP colour = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  // The same call as in the table above, now with a colour bitmap selected: the depth follows the
  // selected bitmap.
  HBITMAP compatible = CreateCompatibleBitmap(dc, 2, 2);
  BITMAP info{};
  GetObjectA(compatible, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32) << "a memory DC holding a colour bitmap makes colour ones";
  DeleteObject(compatible);
  SelectObject(dc, old);
  DeleteObject(colour);
  DeleteDC(dc);
}

TEST(GdiDib, FewerBitsTakeTheDefaultTableAndTheNearestColours) {
  struct Case {
    int bpp;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> bits;  // the first bytes of the row
  };
  // In 1 bit, 0x7F7F7F lies nearer black and 0x808080 nearer white, giving 1010 or 0xA0. In 8
  // bits, 0x336699 is cube entry 16 + 36 + 12 + 3 = 67, 0x090909 goes to the first grey, 232, and
  // yellow is found at 11 before its second place in the cube.
  const std::vector<Case> cases = {
      {1, {0xC0C0C0, 0x7F7F7F, 0x808080, 0x202020}, {0xA0}},
      {4, {0xC0C0C0, 0x808080, 0xF00000, 0x101010}, {0x78, 0x90}},
      {8, {0xC0C0C0, 0x336699, 0x090909, 0xFFFF00}, {7, 67, 232, 11}},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    std::vector<uint32_t> px = c.pixels;
    HBITMAP bm = CreateBitmap(4, 1, 1, 32, px.data());
    // The filler 0x123456 must be gone afterwards: the entries checked below can only come from
    // GetDIBits writing the table.
    Dib d = dib_header(4, 1, c.bpp, BI_RGB, std::vector<uint32_t>(1u << c.bpp, 0x123456));
    std::vector<uint8_t> bits(4, 0xEE);
    EXPECT_EQ(GetDIBits(dc, bm, 0, 1, bits.data(), d.bi(), DIB_RGB_COLORS), 1);
    // Only the bytes that hold pixels are compared; the row's padding is left out.
    EXPECT_EQ(std::vector<uint8_t>(bits.begin(), bits.begin() + c.bits.size()), c.bits);
    const RGBQUAD* t = d.bi()->bmiColors;
    auto entry = [&](int i) { return (uint32_t)t[i].rgbRed << 16 | t[i].rgbGreen << 8 | t[i].rgbBlue; };
    if (c.bpp == 1) {
      EXPECT_EQ(entry(0), 0u);
      EXPECT_EQ(entry(1), 0xFFFFFFu);
    } else {
      EXPECT_EQ(entry(7), 0xC0C0C0u) << "silver";
      EXPECT_EQ(entry(8), 0x808080u) << "grey";
      EXPECT_EQ(entry(9), 0xFF0000u);
      EXPECT_EQ(entry(15), 0xFFFFFFu);
    }
    DeleteObject(bm);
  }
  DeleteDC(dc);
}

TEST(GdiDib, BitmapBitsAreRowsPaddedToSixteenBits) {
  // 20 monochrome pixels a row: 4 bytes; 1 bits are white.
  const uint8_t mono[8] = {0xF0, 0x0F, 0xA0, 0x00, 0x00, 0x00, 0x10, 0x00};
  // The row needs 20 bits, so 3 bytes, and the fourth is padding to the 16-bit boundary.
  HBITMAP m = CreateBitmap(20, 2, 1, 1, nullptr);
  EXPECT_EQ(SetBitmapBits(m, sizeof mono, mono), (LONG)sizeof mono);
  // A null buffer asks for the size only: 2 rows of 4 bytes.
  EXPECT_EQ(GetBitmapBits(m, 0, nullptr), 8);
  uint8_t back[8] = {};
  EXPECT_EQ(GetBitmapBits(m, sizeof back, back), 8);
  EXPECT_EQ(memcmp(back, mono, 8), 0);
  // These bits run from the top row down, unlike a bottom-up DIB. Byte 0, 0xF0, makes pixels 0 to
  // 3 white and 4 to 7 black; byte 1, 0x0F, makes 12 to 15 white; in the second row 0x10 lights
  // pixel 19 alone.
  std::vector<uint32_t> px = pixels_of(m, 20, 2);
  EXPECT_EQ(px[0], 0xFFFFFFu);
  EXPECT_EQ(px[4], 0u);
  EXPECT_EQ(px[12 + 20 * 0], 0xFFFFFFu);
  EXPECT_EQ(px[20 + 19], 0xFFFFFFu) << "the last pixel of the second row";
  DeleteObject(m);

  HBITMAP c = CreateBitmap(3, 2, 1, 32, nullptr);
  const uint32_t colours[6] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112};
  // Eight bytes are two pixels. The third stays black below, although the source array holds a
  // colour for it.
  EXPECT_EQ(SetBitmapBits(c, 8, colours), 8) << "only what the count gives";
  uint32_t got[6] = {};
  EXPECT_EQ(GetBitmapBits(c, sizeof got, got), 24);
  EXPECT_EQ(got[0], colours[0]);
  EXPECT_EQ(got[1], colours[1]);
  EXPECT_EQ(got[2], 0u);
  DeleteObject(c);
}

TEST(GdiDib, InputThatIsNoPictureIsRefused) {
  struct Case {
    const char* name;
    int w, h, bpp;
    DWORD compression;
    int planes;
    DWORD clr_used;
    std::vector<uint32_t> extra;
  };
  // Each case breaks one rule of read_dib_format. For instance 0x0FE0 shares 0x0800 with 0xF800,
  // and 0x0500 has a gap. The picture of 1 << 20 by 1 << 13 pixels at 1 bit takes exactly 1 << 30
  // bytes, which the byte limit lets through, so the pixel limit refuses it.
  const std::vector<Case> cases = {
      {"7 bits a pixel", 4, 4, 7, BI_RGB, 1, 0, {}},
      {"two planes", 4, 4, 8, BI_RGB, 2, 0, {}},
      {"no width", 0, 4, 8, BI_RGB, 1, 0, {}},
      {"no height", 4, 0, 8, BI_RGB, 1, 0, {}},
      {"the lowest height", 4, INT32_MIN, 32, BI_RGB, 1, 0, {}},
      {"17 colours for 4 bits", 4, 4, 4, BI_RGB, 1, 17, {}},
      {"RLE8 of 4 bits", 4, 4, 4, BI_RLE8, 1, 0, {}},
      {"RLE4 top-down", 4, -4, 4, BI_RLE4, 1, 0, {}},
      {"fields of 24 bits", 4, 4, 24, BI_BITFIELDS, 1, 0, {0xFF0000, 0xFF00, 0xFF}},
      {"overlapping fields", 4, 4, 16, BI_BITFIELDS, 1, 0, {0xF800, 0x0FE0, 0x001F}},
      {"a field with a gap", 4, 4, 16, BI_BITFIELDS, 1, 0, {0xF000, 0x0500, 0x001F}},
      {"16-bit fields past 16 bits", 4, 4, 16, BI_BITFIELDS, 1, 0, {0xF80000, 0x07E0, 0x001F}},
      {"bytes that overflow", 0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB, 1, 0, {}},
      {"more pixels than a bitmap holds", 1 << 20, 1 << 13, 1, BI_RGB, 1, 0, {}},
      {"an unknown compression", 4, 4, 8, 9, 1, 0, {}},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<uint8_t> bits(4096);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib d = dib_header(c.w, c.h, c.bpp, c.compression, c.extra);
    d.h().biPlanes = (WORD)c.planes;
    // Room is made for all the stated entries, so the refusal comes from the count of 17 and not
    // from a table cut short.
    if (c.clr_used) d.h().biClrUsed = c.clr_used, d.info.resize(d.info.size() + 4 * c.clr_used);
    // RLE data without a stated size is refused for that alone; giving one leaves the wrong bit
    // count or the row order as the reason.
    if (c.compression == BI_RLE8 || c.compression == BI_RLE4) d.h().biSizeImage = 16;
    // Clears the error left by the previous case, so the code checked next was set by this call.
    SetLastError(0);
    EXPECT_EQ(CreateDIBSection(dc, d.bi(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 4, 4, 0, 0, 0, 4, bits.data(), d.bi(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 4, 4, bits.data(), d.bi(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(CreateDIBitmap(dc, &d.h(), CBM_INIT, bits.data(), d.bi(), DIB_RGB_COLORS), nullptr);
  }
  DeleteDC(dc);
}

// ---- RLE ---------------------------------------------------------------------

namespace {

// A BMP file of the DIB: file header, info and bits.
std::string write_bmp(const std::string& dir, const char* name, const Dib& d) {
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  // The bits follow directly after both headers and the table, so their offset is the sum of those
  // sizes.
  fh.bfOffBits = (DWORD)(sizeof fh + d.info.size());
  fh.bfSize = (DWORD)(fh.bfOffBits + d.bits.size());
  std::string path = dir + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr) << errno;
  fwrite(&fh, sizeof fh, 1, f);
  fwrite(d.info.data(), 1, d.info.size(), f);
  fwrite(d.bits.data(), 1, d.bits.size(), f);
  fclose(f);
  return path;
}

// Builds a bottom-up DIB around raw RLE data. The size of the data goes into the header, because
// read_dib_format refuses RLE with a size of zero.
Dib rle(int w, int h, int bpp, const std::vector<uint8_t>& data) {
  Dib d = dib_header(w, h, bpp, bpp == 8 ? BI_RLE8 : BI_RLE4, palette(bpp == 8 ? 256 : 16));
  // Colour 0 black: what a fresh bitmap holds where the data skips.
  memset(&d.info[sizeof(BITMAPINFOHEADER)], 0, 4);
  d.bits = data;
  d.h().biSizeImage = (DWORD)data.size();
  return d;
}

}  // namespace

TEST(GdiRle, DecodingEqualsPilsOfTheSameFile) {
  struct Case {
    const char* name;
    int w, h, bpp;
    std::vector<uint8_t> data;
  };
  // A pair of count and value is a run; a zero first byte starts an escape: 0 0 ends the row, 0 1
  // ends the picture, and 0 n with n of 3 or more copies n literal pixels. Literals are padded to
  // an even number of bytes, as the 0 after 20, 21, 22 shows. In RLE4 a run alternates its two
  // nibbles: 5 0x1F gives 1, F, 1, F, 1.
  const std::vector<Case> cases = {
      {"RLE8 runs, an absolute run of odd length, ends of line", 6, 3, 8,
       {3, 7, 3, 9, 0, 0, 0, 3, 20, 21, 22, 0, 2, 5, 0, 0, 1, 200, 5, 201, 0, 1}},
      {"RLE8 rows ended early, a run past the edge cut", 6, 3, 8, {2, 40, 0, 0, 9, 41, 0, 0, 0, 4, 1, 2, 3, 4, 0, 0, 0, 1}},
      {"RLE4 alternating nibbles, absolute runs of even length", 7, 2, 4,
       {5, 0x1F, 2, 0x33, 0, 0, 0, 4, 0xAB, 0xCD, 3, 0x70, 0, 1}},
      {"RLE4 a run past the edge, no end of picture", 4, 2, 4, {9, 0x5A, 0, 0, 4, 0x12}},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib d = rle(c.w, c.h, c.bpp, c.data);
    std::string path = write_bmp(tmp.path(), "rle.bmp", d);
    int pw = 0, ph = 0;
    std::vector<uint32_t> expected;
    ASSERT_TRUE(pil_pixels(path, pw, ph, expected));
    // The size is compared first, so that differing pixels cannot be put down to a file PIL
    // understood differently.
    ASSERT_EQ(pw, c.w);
    ASSERT_EQ(ph, c.h);
    HBITMAP bm = CreateDIBitmap(nullptr, &d.h(), CBM_INIT, d.bits.data(), d.bi(), DIB_RGB_COLORS);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(pixels_of(bm, c.w, c.h), expected);
    DeleteObject(bm);
  }
}

TEST(GdiRle, DeltasSkipAndNothingLandsOutsideThePicture) {
  // 4 x 3, bottom row first: a run, a delta one up, a run past the right
  // edge, an absolute run past it, a delta far beyond the picture.
  const std::vector<uint8_t> data = {2, 1, 0, 2, 0, 1, 9, 2, 0, 0, 0, 5, 3, 3, 3, 3, 3, 0, 0, 2, 200, 200, 1, 1};
  // The data decodes to 1, 1 in the bottom row. The delta 0 2 0 1 keeps x at 2 and goes one row
  // up, where the run of nine leaves two pixels. The five literals fill the top row's four pixels,
  // and the last run, after the delta of 200, 200, lands nowhere.
  Dib d = rle(4, 3, 8, data);
  memset(&d.info[sizeof(BITMAPINFOHEADER)], 0, 16);
  // The data never uses index 0, so a black pixel on the canvas would be one that the decoder
  // should have skipped.
  uint32_t colours[4] = {0, 0xFF0000, 0x00FF00, 0x0000FF};
  memcpy(&d.info[sizeof(BITMAPINFOHEADER)], colours, sizeof colours);
  // The canvas is larger than the picture on every side and white, so a write outside the picture
  // shows, and skipped pixels keep the white.
  Canvas32 c(8, 6, RGB(255, 255, 255));
  EXPECT_EQ(SetDIBitsToDevice(c.dc, 2, 1, 4, 3, 0, 0, 0, 3, d.bits.data(), d.bi(), DIB_RGB_COLORS), 3);
  std::vector<std::pair<COLORREF, char>> legend = {
      {RGB(255, 255, 255), '.'}, {RGB(255, 0, 0), 'r'}, {RGB(0, 255, 0), 'g'}, {RGB(0, 0, 255), 'b'}};
  EXPECT_EQ(c.art(RECT{0, 0, 8, 6}, legend),
            "........|"
            "..bbbb..|"
            "....gg..|"
            "..rr....|"
            "........|"
            "........");
}

TEST(GdiRle, CutDataDrawsWhatItHolds) {
  // Every prefix of valid data: no read past it, no write outside the picture.
  const std::vector<uint8_t> data = {3, 1, 0, 3, 1, 2, 0, 0, 0, 2, 2, 3, 0, 2, 1, 1, 2, 1, 0, 1};
  for (size_t n = 0; n <= data.size(); ++n) {
    // Each prefix lies in a vector of its own with just n bytes, so nothing valid follows the cut.
    // With n of 0 the header states no data, and read_dib_format refuses it.
    Dib d = rle(5, 3, 8, std::vector<uint8_t>(data.begin(), data.begin() + n));
    d.h().biSizeImage = (DWORD)n;
    Canvas32 c(9, 7, RGB(255, 255, 255));
    SetDIBitsToDevice(c.dc, 2, 2, 5, 3, 0, 0, 0, 3, d.bits.data(), d.bi(), DIB_RGB_COLORS);
    RECT outside = c.changed(RGB(255, 255, 255));
    // A short prefix may draw nothing at all; the empty rectangle then has no edges to check.
    if (outside.left < outside.right) {
      // The picture is 5 x 3 at (2, 2), so changes must stay within columns 2 to 6 and rows 2 to
      // 4; right and bottom are exclusive.
      EXPECT_GE(outside.left, 2) << n;
      EXPECT_GE(outside.top, 2) << n;
      EXPECT_LE(outside.right, 7) << n;
      EXPECT_LE(outside.bottom, 5) << n;
    }
  }
}

TEST(GdiDib, PaletteIndexTablesTakeTheDefaultPalette) {
  // DIB_PAL_COLORS: the table holds 16-bit indices into the DC's palette,
  // which is the default one on this device: 13 is red, 19 white.
  Dib d = dib_header(3, -1, 8, BI_RGB);
  // The count is set by hand, because dib_header would add four-byte entries, while these are two
  // bytes each: 6 bytes of table in all.
  d.h().biClrUsed = 3;
  const uint16_t indices[3] = {13, 19, 0};
  d.info.insert(d.info.end(), (const uint8_t*)indices, (const uint8_t*)indices + sizeof indices);
  uint8_t* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, d.bi(), DIB_PAL_COLORS, (void**)&bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  // Pixels 0, 1 and 2 pick table entries 0, 1 and 2, whose indices 13, 19 and 0 then pick red,
  // white and black from the default palette.
  bits[0] = 0, bits[1] = 1, bits[2] = 2;
  EXPECT_EQ(pixels_of(bm, 3, 1), (std::vector<uint32_t>{0xFF0000, 0xFFFFFF, 0x000000}));
  DeleteObject(bm);
}

TEST(GdiDib, AFieldsSectionAnswersItsMasks) {
  Dib d = dib_header(2, 2, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F});
  HBITMAP bm = CreateDIBSection(nullptr, d.bi(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  // The three zeros make room for the 12 bytes of masks that GetDIBits writes behind the 40-byte
  // header; a bare header would be overrun.
  Dib q = dib_header(1, 1, 0, BI_RGB, {0, 0, 0});
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_NE(GetDIBits(dc, bm, 0, 0, nullptr, q.bi(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(q.h().biCompression, (DWORD)BI_BITFIELDS);
  const DWORD* masks = (const DWORD*)(q.info.data() + sizeof(BITMAPINFOHEADER));
  EXPECT_EQ(masks[0], 0xF800u);
  EXPECT_EQ(masks[1], 0x07E0u);
  EXPECT_EQ(masks[2], 0x001Fu);
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectA(bm, sizeof ds, &ds), (int)sizeof ds);
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
  // Two pixels of 16 bits fill one DWORD exactly.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 4);
  DeleteDC(dc);
  DeleteObject(bm);
}

TEST(GdiDib, APackedDibGivesTheSizesOfItsHeaderAndBits) {
  struct Case {
    const char* name;
    Dib dib;
    DWORD size;  // bytes given; 0: the header's own
    DWORD head, bits;
  };
  Dib rle8 = dib_header(4, 4, 8, BI_RLE8, palette(5));
  rle8.h().biSizeImage = 30;
  // The head is 40 bytes plus the table or masks: 3 colours or 3 masks make 52, 5 colours 60. The
  // bits are padded rows: 8 bytes by 3 rows is 24. Given 51 bytes, only 11 remain for a table of
  // 12; given 39, the header itself does not fit.
  const Case cases[] = {
      {"8 bits with 3 colours", dib_header(5, 3, 8, BI_RGB, palette(3)), 0, 52, 24},
      {"fields after the header", dib_header(3, -2, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}), 0, 52, 16},
      {"RLE data of its stated size", rle8, 0, 60, 30},
      {"24 bits, no table", dib_header(2, 2, 24, BI_RGB), 0, 40, 16},
      {"a table cut short", dib_header(5, 3, 8, BI_RGB, palette(3)), 51, 0, 0},
      {"a header cut short", dib_header(5, 3, 8, BI_RGB), 39, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value no case expects, so the failing cases also prove that the size is set to 0
    // and not left alone.
    DWORD bits = 77;
    EXPECT_EQ(kvplat_dib_size(c.dib.info.data(), c.size ? c.size : (DWORD)c.dib.info.size(), DIB_RGB_COLORS, &bits),
              c.head);
    EXPECT_EQ(bits, c.bits);
  }
}

// The pixels of a large bitmap deleted are kept for the next one of its
// size: that one still starts black, whatever the first was painted.
TEST(GdiDib, ALargeBitmapMadeAfterADeletedOneStartsBlack) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  const int w = 640, h = 480;
  // The first round leaves a deleted bitmap painted white; the later rounds ask for the same size
  // again and would see that white if its memory came back uncleared.
  for (int round = 0; round < 3; ++round) {
    HBITMAP b = CreateCompatibleBitmap(screen, w, h);
    ASSERT_TRUE(b);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Filled with a nonzero pattern, so black pixels below can only have been written by
    // GetDIBits.
    std::vector<uint32_t> px((size_t)w * h, 0x12345678u);
    ASSERT_EQ(h, GetDIBits(screen, b, 0, h, px.data(), &bi, DIB_RGB_COLORS));
    size_t lit = 0;
    // Counts pixels with any colour, ignoring the top byte, which holds none.
    for (uint32_t p : px) lit += (p & 0xFFFFFF) != 0;
    EXPECT_EQ(0u, lit) << "round " << round;
    HGDIOBJ old = SelectObject(memory, b);
    RECT all{0, 0, w, h};
    FillRect(memory, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    // The bitmap has to leave the DC before DeleteObject, or it would not be deleted and the next
    // round would have no freed pixels to reuse.
    SelectObject(memory, old);
    DeleteObject(b);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}
