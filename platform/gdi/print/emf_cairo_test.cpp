// A page recorded as an enhanced metafile and written into a PDF as
// vectors: poppler finds its text and its two images (the DIB and the
// pixels of a raster operation), and its picture matches the page the PNG
// printer rasters from the same records, also where the clip changes
// between texts and where it stays the same across records.
#include <sstream>

#include "print.h"
#include "print_fixture.h"

namespace {

using kvprinttest::printer_dc;
using kvprinttest::PrintRoot;
using kvprinttest::run;

// Text, shapes, a DIB and an inverted area, drawn on dc in its pixels.
void draw_shapes(HDC dc) {
  LOGFONTA lf{};
  lf.lfHeight = -80;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  strcpy(lf.lfFaceName, "MS UI Gothic");
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 200, 200, "Vector page 42", 14);
  // "Printing" in Japanese, on a grey box of its own.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0xC0, 0xC0, 0xC0));
  TextOutA(dc, 200, 400, "\x88\xf3\x8d\xfc", 4);
  SelectObject(dc, old_font);
  DeleteObject(font);

  HPEN pen = CreatePen(PS_SOLID, 9, RGB(0, 0, 0x80));
  HBRUSH brush = CreateSolidBrush(RGB(0x20, 0x20, 0x20));
  HGDIOBJ old_pen = SelectObject(dc, pen), old_brush = SelectObject(dc, brush);
  Rectangle(dc, 200, 700, 800, 1100);
  Ellipse(dc, 1000, 700, 1600, 1100);
  const POINT triangle[] = {{200, 1800}, {800, 1300}, {800, 1800}};
  Polygon(dc, triangle, 3);
  Pie(dc, 1000, 1300, 1600, 1800, 1600, 1550, 1300, 1300);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  HPEN dashes = CreatePen(PS_DASH, 1, 0);
  SelectObject(dc, dashes);
  MoveToEx(dc, 200, 2000, nullptr);
  LineTo(dc, 1600, 2000);
  SelectObject(dc, old_pen);
  DeleteObject(dashes);
  SelectObject(dc, old_brush);
  DeleteObject(brush);

  // A 2 x 2 chequer of black and white, 300 pixels a square.
  struct {
    BITMAPINFOHEADER h;
    uint32_t px[4];
  } dib{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {0, 0xFFFFFF, 0xFFFFFF, 0}};
  StretchDIBits(dc, 200, 2200, 600, 600, 0, 0, 2, 2, dib.px, (const BITMAPINFO*)&dib, DIB_RGB_COLORS, SRCCOPY);
  // The right half of the chequer and of the rectangle inverted.
  PatBlt(dc, 500, 2200, 300, 600, DSTINVERT);
  PatBlt(dc, 500, 700, 300, 400, DSTINVERT);
}

// In tenths of a millimetre (y up) inside a clip rectangle: centred text on
// its baseline's bottom, a shape half clipped, wide and dotted lines, an arc,
// a hatched fill and characters a face lacks.
void draw_mapped(HDC dc) {
  SetMapMode(dc, MM_LOMETRIC);
  IntersectClipRect(dc, 100, -100, 1500, -2000);
  LOGFONTA lf{};
  lf.lfHeight = -60;
  strcpy(lf.lfFaceName, "MS UI Gothic");
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
  SetTextColor(dc, RGB(0x80, 0, 0));
  TextOutA(dc, 800, -300, "Centred 7", 9);
  SelectObject(dc, old_font);
  DeleteObject(font);
  // A Latin face without the Japanese characters, which the core takes from
  // a stand-in face: drawn as the core draws it.
  strcpy(lf.lfFaceName, "Arial");
  font = CreateFontIndirectA(&lf);
  SelectObject(dc, font);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  TextOutA(dc, 1000, -1800, "\x88\xf3\x8d\xfc", 4);
  SelectObject(dc, old_font);
  DeleteObject(font);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0x60, 0));
  HGDIOBJ old_brush = SelectObject(dc, brush);
  Rectangle(dc, 0, -400, 600, -700);  // its left part outside the clip
  Ellipse(dc, 800, -400, 1400, -700);
  HPEN wide = CreatePen(PS_SOLID, 20, RGB(0, 0, 0xFF));
  HGDIOBJ old_pen = SelectObject(dc, wide);
  const POINT zigzag[] = {{200, -800}, {500, -1100}, {800, -800}, {1100, -1100}};
  Polyline(dc, zigzag, 4);
  Arc(dc, 200, -1200, 800, -1600, 800, -1400, 200, -1400);
  SelectObject(dc, old_pen);
  DeleteObject(wide);
  HPEN dots = CreatePen(PS_DOT, 1, 0);
  SelectObject(dc, dots);
  MoveToEx(dc, 200, -1700, nullptr);
  LineTo(dc, 1400, -1700);
  SelectObject(dc, old_pen);
  DeleteObject(dots);
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, 0);
  SelectObject(dc, hatch);
  Rectangle(dc, 900, -1200, 1400, -1600);
  SelectObject(dc, old_brush);
  DeleteObject(brush);
  DeleteObject(hatch);
}

