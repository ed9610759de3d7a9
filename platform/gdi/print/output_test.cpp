// What the jobs write, read back by independent readers: the PNG pages by
// PIL, the PDF documents by poppler's pdfinfo and pdftoppm.
#include <cairo.h>

#include <sstream>

#include "gdi_printer.h"
#include "print.h"

#include "print_fixture.h"

namespace {

using kvprinttest::Choice;
using kvprinttest::exists;
using kvprinttest::printer_dc;
using kvprinttest::PrintRoot;
using kvprinttest::run;

// What page_probe.py says of a picture: its size, its dark pixels and the
// colours at the points asked for.
struct Probe {
  int width = 0, height = 0;
  long dark = -1;
  std::vector<std::string> colours;
};

Probe probe(const std::string& file, const std::vector<POINT>& points = {}) {
  std::string cmd = "/usr/bin/python3 " KV_PRINT_DIR "/page_probe.py '" + file + "'";
  for (const POINT& p : points) cmd += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  std::string out;
  Probe r;
  if (run(cmd, out) != 0) return r;
  std::istringstream in(out);
  in >> r.width >> r.height >> r.dark;
  for (std::string c; in >> c;) r.colours.push_back(c);
  return r;
}

constexpr int kRule = 100;  // the grid's spacing in pixels

// A grid of one-pixel rules every kRule pixels over the printable area.
void draw_grid(HDC dc) {
  int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
  for (int x = 0; x < w; x += kRule) {
    MoveToEx(dc, x, 0, nullptr);
    LineTo(dc, x, h);
  }
  for (int y = 0; y < h; y += kRule) {
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, w, y);
  }
}

TEST(PrintOutput, PngPagesHoldTheRuledGridExactly) {
  PrintRoot root;
  std::string out = root.path() + "/grid.png";
  HDC dc = printer_dc("KV PNG");
  DOCINFOA di{sizeof di, "grid", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  draw_grid(dc);
  ASSERT_GT(EndPage(dc), 0);
  // Page 2: an inch square one inch in, in thousandths of an inch.
  ASSERT_GT(StartPage(dc), 0);
  SetMapMode(dc, MM_HIENGLISH);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Rectangle(dc, 1000, -1000, 2000, -2000);
  ASSERT_GT(EndPage(dc), 0);
  // Page 3: DRAWPATTERNRECT in device units whatever the mapping.
  ASSERT_GT(StartPage(dc), 0);
  SetMapMode(dc, MM_LOMETRIC);
  // Black, then a half grey, then black with white inside it.
  const DRAWPATRECT rects[] = {
      {{10, 20}, {30, 40}, 0, 0}, {{100, 100}, {10, 10}, 2, 50}, {{200, 200}, {20, 20}, 0, 0}, {{205, 205}, {10, 10}, 1, 0}};
  for (const DRAWPATRECT& r : rects) EXPECT_EQ(Escape(dc, DRAWPATTERNRECT, sizeof r, (LPCSTR)&r, nullptr), 1);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  const int w = 2380, h = 3408;  // A4 at 300 dpi less a sixth of an inch on each side
  const int columns = (w + kRule - 1) / kRule, rows = (h + kRule - 1) / kRule;
  Probe grid = probe(out, {{0, 0}, {100, 50}, {50, 100}, {2300, 3400}, {50, 50}, {2379, 3407}});
  EXPECT_EQ(grid.width, w);
  EXPECT_EQ(grid.height, h);
  EXPECT_EQ(grid.dark, (long)columns * h + (long)rows * w - (long)columns * rows);
  EXPECT_EQ(grid.colours, (std::vector<std::string>{"000000", "000000", "000000", "000000", "ffffff", "ffffff"}));

  Probe square = probe(root.path() + "/grid-2.png", {{299, 299}, {300, 300}, {599, 599}, {600, 600}});
  EXPECT_EQ(square.dark, 300L * 300);
  EXPECT_EQ(square.colours, (std::vector<std::string>{"ffffff", "000000", "000000", "ffffff"}));

  Probe pattern = probe(root.path() + "/grid-3.png", {{10, 20}, {39, 59}, {40, 60}, {109, 109}, {202, 202}, {207, 207}});
  EXPECT_EQ(pattern.dark, 30L * 40 + 20 * 20 - 10 * 10);
  EXPECT_EQ(pattern.colours,
            (std::vector<std::string>{"000000", "000000", "ffffff", "808080", "000000", "ffffff"}));
  EXPECT_FALSE(exists(root.path() + "/grid-4.png"));
}

// The pixels of a PNG file, 0x00RRGGBB, top row first, and its size; empty
// when it cannot be read.
std::vector<uint32_t> png_pixels(const std::string& file, int* w, int* h) {
  std::vector<uint32_t> px;
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    *w = cairo_image_surface_get_width(s), *h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s) / 4;
    const uint32_t* data = (const uint32_t*)cairo_image_surface_get_data(s);
    for (int y = 0; y < *h; ++y)
      for (int x = 0; x < *w; ++x) px.push_back(data[(size_t)y * stride + x] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return px;
}

// The state a scene is drawn in: tenths of a millimetre, a font, colours,
// centred text and a clip.
void set_scene_state(HDC dc, HFONT font) {
  SetMapMode(dc, MM_LOMETRIC);
  SetViewportOrgEx(dc, 30, 40, nullptr);
  SelectObject(dc, font);
  SetTextColor(dc, RGB(0x80, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_CENTER | TA_BASELINE);
  IntersectClipRect(dc, 50, -50, 1500, -1500);
  MoveToEx(dc, 100, -1400, nullptr);
}

// Text (Latin and Japanese), shapes cut by the clip and rules from the position.
void draw_scene(HDC dc) {
  TextOutA(dc, 700, -200, "Scene text 17", 13);
  TextOutA(dc, 700, -400, "\x88\xf3\x8d\xfc\x83\x79\x81\x5b\x83\x57", 10);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0xFF));
  HPEN wide = CreatePen(PS_SOLID, 8, RGB(0, 0x60, 0));
  HGDIOBJ old_brush = SelectObject(dc, hatch), old_pen = SelectObject(dc, wide);
  Rectangle(dc, 0, -600, 600, -1000);
  Ellipse(dc, 800, -600, 1700, -1000);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(wide);
  DeleteObject(hatch);
  for (int x = 100; x <= 1400; x += 100) LineTo(dc, x, x % 200 ? -1100 : -1400);
  // DrawText lays out in the page's pixels: wrapped words with a mnemonic,
  // and a line cut with an ellipsis by the clip's edge.
  RECT para{100, -1150, 700, -1450};
  EXPECT_GT(DrawTextA(dc, "&Wrapped words of a paragraph", -1, &para, DT_WORDBREAK | DT_CENTER), 0);
  RECT cut{800, -1150, 1600, -1250};
  EXPECT_GT(DrawTextA(dc, "A line far too long to fit its box", -1, &cut, DT_SINGLELINE | DT_END_ELLIPSIS), 0);
}

