// The grid lines' pixels: where they are drawn in each grid-lines mode, in
// the button face or, on a detail band of that colour, the button shadow;
// no line between rows whose value is suppressed; and column lines that
// stop between two pages of rows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/api/rzservices.h"
#include "paint_fixture.h"
#include "rows/api/rzgroups.h"
#include "present/api/rzgrid.h"

namespace {

using namespace painttest;

constexpr COLORREF kFace = RGB(0x40, 0x80, 0xC0), kShadow = RGB(0x30, 0x60, 0x20);
constexpr uint32_t kWhite = 0xFFFFFF;

// Columns a (2 to 62) and b (64 to 124) under a 20-pixel header; rows of
// 20 pixels from 21 down: row r's bottom line is at 40 + 20 r.
std::string grid(const std::string& more = "", const std::string& detail_color = "16777215") {
  return "release 7;\r\nrowscriber(units=1 processing=1 grid.lines=0)\r\nheader(height=20)\r\nsummary(height=0)\r\n"
         "footer(height=0)\r\ndetail(height=20 color=\"" +
         detail_color +
         "\")\r\ntable(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\"))\r\n"
         "text(name=a_t band=header x=\"2\" y=\"2\" height=\"16\" width=\"60\" text=\"\")\r\n"
         "text(name=b_t band=header x=\"64\" y=\"2\" height=\"16\" width=\"60\" text=\"\")\r\n"
         "column(name=a band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" background.mode=\"1\")\r\n"
         "column(name=b band=detail id=2 x=\"64\" y=\"2\" height=\"16\" width=\"60\" background.mode=\"1\")\r\n" +
         more + "data(\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\")\r\n";
}

std::string decimal(COLORREF c) { return std::to_string(static_cast<unsigned long>(c)); }

// Only the grid lines, drawn on a white canvas.
void lines_only(Painted& p) {
  PatBlt(p.canvas().dc(), 0, 0, p.in()->client_width, p.in()->client_height, WHITENESS);
  RZ_PAINT_CONTEXT c = context_on(p.canvas().dc());
  rzGridLinesPaint(p.in(), &c);
}

// A pixel the canvas should show, and what it stands for.
struct Pixel {
  int x, y;
  uint32_t color;
  const char* what;
};

void expect_pixels(const Painted& p, std::initializer_list<Pixel> pixels) {
  for (const Pixel& q : pixels) EXPECT_EQ(q.color, p.at(q.x, q.y)) << q.what << " (" << q.x << "," << q.y << ")";
}

TEST(GridLines, WhereEachModeDrawsThem) {
  SysColours colours({{COLOR_BTNFACE, kFace}, {COLOR_BTNSHADOW, kShadow}});
  Painted p(grid(), 300, 150);
  ASSERT_NE(p.in(), nullptr) << p.error();
  RZ_INSTANCE* in = p.in();
  // A preview sheet as large as the window, without margins.
  in->page_width = 300;
  in->page_height = 150;
  struct Case {
    int16_t mode;
    bool preview;
    bool drawn;
  } cases[] = {{0, false, true}, {0, true, true}, {1, false, false}, {1, true, false},
               {2, false, true}, {2, true, false}, {3, false, false}, {3, true, true}};
  for (const Case& c : cases) {
    in->grid_lines = c.mode;
    if (c.preview) in->state1 |= RZ_SF1_PRINT_PREVIEW;
    else in->state1 &= ~RZ_SF1_PRINT_PREVIEW;
    lines_only(p);
    const uint32_t line = c.drawn ? pixel_of(kFace) : kWhite;
    EXPECT_EQ(line, p.at(62, 30)) << "a's right edge, mode " << c.mode << " preview " << c.preview;
    EXPECT_EQ(line, p.at(30, 20)) << "under the header";
    EXPECT_EQ(line, p.at(100, 40)) << "under row 0";
  }
  in->state1 &= ~RZ_SF1_PRINT_PREVIEW;
}

TEST(GridLines, TheirPlacesOnScreen) {
  SysColours colours({{COLOR_BTNFACE, kFace}, {COLOR_BTNSHADOW, kShadow}});
  Painted p(grid(), 300, 150);
  ASSERT_NE(p.in(), nullptr) << p.error();
  p.paint();
  const uint32_t face = pixel_of(kFace);
  expect_pixels(p, {
      {62, 1, face, "a's line from 1 below the header's top"},
      {62, 0, kWhite, "not through the header's top"},
      {124, 0, face, "the last column's through the whole header"},
      {61, 30, kWhite, "one pixel wide"},
      {63, 30, kWhite, "one pixel wide"},
      {0, 40, face, "row lines from the document's left edge"},
      {125, 40, kWhite, "to the last column's edge"},
      {30, 39, kWhite, "a row's line on its last pixel"},
      {62, 100, face, "the column line down to the last row's bottom"},
      {62, 101, kWhite, "and no further"},
      {200, 30, kWhite, "nothing right of the last column"},
  });
  for (int r = 0; r < 4; ++r) EXPECT_EQ(face, p.at(30, 40 + 20 * r)) << "under row " << r;
}

TEST(GridLines, OnADetailOfTheButtonFaceTheyTakeTheShadow) {
  SysColours colours({{COLOR_BTNFACE, kFace}, {COLOR_BTNSHADOW, kShadow}});
  Painted p(grid("", decimal(kFace)), 300, 150);
  ASSERT_NE(p.in(), nullptr) << p.error();
  p.paint();
  EXPECT_EQ(pixel_of(kShadow), p.at(62, 30));
  EXPECT_EQ(pixel_of(kShadow), p.at(30, 40));
}

TEST(GridLines, NoLineBetweenRowsWhoseValueIsSuppressed) {
  SysColours colours({{COLOR_BTNFACE, kFace}, {COLOR_BTNSHADOW, kShadow}});
  std::string source = grid("sparse(names=\"a\")\r\n");
  // a repeats in rows 0 and 1: x, x, y, y.
  source.replace(source.find("data("), std::string::npos, "data(\"x\", \"1\", \"x\", \"2\", \"y\", \"3\", \"y\", \"4\")\r\n");
  Painted p(source, 300, 150);
  ASSERT_NE(p.in(), nullptr) << p.error();
  rzResolveColumnList(p.in());
  ASSERT_EQ(1, p.in()->sparse_count);
  p.paint();
  const uint32_t face = pixel_of(kFace);
  struct Row {
    int bottom;
    uint32_t under_a, under_b;
  } rows[] = {{40, kWhite, face}, {60, face, face}, {80, kWhite, face}};
  for (const Row& r : rows) {
    EXPECT_EQ(r.under_a, p.at(30, r.bottom)) << r.bottom;
    EXPECT_EQ(r.under_b, p.at(100, r.bottom)) << r.bottom;
  }
}

TEST(GridLines, ColumnLinesStopBetweenTwoPages) {
  SysColours colours({{COLOR_BTNFACE, kFace}, {COLOR_BTNSHADOW, kShadow}});
  Painted p(grid(), 300, 200);
  ASSERT_NE(p.in(), nullptr) << p.error();
  RZ_INSTANCE* in = p.in();
  // In preview, rows 2 and 3 on a second page 30 pixels further down.
  in->state1 |= RZ_SF1_PRINT_PREVIEW;
  in->page_width = 300;
  in->page_height = 200;
  for (int r = 2; r < 4; ++r) {
    p.level(r)->page = p.level(0)->page + 1;
    p.level(r)->top += 30;
  }
  lines_only(p);
  in->state1 &= ~RZ_SF1_PRINT_PREVIEW;
  const uint32_t face = pixel_of(kFace);
  EXPECT_EQ(face, p.at(62, 50)) << "first page";
  EXPECT_EQ(kWhite, p.at(62, 61)) << "below the first page's rows";
  EXPECT_EQ(kWhite, p.at(62, 75)) << "between the pages";
  EXPECT_EQ(face, p.at(62, 95)) << "second page";
  EXPECT_EQ(face, p.at(62, 130)) << "second page's last row";
  EXPECT_EQ(kWhite, p.at(62, 131));
  EXPECT_EQ(face, p.at(30, 130)) << "the last row's line";
}

TEST(GridLines, UnderTheGroupBandsBetweenTheRows) {
  SysColours colours({{COLOR_BTNFACE, kFace}, {COLOR_BTNSHADOW, kShadow}});
  std::string source = grid("group(level=1 header.height=10 trailer.height=10 by=(\"a\"))\r\n");
  source.replace(source.find("data("), std::string::npos, "data(\"x\", \"1\", \"x\", \"2\", \"y\", \"3\", \"y\", \"4\")\r\n");
  Painted p(source, 300, 200);
  ASSERT_NE(p.in(), nullptr) << p.error();
  rzGroupsRecalc(p.in());
  rzLayout(p.in(), 0);
  rzVisibleRowsCompute(p.in());
  ASSERT_EQ(3, p.in()->row_store->lastVisible);
  lines_only(p);
  // From the detail's top at 21: a header of 10, rows 0 and 1, a trailer
  // of 10, a header, rows 2 and 3, a trailer.
  const uint32_t face = pixel_of(kFace);
  expect_pixels(p, {
      {30, 30, kWhite, "the first row's group header"},
      {30, 50, face, "row 0"},
      {30, 70, face, "row 1"},
      {30, 80, face, "the trailer after row 1"},
      {30, 90, face, "the header before row 2"},
      {30, 110, face, "row 2"},
      {30, 130, face, "row 3"},
      {30, 140, face, "the last trailer"},
      {62, 140, face, "the column line down to the last trailer"},
      {62, 141, kWhite, "and no further"},
  });
}

TEST(GridLines, UnderTwoHeaderBands) {
  SysColours colours({{COLOR_BTNFACE, kFace}, {COLOR_BTNSHADOW, kShadow}});
  // An upper header band of 10 pixels over the columns' own band: the
  // lower band starts at 11, the rows at 32.
  std::string source = grid();
  source.replace(source.find("header(height=20)"), 17, "header(height=10)\r\nheader[2](height=20)");
  for (size_t at = source.find("band=header "); at != std::string::npos; at = source.find("band=header ", at))
    source.replace(at, 12, "band=header[2] ");
  Painted p(source, 300, 200);
  ASSERT_NE(p.in(), nullptr) << p.error();
  ASSERT_NE(nullptr, p.in()->header_bands->next);
  lines_only(p);
  const uint32_t face = pixel_of(kFace);
  expect_pixels(p, {
      {30, 0, face, "along the header area's top"},
      {30, 11, face, "at the lower band's top, under a"},
      {61, 11, face, "to a's edge"},
      {30, 31, face, "under the header area"},
      {62, 0, face, "a's line through the upper band"},
      {62, 20, face, "and the lower"},
      {30, 5, kWhite, "inside the upper band"},
      {30, 20, kWhite, "inside the lower band"},
  });
}

// For a printer the lines are black; a printer that draws no pattern
// rectangles (the canvas is such a device) gets them drawn with a pen,
// one that does gets the escape and nothing is drawn on the canvas.
TEST(GridLines, ForAPrinterWithoutPatternRectanglesThePenDrawsThem) {
  Painted p(grid(), 300, 150);
  ASSERT_NE(p.in(), nullptr) << p.error();
  RZ_INSTANCE* in = p.in();
  in->state1 |= RZ_SF1_PRINTER_DC;
  for (const int pattern_rects : {0, 1}) {
    PatBlt(p.canvas().dc(), 0, 0, in->client_width, in->client_height, WHITENESS);
    RZ_PAINT_CONTEXT c = context_on(p.canvas().dc());
    c.pattern_rects = pattern_rects;
    rzGridLinesPaint(in, &c);
    const uint32_t line = pattern_rects ? kWhite : 0u;
    EXPECT_EQ(line, p.at(62, 30)) << "a's right edge, pattern rectangles " << pattern_rects;
    EXPECT_EQ(line, p.at(100, 40)) << "under row 0, pattern rectangles " << pattern_rects;
  }
  in->state1 &= ~RZ_SF1_PRINTER_DC;
}

}  // namespace
