// A page recorded as an enhanced metafile and written into a PDF as
// vectors: poppler finds its text and its two images (the DIB and the
// pixels of a raster operation), and its picture matches the page the PNG
// printer rasters from the same records.
#include <sstream>

#include "print.h"
#include "print_fixture.h"

namespace {

using kvprinttest::printer_dc;
using kvprinttest::PrintRoot;
using kvprinttest::run;

// Text, shapes, a DIB and an inverted area, drawn on dc.
void draw_page(HDC dc) {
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

TEST(PrintVectors, APdfPageOfRecordsHoldsItsTextAndMatchesThePngPage) {
  PrintRoot root;
  HDC png = printer_dc("KV PNG");
  ASSERT_TRUE(png);
  int w = GetDeviceCaps(png, HORZRES), h = GetDeviceCaps(png, VERTRES);
  RECT frame{0, 0, GetDeviceCaps(png, HORZSIZE) * 100, GetDeviceCaps(png, VERTSIZE) * 100};
  HDC rec = CreateEnhMetaFileA(png, nullptr, &frame, nullptr);
  ASSERT_TRUE(rec);
  draw_page(rec);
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
  EXPECT_NE(text.find("Vector page 42"), std::string::npos) << text;
  EXPECT_NE(text.find("\xe5\x8d\xb0\xe5\x88\xb7"), std::string::npos) << text;
  // Only the DIB and the inverted areas are pictures: the shapes and text are not.
  std::string images;
  ASSERT_EQ(run("pdfimages -list '" + pdf + "' | awk '$3 == \"image\"' | wc -l", images), 0);
  EXPECT_EQ(std::stoi(images), 3) << images;

  std::string ignored, compared;
  ASSERT_EQ(run("pdftoppm -r 300 -png -singlefile '" + pdf + "' '" + root.path() + "/seen'", ignored), 0);
  std::string border = std::to_string(page.geometry.border);
  ASSERT_EQ(run("/usr/bin/python3 " KV_PRINT_DIR "/page_compare.py '" + raster + "' '" + root.path() + "/seen.png' " +
                    border + " " + border,
                compared),
            0);
  long dark = 0, differing = -1;
  std::istringstream(compared) >> dark >> differing;
  EXPECT_GT(dark, 600L * 400);  // the page holds what was drawn
  EXPECT_GE(differing, 0);
  EXPECT_LT(differing, dark / 1000) << compared;
}

}  // namespace