TEST(PrintOutput, PngPagesAreThePixelsOfTheDrawingWhereverItsStateWasSet) {
  PrintRoot root;
  LOGFONTA lf{};
  lf.lfHeight = -50;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  strcpy(lf.lfFaceName, "MS Gothic");
  HFONT font = CreateFontIndirectA(&lf);
  std::string out = root.path() + "/scene.png";
  HDC dc = printer_dc("KV PNG");
  DOCINFOA di{sizeof di, "scene", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  // Page 1 takes the state set before it, page 2 sets it itself.
  int fresh = SaveDC(dc);
  set_scene_state(dc, font);
  ASSERT_GT(StartPage(dc), 0);
  draw_scene(dc);
  ASSERT_GT(EndPage(dc), 0);
  RestoreDC(dc, fresh);
  ASSERT_GT(StartPage(dc), 0);
  set_scene_state(dc, font);
  draw_scene(dc);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES), dpi = GetDeviceCaps(dc, LOGPIXELSX);
  DeleteDC(dc);

  // The scene drawn directly on a memory DC of the printer's resolution.
  HDC direct = CreateCompatibleDC(nullptr);
  gdi_set_dc_resolution(direct, dpi, dpi);
  uint32_t* px = nullptr;
  HBITMAP page = kvprint::page_pixels(direct, w, h, &px);
  ASSERT_TRUE(page);
  HGDIOBJ old = SelectObject(direct, page);
  std::fill(px, px + (size_t)w * h, 0xFFFFFF);
  set_scene_state(direct, font);
  draw_scene(direct);
  GdiFlush();
  long dark = 0;
  for (size_t i = 0; i < (size_t)w * h; ++i) dark += px[i] != 0xFFFFFF;
  EXPECT_GT(dark, 50L * 1000) << "the scene is drawn";

  for (const std::string& file : {out, root.path() + "/scene-2.png"}) {
    int pw = 0, ph = 0;
    std::vector<uint32_t> seen = png_pixels(file, &pw, &ph);
    ASSERT_EQ(pw, w) << file;
    ASSERT_EQ(ph, h) << file;
    long differing = 0;
    for (size_t i = 0; i < seen.size(); ++i) differing += seen[i] != px[i];
    EXPECT_EQ(differing, 0) << file;
  }
  SelectObject(direct, old);
  DeleteObject(page);
  DeleteDC(direct);
  DeleteObject(font);
}

