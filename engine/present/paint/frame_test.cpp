// The frame's pixels: selected rows in the highlight colours, a format's
// colour section, page separators above the headers of a new page, the
// current row's focus rectangle; and the text colours and drawing caches
// the painters share.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzshapes.h"
#include "paint_fixture.h"
#include "rows/api/rzgroups.h"

namespace {

using namespace painttest;

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000;
constexpr COLORREF kHighlight = RGB(0x10, 0x20, 0x80), kHighlightText = RGB(0xE0, 0xF0, 0x30);

const char kFont[] = " font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\" background.mode=\"1\"";

// Rows of a text and a number under a 20-pixel header, 20 pixels each.
std::string rows_source(const std::string& data, const std::string& more = "", const std::string& detail_color = "16777215") {
  return head() + "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20 color=\"" +
         detail_color + "\")\r\ntable(column=(type=char(10) name=t dbname=\"t\") column=(type=number name=n "
         "dbname=\"n\"))\r\ncolumn(band=detail id=2 x=\"10\" y=\"2\" width=\"80\" height=\"16\" format=\"0;[RED]-0\" "
         "color=\"0\"" + std::string(kFont) + ")\r\n" + more + "data(" + data + ")\r\n";
}

// The detail band starts at 21: the header's 20 pixels and one between.
RECT row_area(int r) { return {0, 21 + 20 * r, 300, 41 + 20 * r}; }

TEST(PaintRows, SelectedRowsInTheHighlightColoursAndTheFormatsColourSection) {
  SysColours colours({{COLOR_HIGHLIGHT, kHighlight}, {COLOR_HIGHLIGHTTEXT, kHighlightText}});
  Painted p(rows_source("\"a\", 5, \"b\", -5, \"c\", -7"), 300, 120);
  ASSERT_NE(p.in(), nullptr) << p.error();
  ASSERT_EQ(p.in()->row_store->primaryCount, 3);
  p.select_row(1);
  p.paint();
  EXPECT_EQ(p.at(200, 30), kWhite) << "the detail colour";
  EXPECT_EQ(p.at(200, 50), pixel_of(kHighlight)) << "the selected row's fill";
  EXPECT_EQ(p.at(200, 70), kWhite);
  struct Ink {
    int row;
    uint32_t color;
    bool present;
  } inks[] = {{0, kBlack, true},  {0, kRed, false},
              {1, pixel_of(kHighlightText), true}, {1, kRed, false}, {1, kBlack, false},
              {2, kRed, true},    {2, kBlack, false}};
  for (const Ink& k : inks) {
    const RECT box = inked(p.canvas(), row_area(k.row), k.color);
    EXPECT_EQ(box.left <= box.right, k.present) << "row " << k.row << " colour " << std::hex << k.color;
  }
  // Printing paints no band colour: the selected row shows the paper and
  // its text keeps the format's colour.
  p.in()->state1 |= RZ_SF1_PRINTER_DC;
  p.paint();
  p.in()->state1 &= ~RZ_SF1_PRINTER_DC;
  EXPECT_EQ(p.at(200, 50), kWhite);
  const RECT red = inked(p.canvas(), row_area(1), kRed);
  EXPECT_LE(red.left, red.right);
}

// Rows a, a, b, b grouped by t under 10-pixel headers; row 2 opens the
// second group.
class Separator : public ::testing::Test {
 protected:
  static std::string source(const std::string& detail_color) {
    return rows_source("\"a\", 1, \"a\", 2, \"b\", 3, \"b\", 4",
                       "group(level=1 header.height=10 trailer.height=0 by=(\"t\"))\r\n", detail_color);
  }
  // The client y two pixels above row 2's header, in the detail band that
  // starts at 21.
  static int separator_y(Painted& p) { return 21 + p.level(2)->top - 10 - 2; }
  void prepare(Painted& p) {
    ASSERT_NE(p.in(), nullptr) << p.error();
    rzGroupsRecalc(p.in());
    rzLayout(p.in(), 0);
    rzVisibleRowsCompute(p.in());
    ASSERT_EQ(p.in()->row_store->lastVisible, 3);
  }
  SysColours colours_{{COLOR_3DLIGHT, RGB(0xC0, 0xC1, 0xC2)},
                      {COLOR_BTNSHADOW, RGB(0x40, 0x41, 0x42)},
                      {COLOR_BTNHIGHLIGHT, RGB(0xF0, 0xF1, 0xF2)},
                      {COLOR_3DDKSHADOW, RGB(0x10, 0x11, 0x12)}};
};

TEST_F(Separator, TwoLinesAboveTheHeadersOfARowThatOpensAPage) {
  struct Case {
    const char* what;
    std::string detail_color;
    uint32_t page;
    uint16_t hide;
    uint32_t first, second;
  } cases[] = {
      {"a new page", "16777215", 1, 0, 0xC0C1C2, 0x404142},
      {"detail in the light colour", std::to_string(0xC2C1C0), 1, 0, 0xF0F1F2, 0x404142},
      {"detail in the shadow colour", std::to_string(0x424140), 1, 0, 0xC0C1C2, 0x101112},
      {"hidden", "16777215", 1, 1, kWhite, kWhite},
      {"the same page", "16777215", 0, 0, kWhite, kWhite},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Painted p(source(k.detail_color), 300, 150);
    ASSERT_NO_FATAL_FAILURE(prepare(p));
    // The second group on the page after the first one's, or on the same.
    p.level(2)->page = p.level(3)->page = p.level(1)->page + k.page;
    p.in()->hide_gray_line = k.hide;
    p.paint();
    const int y = separator_y(p);
    const uint32_t detail = k.detail_color == "16777215" ? kWhite : p.at(295, y - 3);
    for (int x : {0, 150, 299}) {
      EXPECT_EQ(p.at(x, y), k.first == kWhite ? detail : k.first) << x;
      EXPECT_EQ(p.at(x, y + 1), k.second == kWhite ? detail : k.second) << x;
    }
  }
}

TEST(PaintRows, TheCurrentRowsFocusRectangleOnePixelHigher) {
  for (uint16_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    Painted p(rows_source("\"a\", 5, \"b\", 6, \"c\", 7"), 300, 120);
    ASSERT_NE(p.in(), nullptr) << p.error();
    p.in()->row_indicator.kind = kind;
    p.in()->row_store->currentRow = 1;
    p.paint();
    // Row 1 spans (0, 41)-(300, 61) below the header's 20 pixels and the
    // pixel between the bands: the dotted rectangle (0, 40)-(300, 60) over
    // the white rows.
    int top = 0, left = 0, right = 0, bottom = 0;
    for (int x = 100; x < 200; ++x) top += p.at(x, 40) != kWhite, bottom += p.at(x, 59) != kWhite;
    for (int y = 43; y < 59; ++y) left += p.at(0, y) != kWhite, right += p.at(299, y) != kWhite;
    if (kind == 0) {
      EXPECT_EQ(top + bottom + left + right, 0);
      continue;
    }
    EXPECT_EQ(top, 50) << "every other pixel";
    EXPECT_EQ(bottom, 50);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(right, 8);
    EXPECT_EQ(p.at(150, 39), kWhite);
    EXPECT_EQ(p.at(150, 60), kWhite);
  }
}

// Before Windows 4.0 a print job on a device of fewer than three colours
// (a plain metafile answers none) prints every colour but white black;
// from 4.0 on, on a colour device, or on screen colours pass unchanged.
// Each colour is set only when it changes.
TEST(TextColours, MonochromeBeforeWindows4AndSetOnlyWhenChanged) {
  Painted p(rows_source("\"a\", 5"), 100, 60);
  ASSERT_NE(p.in(), nullptr) << p.error();
  RZ_INSTANCE* in = p.in();
  HDC mono = CreateMetaFileA(nullptr);
  ASSERT_NE(mono, nullptr);
  ASSERT_LE(GetDeviceCaps(mono, BITSPIXEL) * GetDeviceCaps(mono, PLANES), 1);
  ASSERT_LT(GetDeviceCaps(mono, NUMCOLORS), 3);
  struct Case {
    const char* what;
    HDC dc;
    bool printing, windows4;
    uint32_t stored, set;
  } cases[] = {
      {"red, monochrome, before 4.0", mono, true, false, 0x0000FF, 0},
      {"white stays white", mono, true, false, 0xFFFFFF, 0xFFFFFF},
      {"grey", mono, true, false, 0x808080, 0},
      {"from 4.0 on", mono, true, true, 0x0000FF, 0x0000FF},
      {"not printing", mono, false, false, 0x0000FF, 0x0000FF},
      {"a colour device", p.canvas().dc(), true, false, 0x0000FF, 0x0000FF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    in->state1 = k.printing ? in->state1 | RZ_SF1_PRINTER_DC : in->state1 & ~RZ_SF1_PRINTER_DC;
    in->state2 = k.windows4 ? in->state2 | 0x00000020u : in->state2 & ~0x00000020u;
    RZ_PAINT_CONTEXT c = context_on(k.dc);
    rzTextColorSet(in, k.stored, &c);
    EXPECT_EQ(c.text_color, k.set);
    EXPECT_TRUE(c.known & RZ_PC_TEXT_COLOR);
  }
  DeleteMetaFile(CloseMetaFile(mono));
  in->state1 &= ~RZ_SF1_PRINTER_DC;
  RZ_PAINT_CONTEXT c = context_on(p.canvas().dc());
  rzTextColorSet(in, 0x123456u, &c);
  EXPECT_EQ(GetTextColor(c.dc), 0x123456u);
  SetTextColor(c.dc, 0x00FF00);
  rzTextColorSet(in, 0x123456u, &c);
  EXPECT_EQ(GetTextColor(c.dc), 0x00FF00u) << "the context's colour is not set again";
  // Background: opaque without a mode or colour, transparent by mode 1.
  RZ_BACKGROUND none{};
  rzTextBackSet(in, &none, &c);
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
  EXPECT_EQ(c.back_mode, 0);
}

// Brushes and pens of equal description share one entry; freeing the
// drawing objects deletes the handles and keeps the entries, which make
// them again on the next use.
TEST(DrawingCaches, SharedEntriesHandlesFreedAndMadeAgain) {
  const std::string shapes =
      "rectangle(band=detail x=\"100\" y=\"1\" width=\"10\" height=\"10\" brush.hatch=\"6\" brush.color=\"255\" "
      "pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" background.mode=\"1\")\r\n"
      "rectangle(band=detail x=\"120\" y=\"1\" width=\"10\" height=\"10\" brush.hatch=\"6\" brush.color=\"255\" "
      "pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" background.mode=\"1\")\r\n"
      "ellipse(band=detail x=\"140\" y=\"1\" width=\"10\" height=\"10\" brush.hatch=\"2\" brush.color=\"255\" "
      "pen.style=\"2\" pen.width=\"1\" pen.color=\"0\" background.mode=\"1\")\r\n";
  Painted p(rows_source("\"a\", 5, \"b\", 6", shapes), 300, 80);
  ASSERT_NE(p.in(), nullptr) << p.error();
  RZ_INSTANCE* in = p.in();
  p.paint();
  auto count = [](auto* e, auto handle) {
    int n = 0, made = 0;
    for (; e; e = e->next) ++n, made += (e->*handle) != nullptr;
    return std::make_pair(n, made);
  };
  auto* brushes = static_cast<RZ_BRUSH_CACHE*>(in->brush_cache);
  auto* pens = static_cast<RZ_PEN_CACHE*>(in->pen_cache);
  EXPECT_EQ(count(brushes, &RZ_BRUSH_CACHE::brush), std::make_pair(2, 2));
  EXPECT_EQ(count(pens, &RZ_PEN_CACHE::pen), std::make_pair(2, 2));
  EXPECT_EQ(brushes->references, 2) << "the two rectangles' brush";
  auto* fonts = static_cast<RZ_FONT_CACHE*>(in->font_cache);
  ASSERT_NE(fonts, nullptr);
  const HFONT screen = fonts->screen;
  ASSERT_NE(screen, nullptr);
  const HBRUSH brush = brushes->brush;
  rzGdiCacheFree(in, 1);
  EXPECT_EQ(GetObjectType(brush), 0u) << "brushes go";
  EXPECT_EQ(fonts->screen, screen) << "screen fonts kept";
  rzGdiCacheFree(in, 0);
  EXPECT_EQ(GetObjectType(screen), 0u);
  EXPECT_EQ(fonts->screen, nullptr);
  EXPECT_EQ(count(brushes, &RZ_BRUSH_CACHE::brush), std::make_pair(2, 0)) << "entries stay";
  p.paint();
  EXPECT_EQ(count(brushes, &RZ_BRUSH_CACHE::brush), std::make_pair(2, 2));
  EXPECT_NE(fonts->screen, nullptr);
  // Declaring the caches stale makes the fonts again from the zoom now set.
  auto* column = reinterpret_cast<RZ_COLUMN_OBJ*>(p.detail_object());
  in->zoom = 200;
  rzBandsFreeGdi(in);
  EXPECT_EQ(column->font->recreate, 1);
  p.paint();
  auto* entry = static_cast<RZ_FONT_CACHE*>(column->font->cache_entry);
  EXPECT_EQ(entry->logical.lfHeight, -26);
}

}  // namespace