// A 120-pixel Arial selected into dc for transparent text; the font it
// replaced in old.
HFONT select_arial(HDC dc, HGDIOBJ& old) {
  LOGFONTA lf{};
  lf.lfHeight = -120;
  strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirectA(&lf);
  old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  return font;
}

// Texts under a clip that changes between them: the first whole, the
// second cut by a clip rectangle, the third whole again once the clip is
// restored.
void draw_clips(HDC dc) {
  HGDIOBJ old_font = nullptr;
  HFONT font = select_arial(dc, old_font);
  TextOutA(dc, 200, 200, "Whole before", 12);
  SaveDC(dc);
  IntersectClipRect(dc, 200, 400, 600, 460);
  TextOutA(dc, 200, 400, "Cut in half", 11);
  RestoreDC(dc, -1);
  TextOutA(dc, 200, 700, "Whole after", 11);
  SelectObject(dc, old_font);
  DeleteObject(font);
}

// Records drawn one after another under one clip, each leaving the cairo
// state as the next must not find it: a dashed line before solid ones, a
// text cut by its own rectangle before a text beside it, a DIB before a
// box, an inverted area (drawn by the core) before more lines, a saved and
// restored state that leaves the clip as it was, then a smaller clip.
void draw_held(HDC dc) {
  IntersectClipRect(dc, 100, 100, 2200, 3000);
  HPEN dashes = CreatePen(PS_DASH, 1, 0), solid = CreatePen(PS_SOLID, 3, 0);
  HGDIOBJ old_pen = SelectObject(dc, dashes);
  MoveToEx(dc, 200, 200, nullptr);
  LineTo(dc, 2000, 200);
  SelectObject(dc, solid);
  for (int y = 240; y <= 560; y += 40) {
    MoveToEx(dc, 200, y, nullptr);
    LineTo(dc, 2000, y);
  }
  HGDIOBJ old_font = nullptr;
  HFONT font = select_arial(dc, old_font);
  RECT cell{200, 650, 600, 710};
  ExtTextOutA(dc, 200, 650, ETO_CLIPPED, &cell, "Cut by its cell", 15, nullptr);
  TextOutA(dc, 1000, 650, "Beside the cell", 15);
  struct {
    BITMAPINFOHEADER h;
    uint32_t px[4];
  } dib{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {0, 0xFFFFFF, 0xFFFFFF, 0}};
  StretchDIBits(dc, 200, 900, 400, 400, 0, 0, 2, 2, dib.px, (const BITMAPINFO*)&dib, DIB_RGB_COLORS, SRCCOPY);
  // Light enough not to count as dark, so that the lines' pixels weigh.
  HBRUSH brush = CreateSolidBrush(RGB(0x80, 0xFF, 0x80));
  HGDIOBJ old_brush = SelectObject(dc, brush);
  Rectangle(dc, 800, 900, 1400, 1300);
  PatBlt(dc, 1600, 900, 400, 400, DSTINVERT);
  for (int y = 1400; y <= 1600; y += 50) {
    MoveToEx(dc, 200, y, nullptr);
    LineTo(dc, 2000, y);
  }
  SaveDC(dc);
  SetBkColor(dc, RGB(0xC0, 0xC0, 0xC0));
  RestoreDC(dc, -1);
  Rectangle(dc, 200, 1700, 2000, 1900);
  IntersectClipRect(dc, 100, 100, 1000, 3000);
  Rectangle(dc, 200, 2000, 2000, 2200);
  TextOutA(dc, 200, 2300, "Left of the cut", 15);
  SelectObject(dc, old_font);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(font);
  DeleteObject(brush);
  DeleteObject(dashes);
  DeleteObject(solid);
}