// The value of a pdfinfo field ("Pages", "Title", "Page size").
std::string pdf_field(const std::string& info, const std::string& name) {
  std::istringstream in(info);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + ":", 0) == 0) {
      size_t v = line.find_first_not_of(' ', name.size() + 1);
      return v == std::string::npos ? "" : line.substr(v);
    }
  return "";
}

TEST(PrintOutput, APdfHasAPageForEachPageAtThePapersSizeAndTheDocumentsTitle) {
  PrintRoot root;
  const struct {
    const char* what;
    Choice choice;
    double width, height;  // points: A4 is 210 x 297 mm
  } cases[] = {
      {"portrait", {}, 595.28, 841.89},
      {"landscape", {DM_ORIENTATION, DMORIENT_LANDSCAPE}, 841.89, 595.28},
  };
  for (const auto& c : cases) {
    std::string out = root.path() + "/" + c.what + ".pdf";
    HDC dc = printer_dc("KV PDF", c.choice);
    // "Print test" in Japanese.
    DOCINFOA di{sizeof di, "\x88\xf3\x8d\xfc\x83\x65\x83\x58\x83\x67 1", out.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    // The font is chosen before the first page and kept over the pages.
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(12, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfCharSet = SHIFTJIS_CHARSET;
    strcpy(lf.lfFaceName, "MS Mincho");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old_font = SelectObject(dc, font);
    for (int page = 1; page <= 3; ++page) {
      ASSERT_GT(StartPage(dc), 0);
      // A black square of page * 100 pixels at (100, 100).
      PatBlt(dc, 100, 100, page * 100, page * 100, BLACKNESS);
      // "Page" in Japanese and its number, then a Latin line under it.
      std::string title = "\x83\x79\x81\x5b\x83\x57 " + std::to_string(page);
      std::string latin = "Latin line " + std::to_string(page);
      TextOutA(dc, 100, 600, title.c_str(), (int)title.size());
      TextOutA(dc, 100, 800, latin.c_str(), (int)latin.size());
      ASSERT_GT(EndPage(dc), 0);
    }
    SelectObject(dc, old_font);
    DeleteObject(font);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);

    std::string info;
    ASSERT_EQ(run("pdfinfo '" + out + "'", info), 0) << c.what;
    EXPECT_EQ(pdf_field(info, "Pages"), "3") << c.what;
    EXPECT_EQ(pdf_field(info, "Title"), "\xe5\x8d\xb0\xe5\x88\xb7\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88 1") << c.what;
    double pw = 0, ph = 0;
    sscanf(pdf_field(info, "Page size").c_str(), "%lf x %lf", &pw, &ph);
    EXPECT_NEAR(pw, c.width, 0.5) << c.what;
    EXPECT_NEAR(ph, c.height, 0.5) << c.what;

    // The text is text: every page's strings, in the order of the pages.
    std::string text;
    ASSERT_EQ(run("pdftotext '" + out + "' -", text), 0) << c.what;
    size_t at = 0;
    for (int page = 1; page <= 3; ++page)
      for (const std::string& want : {"\xe3\x83\x9a\xe3\x83\xbc\xe3\x82\xb8 " + std::to_string(page),
                                      "Latin line " + std::to_string(page)}) {
        size_t found = text.find(want, at);
        EXPECT_NE(found, std::string::npos) << c.what << ": " << want << " after " << at << " in " << text;
        if (found != std::string::npos) at = found + want.size();
      }

    // Rendered at 300 dpi, page 2's square lies a sixth of an inch further
    // in (the unprintable border), 200 pixels wide.
    std::string ignored;
    ASSERT_EQ(run("pdftoppm -r 300 -f 2 -l 2 -png '" + out + "' '" + root.path() + "/seen'", ignored), 0);
    Probe seen = probe(root.path() + "/seen-2.png", {{146, 146}, {152, 152}, {347, 347}, {353, 353}});
    EXPECT_NEAR(seen.width, c.width * 300 / 72, 1) << c.what;
    EXPECT_EQ(seen.colours, (std::vector<std::string>{"ffffff", "000000", "000000", "ffffff"})) << c.what;
    // Above the text (at y 600 and below) only the square is dark.
    ASSERT_EQ(run("pdftoppm -r 300 -f 2 -l 2 -x 0 -y 0 -W 500 -H 500 -png -singlefile '" + out + "' '" + root.path() +
                      "/square'",
                  ignored),
              0);
    EXPECT_NEAR(probe(root.path() + "/square.png").dark, 200L * 200, 2 * 200 * 2) << c.what;
  }
}

}  // namespace
