// Test support of the metafile tests: a scene of every call both kinds of
// metafile record, block transfers and DIBs below it, and the output of a command the tests run.
#pragma once
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "windows.h"

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 160, 0);

// A scene of every call a metafile records.
inline void scene(HDC dc) {
  HPEN red = CreatePen(PS_SOLID, 3, kRed), dash = CreatePen(PS_DOT, 1, kBlue);
  HBRUSH green = CreateSolidBrush(kGreen), hatch = CreateHatchBrush(HS_DIAGCROSS, kBlue);
  SaveDC(dc);
  SetWindowOrgEx(dc, -4, -2, nullptr);
  SelectObject(dc, red);
  SelectObject(dc, green);
  Rectangle(dc, 2, 2, 30, 20);
  SelectObject(dc, hatch);
  Ellipse(dc, 34, 2, 70, 26);
  SelectObject(dc, dash);
  MoveToEx(dc, 0, 40, nullptr);
  LineTo(dc, 70, 30);
  POINT tri[] = {{10, 30}, {30, 60}, {2, 55}};
  SetPolyFillMode(dc, WINDING);
  Polygon(dc, tri, 3);
  POINT zig[] = {{40, 40}, {50, 60}, {60, 40}, {70, 60}};
  Polyline(dc, zig, 4);
  SetROP2(dc, R2_NOTXORPEN);
  LineTo(dc, 0, 0);
  SelectObject(dc, green);
  RoundRect(dc, 2, 64, 20, 78, 6, 4);
  Arc(dc, 22, 64, 40, 78, 40, 64, 22, 78);
  Pie(dc, 42, 64, 58, 78, 58, 71, 42, 71);
  Chord(dc, 60, 64, 78, 78, 78, 64, 60, 78);
  SetStretchBltMode(dc, COLORONCOLOR);
  RestoreDC(dc, -1);
  SaveDC(dc);
  IntersectClipRect(dc, 20, 0, 60, 80);
  ExcludeClipRect(dc, 30, 10, 40, 20);
  PatBlt(dc, 0, 0, 80, 30, PATINVERT);
  RestoreDC(dc, -1);
  // Regions combined with the clip: inside a disc, less a hole.
  SaveDC(dc);
  HRGN disc = CreateEllipticRgn(2, 2, 30, 26), hole = CreateRectRgn(10, 8, 16, 14);
  EXPECT_NE(ExtSelectClipRgn(dc, disc, RGN_AND), ERROR);
  EXPECT_NE(ExtSelectClipRgn(dc, hole, RGN_DIFF), ERROR);
  PatBlt(dc, 0, 0, 40, 30, DSTINVERT);
  RestoreDC(dc, -1);
  DeleteObject(disc);
  DeleteObject(hole);
  SetPixel(dc, 75, 5, kRed);
  RECT band{60, 30, 79, 36};
  FillRect(dc, &band, (HBRUSH)(COLOR_HIGHLIGHT + 1));
  band.top = 37, band.bottom = 40;
  FillRect(dc, &band, green);
  PatBlt(dc, 72, 10, 6, 6, DSTINVERT);
  SetTextColor(dc, kBlue);
  SetBkColor(dc, RGB(255, 255, 0));
  SetBkMode(dc, OPAQUE);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  SetTextCharacterExtra(dc, 2);
  TextOutA(dc, 4, 62, "Meta", 4);
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old_font = SelectObject(dc, font);
  TextOutA(dc, 40, 50, "Wq", 2);
  RECT box{50, 62, 78, 76};
  INT gaps[] = {9, 7, 8};
  ExtTextOutA(dc, 50, 63, ETO_OPAQUE | ETO_CLIPPED, &box, "Xyz", 3, gaps);
  ExtTextOutA(dc, 50, 40, 0, nullptr, "ab", 2, nullptr);
  // Laid out by DrawText: wrapped at words with a mnemonic, cut with an ellipsis.
  RECT para{2, 40, 40, 62};
  EXPECT_GT(DrawTextA(dc, "&Draw text wraps", -1, &para, DT_WORDBREAK), 0);
  RECT cut{42, 20, 79, 32};
  EXPECT_GT(DrawTextA(dc, "Cut off here", -1, &cut, DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER), 0);
  EXPECT_EQ(SelectObject(dc, old_font), (HGDIOBJ)font);
  DeleteObject(font);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 2, 2, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  OffsetViewportOrgEx(dc, 1, 1, nullptr);
  Rectangle(dc, 30, 30, 36, 36);
  // One and a half device pixels a unit, the window moved by (-10, 4).
  EXPECT_TRUE(ScaleViewportExtEx(dc, 3, 2, 3, 2, nullptr));
  EXPECT_TRUE(ScaleWindowExtEx(dc, 2, 1, 2, 1, nullptr));
  EXPECT_TRUE(OffsetWindowOrgEx(dc, -10, 4, nullptr));
  Rectangle(dc, 2, 30, 12, 38);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
  DeleteObject(dash);
  DeleteObject(green);
  DeleteObject(hatch);
}