TEST(PrintVectors, APdfPageOfRecordsHoldsItsTextAndMatchesThePngPage) {
  const struct {
    const char* what;
    void (*draw)(HDC);
    std::vector<std::string> texts;
    int images;  // the DIBs and the areas only the drawing core draws
  } cases[] = {
      // "Printing" in Japanese as the second text.
      {"shapes", draw_shapes, {"Vector page 42", "\xe5\x8d\xb0\xe5\x88\xb7"}, 3},
      {"mapped", draw_mapped, {"Centred 7"}, 2},
      {"clips", draw_clips, {"Whole before", "Whole after"}, 0},
      {"held", draw_held, {"Beside the cell", "Left of the"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrintRoot root;
    HDC png = printer_dc("KV PNG");
    ASSERT_TRUE(png);
    int w = GetDeviceCaps(png, HORZRES), h = GetDeviceCaps(png, VERTRES);
    RECT frame{0, 0, GetDeviceCaps(png, HORZSIZE) * 100, GetDeviceCaps(png, VERTSIZE) * 100};
    HDC rec = CreateEnhMetaFileA(png, nullptr, &frame, nullptr);
    ASSERT_TRUE(rec);
    c.draw(rec);
    HENHMETAFILE emf = CloseEnhMetaFile(rec);
    ASSERT_TRUE(emf);
    std::vector<uint8_t> bits(GetEnhMetaFileBits(emf, 0, nullptr));
    ASSERT_EQ(GetEnhMetaFileBits(emf, (UINT)bits.size(), bits.data()), bits.size());

    // The PNG printer's page: the records played by the drawing core.
    std::string raster = root.path() + "/page.png";
    DOCINFOA di{sizeof di, "page", raster.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(png, &di), 0);
    ASSERT_GT(StartPage(png), 0);
    RECT all{0, 0, w, h};
    ASSERT_TRUE(PlayEnhMetaFile(png, emf, &all));
    ASSERT_GT(EndPage(png), 0);
    ASSERT_GT(EndDoc(png), 0);
    DeleteDC(png);
    DeleteEnhMetaFile(emf);

    // The PDF page of the same records.
    std::string pdf = root.path() + "/page.pdf";
    kvprint::Page page;
    page.geometry = kvprint::page_geometry(kvprint::default_settings(*kvprint::find_printer("KV PDF")).dm);
    ASSERT_EQ(page.geometry.printable_width(), w);
    page.records = &bits;
    kvprint::Destination to{pdf, false};
    auto sink = kvprint::make_sink(kvprint::Output::kPdf, fopen(pdf.c_str(), "wb"), to, "page");
    ASSERT_TRUE(sink->add_page(page));
    ASSERT_TRUE(sink->finish());

    std::string text;
    ASSERT_EQ(run("pdftotext '" + pdf + "' -", text), 0);
    for (const std::string& t : c.texts) EXPECT_NE(text.find(t), std::string::npos) << t << " in " << text;
    // The shapes and text are not pictures.
    std::string images;
    ASSERT_EQ(run("pdfimages -list '" + pdf + "' | awk '$3 == \"image\"' | wc -l", images), 0);
    EXPECT_EQ(std::stoi(images), c.images) << images;

    std::string ignored, compared;
    ASSERT_EQ(run("pdftoppm -r 300 -png -singlefile '" + pdf + "' '" + root.path() + "/seen'", ignored), 0);
    std::string border = std::to_string(page.geometry.border);
    ASSERT_EQ(run("/usr/bin/python3 " KV_PRINT_DIR "/page_compare.py '" + raster + "' '" + root.path() + "/seen.png' " +
                      border + " " + border,
                  compared),
              0);
    long dark = 0, differing = -1;
    std::istringstream(compared) >> dark >> differing;
    EXPECT_GT(dark, 100L * 100);  // the page holds what was drawn
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, dark / 1000) << compared;
  }
}

}  // namespace