// A monochrome pattern brush of 8 x 8 alternate cells.
inline HBRUSH checked_brush() {
  const WORD checks[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, checks);
  HBRUSH brush = CreatePatternBrush(mono);
  DeleteObject(mono);
  return brush;
}

// A palette of two entries.
inline HPALETTE palette_of(PALETTEENTRY a, PALETTEENTRY b) {
  alignas(LOGPALETTE) uint8_t bytes[sizeof(LOGPALETTE) + sizeof(PALETTEENTRY)] = {};
  LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(bytes);
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  lp->palPalEntry[0] = a;
  lp->palPalEntry[1] = b;
  return CreatePalette(lp);
}

// Block transfers from a DC and of DIBs, polygon sets, framed and inverted
// rectangles, palettes, pattern brushes and regions, below the scene (from
// y 82 to 158).
inline void transfers(HDC dc) {
  HDC src = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(GetDC(nullptr), 8, 6);
  HGDIOBJ old = SelectObject(src, bm);
  PatBlt(src, 0, 0, 8, 6, WHITENESS);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT part{2, 1, 6, 5};
  FillRect(src, &part, red);
  BitBlt(dc, 4, 82, 8, 6, src, 0, 0, SRCCOPY);
  BitBlt(dc, 14, 82, 6, 4, src, 1, 1, SRCINVERT);
  StretchBlt(dc, 22, 82, 16, 12, src, 0, 0, 8, 6, SRCCOPY);
  BitBlt(dc, 40, 82, 6, 6, nullptr, 0, 0, DSTINVERT);
  SelectObject(src, old);
  DeleteObject(bm);
  DeleteDC(src);
  // A 4 x 3 DIB of 24 bits, bottom-up.
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  uint8_t px[3][12];
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) px[y][3 * x] = (uint8_t)(60 * x), px[y][3 * x + 1] = (uint8_t)(100 * y), px[y][3 * x + 2] = 200;
  StretchDIBits(dc, 48, 82, 8, 9, 0, 0, 4, 3, px, &bi, DIB_RGB_COLORS, SRCCOPY);
  SetDIBitsToDevice(dc, 58, 82, 4, 3, 0, 0, 0, 3, px, &bi, DIB_RGB_COLORS);
  // Two squares, one inside the other: alternate filling leaves a hole.
  SelectObject(dc, red);
  POINT sq[] = {{64, 82}, {78, 82}, {78, 96}, {64, 96}, {68, 86}, {74, 86}, {74, 92}, {68, 92}};
  INT counts[] = {4, 4};
  SetPolyFillMode(dc, ALTERNATE);
  PolyPolygon(dc, sq, counts, 2);
  // A palette selected and realised: nothing a true-colour target shows.
  HPALETTE pal = palette_of(PALETTEENTRY{255, 0, 0, 0}, PALETTEENTRY{0, 0, 255, 0});
  HPALETTE old_pal = SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);
  SelectPalette(dc, old_pal, FALSE);
  DeleteObject(pal);
  // Pattern brushes below the rest (from y 120): monochrome cells in the
  // text and background colours, and colour cells.
  const WORD checks[8] = {0xF0, 0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78};
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, checks);
  HBITMAP colour = CreateCompatibleBitmap(GetDC(nullptr), 3, 5);
  HDC cells = CreateCompatibleDC(nullptr);
  HGDIOBJ old_cells = SelectObject(cells, colour);
  PatBlt(cells, 0, 0, 3, 5, WHITENESS);
  SetPixel(cells, 1, 1, kGreen);
  SetPixel(cells, 2, 4, kBlue);
  SelectObject(cells, old_cells);
  DeleteDC(cells);
  HBRUSH mono_brush = CreatePatternBrush(mono), colour_brush = CreatePatternBrush(colour);
  DeleteObject(mono);
  DeleteObject(colour);
  SetTextColor(dc, kBlue);
  SetBkColor(dc, RGB(255, 255, 0));
  HGDIOBJ old_brush = SelectObject(dc, mono_brush);
  PatBlt(dc, 2, 120, 30, 18, PATCOPY);
  SelectObject(dc, colour_brush);
  Rectangle(dc, 36, 120, 76, 138);
  // A brush of a packed DIB: 4 x 2 cells of 24 bits, bottom row first,
  // across both fills.
  struct {
    BITMAPINFOHEADER h;
    uint8_t rows[2][12];
  } packed{{sizeof(BITMAPINFOHEADER), 4, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
           {{0, 0, 255, 255, 255, 255, 0, 160, 0, 255, 255, 255}, {255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 255}}};
  HBRUSH dib_brush = CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS);
  LOGBRUSH dib_lb{};
  EXPECT_EQ(GetObjectA(dib_brush, sizeof dib_lb, &dib_lb), (int)sizeof dib_lb);
  EXPECT_EQ(dib_lb.lbStyle, (UINT)BS_DIBPATTERN);
  SelectObject(dc, dib_brush);
  PatBlt(dc, 20, 128, 40, 8, PATCOPY);
  SelectObject(dc, old_brush);
  DeleteObject(mono_brush);
  DeleteObject(colour_brush);
  DeleteObject(dib_brush);
  // Regions painted below the rest (from y 140), and one selected as the clip.
  HRGN round = CreateEllipticRgn(2, 140, 40, 158), box = CreateRectRgn(44, 140, 78, 158);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kRed);
  FillRgn(dc, round, hatch);
  FrameRgn(dc, round, (HBRUSH)GetStockObject(BLACK_BRUSH), 2, 1);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  SetROP2(dc, R2_COPYPEN);
  PaintRgn(dc, box);
  OffsetRgn(box, 10, 4);
  InvertRgn(dc, box);
  SaveDC(dc);
  SelectClipRgn(dc, round);
  PatBlt(dc, 0, 150, 80, 4, BLACKNESS);
  RestoreDC(dc, -1);
  DeleteObject(hatch);
  DeleteObject(round);
  DeleteObject(box);
  RECT frame{44, 98, 78, 108};
  FrameRect(dc, &frame, red);
  RECT inverted{50, 104, 70, 118};
  InvertRect(dc, &inverted);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

// The scene, then the transfers below it.
inline void scene_and_transfers(HDC dc) {
  SaveDC(dc);
  scene(dc);
  RestoreDC(dc, -1);
  transfers(dc);
}

// The output of a command and its exit status.
inline int run(const std::string& cmd, std::string& out) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  return pclose(p);
}

// The bits written to the file and read by an independent checker of
// tools/ (its script path below KV_TOOLS_DIR): its exit status, -1 when the
// file cannot be written.
inline int check_with_reader(const char* script, const std::string& path, const std::vector<uint8_t>& bits,
                             std::string& out) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return -1;
  const bool whole = fwrite(bits.data(), 1, bits.size(), f) == bits.size();
  if (fclose(f) != 0 || !whole) return -1;
  return run(std::string("/usr/bin/python3 ") + KV_TOOLS_DIR + "/" + script + " '" + path + "'", out);
}
